/*
 * Keeps the ordered list of scene files and a queue of requested loads, and swaps the running
 * scene for a new one. LoadSceneAsync puts a request on the queue; ProcessPendingLoads later takes
 * it off and hands it to LoadNow for a list index or to LoadMemoryNow for scene text. Both build
 * the complete scene first and call Replace only on success. The list, the queue and the error
 * handler share one State reached through S(), and Reset returns it to its defaults.
 */
#include "engine/assets/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StartTrace.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
void DefaultErrorHandler(const std::string& message) {
    Log::Error("tintwell: %s", message.c_str());
    Engine::Quit(2);
}

struct State {
    std::vector<std::string> buildList;
    std::vector<std::shared_ptr<AsyncOperation>> pending;
    SceneManager::ErrorHandler onError = &DefaultErrorHandler;
};
State& S() {
    return Statics::StateOf<State>(&SceneManager::Reset);
}
}  // namespace

// Entries are gathered in a local list and moved into place only after the whole file has passed,
// so a bad file leaves the previous list in use.
bool SceneManager::LoadBuildList(const std::string& root, std::string* error) {
    const std::string path = root + "/build.json";
    std::string text;
    const FileText::Read read = FileText::ReadAll(path, text);
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    if (read != FileText::Read::Ok) return fail("cannot open the scene build list");
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // turns into a message.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return fail("expected {\"scenes\": [paths...]}");
    std::vector<std::string> list;
    for (const auto& e : j["scenes"]) {
        if (!e.is_string()) return fail("every scene entry must be a path string");
        list.push_back(e.get<std::string>());
    }
    if (list.empty()) return fail("the build list is empty");
    S().buildList = std::move(list);
    return true;
}

void SceneManager::SetBuildList(std::vector<std::string> paths) {
    S().buildList = std::move(paths);
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(S().buildList.size());
}

std::string SceneManager::GetScenePathByBuildIndex(int i) {
    const auto& l = S().buildList;
    // With three paths, 0 to 2 are valid; -1 and 3 give an empty string, which LoadNow takes to
    // mean that there is no such scene.
    if (i < 0 || i >= static_cast<int>(l.size())) return {};
    return l[static_cast<size_t>(i)];
}

Scene* SceneManager::GetActiveScene() {
    return Runtime::ActiveScene();
}

// The index is not checked here: a bad one is reported by LoadNow when the request comes due.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    Engine::Install(FrameHook::SceneLoads, &SceneManager::ProcessPendingLoads);
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    op->requestedFrame = Time::frameCount;
    S().pending.push_back(op);
    return op;
}

// The path must not be empty, because ProcessPendingLoads picks the in-memory route by a non-empty
// memoryPath. The queue holds the same shared object, so filling it in after queueing still
// reaches the load.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& path,
                                                            std::string sceneText) {
    auto op = LoadSceneAsync(-1);
    op->memoryPath = path;
    op->memoryText = std::move(sceneText);
    return op;
}

bool SceneManager::LoadScene(int buildIndex) {
    return LoadNow(buildIndex);
}

// Returns false after calling the handler, so a handler that returns leaves the old scene running.
bool SceneManager::LoadNow(int buildIndex) {
    const std::string path = GetScenePathByBuildIndex(buildIndex);
    if (path.empty()) {
        S().onError("no scene at build index " + std::to_string(buildIndex) +
                    " (the build list has " + std::to_string(sceneCountInBuildSettings()) + ")");
        return false;
    }
    // Build the whole new scene first: a broken file leaves the running scene untouched.
    std::unique_ptr<Scene> next;
    std::vector<GameObject*> order;
    try {
        next = SceneLoader::LoadScene(path, buildIndex, order);
    } catch (const LoadError& e) {
        S().onError(e.what());
        return false;
    }
    StartTrace::Mark("scene built", path);
    Replace(std::move(next), order, path);
    return true;
}

// A failure goes to the operation and the log, not to onError, so the default handler's quit is
// not triggered.
bool SceneManager::LoadMemoryNow(AsyncOperation& op) {
    std::unique_ptr<Scene> next;
    std::vector<GameObject*> order;
    try {
        next = SceneLoader::ParseScene(op.memoryPath, op.memoryText, -1, order);
    } catch (const LoadError& e) {
        op.error = e.what();
        Log::Error("tintwell: %s", op.error.c_str());
        return false;
    }
    // The caller may keep the handle long after the load, so the scene text is given up now.
    op.memoryText.clear();
    op.memoryText.shrink_to_fit();
    Replace(std::move(next), order, op.memoryPath);
    return true;
}

// The old scenes go before the new one is added, and the new one is made active before its objects
// are activated, so their start-up code already finds it through GetActiveScene.
void SceneManager::Replace(std::unique_ptr<Scene> next, const std::vector<GameObject*>& order,
                           const std::string& path) {
    // Pointers are collected first so that unloading does not disturb the list being walked.
    std::vector<Scene*> old;
    for (const auto& s : Runtime::LoadedScenes())
        if (s.get() != Runtime::PersistentSceneIfAny()) old.push_back(s.get());
    for (Scene* s : old) Runtime::UnloadScene(s);
    Runtime::ReleasePersistentDead();  // see engine/core/Lifetime.h
    Scene* added = Runtime::AddScene(std::move(next));
    Runtime::SetActiveScene(added);
    Runtime::ActivateObjects(order);
    StartTrace::SceneLoaded(path);
}

bool SceneManager::loadPending() {
    return !S().pending.empty();
}

void SceneManager::ProcessPendingLoads() {
    auto& s = S();
    if (s.pending.empty()) return;
    // Only loads asked for before this frame began complete now.
    std::vector<std::shared_ptr<AsyncOperation>> due, later;
    // A request made in frame 10 is kept back while frameCount is 10 and becomes due at 11.
    for (auto& op : s.pending) (op->requestedFrame < Time::frameCount ? due : later).push_back(op);
    // The queue is settled before any load runs, so a request made by a scene's own start-up code
    // joins the queue and not the list being worked through.
    s.pending = std::move(later);
    for (auto& op : due) {
        const bool ok = op->memoryPath.empty() ? LoadNow(op->buildIndex) : LoadMemoryNow(*op);
        op->failed = !ok;
        op->progress = 1;
        // Set last, so a routine waiting on isDone finds failed and progress already filled in.
        op->isDone = true;
    }
}

void SceneManager::SetErrorHandler(ErrorHandler handler) {
    // A null handler restores the default, which keeps onError callable without a check.
    S().onError = handler ? handler : &DefaultErrorHandler;
}

void SceneManager::Reset() {
    auto& s = S();
    s.buildList.clear();
    // Queued operations are dropped, not completed: a handle still held elsewhere keeps isDone
    // false.
    s.pending.clear();
    s.onError = &DefaultErrorHandler;
}

}  // namespace engine
