// Cost of one preferences call on a real SQLite file, per durability setting, with the in-memory
// store as the floor. The store's directory is $TINTWELL_BENCH_DIR if set (to measure a given
// disk), else the system temp dir.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsSqlite.h"

namespace {

using engine::Prefs;

enum class StoreKind { Memory, FileNormal, FileFull };

// A scratch directory holding one store for the length of a benchmark.
class BenchStore {
public:
    explicit BenchStore(StoreKind kind) {
        const char* base = std::getenv("TINTWELL_BENCH_DIR");
        std::string pattern = (base != nullptr ? std::filesystem::path(base)
                                               : std::filesystem::temp_directory_path()) /
                              "tintwell-prefs-bench-XXXXXX";
        if (kind != StoreKind::Memory && mkdtemp(pattern.data()) != nullptr) _dir = pattern;
        engine::Statics::ResetAll();
        if (kind == StoreKind::Memory) return;
        engine::PrefsSqliteOptions options;
        options.fullSync = kind == StoreKind::FileFull;
        Prefs::UseBackend(engine::PrefsSqlite::Open(_dir + "/prefs.sqlite3", options));
    }
    ~BenchStore() {
        engine::Statics::ResetAll();
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    // False, with the benchmark marked skipped, when the file store could not be opened.
    bool Ready(StoreKind kind, benchmark::State& state) const {
        if (kind == StoreKind::Memory || Prefs::IsPersistent()) return true;
        state.SkipWithError("could not open the store");
        return false;
    }

private:
    std::string _dir;
};

// A game's worth of distinct keys, built once so the loop measures the store, not std::string.
const std::array<std::string, 64>& Keys() {
    static const auto keys = [] {
        std::array<std::string, 64> k;
        for (size_t i = 0; i < k.size(); ++i) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "BirdKEYLevel%zuNumber1", i);
            k[i] = buf;
        }
        return k;
    }();
    return keys;
}

void BM_SetInt(benchmark::State& state, StoreKind kind) {
    BenchStore store(kind);
    if (!store.Ready(kind, state)) return;
    const auto& keys = Keys();
    int i = 0;
    for (auto _ : state) {
        Prefs::SetInt(keys[static_cast<size_t>(i) % keys.size()], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GetInt(benchmark::State& state, StoreKind kind) {
    BenchStore store(kind);
    if (!store.Ready(kind, state)) return;
    const auto& keys = Keys();
    for (size_t k = 0; k < keys.size(); ++k) Prefs::SetInt(keys[k], static_cast<int>(k));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Prefs::GetInt(keys[i % keys.size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// A winning hard match as the game stores it: the coins, four birds and the level's advance.
// Alone, each set is its own transaction; in a batch the seven are one.
void BM_HardMatch(benchmark::State& state, StoreKind kind, bool batched) {
    BenchStore store(kind);
    if (!store.Ready(kind, state)) return;
    const auto& keys = Keys();
    int i = 0;
    for (auto _ : state) {
        if (batched) Prefs::BeginBatch();
        Prefs::SetInt("coin", i);
        for (size_t b = 0; b < 4; ++b)
            Prefs::SetBool(keys[(static_cast<size_t>(i) * 4 + b) % keys.size()], true);
        Prefs::SetInt("fakeLevelKey", i + 1);
        Prefs::SetInt("levelKey", i % 30);
        if (batched) Prefs::CommitBatch();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// "normal" is the game's setting (safe against a killed process); "full" also fsyncs each set.
BENCHMARK_CAPTURE(BM_SetInt, memory, StoreKind::Memory)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetInt, file_normal, StoreKind::FileNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetInt, file_full, StoreKind::FileFull)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HardMatch, file_normal_sets, StoreKind::FileNormal, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HardMatch, file_normal_batch, StoreKind::FileNormal, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HardMatch, file_full_sets, StoreKind::FileFull, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HardMatch, file_full_batch, StoreKind::FileFull, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetInt, memory, StoreKind::Memory)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetInt, file_normal, StoreKind::FileNormal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
