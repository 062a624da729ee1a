// Cost of one ray cast against a board-sized world of 20 colliders (the picking, hint and
// tutorial casts), non-allocating into a buffer and nearest-hit.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

enum class Kind { Mixed, Meshes };

// 20 colliders scattered over a 10 x 10 board, overlapping like shapes and birds do: spheres
// and boxes (some turned and scaled), or all triangle meshes.
void Build(Kind kind, Mesh* triangle) {
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("c");
        const float x = static_cast<float>((i * 37) % 97) / 9.7f - 5.0f;
        const float z = static_cast<float>((i * 53) % 89) / 8.9f - 5.0f;
        go->transform()->SetPosition({x, 0.01f * static_cast<float>(i), z});
        go->transform()->SetEulerAngles({90, 17.0f * static_cast<float>(i), 0});
        go->transform()->SetLocalScale({2, 2, 1});
        if (kind == Kind::Meshes) {
            go->AddComponent<MeshFilter>()->mesh = triangle;
            go->AddComponent<MeshCollider>();
        } else if (i % 2) {
            go->AddComponent<SphereCollider>()->radius = 0.8f;
        } else {
            go->AddComponent<BoxCollider>()->size = {1.5f, 1.5f, 0.2f};
        }
    }
}

// Rays straight down through a 16 x 16 grid of board points.
Ray DownAt(int i) {
    const float x = static_cast<float>(i % 16) * 0.625f - 5.0f;
    const float z = static_cast<float>((i / 16) % 16) * 0.625f - 5.0f;
    return Ray({x, 20, z}, {0, -1, 0});
}

void Cast(benchmark::State& state, Kind kind, bool nonAlloc) {
    Statics::ResetAll();
    Runtime::AddScene(std::make_unique<Scene>("bench"));
    Mesh triangle = Mesh::Triangle();
    Build(kind, &triangle);
    std::array<RaycastHit, 4> buffer;
    RaycastHit hit;
    long hits = 0;
    int i = 0;
    for (auto _ : state) {
        const Ray r = DownAt(i++);
        hits += nonAlloc ? Physics::RaycastNonAlloc(r, buffer) : (Physics::Raycast(r, hit) ? 1 : 0);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["colliders"] = static_cast<double>(Physics::Colliders().size());
    state.counters["hits_per_cast"] =
        state.iterations() ? static_cast<double>(hits) / static_cast<double>(state.iterations())
                           : 0;
    Statics::ResetAll();
}

void RaycastNonAlloc20(benchmark::State& state) {
    Cast(state, Kind::Mixed, true);
}
void Raycast20(benchmark::State& state) {
    Cast(state, Kind::Mixed, false);
}
void RaycastNonAlloc20Meshes(benchmark::State& state) {
    Cast(state, Kind::Meshes, true);
}
BENCHMARK(RaycastNonAlloc20)->Unit(benchmark::kNanosecond);
BENCHMARK(Raycast20)->Unit(benchmark::kNanosecond);
BENCHMARK(RaycastNonAlloc20Meshes)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
