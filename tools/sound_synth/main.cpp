// sound_synth OUT_DIR: writes the game's synthesised sound effects into OUT_DIR (normally
// content/sounds). Run it after changing SoundSynth.cpp and commit the files it writes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sound_synth/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    std::string error;
    if (!soundsynth::WriteGameSounds(argv[1], error)) {
        std::fprintf(stderr, "sound_synth: %s\n", error.c_str());
        return 1;
    }
    for (const auto& sound : soundsynth::RenderGameSounds())
        std::printf("%s/%s\n", argv[1], sound.file.c_str());
    return 0;
}
