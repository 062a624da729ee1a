#include "tools/level_tools/Generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace tools {

uint64_t Rng::Next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Rng::Range(int lo, int hi) {
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(Next() % span));
}

namespace {

// Positions are whole hundredths of a board unit until they are written.
double Units(int hundredths) {
    return hundredths / 100.0;
}

template <class T>
void Shuffle(std::vector<T>& v, Rng& rng) {
    for (size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[static_cast<size_t>(rng.Range(0, static_cast<int>(i) - 1))]);
}

// The paints in palette order; black comes in with the shades, from difficulty 6.
constexpr std::array<const char*, 5> Palette = {"Red", "Yellow", "Blue", "White", "Black"};

// Bird places: two rows in the upper board, three columns for up to six birds and four for
// more, 1.8 (or 1.4) apart so a shape on one ring leaves its neighbours free.
std::vector<std::pair<int, int>> BirdSlots(int birds) {
    const std::vector<int> columns =
        birds <= 6 ? std::vector<int>{-180, 0, 180} : std::vector<int>{-210, -70, 70, 210};
    std::vector<std::pair<int, int>> out;
    for (int z : {290, 110})
        for (int x : columns) out.push_back({x, z});
    return out;
}

// Shape cells: a 4 x 3 grid in the lower board, clear of the lowest bird row.
constexpr std::array<int, 4> CellX = {-225, -75, 75, 225};
constexpr std::array<int, 3> CellZ = {-45, -175, -305};
constexpr int CellCount = static_cast<int>(CellX.size() * CellZ.size());

enum class Kind { Circle, Square, Triangle, Bar };

// Each input is scrambled before the next is folded in, so no two (seed, difficulty, attempt)
// share a stream (a plain xor would give seed 1, attempt 0 the stream of seed 0, attempt 1).
uint64_t SeedOf(uint64_t seed, int tenths, int attempt) {
    uint64_t h = Rng(seed).Next();
    h = Rng(h ^ static_cast<uint64_t>(tenths)).Next();
    return Rng(h ^ static_cast<uint64_t>(attempt)).Next();
}

}  // namespace

LevelEntry Propose(uint64_t seed, double difficulty, int attempt) {
    // NaN and out-of-range targets are clamped before any conversion to an integer.
    const double target = difficulty >= MinDifficulty
                              ? (difficulty <= MaxDifficulty ? difficulty : MaxDifficulty)
                              : MinDifficulty;
    const int tenths = static_cast<int>(target * 10 + 0.5);
    const int d = tenths / 10;
    Rng rng(SeedOf(seed, tenths, attempt));

    LevelEntry e;
    char name[96];
    std::snprintf(name, sizeof name, "generated: seed %llu, difficulty %d.%d",
                  static_cast<unsigned long long>(seed), tenths / 10, tenths % 10);
    e.name = name;
    e.money = 10;

    const int birds = std::clamp(1 + d / 3 + rng.Range(-1, 1), 2, 8);
    const int maxRecipe = d < 9 ? 2 : 3;
    const size_t paints = d >= 6 ? Palette.size() : Palette.size() - 1;
    // A move per recipe colour, a little fewer where shapes are reused (each reuse counts too).
    const int reuseAllowance = d >= 9 ? rng.Range(0, d / 6) : 0;
    const int entries = std::clamp(d - 2 - reuseAllowance, birds, maxRecipe * birds);
    std::vector<int> sizes(static_cast<size_t>(birds), 1);
    for (int extra = entries - birds; extra > 0;) {
        const auto b = static_cast<size_t>(rng.Range(0, birds - 1));
        if (sizes[b] < maxRecipe) {
            ++sizes[b];
            --extra;
        }
    }

    // Recipes: distinct colour sets, never yellow with white alone (a pale yellow players take
    // for the paint itself).
    std::vector<std::vector<int>> recipes;
    for (int b = 0; b < birds; ++b) {
        std::vector<int> pick;
        for (int tries = 0; tries < 40; ++tries) {
            std::vector<int> all;
            for (size_t p = 0; p < paints; ++p) all.push_back(static_cast<int>(p));
            Shuffle(all, rng);
            pick.assign(all.begin(), all.begin() + sizes[static_cast<size_t>(b)]);
            std::sort(pick.begin(), pick.end());
            const bool paleYellow = pick == std::vector<int>{1, 3};
            if (!paleYellow && std::find(recipes.begin(), recipes.end(), pick) == recipes.end())
                break;
        }
        recipes.push_back(pick);
    }
    const auto slots = [&] {
        auto s = BirdSlots(birds);
        Shuffle(s, rng);
        s.resize(static_cast<size_t>(birds));
        std::sort(s.begin(), s.end(), [](auto a, auto b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        return s;
    }();
    for (int b = 0; b < birds; ++b) {
        EntryBird bird;
        bird.x = Units(slots[static_cast<size_t>(b)].first);
        bird.z = Units(slots[static_cast<size_t>(b)].second);
        for (int p : recipes[static_cast<size_t>(b)]) bird.recipe.push_back(Palette[static_cast<size_t>(p)]);
        e.birds.push_back(bird);
    }
    e.threshold = d < 5 ? rng.Range(1, std::min(2, birds)) : rng.Range(2, std::min(4, birds));

    // Shapes per paint: one per bird wanting it, fewer from difficulty 8 (a shape serves a
    // later batch again), and a few red herrings from 6.
    std::vector<int> perPaint(Palette.size(), 0);
    for (const auto& r : recipes)
        for (int p : r) ++perPaint[static_cast<size_t>(p)];
    if (d >= 8)
        for (int& n : perPaint)
            if (n > 1) n = std::max(1, n - rng.Range(0, n / 2));
    std::vector<int> colours;
    for (size_t p = 0; p < perPaint.size(); ++p)
        for (int k = 0; k < perPaint[p]; ++k) colours.push_back(static_cast<int>(p));
    if (d >= 6)
        for (int k = rng.Range(0, d / 7); k > 0; --k)
            colours.push_back(rng.Range(0, static_cast<int>(paints) - 1));
    std::vector<Kind> kinds;
    for (size_t i = 0; i < colours.size(); ++i) {
        const int r = rng.Range(0, 99);
        kinds.push_back(d >= 8 && r < 12 ? Kind::Bar
                        : r < 30         ? Kind::Triangle
                        : r < 55         ? Kind::Square
                                         : Kind::Circle);
    }
    // The board holds twelve cells: more shapes make the most plentiful paint serve again, and
    // bars (two cells each) become circles.
    auto cellsUsed = [&] {
        int n = 0;
        for (Kind k : kinds) n += k == Kind::Bar ? 2 : 1;
        return n;
    };
    while (cellsUsed() > CellCount) {
        auto bar = std::find(kinds.begin(), kinds.end(), Kind::Bar);
        if (bar != kinds.end()) {
            *bar = Kind::Circle;
            continue;
        }
        std::vector<int> count(Palette.size(), 0);
        for (int c : colours) ++count[static_cast<size_t>(c)];
        const int most = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
        const auto at = std::find(colours.begin(), colours.end(), most) - colours.begin();
        colours.erase(colours.begin() + at);
        kinds.erase(kinds.begin() + at);
    }
    std::vector<size_t> order(colours.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    Shuffle(order, rng);

    std::array<bool, CellCount> taken{};
    std::vector<int> cells;
    for (int c = 0; c < CellCount; ++c) cells.push_back(c);
    Shuffle(cells, rng);
    auto cellOf = [](int col, int row) { return row * static_cast<int>(CellX.size()) + col; };
    for (size_t i : order) {
        Kind kind = kinds[i];
        EntryShape s;
        s.color = Palette[static_cast<size_t>(colours[i])];
        int x = 0, z = 0;
        if (kind == Kind::Bar) {
            // Two free cells side by side in one row; a circle when there are none.
            std::vector<std::pair<int, int>> pairs;
            for (int row = 0; row < static_cast<int>(CellZ.size()); ++row)
                for (int col = 0; col + 1 < static_cast<int>(CellX.size()); ++col)
                    if (!taken[static_cast<size_t>(cellOf(col, row))] &&
                        !taken[static_cast<size_t>(cellOf(col + 1, row))])
                        pairs.push_back({col, row});
            if (pairs.empty()) {
                kind = Kind::Circle;
            } else {
                const auto [col, row] = pairs[static_cast<size_t>(rng.Range(0, static_cast<int>(pairs.size()) - 1))];
                taken[static_cast<size_t>(cellOf(col, row))] = true;
                taken[static_cast<size_t>(cellOf(col + 1, row))] = true;
                x = (CellX[static_cast<size_t>(col)] + CellX[static_cast<size_t>(col) + 1]) / 2;
                z = CellZ[static_cast<size_t>(row)];
            }
        }
        if (kind != Kind::Bar) {
            int cell = -1;
            for (int c : cells)
                if (!taken[static_cast<size_t>(c)]) {
                    cell = c;
                    break;
                }
            if (cell < 0) break;  // cannot happen: the cells were counted above
            taken[static_cast<size_t>(cell)] = true;
            const int col = cell % static_cast<int>(CellX.size());
            const int row = cell / static_cast<int>(CellX.size());
            x = CellX[static_cast<size_t>(col)] + 5 * rng.Range(-1, 1);
            z = CellZ[static_cast<size_t>(row)] + 5 * rng.Range(-1, 1);
            // A triangle (side 2, apex 1.16 above its centre) fits the inner columns of the
            // lower rows only.
            if (kind == Kind::Triangle && (col == 0 || col == 3 || row == 0)) kind = Kind::Circle;
        }
        switch (kind) {
            case Kind::Circle: s.kind = "Circle", s.sizeX = s.sizeZ = 0.6; break;
            case Kind::Square: s.kind = "Rectangle", s.sizeX = 0.65, s.sizeZ = 0.6; break;
            case Kind::Triangle: s.kind = "Triangle", s.sizeX = s.sizeZ = 2.0; break;
            case Kind::Bar: s.kind = "Rectangle", s.sizeX = 1.45, s.sizeZ = 0.6; break;
        }
        s.x = Units(x);
        s.z = Units(z);
        e.shapes.push_back(s);
    }
    return e;
}

Generated Generate(uint64_t seed, double difficulty, Prover& prover,
                   const GenerateOptions& options) {
    Generated out;
    const double target = difficulty >= MinDifficulty
                              ? (difficulty <= MaxDifficulty ? difficulty : MaxDifficulty)
                              : MinDifficulty;
    for (int attempt = 0; attempt < options.maxAttempts; ++attempt) {
        LevelEntry entry = Propose(seed, target, attempt);
        out.attempts = attempt + 1;
        Proof proof = prover.Prove(entry, target - options.band, target + options.band);
        if (!proof.accepted) {
            out.why = proof.why;
            continue;
        }
        entry.solution = proof.solution;
        out.ok = true;
        out.why.clear();
        out.entry = std::move(entry);
        out.proof = std::move(proof);
        return out;
    }
    out.why = "no layout of " + std::to_string(options.maxAttempts) + " passed; the last: " + out.why;
    return out;
}

}  // namespace tools
