// Where start-up time goes. `tintwell --trace-start` enables it; the steps between process start
// and the first frame of the first scene the boot scene opens mark themselves, and each mark
// reports one line at info level: milliseconds since the process started and since the mark
// before.
// Off (the normal run) a mark costs one test of a flag; after that first frame it prints nothing.
#pragma once

#include <string>

namespace engine {

class StartTrace {
public:
    // `beforeNowMs`: how long the process ran before this call (exec, dynamic loading), which
    // the platform layer measures; the first line reports it.
    static void Enable(double beforeNowMs);
    static bool enabled();

    static void Mark(const char* step, const std::string& detail = {});
    // The scene manager's note that a scene is up; the second one is the first scene after boot.
    static void SceneLoaded(const std::string& path);
    // The frame loop's note after a swap: marks it and, once the scene after boot has been shown,
    // ends the trace with the total.
    static void FramePresented(int frame);
};

}  // namespace engine
