#include "app/LiveReload.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace app {

namespace {

struct Watch {
    std::string root, checker, path;
    std::filesystem::path file;
    std::filesystem::file_time_type written;
    int frames = 0;
    LiveReload::Report report = nullptr;
};
// Null before Start or SetReport and after Stop; Say then falls back to Print, and Poll returns at
// once.
std::unique_ptr<Watch> g_watch;

// A refused reload is an error; the note that a saved file is being reloaded is not.
void Say(const std::string& message, engine::LogLevel level = engine::LogLevel::Error) {
    if (g_watch && g_watch->report)
        g_watch->report(message);
    else
        engine::Log::Write(level, "tintwell: " + message);
}

void EveryFrame() {
    if (g_watch && ++g_watch->frames % LiveReload::PollFrames == 0) LiveReload::Poll();
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    // A single quote can't be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and reopens: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The loader's verdict: the file builds into a scratch scene (no hooks run), or the message.
bool Loads(const std::string& path, std::string* message) {
    try {
        std::vector<engine::GameObject*> order;
        engine::SceneLoader::LoadScene(path, -1, order);
        return true;
    } catch (const std::exception& e) {
        *message = e.what();
        return false;
    }
}

// The checker's verdict on one level, without the solver and the window sizes (a save should
// come back at once); its messages in `output`.
bool Checks(const std::string& checker, const std::string& root, const std::string& path,
            std::string* output) {
    const std::string cmd = Quote(checker) + " --no-solve --no-framing --content " + Quote(root) +
                            " " + Quote(path) + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) {
        *output = "cannot run " + checker;
        return false;
    }
    std::array<char, 512> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) output->append(buf.data(), n);
    const int status = ::pclose(pipe);
    while (!output->empty() && output->back() == '\n') output->pop_back();
    // A checker killed by a signal has no exit status and counts as a failure, as does the shell's
    // 127 for a command it can't find.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void LiveReload::Start(const std::string& contentRoot, const std::string& checker) {
    // SetReport may have run first; its callback is carried over because the Watch holding it is
    // replaced here.
    const Report report = g_watch ? g_watch->report : nullptr;
    g_watch = std::make_unique<Watch>();
    g_watch->root = contentRoot;
    g_watch->checker = checker;
    g_watch->report = report;
    engine::Engine::AddHook(engine::FrameStage::EndOfFrame, &EveryFrame);
}

void LiveReload::Stop() {
    engine::Engine::RemoveHook(engine::FrameStage::EndOfFrame, &EveryFrame);
    g_watch.reset();
}

void LiveReload::SetReport(Report report) {
    if (!g_watch) g_watch = std::make_unique<Watch>();
    g_watch->report = report;
}

void LiveReload::Poll() {
    if (!g_watch || g_watch->root.empty()) return;
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene || scene->path().empty()) return;
    std::error_code ec;
    if (scene->path() != g_watch->path) {  // a new level: its file as it is now is the baseline
        g_watch->path = scene->path();
        g_watch->file = std::filesystem::path(g_watch->root) / scene->path();
        g_watch->written = std::filesystem::last_write_time(g_watch->file, ec);
        return;
    }
    // The steady case allocates nothing: the path was built when the level came in.
    const auto written = std::filesystem::last_write_time(g_watch->file, ec);
    if (ec) return;  // mid-save (some editors replace the file): look again next time
    if (written == g_watch->written) return;
    g_watch->written = written;

    std::string message;
    if (!Loads(scene->path(), &message)) {
        Say(message + " (the running level stays)");
        return;
    }
    if (!g_watch->checker.empty() &&
        !Checks(g_watch->checker, g_watch->root, scene->path(), &message)) {
        Say(message + "\n" + scene->path() + ": not reloaded (the running level stays)");
        return;
    }
    Say(scene->path() + ": saved, reloading", engine::LogLevel::Info);
    engine::SceneManager::LoadSceneAsync(scene->buildIndex());
}

std::string LiveReload::FindChecker(const std::string& executable) {
    if (const char* env = std::getenv("TINTWELL_CHECK"); env && *env) return env;
    std::error_code ec;
    // Links are resolved first: main passes /proc/self/exe, whose own parent folder is not the
    // program's.
    const auto dir = std::filesystem::canonical(executable, ec).parent_path();
    if (ec) return "";
    // For a program in build/app the second candidate normalizes to
    // build/tools/level_tools/tintwell-check.
    for (const auto& c :
         {dir / "tintwell-check", dir / ".." / "tools" / "level_tools" / "tintwell-check"})
        if (std::filesystem::exists(c, ec)) return c.lexically_normal().string();
    return "";
}

}  // namespace app
