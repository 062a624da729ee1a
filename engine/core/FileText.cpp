/*
 * Reads a file whole into a string or byte vector, writes one whole, creates folder chains and
 * splits text at white space. Both readers share one template, and a failed read or write comes
 * back as a return value.
 */
#include "engine/core/FileText.h"

#include <sys/stat.h>

#include <cstdio>

namespace engine {

namespace {
template <class Bytes>
FileText::Read ReadInto(const std::string& path, Bytes& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return FileText::Read::CannotOpen;
    char buffer[16384];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    // A zero from fread means either the end or an error; ferror tells them apart and must be
    // asked before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? FileText::Read::CannotRead : FileText::Read::Ok;
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
}  // namespace

FileText::Read FileText::ReadAll(const std::string& path, std::string& out) {
    return ReadInto(path, out);
}

FileText::Read FileText::ReadAll(const std::string& path, std::vector<std::uint8_t>& out) {
    return ReadInto(path, out);
}

void FileText::MakeDirectories(const std::string& path) {
    // The search starts at 1 to pass a root slash: "/a/b" makes "/a", then "/a/b". mkdir fails on
    // an existing folder and the loop goes on.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) return;
    }
}

bool FileText::WriteAll(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    // Buffered bytes may fail to reach the disk only at the close, so fclose comes first and runs
    // even after a short write.
    return std::fclose(f) == 0 && written;
}

std::vector<std::string> FileText::Words(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

}  // namespace engine
