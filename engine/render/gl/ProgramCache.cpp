/*
 * Saves linked GL programs to a folder and restores them, treating whatever does not check out as
 * a miss. Open reads the driver's identity strings and turns the cache on by setting the folder,
 * so it must come before the rest. Load and Store derive the same two keys from the driver and the
 * sources: one names the file, the other is stored inside it and compared on reading. Store ends
 * by trimming the folder. In an Emscripten build the methods are empty and Load returns 0.
 */
#include "engine/render/gl/ProgramCache.h"

#ifdef __EMSCRIPTEN__

namespace engine {

// WebGL has no program binaries: every program is compiled.
void ProgramCache::Open(const std::string&) {}
unsigned ProgramCache::Load(const std::string&, const std::string&) {
    return 0;
}
void ProgramCache::Store(unsigned, const std::string&, const std::string&) {}
void ProgramCache::LinkHint(unsigned) const {}

}  // namespace engine

#else

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine {

namespace {

// File layout: magic, layout version, binary format, payload length, a second key over the same
// inputs (so two sources whose file names collide are told apart), the payload's hash, then the
// payload as the driver gave it.
constexpr char Magic[4] = {'T', 'W', 'P', 'B'};
constexpr uint32_t LayoutVersion = 1;
constexpr size_t HeaderSize = 4 + 4 + 4 + 4 + 8 + 8;
// Equals 67,108,864 bytes. Store applies the same limit as Load, so it does not write a file that
// Load would refuse for its size.
constexpr uint32_t LargestPayload = 64u << 20;        // far above any real program; guards the read
constexpr uint64_t NameSeed = 0xcbf29ce484222325ull;  // the FNV-1a offset basis
constexpr uint64_t CheckSeed = 0x84222325cbf29ce4ull;  // any other start will do

// Takes the running hash as `h`, so a call can continue where another stopped; KeyOf chains three
// calls this way.
uint64_t Fnv(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

template <class T>
void Put(std::vector<char>& out, T value) {
    const size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

// Copies with memcpy because a char buffer gives no alignment promise for wider types. There is no
// bounds check: Load compares the file size with HeaderSize first, and its last header read ends
// at 24 + 8 = 32, exactly that size.
template <class T>
T Get(const std::vector<char>& in, size_t at) {
    T value;
    std::memcpy(&value, in.data() + at, sizeof value);
    return value;
}

std::string GlString(GLenum name) {
    // glGetString returns null on an error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

}  // namespace

void ProgramCache::Open(const std::string& dir) {
    // Cleared first so that an early return leaves the cache off, even when an earlier Open had
    // turned it on.
    _dir.clear();
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (dir.empty() || formats <= 0) return;
    _driver = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION) +
              '\n' + GlString(GL_SHADING_LANGUAGE_VERSION);
    _dir = dir;
}

uint64_t ProgramCache::KeyOf(const std::string& vertex, const std::string& fragment,
                             uint64_t seed) const {
    // Without the terminators, sources "ab" and "c" would hash like "a" and "bc". The fragment
    // comes last and needs none.
    uint64_t h = Fnv(_driver.data(), _driver.size() + 1, seed);  // the '\0' ends each part
    h = Fnv(vertex.data(), vertex.size() + 1, h);
    return Fnv(fragment.data(), fragment.size(), h);
}

std::string ProgramCache::PathOf(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return _dir + "/" + name;
}

unsigned ProgramCache::Load(const std::string& vertex, const std::string& fragment) {
    if (!enabled()) return 0;
    std::ifstream in(PathOf(KeyOf(vertex, fragment, NameSeed)), std::ios::binary);
    if (!in) return 0;
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (file.size() < HeaderSize || std::memcmp(file.data(), Magic, 4) != 0) return 0;
    const auto version = Get<uint32_t>(file, 4);
    const auto format = Get<uint32_t>(file, 8);
    const auto length = Get<uint32_t>(file, 12);
    // The subtraction cannot wrap, since files shorter than the header were turned away above.
    if (version != LayoutVersion || length > LargestPayload || file.size() - HeaderSize != length)
        return 0;
    if (Get<uint64_t>(file, 16) != KeyOf(vertex, fragment, CheckSeed)) return 0;
    if (Get<uint64_t>(file, 24) != Fnv(file.data() + HeaderSize, length, NameSeed)) return 0;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, format, file.data() + HeaderSize, static_cast<GLsizei>(length));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    glDeleteProgram(program);  // a binary the driver no longer takes: built again and replaced
    return 0;
}

void ProgramCache::Store(unsigned program, const std::string& vertex, const std::string& fragment) {
    if (!enabled()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<uint32_t>(length) > LargestPayload) return;
    std::vector<char> payload(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, payload.data());
    if (written <= 0) return;
    // The driver may write fewer bytes than it announced, and the length and hash in the header
    // must cover only the real ones.
    payload.resize(static_cast<size_t>(written));

    std::vector<char> file(Magic, Magic + 4);
    // These writes must keep the order and widths that Load expects at offsets 4, 8, 12, 16 and
    // 24.
    Put<uint32_t>(file, LayoutVersion);
    Put<uint32_t>(file, format);
    Put<uint32_t>(file, static_cast<uint32_t>(payload.size()));
    Put<uint64_t>(file, KeyOf(vertex, fragment, CheckSeed));
    Put<uint64_t>(file, Fnv(payload.data(), payload.size(), NameSeed));
    file.insert(file.end(), payload.begin(), payload.end());

    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    if (ec) return;
    // Written beside its place and renamed into it: a run that stops half-way, or another run
    // writing the same program, never leaves a torn file under the real name.
    const std::string path = PathOf(KeyOf(vertex, fragment, NameSeed));
    // The process id keeps two running copies out of each other's temporary file. Its extension is
    // not ".bin", so RemoveOldest does not count it.
    const std::string part = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out.write(file.data(), static_cast<std::streamsize>(file.size()))) {
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
    RemoveOldest();
}

void ProgramCache::RemoveOldest() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path> > kept;
    for (fs::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".bin")
            kept.emplace_back(it->last_write_time(ec), it->path());
    if (kept.size() <= MaxPrograms) return;
    std::sort(kept.begin(), kept.end());
    // The sort put the oldest write times in front. With 66 files, i = 0 and i = 1 satisfy i + 64
    // < 66, so two go and 64 stay.
    for (size_t i = 0; i + MaxPrograms < kept.size(); ++i) fs::remove(kept[i].second, ec);
}

void ProgramCache::LinkHint(unsigned program) const {
    if (enabled()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

}  // namespace engine

#endif
