// Live reload for level designers on desktop: while the game runs in a window, saving the
// current level's scene file reloads that level. The save is checked first, by the real loader
// and by tintwell-check (the content checker, run as its own process so the running game is
// untouched); a broken save prints the checker's messages and the running level stays.
// main() starts it for windowed runs; tests drive Poll() directly.
#pragma once

#include <string>

namespace app {

class LiveReload {
public:
    // Watches the active scene's file under `contentRoot` from the next frame on. `checker`:
    // the tintwell-check executable ("" = the loader's check only).
    static void Start(const std::string& contentRoot, const std::string& checker);
    static void Stop();
    // One look at the file (the frame hook runs it every PollFrames frames).
    static void Poll();

    // Where messages go (the default is the report sink, engine::Log).
    using Report = void (*)(const std::string& message);
    static void SetReport(Report report);

    // tintwell-check beside this executable in the build tree or the install, or TINTWELL_CHECK.
    static std::string FindChecker(const std::string& executable);

    static constexpr int PollFrames = 20;
};

}  // namespace app
