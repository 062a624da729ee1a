#include "game/puzzles/BoardProver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/board/GameController.h"
#include "game/board/Geometry.h"
#include "game/board/ShaderController.h"
#include "game/puzzles/EntryBoard.h"
#include "game/puzzles/Solver.h"

namespace Tintwell::Puzzles {

using Core::Geometry;
using Core::ShapeType;

namespace {

// As many wins as the touch replay tries before it calls a board unplayable.
constexpr int MaxWins = 8;
constexpr int MaxShapes = Core::ShaderController::ArraySize;

std::string Figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

double Round4(float v) {
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}

// Strictly inside the triangle: what a press on the triangle's mesh hits (the mesh has the
// corners the board draws, and no band around its edges as bird matching allows).
bool InsideTriangle(engine::Vector2 p, const std::array<engine::Vector2, 3>& c) {
    auto side = [&](engine::Vector2 a, engine::Vector2 b) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const float d0 = side(c[0], c[1]), d1 = side(c[1], c[2]), d2 = side(c[2], c[0]);
    return (d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0);
}

// The collider's top over `p`, where the ray down from the camera meets it: a circle's is a
// sphere of its radius, a rectangle's a box one unit high, a triangle's a flat mesh.
float TopAt(const EntryBoard& board, int i, float height, engine::Vector2 p) {
    const engine::Vector2 at = board.PlacedAt(i), size = board.SizeOf(i);
    switch (board.KindOf(i)) {
        case ShapeType::Circle: {
            const float dx = p.x - at.x, dz = p.y - at.y;
            return height + std::sqrt(std::max(0.0f, size.x * size.x - dx * dx - dz * dz));
        }
        case ShapeType::Rectangle:
            return height + 0.5f;
        case ShapeType::Triangle:
            return height;
    }
    return height;
}

// Tops closer than this are too near alike for the order of two hits to be known.
constexpr float TopTie = 1e-4f;

// Whether a press at `p` hits the collider the board gives shape `i` where it lies.
bool PressHits(const EntryBoard& board, int i, engine::Vector2 p) {
    const engine::Vector2 at = board.PlacedAt(i), size = board.SizeOf(i);
    switch (board.KindOf(i)) {
        case ShapeType::Circle:
            return Geometry::CheckPointInsideCircle(p, at, size.x);
        case ShapeType::Rectangle:
            return Geometry::CheckPointInsideRectangle(p, at, size);
        case ShapeType::Triangle:
            return InsideTriangle(p, Geometry::CalculateTriangleCorners(at, size));
    }
    return false;
}

// The box a shape lying at `at` covers.
void Extent(const EntryBoard& board, int i, engine::Vector2 at, engine::Vector2* lo,
            engine::Vector2* hi) {
    const engine::Vector2 s = board.SizeOf(i);
    if (board.KindOf(i) == ShapeType::Triangle) {
        const auto c = Geometry::CalculateTriangleCorners(at, s);
        *lo = *hi = c[0];
        for (const auto& q : c) {
            *lo = {std::min(lo->x, q.x), std::min(lo->y, q.y)};
            *hi = {std::max(hi->x, q.x), std::max(hi->y, q.y)};
        }
        return;
    }
    const engine::Vector2 half =
        board.KindOf(i) == ShapeType::Circle ? engine::Vector2{s.x, s.x} : s;
    *lo = {at.x - std::abs(half.x), at.y - std::abs(half.y)};
    *hi = {at.x + std::abs(half.x), at.y + std::abs(half.y)};
}

// A board's BoardFramer, which frames the board rectangle on every screen.
const nlohmann::json* Framer(const nlohmann::json& scene) {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        return nullptr;
    for (const auto& o : scene["objects"])
        if (o.is_object() && o.contains("components") && o["components"].is_array())
            for (const auto& c : o["components"])
                if (c.is_object() && c.value("type", "") == "BoardFramer") return &c;
    return nullptr;
}

bool Pair(const nlohmann::json& v, engine::Vector2* out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    *out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

}  // namespace

BoardProver::BoardProver(const nlohmann::json& baseScene) {
    // The base must make a scene at all (a bird to copy, a board controller), and say where its
    // board lies; otherwise every layout fails alike, which the generator hears at once.
    nlohmann::json scene;
    LevelEntry probe;
    if (!SceneFromEntry(baseScene, probe, "", "", &scene, &_baseFault)) return;
    const nlohmann::json* framer = Framer(baseScene);
    engine::Vector2 size;
    if (!framer || !framer->contains("boardCenter") || !framer->contains("boardSize") ||
        !Pair((*framer)["boardCenter"], &_boardCentre) || !Pair((*framer)["boardSize"], &size) ||
        !(size.x > 0) || !(size.y > 0)) {
        _baseFault = "the base scene has no BoardFramer with a board centre and size";
        return;
    }
    _boardHalf = {size.x / 2, size.y / 2};
    _dropHeight = Core::GameController::DefaultGameplayDepth;
    for (const auto& o : baseScene.at("objects"))
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "GameController" && c.contains("gameplayDepth") &&
                c["gameplayDepth"].is_number())
                _dropHeight = c["gameplayDepth"].get<float>();
}

bool BoardProver::OnBoard(engine::Vector2 p, float margin) const {
    return std::abs(p.x - _boardCentre.x) <= _boardHalf.x - margin &&
           std::abs(p.y - _boardCentre.y) <= _boardHalf.y - margin;
}

std::string BoardProver::OffBoard(const EntryBoard& board) const {
    for (int i = 0; i < board.ShapeCount(); ++i) {
        engine::Vector2 lo, hi;
        Extent(board, i, board.StartOf(i), &lo, &hi);
        if (!OnBoard(lo) || !OnBoard(hi))
            return "shape " + std::to_string(i) + " starts off the board";
    }
    for (int b = 0; b < board.BirdCount(); ++b) {
        const engine::Vector2 at = board.BirdAt(b);
        const float r = board.BirdRadius(b);
        if (!OnBoard({at.x - r, at.y - r}) || !OnBoard({at.x + r, at.y + r}))
            return board.BirdName(b) + ": its ring reaches off the board";
    }
    return "";
}

int BoardProver::PickAt(const EntryBoard& board, std::span<const float> heights,
                        engine::Vector2 p) {
    // The smallest area under the finger, then the highest top among those; the board takes
    // the first hit of the smallest area, hits ordered by distance and ties by creation.
    float bestArea = 0;
    bool any = false;
    for (int i = 0; i < board.ShapeCount(); ++i)
        if (PressHits(board, i, p)) {
            const float area = Core::PickArea(board.KindOf(i), board.SizeOf(i));
            bestArea = any ? std::min(bestArea, area) : area;
            any = true;
        }
    if (!any) return -1;
    int best = -1;
    float bestTop = 0;
    bool unsure = false;
    for (int i = 0; i < board.ShapeCount(); ++i) {
        if (!PressHits(board, i, p) || Core::PickArea(board.KindOf(i), board.SizeOf(i)) != bestArea)
            continue;
        const float top = TopAt(board, i, heights[static_cast<size_t>(i)], p);
        if (best < 0 || top > bestTop + TopTie) {
            best = i;
            bestTop = top;
            unsure = false;
        } else if (top >= bestTop - TopTie) {
            // Flat tops at one height are an exact tie, which goes to the earlier shape; a
            // sphere's top this near another's could fall either way.
            const bool flat = top == bestTop && board.KindOf(i) != ShapeType::Circle &&
                              board.KindOf(best) != ShapeType::Circle;
            if (!flat) unsure = true;
            if (top > bestTop) bestTop = top;
        }
    }
    return unsure ? -1 : best;
}

bool BoardProver::PressFor(const EntryBoard& board, std::span<const float> heights, int shape,
                           engine::Vector2 to, engine::Vector2* press) const {
    const engine::Vector2 centre = board.PlacedAt(shape), size = board.SizeOf(shape);
    auto withRoom = [&](engine::Vector2 p) {
        if (PickAt(board, heights, p) != shape) return false;
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * 0.785398163f;
            if (PickAt(board, heights,
                       {p.x + FingerRoom * std::cos(a), p.y + FingerRoom * std::sin(a)}) != shape)
                return false;
        }
        return true;
    };
    // Outward from the centre in rings 0.08 apart, 16 points a ring.
    const int rings =
        static_cast<int>(std::ceil(std::max(std::abs(size.x), std::abs(size.y)) / 0.08f));
    for (int ring = 0; ring <= rings; ++ring)
        for (int a = 0; a < (ring ? 16 : 1); ++a) {
            const float ang = static_cast<float>(a) * 0.3926991f;
            const float r = 0.08f * static_cast<float>(ring);
            const engine::Vector2 p{centre.x + r * std::cos(ang), centre.y + r * std::sin(ang)};
            const engine::Vector2 q{to.x + p.x - centre.x, to.y + p.y - centre.y};
            if (OnBoard(p) && OnBoard(q) && withRoom(p)) {
                *press = p;
                return true;
            }
        }
    return false;
}

Proof BoardProver::Prove(const LevelEntry& entry, double lo, double hi) {
    Proof proof;
    auto reject = [&](const std::string& why) {
        proof.why = why;
        return proof;
    };
    if (!_baseFault.empty()) {
        proof.fatal = true;
        return reject(_baseFault);
    }
    EntryBoard board(entry);
    if (!board.Unknown().empty()) return reject("an unknown " + board.Unknown());
    if (board.ShapeCount() > MaxShapes)
        return reject(std::to_string(board.ShapeCount()) + " shapes, more than the board's " +
                      std::to_string(MaxShapes));
    if (board.BirdCount() < 1 || board.BirdCount() > 32) return reject("1 to 32 birds are needed");
    if (entry.threshold < 1) return reject("a threshold below 1");
    if (const std::string off = OffBoard(board); !off.empty()) return reject(off);

    // The colour rules, by the tables baked from the checker's: every bird apart from every
    // other and from each plain paint lying on the board.
    unsigned paints = 0;
    for (int i = 0; i < board.ShapeCount(); ++i) paints |= 1u << board.ColourOf(i);
    for (int b = 0; b < board.BirdCount(); ++b) {
        const unsigned m = board.RecipeMask(b);
        if (std::popcount(m) != static_cast<int>(board.RecipeOf(b).size()))
            return reject(board.BirdName(b) + ": its recipe names a paint twice");
        if (m == 0b01010u || (LooksLikePlain()[m] & paints))
            return reject(board.BirdName(b) + ": its mix looks like a plain paint of the board");
        for (int c = 0; c < b; ++c)
            if (const unsigned n = board.RecipeMask(c); n == m || !(ReadableApart()[n] >> m & 1u))
                return reject(board.BirdName(c) + " and " + board.BirdName(b) +
                              ": their colours are too close");
    }
    const unsigned all = board.BirdCount() == 32 ? ~0u : (1u << board.BirdCount()) - 1u;
    if (board.MetBirds(all)) return reject("a bird is met before the first move");

    // The solver's win, played by presses a finger can make; a win one of whose moves cannot
    // be pressed is set aside with every line sharing it up to there, as the touch replay does.
    SolveOptions options;
    Solution s;
    std::string last;  // why the last win set aside could not be pressed
    for (int tried = 0;; ++tried) {
        s = Solve(board, options);
        if (!s.solved)
            return reject("no win: " + s.why +
                          (tried ? "; " + std::to_string(tried) +
                                       " wins found before cannot be pressed, the last: " + last
                                 : ""));
        size_t failed = s.moves.size();
        engine::Vector2 press;
        // The shapes start on the board's plane; a dropped one stays at the drop height.
        std::vector<float> heights(static_cast<size_t>(board.ShapeCount()), 0.0f);
        for (size_t k = 0; k < s.moves.size() && failed == s.moves.size(); ++k) {
            const SolvedMove& m = s.moves[k];
            if (!OnBoard(m.to) || !PressFor(board, heights, m.shape, m.to, &press)) {
                failed = k;
            } else {
                board.Place(m.shape, m.to);
                heights[static_cast<size_t>(m.shape)] = _dropHeight;
            }
        }
        for (int i = 0; i < board.ShapeCount(); ++i) board.Place(i, board.StartOf(i));
        if (failed == s.moves.size()) break;
        last = "move " + std::to_string(failed + 1) + " (shape " +
               std::to_string(s.moves[failed].shape) +
               ") has no press with room for a finger, on the board and its drop too";
        if (tried + 1 >= MaxWins)
            return reject("the first " + std::to_string(MaxWins) +
                          " wins cannot be pressed: " + last);
        options.rejected.push_back(s.LineOf(failed + 1));
    }
    if (s.minTolerance < GeneratedMinTolerance)
        return reject("a drop has only " + Figure(s.minTolerance) + " to spare");
    if (s.difficulty < lo || s.difficulty > hi)
        return reject("difficulty " + Figure(s.difficulty) + " is outside " + Figure(lo) + ".." +
                      Figure(hi));
    for (const SolvedMove& m : s.moves)
        proof.solution.push_back({m.shape, Round4(m.to.x), Round4(m.to.y)});
    proof.difficulty = s.difficulty;
    proof.minTolerance = s.minTolerance;
    proof.accepted = true;
    return proof;
}

}  // namespace Tintwell::Puzzles
