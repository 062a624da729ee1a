// CPU cost of the conversions the game calls (bird colours) and of baking the table.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "pigment/Lut.h"
#include "pigment/Pigment.h"

namespace {

std::vector<pigment::Rgb> Colours() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<pigment::Rgb> out(1024);
    for (auto& c : out) c = {u(rng), u(rng), u(rng)};
    return out;
}

void BM_RgbToLatent(benchmark::State& state) {
    const auto colours = Colours();
    pigment::RgbToLatent(colours[0]);  // the built-in table is decoded outside the timing
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pigment::RgbToLatent(colours[i++ & 1023]));
    }
}
BENCHMARK(BM_RgbToLatent);

void BM_LatentToRgb(benchmark::State& state) {
    std::vector<pigment::Latent> latents;
    for (const auto& c : Colours()) latents.push_back(pigment::RgbToLatent(c));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pigment::LatentToRgb(latents[i++ & 1023]));
    }
}
BENCHMARK(BM_LatentToRgb);

void BM_Mix3(benchmark::State& state) {
    const auto colours = Colours();
    const float weights[3] = {1, 1, 1};
    std::size_t i = 0;
    for (auto _ : state) {
        const pigment::Rgb three[3] = {colours[i & 1023], colours[(i + 1) & 1023],
                                       colours[(i + 2) & 1023]};
        benchmark::DoNotOptimize(pigment::Mix(three, weights));
        ++i;
    }
}
BENCHMARK(BM_Mix3);

// What the baker and the no-built-in-table fallback pay once.
void BM_BakeLut(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pigment::Lut::Bake());
}
BENCHMARK(BM_BakeLut)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
