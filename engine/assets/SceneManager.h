// Scene progression: the build list (content/build.json), scene count and paths, and
// single-mode asynchronous loads that finish at the start of a later frame (old scene:
// OnDisable, OnDestroy; new scene: created, Awake, OnEnable). Objects marked
// DontDestroyOnLoad survive. A scene that fails to load is reported and the run quits with
// status 2; the old scene is never half-replaced.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Scene;

class AsyncOperation {
public:
    bool isDone = false;
    bool failed = false;
    std::string error;  // when failed: the one line that was reported
    float progress = 0;
    // co_await op->Wait() inside a routine.
    WaitUntil Wait() const {
        return WaitUntil{[self = this] { return self->isDone; }};
    }

private:
    friend class SceneManager;
    int buildIndex = -1;
    int requestedFrame = 0;
    // A scene made in memory (a generated board) instead of a build-list file.
    std::string memoryPath;
    std::string memoryText;
};

class SceneManager {
public:
    // Reads `<root>/build.json` ({"scenes": ["scenes/Boot.json", ...]}). Returns false with a
    // message naming the file on a bad list.
    static bool LoadBuildList(const std::string& contentRoot, std::string* error = nullptr);
    static void SetBuildList(std::vector<std::string> scenePaths);

    static int sceneCountInBuildSettings();
    // "" for an index outside the list.
    static std::string GetScenePathByBuildIndex(int buildIndex);
    static Scene* GetActiveScene();

    // Queues a single-mode load; it completes in the SceneLoads stage of the next frame. The
    // handle stays valid after completion.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Queues a single-mode load of a scene made in memory, named `path` in messages and in the
    // scene's path(); `sceneText` is a scene file's JSON. Its build index is -1. A scene that
    // does not build is reported once (engine::Log) in op->error and leaves the running scene as
    // it was: the player stays where they were and the run goes on, since nothing shipped broke.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& path,
                                                          std::string sceneText);
    // Loads at once (boot and tests). Returns false and reports on failure.
    static bool LoadScene(int buildIndex);

    // The SceneLoads stage's hook.
    static void ProcessPendingLoads();
    // A load is queued and completes at the start of the next frame.
    static bool loadPending();

    // Where load failures are reported; the default reports them (engine::Log) and quits with
    // status 2.
    using ErrorHandler = void (*)(const std::string& message);
    static void SetErrorHandler(ErrorHandler handler);

    static void Reset();

private:
    static bool LoadNow(int buildIndex);
    static bool LoadMemoryNow(AsyncOperation& op);
    static void Replace(std::unique_ptr<Scene> next, const std::vector<GameObject*>& order,
                        const std::string& path);
};

}  // namespace engine
