// Whole-file reads and writes and the splitting of text into pieces, on plain stdio. Every module
// that reads a file goes through here rather than the stream classes: in the browser's build those
// and the locale machinery they drag in are tens of kilobytes of every first download.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileText {
public:
    enum class Read { Ok, CannotOpen, CannotRead };

    // Replaces `out` with the file's bytes; on a failure `out` holds whatever was read.
    static Read ReadAll(const std::string& path, std::string& out);
    static Read ReadAll(const std::string& path, std::vector<std::uint8_t>& out);
    // Makes the folder and any missing folders above it, as far as it can (nothing is reported:
    // the file opened in it next says what went wrong).
    static void MakeDirectories(const std::string& path);
    // Creates or truncates the file; false when it cannot be opened or not all of it was written.
    static bool WriteAll(const std::string& path, const void* data, std::size_t size);

    // Walks the pieces of `text` between separators, empty ones included, except that a separator
    // ending the text starts no last piece ("a\n" is one line, "" none), as reading lines does.
    class Pieces {
    public:
        Pieces(std::string_view text, char separator) : _text(text), _separator(separator) {}
        bool Next(std::string_view& piece) {
            if (_start >= _text.size()) return false;
            std::size_t end = _text.find(_separator, _start);
            if (end == std::string_view::npos) end = _text.size();
            piece = _text.substr(_start, end - _start);
            _start = end + 1;
            return true;
        }

    private:
        std::string_view _text;
        char _separator;
        std::size_t _start = 0;
    };
    // The pieces between runs of ASCII white space (space, tab, line breaks, form feed, VT).
    static std::vector<std::string> Words(std::string_view text);
};

}  // namespace engine
