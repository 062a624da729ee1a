// The command line of `tintwell`: parsing and the usage text. main.cpp turns the result into a
// run; bad input gives one message and the usage line, never a half-configured start.
#pragma once

#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    bool nullRenderer = false;
    bool vsync = true;
    bool traceStart = false;  // print where start-up time goes
    int width = 540, height = 960;
    int safeArea[4] = {0, 0, 0, 0};  // emulated insets: left, top, right, bottom pixels
    int frames = -1;
    float fixedDt = 0;
    bool hasSeed = false;
    unsigned seed = 0;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;
    std::string inputScript;
    int level = -1;     // playable position to start at; -1 = the stored one
    std::string scene;  // run only this scene file (content-relative) instead of the build list
};

// False with a message (without the program name) in `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string* error);
const char* UsageLine();
const char* HelpText();

}  // namespace app
