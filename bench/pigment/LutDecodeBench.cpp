// Start-up cost of the built-in lookup table: decoding the compact form the library carries,
// against decoding the same table from the PNG, as the library did before (the comparison); and
// what making the shaders' 3-D half-float table from it costs the first draw that samples it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/math/Half.h"
#include "pigment/Lut.h"
#include "pigment/LutDeltas.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_DecodeLutDeltas(benchmark::State& state) {
    const auto bytes = ReadFile(std::string(TW_SOURCE_DIR) + "/pigment/lut_deltas.bin");
    std::vector<std::uint8_t> rgba;
    std::string error;
    for (auto _ : state) {
        if (!pigment::DecodeLutDeltas(bytes, rgba, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetLabel(std::to_string(bytes.size()) + " B carried");
}
BENCHMARK(BM_DecodeLutDeltas)->Unit(benchmark::kMillisecond);

void BM_DecodeLutPng(benchmark::State& state) {
    const auto bytes = ReadFile(std::string(TW_SOURCE_DIR) + "/content/textures/pigment_lut.png");
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
        if (pixels == nullptr) {
            state.SkipWithError("content/textures/pigment_lut.png does not decode");
            return;
        }
        std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
        benchmark::DoNotOptimize(rgba.data());
        stbi_image_free(pixels);
    }
    state.SetLabel(std::to_string(bytes.size()) + " B carried");
}
BENCHMARK(BM_DecodeLutPng)->Unit(benchmark::kMillisecond);

// What the game's texture maker runs (game/board/BoardTypes.cpp): the table as floats, then as
// half floats, ready for upload.
void BM_MakeLutVolumeTexels(benchmark::State& state) {
    const pigment::Lut& lut = pigment::Lut::Shared();
    for (auto _ : state) {
        const std::vector<std::uint8_t> texels = engine::HalfTexelBytes(lut.GridConcentrations());
        benchmark::DoNotOptimize(texels.data());
    }
    state.SetLabel(std::to_string(pigment::LutSteps * pigment::LutSteps * pigment::LutSteps * 8) +
                   " B of RGBA16F");
}
BENCHMARK(BM_MakeLutVolumeTexels)->Unit(benchmark::kMillisecond);

}  // namespace
