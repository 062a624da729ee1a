#include "game/puzzles/Solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "game/board/GameController.h"
#include "game/board/ShaderController.h"

namespace Tintwell::Puzzles {

namespace {

constexpr int MaxShapes = Tintwell::Core::ShaderController::ArraySize;

// A board state: which candidate spot every shape sits on, and the unsolved birds.
struct State {
    std::array<uint8_t, MaxShapes> at{};
    uint32_t unsolved = 0;
    bool operator==(const State&) const = default;
};
struct StateHash {
    size_t operator()(const State& s) const {
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : s.at) h = (h ^ b) * 1099511628211ull;
        h = (h ^ s.unsolved) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};
struct Parent {
    State from;
    int shape = -1;
    int spot = -1;
};

// The spots a shape is tried at: where it starts, on every bird, between two birds and amid
// three close ones (a shape that serves them all), and a little off each of those (to miss a
// neighbour). Spots with the same
// effect on every bird ring are one spot: matching sees nothing else.
struct Spots {
    std::vector<engine::Vector2> at;
    std::vector<unsigned> cover, touch;
    int park = 0;  // a spot touching no bird, for clearing a shape off the rings
};

Spots SpotsFor(const BoardModel& level, int shape) {
    std::vector<engine::Vector2> raw{level.StartOf(shape)};
    std::vector<engine::Vector2> centres;
    for (int b = 0; b < level.BirdCount(); ++b) centres.push_back(level.BirdAt(b));
    std::vector<engine::Vector2> anchors = centres;
    for (size_t a = 0; a < centres.size(); ++a)
        for (size_t b = a + 1; b < centres.size(); ++b)
            anchors.push_back(
                {(centres[a].x + centres[b].x) / 2, (centres[a].y + centres[b].y) / 2});
    // Birds further apart than this are not covered by one shape of a phone-sized board.
    constexpr float Close = 3.0f;
    auto near = [&](size_t a, size_t b) {
        return std::hypot(centres[a].x - centres[b].x, centres[a].y - centres[b].y) <= Close;
    };
    for (size_t a = 0; a < centres.size(); ++a)
        for (size_t b = a + 1; b < centres.size(); ++b)
            for (size_t c = b + 1; c < centres.size(); ++c)
                if (near(a, b) && near(b, c) && near(a, c))
                    anchors.push_back({(centres[a].x + centres[b].x + centres[c].x) / 3,
                                       (centres[a].y + centres[b].y + centres[c].y) / 3});
    for (const auto& c : anchors) {
        raw.push_back(c);
        for (float r : {0.2f, 0.4f})
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * 0.785398163f;
                raw.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
            }
    }
    Spots s;
    const unsigned wants = level.Wants(shape);
    for (size_t i = 0; i < raw.size(); ++i) {
        const unsigned cover = level.Covers(shape, raw[i]);
        const unsigned touch = level.Touches(shape, raw[i]);
        bool same = false;
        for (size_t j = 0; j < s.at.size() && !same; ++j)
            same = s.cover[j] == cover && s.touch[j] == touch;
        // Only the start, spots that cover a bird wanting this colour and one spot clear of
        // every ring (to take the shape off a bird) can help.
        const bool park = touch == 0 && std::none_of(s.touch.begin(), s.touch.end(),
                                                     [](unsigned t) { return t == 0; });
        if (same || (i > 0 && !(cover & wants) && !park)) continue;
        if (s.at.size() >= 255) break;
        s.at.push_back(raw[i]);
        s.cover.push_back(cover);
        s.touch.push_back(touch);
    }
    s.park = 0;
    for (size_t j = 0; j < s.at.size(); ++j)
        if (s.touch[j] == 0) {
            s.park = static_cast<int>(j);
            break;
        }
    return s;
}

int Count(unsigned m) {
    return std::popcount(m);
}

// Drops of one shape sampled on a grid around a spot, each a hit (matching sees it as it sees
// the spot) or a miss.
struct DropSamples {
    static constexpr float Step = 0.02f;
    static constexpr int N = static_cast<int>(ToleranceWindow / Step);
    static constexpr int W = 2 * N + 1;
    engine::Vector2 spot;
    std::vector<uint8_t> cell =
        std::vector<uint8_t>(static_cast<size_t>(W * W), 0);  // 0 off the disc, 1 hit, 2 miss
    std::vector<std::pair<int, int>> hits, misses;            // misses: only those beside a hit

    uint8_t& At(int dx, int dz) { return cell[static_cast<size_t>((dx + N) * W + dz + N)]; }
    // How far the drop at cell g may miss: to the nearest miss, or to the window's edge.
    // Distances between cells are whole steps: the nearest miss is found on their squares (exact
    // integers) and one root taken, the same on every platform's library.
    float Room(std::pair<int, int> g) const {
        int nearest = std::numeric_limits<int>::max();
        for (const auto& b : misses) {
            const int dx = b.first - g.first, dz = b.second - g.second;
            nearest = std::min(nearest, dx * dx + dz * dz);
        }
        float d = static_cast<float>(N) -
                  std::sqrt(static_cast<float>(g.first * g.first + g.second * g.second));
        if (!misses.empty()) d = std::min(d, std::sqrt(static_cast<float>(nearest)));
        // A miss one step away leaves no room: the samples in between are unknown.
        return std::max(0.0f, (d - 1.0f) * Step);
    }
    // The most forgiving hit, and its room.
    engine::Vector2 Best(float* tolerance) const {
        float best = -1;
        std::pair<int, int> at{0, 0};
        for (const auto& g : hits)
            if (const float r = Room(g); r > best) {
                best = r;
                at = g;
            }
        *tolerance = std::max(0.0f, best);
        return {spot.x + static_cast<float>(at.first) * Step,
                spot.y + static_cast<float>(at.second) * Step};
    }
};

// Samples the drops of `shape` around `spot` with the other shapes where the slots hold them.
// A drop is as good as the spot only when matching sees the same of it on every unsolved ring:
// the same birds met now, the same rings wanting its colour covered (`aim`) and the same others
// touched (`spoils`), so the moves after it see the board they were planned on.
DropSamples SampleDrops(BoardModel& level, int shape, engine::Vector2 spot, uint32_t unsolved) {
    constexpr int N = DropSamples::N;
    DropSamples out;
    out.spot = spot;
    level.Place(shape, spot);
    const unsigned want = level.MetBirds(unsolved);
    // Only rings the shape can reach in the window can change; the others keep their verdict.
    unsigned near = 0;
    const engine::Vector2 size = level.SizeOf(shape);
    for (int b = 0; b < level.BirdCount(); ++b) {
        const engine::Vector2 p = level.BirdAt(b);
        const float reach =
            ToleranceWindow + std::abs(size.x) + std::abs(size.y) + level.BirdRadius(b) + 0.2f;
        if (std::hypot(p.x - spot.x, p.y - spot.y) <= reach) near |= 1u << b;
    }
    near &= unsolved;
    const unsigned wants = level.Wants(shape);
    const unsigned aim = level.Covers(shape, spot) & unsolved & wants;
    const unsigned spoils = level.Touches(shape, spot) & unsolved & ~wants;
    for (int dx = -N; dx <= N; ++dx)
        for (int dz = -N; dz <= N; ++dz) {
            if (dx * dx + dz * dz > N * N) continue;
            const engine::Vector2 p{spot.x + static_cast<float>(dx) * DropSamples::Step,
                                    spot.y + static_cast<float>(dz) * DropSamples::Step};
            level.Place(shape, p);
            const unsigned covers = level.Covers(shape, p) & unsolved;
            const unsigned touches = level.Touches(shape, p) & unsolved;
            // Meeting the same birds now is not enough: a ring newly touched by a foreign
            // colour, or newly holding this one, changes what the later moves meet.
            const bool same = (level.MetBirds(near) & near) == (want & near) &&
                              (covers & wants) == aim && (touches & ~wants) == spoils;
            out.At(dx, dz) = same ? 1 : 2;
            if (same) out.hits.push_back({dx, dz});
        }
    // The miss nearest a hit has no miss beside it on the side toward the hit (that one would
    // be nearer), so only misses beside a hit or the disc's edge are kept.
    for (int dx = -N; dx <= N; ++dx)
        for (int dz = -N; dz <= N; ++dz) {
            if (out.At(dx, dz) != 2) continue;
            if ((dx > -N && out.At(dx - 1, dz) != 2) || (dx < N && out.At(dx + 1, dz) != 2) ||
                (dz > -N && out.At(dx, dz - 1) != 2) || (dz < N && out.At(dx, dz + 1) != 2))
                out.misses.push_back({dx, dz});
        }
    level.Place(shape, spot);
    return out;
}

class Search {
public:
    explicit Search(BoardModel& level) : _level(level) {
        _n = level.ShapeCount();
        for (int i = 0; i < _n; ++i) {
            _spots.push_back(SpotsFor(level, i));
            _wants.push_back(level.Wants(i));
            _colour.push_back(level.ColourOf(i));
        }
        for (int b = 0; b < level.BirdCount(); ++b) {
            std::vector<int> r;
            for (int k : level.RecipeOf(b))
                if (std::find(r.begin(), r.end(), k) == r.end()) r.push_back(k);
            _recipes.push_back(r);
        }
        _threshold = level.Threshold();
        const int birds = level.BirdCount();
        _all = birds >= 32 ? ~0u : (1u << birds) - 1u;
        _current.fill(0);
    }

    // The board as it is in `s`, in the slots.
    void Show(const State& s) {
        for (int i = 0; i < _n; ++i)
            if (_current[static_cast<size_t>(i)] != s.at[static_cast<size_t>(i)] || !_shown) {
                _level.Place(i, _spots[static_cast<size_t>(i)].at[s.at[static_cast<size_t>(i)]]);
                _current[static_cast<size_t>(i)] = s.at[static_cast<size_t>(i)];
            }
        _shown = true;
    }
    // The drop's verdict: birds met, and the unsolved birds after it.
    uint32_t Drop(uint32_t unsolved, unsigned* met) {
        *met = _level.MetBirds(unsolved);
        const int needed =
            Tintwell::Core::GameController::HardMatchNeeded(_threshold, Count(unsolved));
        return Count(*met) >= needed ? unsolved & ~*met : unsolved;
    }
    // The same, asking only the birds in `affected` (the rings the moved shape touched before
    // or after the move): a bird's verdict depends only on the shapes touching its ring, so
    // the others keep the verdict they had, `before`.
    uint32_t Drop(uint32_t unsolved, unsigned before, unsigned affected, unsigned* met) {
        *met = (before & unsolved & ~affected) | _level.MetBirds(unsolved & affected);
        const int needed =
            Tintwell::Core::GameController::HardMatchNeeded(_threshold, Count(unsolved));
        return Count(*met) >= needed ? unsolved & ~*met : unsolved;
    }

    Solution Run(const SolveOptions& options) {
        Solution out;
        State start;
        start.unsolved = _all;
        std::unordered_map<State, Parent, StateHash> seen;
        std::unordered_map<State, int, StateHash> depthOf;
        seen.emplace(start, Parent{});
        depthOf.emplace(start, 0);
        // Best first on moves made plus colours still missing from unsolved rings plus shapes
        // spoiling one: every missing colour and every spoiler costs at least a move in most
        // levels, so the first win found is short, and far fewer states are opened than a
        // breadth-first search would.
        // f, depth, order, state, the state's met birds
        using Entry = std::tuple<int, int, uint64_t, State, unsigned>;
        auto later = [](const Entry& a, const Entry& b) {
            if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
            if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) < std::get<1>(b);
            return std::get<2>(a) > std::get<2>(b);
        };
        std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
        uint64_t order = 0;
        Show(start);
        open.push({Estimate(start), 0, order++, start, _level.MetBirds(_all)});
        while (!open.empty()) {
            auto [f, depth, ord, s, metHere] = open.top();
            open.pop();
            if (depthOf.at(s) < depth) continue;  // reached again by a shorter line
            if (++out.statesExpanded > options.maxStates) {
                out.why = "no win within " + std::to_string(options.maxStates) +
                          " board states (the search gave up)";
                return out;
            }
            if (depth >= options.maxMoves) continue;
            for (const auto& [i, c] : UsefulMoves(s)) {
                State next = s;
                next.at[static_cast<size_t>(i)] = static_cast<uint8_t>(c);
                Show(next);
                const Spots& sp = _spots[static_cast<size_t>(i)];
                const unsigned affected =
                    sp.touch[s.at[static_cast<size_t>(i)]] | sp.touch[static_cast<size_t>(c)];
                unsigned met = 0;
                next.unsolved = Drop(s.unsolved, metHere, affected, &met);
                auto known = depthOf.find(next);
                if (known != depthOf.end() && known->second <= depth + 1) continue;
                if (Rejected(seen, s, depth + 1, i, static_cast<int>(c), options)) continue;
                depthOf[next] = depth + 1;
                seen[next] = Parent{s, i, static_cast<int>(c)};
                if (next.unsolved == 0) {
                    Reconstruct(seen, next, out);
                    return out;
                }
                open.push(
                    {depth + 1 + Estimate(next), depth + 1, order++, next, met & next.unsolved});
            }
        }
        out.why = WhyUnsolvable();
        return out;
    }

private:
    // Whether the line through `s` and then shape i onto spot c begins with a rejected line.
    // Only a rejected line ending in this very move at this depth can match, so the line is
    // walked back only then.
    static bool Rejected(const std::unordered_map<State, Parent, StateHash>& seen, const State& s,
                         int depth, int i, int c, const SolveOptions& options) {
        for (const PlayLine& r : options.rejected) {
            if (static_cast<int>(r.size()) != depth || r.back() != std::pair{i, c}) continue;
            bool same = true;
            State at = s;
            for (int k = depth - 2; k >= 0 && same; --k) {
                const Parent& p = seen.at(at);
                same = r[static_cast<size_t>(k)] == std::pair{p.shape, p.spot};
                at = p.from;
            }
            if (same) return true;
        }
        return false;
    }

    // The moves worth trying in `s`: a shape onto a spot that brings its colour to an unsolved
    // ring lacking it, or a shape spoiling an unsolved ring back to where it touches none.
    std::vector<std::pair<int, int>> UsefulMoves(const State& s) const {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < _n; ++i) {
            const Spots& sp = _spots[static_cast<size_t>(i)];
            const size_t cur = s.at[static_cast<size_t>(i)];
            const unsigned lacking =
                _wants[static_cast<size_t>(i)] & s.unsolved & ~CoveredByOthers(s, i);
            for (size_t c = 0; c < sp.at.size(); ++c) {
                if (c == cur) continue;
                const bool helps = (sp.cover[c] & lacking) != 0;
                const bool clears =
                    static_cast<int>(c) == sp.park && (sp.touch[cur] & s.unsolved) != 0;
                if (helps || clears) out.push_back({i, static_cast<int>(c)});
            }
        }
        return out;
    }

    // Unsolved rings already holding shape i's colour from another shape.
    unsigned CoveredByOthers(const State& s, int i) const {
        unsigned out = 0;
        for (int j = 0; j < _n; ++j)
            if (j != i && _colour[static_cast<size_t>(j)] == _colour[static_cast<size_t>(i)])
                out |= _spots[static_cast<size_t>(j)].cover[s.at[static_cast<size_t>(j)]];
        return out & s.unsolved;
    }
    int Estimate(const State& s) const {
        int missing = 0;
        for (size_t b = 0; b < _recipes.size(); ++b) {
            if (!(s.unsolved >> b & 1u)) continue;
            for (int colour : _recipes[b]) {
                bool has = false;
                for (int j = 0; j < _n && !has; ++j)
                    has = _colour[static_cast<size_t>(j)] == colour &&
                          (_spots[static_cast<size_t>(j)].cover[s.at[static_cast<size_t>(j)]] >> b &
                           1u);
                missing += has ? 0 : 1;
            }
        }
        for (int j = 0; j < _n; ++j)
            if (_spots[static_cast<size_t>(j)].touch[s.at[static_cast<size_t>(j)]] & s.unsolved &
                ~_wants[static_cast<size_t>(j)])
                ++missing;
        return missing;
    }

    void Reconstruct(const std::unordered_map<State, Parent, StateHash>& seen, State end,
                     Solution& out) {
        std::vector<Parent> path;
        for (State s = end;;) {
            const Parent& p = seen.at(s);
            if (p.shape < 0) break;
            path.push_back(p);
            s = p.from;
        }
        std::reverse(path.begin(), path.end());
        out.solved = true;
        // Replay the plan, dropping each shape where it is safest.
        State s;
        s.unsolved = _all;
        std::vector<bool> helped(static_cast<size_t>(_n), false),
            moved(static_cast<size_t>(_n), false);
        std::vector<engine::Vector2> where;
        for (int i = 0; i < _n; ++i) where.push_back(_level.StartOf(i));
        out.minTolerance = ToleranceWindow;
        for (const Parent& p : path) {
            out.choices += UsefulMoves(s).size();
            Show(s);
            for (int i = 0; i < _n; ++i) _level.Place(i, where[static_cast<size_t>(i)]);
            SolvedMove m;
            m.shape = p.shape;
            m.spot = p.spot;
            m.reuse = helped[static_cast<size_t>(p.shape)];
            // Any spot of the shape that matching sees the same way on the unsolved rings
            // would do; the drop is refined from each and the most forgiving one kept.
            const Spots& sp = _spots[static_cast<size_t>(p.shape)];
            const unsigned wants = _wants[static_cast<size_t>(p.shape)];
            auto seen = [&](size_t c) {
                return std::pair{sp.cover[c] & s.unsolved & wants,
                                 sp.touch[c] & s.unsolved & ~wants};
            };
            m.tolerance = -1;
            for (size_t c = 0; c < sp.at.size(); ++c) {
                if (seen(c) != seen(static_cast<size_t>(p.spot))) continue;
                SolvedMove trial = m;
                Refine(p.shape, sp.at[c], s.unsolved, trial);
                if (trial.tolerance > m.tolerance) m = trial;
            }
            where[static_cast<size_t>(p.shape)] = m.to;
            _level.Place(p.shape, m.to);
            const uint32_t after = Drop(s.unsolved, &m.met);
            m.solved = s.unsolved & ~after;
            if (m.solved)
                for (int i = 0; i < _n; ++i)
                    if (const unsigned served = _level.Covers(i, where[static_cast<size_t>(i)]) &
                                                _wants[static_cast<size_t>(i)] & m.solved) {
                        helped[static_cast<size_t>(i)] = true;
                        out.shared += Count(served) - 1;
                    }
            if (p.spot == sp.park) ++out.clears;
            moved[static_cast<size_t>(p.shape)] = true;
            out.reused += m.reuse ? 1 : 0;
            out.minTolerance = std::min(out.minTolerance, m.tolerance);
            s.unsolved = after;
            s.at[static_cast<size_t>(p.shape)] = static_cast<uint8_t>(p.spot);
            out.moves.push_back(m);
        }
        _shown = false;  // the slots now hold refined spots, not candidate spots
        out.redHerrings = static_cast<int>(std::count(moved.begin(), moved.end(), false));
        for (int i = 0; i < _n; ++i)
            if (!moved[static_cast<size_t>(i)] && _wants[static_cast<size_t>(i)]) ++out.decoys;
        Plans(out);
        const double failing = out.workingPlans > 0 ? std::log2(out.batchPlans / out.workingPlans)
                                                    : std::log2(out.batchPlans) + 1.0;
        out.difficulty = 1.5 * failing + out.decoys + out.reused + out.clears + 0.5 * out.shared +
                         0.25 * (out.redHerrings - out.decoys);
    }

    // Whether the birds of `batch` can all be met at once, the board being free: for every
    // colour they want, its shapes can lie on spots that together cover the batch's birds
    // wanting it and touch none of the batch's other birds. Colours do not meet each other's
    // conditions, so each is decided alone.
    bool Feasible(uint32_t batch) {
        if (auto it = _feasible.find(batch); it != _feasible.end()) return it->second;
        bool ok = true;
        for (size_t b = 0; b < _recipes.size() && ok; ++b) {
            if (!(batch >> b & 1u)) continue;
            for (int colour : _recipes[b]) {
                std::vector<std::vector<unsigned>> options;  // per shape of the colour
                unsigned need = 0, wanting = 0;
                for (size_t k = 0; k < _recipes.size(); ++k)
                    if (std::find(_recipes[k].begin(), _recipes[k].end(), colour) !=
                        _recipes[k].end())
                        wanting |= 1u << k;
                need = wanting & batch;
                for (int i = 0; i < _n; ++i) {
                    if (_colour[static_cast<size_t>(i)] != colour) continue;
                    const Spots& sp = _spots[static_cast<size_t>(i)];
                    std::vector<unsigned> covers{0};  // the park
                    for (size_t c = 0; c < sp.at.size(); ++c)
                        if (!(sp.touch[c] & batch & ~wanting) && (sp.cover[c] & need) &&
                            std::find(covers.begin(), covers.end(), sp.cover[c] & need) ==
                                covers.end())
                            covers.push_back(sp.cover[c] & need);
                    options.push_back(covers);
                }
                ok = CoverAll(options, 0, 0, need);
                if (!ok) break;
            }
        }
        _feasible[batch] = ok;
        return ok;
    }
    static bool CoverAll(const std::vector<std::vector<unsigned>>& options, size_t i, unsigned have,
                         unsigned need) {
        if ((have & need) == need) return true;
        if (i == options.size()) return false;
        for (unsigned c : options[i])
            if (CoverAll(options, i + 1, have | c, need)) return true;
        return false;
    }

    // Batch plans from the unsolved birds `left`: all, and those whose every batch is
    // feasible.
    std::pair<double, double> PlansFrom(uint32_t left) {
        if (left == 0) return {1.0, 1.0};
        if (auto it = _plans.find(left); it != _plans.end()) return it->second;
        const int need = Tintwell::Core::GameController::HardMatchNeeded(_threshold, Count(left));
        std::pair<double, double> out{0.0, 0.0};
        // Every subset of `left` of the needed size.
        for (uint32_t b = left;; b = (b - 1) & left) {
            if (b && Count(b) == need) {
                const auto rest = PlansFrom(left & ~b);
                out.first += rest.first;
                if (Feasible(b)) out.second += rest.second;
            }
            if (b == 0) break;
        }
        _plans[left] = out;
        return out;
    }
    void Plans(Solution& out) { std::tie(out.batchPlans, out.workingPlans) = PlansFrom(_all); }

    // The drop of shape at `spot` refined: among the drops around it that matching sees as it
    // sees `spot`, the one furthest from any it sees otherwise, and that distance as the move's
    // tolerance.
    void Refine(int shape, engine::Vector2 spot, uint32_t unsolved, SolvedMove& m) {
        const DropSamples d = SampleDrops(_level, shape, spot, unsolved);
        m.to = d.Best(&m.tolerance);
        _level.Place(shape, m.to);
    }

    // Why no line of play wins: a bird no set of shapes can ever meet, else the threshold.
    std::string WhyUnsolvable() {
        for (size_t b = 0; b < _recipes.size(); ++b) {
            const std::string bird = _level.BirdName(static_cast<int>(b));
            const std::vector<int> recipe = _level.RecipeOf(static_cast<int>(b));
            if (recipe.empty()) return bird + ": its recipe is empty";
            if (_recipes[b].size() < recipe.size())
                return bird + ": its recipe names a colour twice, which shapes never meet";
            for (size_t k = 0; k < _recipes[b].size(); ++k) {
                bool someSpot = false;
                for (int i = 0; i < _n; ++i)
                    if (_colour[static_cast<size_t>(i)] == _recipes[b][k])
                        for (unsigned c : _spots[static_cast<size_t>(i)].cover)
                            someSpot |= (c >> b & 1u) != 0;
                if (!someSpot)
                    return bird + ": no shape of " + _level.ColourName(_recipes[b][k]) +
                           " can cover its ring";
            }
        }
        return "every line of play ends with birds left: they cannot be met " +
               std::to_string(std::min<int>(_threshold, Count(_all))) + " at a time";
    }

    BoardModel& _level;
    int _n = 0;
    std::vector<Spots> _spots;
    std::vector<unsigned> _wants;
    std::vector<int> _colour;                // per shape: its colour, as an index
    std::vector<std::vector<int>> _recipes;  // per bird: its recipe's distinct colour indices
    int _threshold = 0;
    uint32_t _all = 0;
    std::array<uint8_t, MaxShapes> _current{};
    bool _shown = false;
    std::unordered_map<uint32_t, bool> _feasible;                    // batch -> feasible
    std::unordered_map<uint32_t, std::pair<double, double>> _plans;  // left -> plans
};

}  // namespace

PlayLine Solution::LineOf(size_t count) const {
    PlayLine out;
    for (size_t k = 0; k < count && k < moves.size(); ++k)
        out.push_back({moves[k].shape, moves[k].spot});
    return out;
}

float DropTolerance(BoardModel& level, int shape, engine::Vector2 to, uint32_t unsolved) {
    DropSamples d = SampleDrops(level, shape, to, unsolved);
    return d.At(0, 0) == 1 ? d.Room({0, 0}) : 0.0f;
}

Solution Solve(BoardModel& level, const SolveOptions& options) {
    Search search(level);
    Solution s = search.Run(options);
    // Leave the board as the level starts it.
    for (int i = 0; i < level.ShapeCount(); ++i) level.Place(i, level.StartOf(i));
    return s;
}

}  // namespace Tintwell::Puzzles
