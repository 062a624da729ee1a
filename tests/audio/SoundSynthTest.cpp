// The committed sound files are exactly what the synthesiser makes, and each stays small.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/sound_synth/SoundSynth.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes untouched on every platform. A file that cannot be opened reads as
// empty, with no error.
std::vector<char> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
}
}  // namespace

TEST(SoundSynth, RegeneratesTheCommittedFilesByteForByte) {
    const fs::path dir = fs::path(TW_BINARY_DIR) / "sound_synth_test";
    // Leftovers from an earlier run must go, or a stale file could stand in for one that was not
    // written.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(soundsynth::WriteGameSounds(dir.string(), error)) << error;

    const fs::path committed = fs::path(TW_SOURCE_DIR) / "content" / "sounds";
    const auto sounds = soundsynth::RenderGameSounds();
    ASSERT_EQ(sounds.size(), 5u);  // chirp, fanfare, click, coin, whoosh
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.file);
        const std::vector<char> fresh = ReadFile(dir / sound.file);
        // Two missing files would both read as empty and compare equal, so the fresh one must have
        // content.
        ASSERT_FALSE(fresh.empty());
        EXPECT_LT(fresh.size(), 60u * 1024u);
        EXPECT_TRUE(fresh == ReadFile(committed / sound.file))
            << "content/sounds/" << sound.file
            << " differs from the synthesiser's output; rerun sound_synth and commit";
    }
    // An ASSERT that fails above returns before this, which leaves the generated files in place to
    // look at.
    fs::remove_all(dir);
}
