#include "game/puzzles/Generator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Tintwell::Puzzles {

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
// Each kind's shape as levels.json writes it: big enough over a ring of 0.4 for a drop to miss by
// 0.15 and more; a bar covers two neighbouring birds of a row.
struct ShapeLook {
    const char* kind;
    double sizeX, sizeZ;
};
constexpr std::array<ShapeLook, 4> Looks = {{{"Circle", 0.6, 0.6},
                                             {"Rectangle", 0.65, 0.6},
                                             {"Triangle", 2.0, 2.0},
                                             {"Rectangle", 1.45, 0.6}}};

// Each input is scrambled before the next is folded in, so no two (seed, difficulty, attempt)
// share a stream (a plain xor would give seed 1, attempt 0 the stream of seed 0, attempt 1).
uint64_t SeedOf(uint64_t seed, int tenths, int attempt) {
    uint64_t h = Rng(seed).Next();
    h = Rng(h ^ static_cast<uint64_t>(tenths)).Next();
    return Rng(h ^ static_cast<uint64_t>(attempt)).Next();
}

}  // namespace

// Baked by test_level_generator (it prints the tables when the palette or the rules change).
const std::array<uint32_t, 32>& ReadableApart() {
    static constexpr std::array<uint32_t, 32> table = {
        0x00000000, 0x33373F3C, 0xFFFFFBFA, 0xF3FBB7B6, 0xFFFFDFCE, 0xFFCFFFCE, 0x33F33734,
        0x37337F3C, 0xFFFFFEFE, 0xFFFFEDFE, 0xFFFFFBFA, 0xFBFFB7B6, 0xFFFFCDFE, 0xCFFFCFEE,
        0xFBFF37B4, 0x33BF3F3C, 0xFFFCFFFE, 0xFF3CFFFE, 0x3733FF36, 0x3733FF3C, 0xFFCFFFDE,
        0xFFCFFFDE, 0x37317F7C, 0x7F31FF7C, 0x7CFFFFFE, 0x4CFFFFFE, 0xB3FF37B4, 0x33B37F34,
        0xCDFFDFFE, 0xCDFFDFFE, 0x33B37F3C, 0x34337F3C};
    return table;
}

const std::array<uint8_t, 32>& LooksLikePlain() {
    static constexpr std::array<uint8_t, 32> table = {0, 0, 0, 0, 0, 4, 1,  1, 0, 0, 2,
                                                      0, 0, 4, 1, 1, 0, 16, 0, 1, 0, 0,
                                                      1, 1, 0, 0, 1, 1, 0,  0, 1, 1};
    return table;
}

LevelEntry Propose(uint64_t seed, double difficulty, int attempt) {
    // NaN and out-of-range targets are clamped before any conversion to an integer.
    const double target = difficulty >= MinDifficulty
                              ? (difficulty <= MaxDifficulty ? difficulty : MaxDifficulty)
                              : MinDifficulty;
    const int tenths = static_cast<int>(std::lround(target * 10));  // exact: 0..140
    const int d = tenths / 10;
    Rng rng(SeedOf(seed, tenths, attempt));

    LevelEntry e;
    char name[96];
    std::snprintf(name, sizeof name, "generated: seed %llu, difficulty %d.%d",
                  static_cast<unsigned long long>(seed), tenths / 10, tenths % 10);
    e.name = name;
    e.money = 10;

    // The difficulty figure counts what a player must think through: batch plans that fail
    // (birds that cannot go together because shapes are few), reuses, decoys, shapes serving
    // two birds at once. So birds, thresholds, scarcity and decoys grow with the target.
    const int birds = std::clamp(2 + d / 2 + rng.Range(-1, 1), 2, 8);
    const int maxRecipe = d < 3 ? 2 : 3;
    const unsigned paints = d >= 2 ? 0x1Fu : 0x0Fu;  // black with the shades
    const int extra = std::clamp(rng.Range(d / 3, d / 2 + 1), 0, (maxRecipe - 1) * birds);
    std::vector<int> sizes(static_cast<size_t>(birds), 1);
    for (int left = extra; left > 0;) {
        const auto b = static_cast<size_t>(rng.Range(0, birds - 1));
        if (sizes[b] < maxRecipe) {
            ++sizes[b];
            --left;
        }
    }

    // Recipes, each a set of paints: apart from every other bird and from every paint on the
    // board, by the baked table; never yellow with white alone (a pale yellow players take for
    // the paint itself).
    std::vector<unsigned> recipes;
    unsigned used = 0;  // paints of the recipes so far
    auto fits = [&](unsigned m) {
        if (m == 0b01010u || (m & ~paints)) return false;
        const unsigned board = used | m;
        if (LooksLikePlain()[m] & board) return false;
        for (unsigned r : recipes)
            if (r == m || !(ReadableApart()[r] >> m & 1u) || (LooksLikePlain()[r] & board))
                return false;
        return true;
    };
    for (int b = 0; b < birds; ++b) {
        for (int tries = 0; tries < 60; ++tries) {
            unsigned m = 0;
            while (std::popcount(m) < sizes[static_cast<size_t>(b)])
                m |= 1u << rng.Range(0, static_cast<int>(Palette.size()) - 1);
            if (!fits(m)) continue;
            recipes.push_back(m);
            used |= m;
            break;
        }
    }
    // Too few recipes fit: a board with fewer birds (still a layout of its own).
    const int placed = static_cast<int>(recipes.size());
    const auto slots = [&] {
        auto s = BirdSlots(placed);
        Shuffle(s, rng);
        s.resize(static_cast<size_t>(placed));
        std::sort(s.begin(), s.end(), [](auto a, auto b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        return s;
    }();
    for (int b = 0; b < placed; ++b) {
        EntryBird bird;
        bird.x = Units(slots[static_cast<size_t>(b)].first);
        bird.z = Units(slots[static_cast<size_t>(b)].second);
        for (size_t p = 0; p < Palette.size(); ++p)
            if (recipes[static_cast<size_t>(b)] >> p & 1u) bird.recipe.push_back(Palette[p]);
        e.birds.push_back(bird);
    }
    e.threshold = rng.Range(1, std::min(4, std::max(1, placed)));

    // Shapes per paint: one per bird wanting it, fewer as the target grows (a shape serves a
    // later batch again, and batches that need it twice at once fail), then decoys of wanted
    // paints and idle shapes of others that no bird could be taken for.
    std::vector<int> perPaint(Palette.size(), 0);
    for (unsigned r : recipes)
        for (size_t p = 0; p < Palette.size(); ++p) perPaint[p] += static_cast<int>(r >> p & 1u);
    if (d >= 3)
        for (int& n : perPaint)
            if (n > 1) n = std::max(1, n - rng.Range(0, n * std::min(d, 10) / 12));
    std::vector<int> colours;
    for (size_t p = 0; p < perPaint.size(); ++p)
        for (int k = 0; k < perPaint[p]; ++k) colours.push_back(static_cast<int>(p));
    unsigned clash = 0;
    for (unsigned r : recipes) clash |= LooksLikePlain()[r];
    std::vector<int> wanted, idle;
    for (size_t p = 0; p < Palette.size(); ++p) {
        if (used >> p & 1u)
            wanted.push_back(static_cast<int>(p));
        else if ((paints >> p & 1u) && !(clash >> p & 1u))
            idle.push_back(static_cast<int>(p));
    }
    if (d >= 2 && !wanted.empty())
        for (int k = rng.Range(0, d / 4); k > 0; --k)
            colours.push_back(
                wanted[static_cast<size_t>(rng.Range(0, static_cast<int>(wanted.size()) - 1))]);
    if (d >= 4 && !idle.empty() && rng.Range(0, 1))
        colours.push_back(
            idle[static_cast<size_t>(rng.Range(0, static_cast<int>(idle.size()) - 1))]);
    std::vector<Kind> kinds;
    for (size_t i = 0; i < colours.size(); ++i) {
        const int r = rng.Range(0, 99);
        kinds.push_back(d >= 2 && r < 15 ? Kind::Bar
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
        const int most =
            static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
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
                const auto [col, row] =
                    pairs[static_cast<size_t>(rng.Range(0, static_cast<int>(pairs.size()) - 1))];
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
        const ShapeLook& look = Looks[static_cast<size_t>(kind)];
        s.kind = look.kind;
        s.sizeX = look.sizeX;
        s.sizeZ = look.sizeZ;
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
            if (proof.fatal) return out;
            continue;
        }
        entry.solution = proof.solution;
        out.ok = true;
        out.why.clear();
        out.entry = std::move(entry);
        out.proof = std::move(proof);
        return out;
    }
    out.why =
        "no layout of " + std::to_string(options.maxAttempts) + " passed; the last: " + out.why;
    return out;
}

}  // namespace Tintwell::Puzzles
