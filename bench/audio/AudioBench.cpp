// Start-up cost of the game's sounds (read and decode every clip in content/sounds, target under
// 20 ms in release) and the per-frame cost of the audio stage with a burst of 3D one-shots.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace {

std::vector<std::string> GameClipPaths() {
    std::vector<std::string> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TW_SOURCE_DIR) + "/content/sounds"))
        // The folder also holds the sound assets (.json) that name these clips.
        if (entry.path().extension() == ".wav" || entry.path().extension() == ".ogg")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

void BM_DecodeAllGameClips(benchmark::State& state) {
    const std::vector<std::string> paths = GameClipPaths();
    double seconds = 0.0;
    for (auto _ : state) {
        seconds = 0.0;
        for (const std::string& path : paths) {
            const auto clip = engine::AudioClip::Load(path);
            seconds += clip->length();
            benchmark::DoNotOptimize(clip->data().data());
        }
    }
    state.counters["clips"] = static_cast<double>(paths.size());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_DecodeAllGameClips)->Unit(benchmark::kMillisecond);

void BM_DecodeOneClip(benchmark::State& state) {
    const std::string path = GameClipPaths()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        const auto clip = engine::AudioClip::Load(path);
        clip->Prepare();  // Load alone defers the decode
        benchmark::DoNotOptimize(clip->data().data());
    }
    state.SetLabel(std::filesystem::path(path).filename().string());
}
BENCHMARK(BM_DecodeOneClip)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// One frame of the audio stage with `range(0)` moving 3D sources playing.
void BM_AudioStage(benchmark::State& state) {
    engine::Statics::ResetAll();
    auto owned = std::make_unique<engine::AudioBackendNull>();
    const engine::AudioBackendNull* backend = owned.get();
    engine::Audio::SetBackend(std::move(owned));
    engine::Runtime::AddScene(std::make_unique<engine::Scene>("bench"));
    const auto clip =
        engine::AudioClip::FromSamples("long", 1, 8000, std::vector<std::int16_t>(8000));
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s =
            engine::GameObject::Create("One Shot Source")->AddComponent<engine::AudioSource>();
        s->clip = clip.get();
        s->playOnAwake = false;
        s->loop = true;  // the benchmark runs for far longer than any clip
        s->spatialBlend = 1.0f;
        s->rolloffMode = engine::AudioRolloffMode::Linear;
        s->transform()->SetPosition({static_cast<float>(i), 0.0f, 2.0f});
        s->Play();
        sources.push_back(s);
    }
    engine::Time::unscaledDeltaTime = 1.0f / 60.0f;
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.01f;
        for (auto* s : sources) s->volume = 0.5f + 0.5f * std::sin(x);
        engine::AudioSource::AdvanceStage();
        engine::AudioSource::SyncStage();
    }
    state.counters["voices"] = backend->ActiveVoices();
    engine::Statics::ResetAll();
}
BENCHMARK(BM_AudioStage)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
