// Linked GL programs kept between runs as the driver's own binaries, one file per pair of stage
// sources in a folder, so a later start loads a program instead of compiling and linking it
// (on a phone or a software rasteriser that is most of a shader's first use). The GL backend
// asks it before building a program and hands it each program it had to build. A cache only:
// a file that is missing, foreign, truncated or refused by the driver is a miss, never an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class ProgramCache {
public:
    // The folder keeps this many programs at most; storing one more removes the oldest written.
    // The game has about ten; what goes beyond them is left by shaders edited or replaced.
    static constexpr size_t MaxPrograms = 64;

    // `dir` empty, or a driver that offers no binary format: nothing is kept. Needs the
    // context current (the driver's identity is part of every key).
    void Open(const std::string& dir);
    bool enabled() const { return !_dir.empty(); }

    // The program these sources linked into on an earlier run, or 0.
    unsigned Load(const std::string& vertex, const std::string& fragment);
    // Keeps a program just linked from these sources for the next run (written whole or not
    // at all). Programs should be linked with the binary-retrievable hint set (LinkHint).
    void Store(unsigned program, const std::string& vertex, const std::string& fragment);
    // Sets the hint on a program about to be linked, when the cache is in use.
    void LinkHint(unsigned program) const;

private:
    std::string PathOf(uint64_t key) const;
    void RemoveOldest() const;
    uint64_t KeyOf(const std::string& vertex, const std::string& fragment, uint64_t seed) const;

    std::string _dir;
    std::string _driver;  // vendor, renderer and versions: a binary is only good for its driver
};

}  // namespace engine
