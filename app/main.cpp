// `tintwell`: boots scene 0 of the content's build list on the platform the options ask for
// (a window, headless with real GL, headless without GL, or the browser) and runs frames until
// the game quits, the window closes or --frames is reached.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/LiveReload.h"
#include "app/Options.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/StartTrace.h"
#include "engine/input/InputScript.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Startup.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ImageIO.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteSettings.h"
#include "engine/text/StringTable.h"
#include "game/GameTypes.h"
#include "game/boot/Transition.h"
#include "pigment/Lut.h"

namespace {

// The run outlives main() in the browser, where the page's animation frames call the loop after
// main has returned control; it lives here rather than on main's stack.
struct Run {
    std::unique_ptr<engine::Platform> platform;
    std::unique_ptr<engine::MainLoop> loop;
    bool audioPending = false;  // the output is being opened; taken after the first frame shown
};
Run g_run;

int Fail(int code, const std::string& message) {
    engine::Log::Error("tintwell: %s", message.c_str());
    engine::JoinStartupWork();
    return code;
}

void ShutDown() {
    app::LiveReload::Stop();
    // Scenes end with their hooks (OnDisable, OnDestroy) while every service still exists.
    std::vector<engine::Scene*> scenes;
    for (const auto& s : engine::Runtime::LoadedScenes()) scenes.push_back(s.get());
    for (engine::Scene* s : scenes) engine::Runtime::UnloadScene(s);
    // Routines whose host survived every unload (a one-shot sound's fade, say) end here, so
    // their frames are freed before the services they use go away.
    engine::Routines::Reset();
    if (g_run.platform) g_run.platform->Close();
    engine::Audio::Close();
    engine::Analytics::Close();
    engine::Prefs::Close();
    engine::JoinStartupWork();
}

bool Step(void*) {
    const bool more = g_run.loop->Step();
    if (g_run.audioPending) {
        g_run.audioPending = false;
        engine::OpenAudio();  // on failure it says so once and plays silently
        engine::StartTrace::Mark("audio output open");
    }
    return more;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options o;
    std::string error;
    if (!app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), o, &error)) {
        std::fprintf(stderr, "tintwell: %s\n%s\n", error.c_str(), app::UsageLine());
        return 2;
    }
    if (o.help) {
        std::printf("%s\n\n%s", app::UsageLine(), app::HelpText());
        return 0;
    }
    if (o.traceStart) engine::StartTrace::Enable(engine::MillisecondsSinceProcessStart());

    std::string content = o.contentDir;
    if (content.empty())
        if (const char* env = std::getenv("TINTWELL_CONTENT_DIR"); env && *env) content = env;
    if (content.empty()) content = engine::DefaultContentDir(TW_BUILD_CONTENT_DIR);

    engine::InstallStopSignals();
    // The birds' colours and the board's slots need the pigment table on the level's first
    // frame; it is decoded while the platform opens.
    engine::RunStartupWork([] { pigment::Lut::Shared(); });
    Tintwell::RegisterContentTypes();
    Tintwell::Transition::SetStartPosition(o.level);
    engine::AssetDatabase::SetRoot(content);
    // The default font's atlas (fonts/ui_font.json names it): every scene's text draws from it,
    // so it is decoded while the platform opens rather than inside the first level's first frame.
    engine::PrefetchPng(engine::AssetDatabase::FullPath("fonts/ui_font.png"));
    if (!engine::Layers::Load(content + "/layers.json", &error)) return Fail(2, error);
    if (!engine::SceneManager::LoadBuildList(content, &error)) return Fail(2, error);
    // Every label's words: a broken table stops the start like a broken build list.
    engine::StringTable::SetDeviceLanguages(engine::PreferredLanguages());
    try {
        engine::StringTable::Load();
    } catch (const engine::LoadError& e) {
        return Fail(2, e.what());
    }
    // One scene on its own (a demo, a render check): it is the whole build list of this run.
    if (!o.scene.empty()) engine::SceneManager::SetBuildList({o.scene});
    engine::StartTrace::Mark("layers and build list read");

    if (o.hasSeed)
        engine::Random::InitState(o.seed);
    else if (!o.headless)  // headless runs repeat exactly unless a seed says otherwise
        engine::Random::InitState(
            static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    // The preferences' file opens while the platform does; OpenPreferences below takes it.
    engine::BeginOpeningPreferences(o.dataDir, o.headless);
    const engine::PlatformKind kind = o.nullRenderer ? engine::PlatformKind::HeadlessNoGpu
                                      : o.headless   ? engine::PlatformKind::Headless
                                                     : engine::DefaultPlatformKind();
    g_run.platform = engine::CreatePlatform(kind);
    if (!g_run.platform) return Fail(1, "this build has no platform for these options");
    engine::PlatformOptions po;
    po.kind = kind;
    po.width = o.width;
    po.height = o.height;
    po.vsync = o.vsync;
    po.programCacheDir = engine::ProgramCacheDir(o.dataDir, o.headless);
    if (!g_run.platform->Open(po, &error)) {
        if (kind == engine::PlatformKind::Headless) error += " (--null-renderer runs without GL)";
        return Fail(1, error);
    }
    engine::StartTrace::Mark("platform open");

    engine::OpenPreferences(o.dataDir, o.headless);
    engine::StartTrace::Mark("preferences open");
    // Analytics and remote settings live beside the preferences; a run whose preferences are
    // kept in memory (headless without a data dir) writes no files either.
    const std::string dataDir = engine::PersistentDataDir(o.dataDir);
    engine::Analytics::Open(dataDir);
    engine::RemoteSettings::Load(dataDir, content + "/remote_settings.json");
    engine::StartTrace::Mark("analytics and remote settings open");
    // A window's audio output is looked for while the first frames run (the boot scene's and the
    // level's, which follows it in the same step) and is in use after them; a sound the level
    // starts in its first frame keeps time on the silent stand-in until then and goes on on the
    // device. Only now: a run that could not open its window must not also print what the
    // sound libraries say about a machine without a sound card.
    if (!o.headless) {
        engine::BeginOpeningAudio();
        g_run.audioPending = true;
    }
    if (!o.inputScript.empty() && !engine::InputScript::Load(o.inputScript, &error)) {
        ShutDown();
        return Fail(2, error);
    }

    engine::LoopOptions lo;
    lo.frames = o.frames;
    lo.fixedDt = o.fixedDt > 0 ? o.fixedDt : (o.headless ? 1.0f / 60.0f : 0.0f);
    lo.screenshotPath = o.screenshot;
    for (int k = 0; k < 4; ++k) lo.emulatedInsets[k] = static_cast<float>(o.safeArea[k]);
    g_run.loop = std::make_unique<engine::MainLoop>(*g_run.platform, lo);
    g_run.loop->SyncScreen();
    // A designer's window: saving the current level's file reloads it.
    if (kind == engine::PlatformKind::Desktop)
        app::LiveReload::Start(content, app::LiveReload::FindChecker("/proc/self/exe"));
    // A broken boot scene is reported by the scene manager, which asks the loop to quit with
    // status 2 before any frame runs.
    engine::SceneManager::LoadScene(0);
    g_run.platform->RunLoop(&Step, nullptr);
    const int code = g_run.loop->exitCode();
    ShutDown();
    return code;
}
