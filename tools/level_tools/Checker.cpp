/*
 * Loads authored levels and sounds through the engine's own loaders and turns whatever is wrong
 * with them into Problem records. CheckContent walks the build list, giving playable scenes to
 * LevelCheck and only building the others, and looks at the sounds last; CheckLevel runs
 * LevelCheck on one named scene. LevelCheck judges the freshly opened level first, then opens new
 * ones for framing, for the shipped solution and for the solver, because window size and drops
 * change what a level holds. The engine's state is global (statics, asset root, main camera), so
 * levels are opened one after another and each is closed before the next. Findings are appended to
 * one list in the order the checks run.
 */
#include "tools/level_tools/Checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Layers.h"
#include "engine/core/Statics.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/audio/AudioAsset.h"
#include "game/board/Geometry.h"
#include "game/common/Helpers.h"
#include "game/puzzles/Solver.h"
#include "game/shop/ResetPositionData.h"
#include "game/shop/ShapeReSetter.h"
#include "game/targets/BirdCounter.h"
#include "game/targets/CustomColorPicker.h"
#include "game/targets/LevelProgressionSlider.h"
#include "game/targets/SoftMatchSliderHandler.h"
#include "tools/level_tools/ColourDifference.h"
#include "tools/level_tools/Replay.h"

namespace tools {

using Tintwell::Core::Bird;
using Tintwell::Core::GameController;

// An empty object leaves its field out, so a problem of a whole file reads "file: message". The
// object may itself hold a colon, as in "Board: shapes[2]".
std::string Describe(const Problem& p) {
    return p.file + ": " + (p.object.empty() ? "" : p.object + ": ") + p.message;
}

namespace {

// Takes null, so a message can be built from an unset pointer; it then shows "?".
std::string Name(const engine::Component* c) {
    return c ? c->gameObject()->name() : std::string("?");
}

// Rounds for messages only: 0.126 prints as 0.13. Comparisons use the unrounded value.
std::string Fixed(double v, int decimals = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

bool IsLevelPath(const std::string& path) {
    return Tintwell::Managers::SceneController::IsPlayableScenePath(path);
}

// The raw shape list: the controller cuts a longer one to the board's slots when it loads,
// so the count an author wrote is only in the file.
size_t AuthoredShapeCount(const std::string& contentRoot, const std::string& scenePath) {
    std::ifstream in(std::filesystem::path(contentRoot) / scenePath);
    // Exceptions are off, so an unreadable or broken file gives a discarded value, which is not an
    // object, and the count is 0. Structure asks only after the scene has opened, so a load
    // failure has been reported by then.
    const auto scene = nlohmann::json::parse(in, nullptr, false);
    if (!scene.is_object() || !scene.contains("objects")) return 0;
    // The first GameController that has a shapes array decides the count.
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "GameController" && c.contains("shapes") &&
                c["shapes"].is_array())
                return c["shapes"].size();
    return 0;
}

// Points of a shape's outline, just inside it, at its start.
std::vector<engine::Vector2> Outline(const Tintwell::Core::VennShapeData& s) {
    // The board lies in the x-z plane. Here and in the other checks the y of a Vector2 holds a
    // world z.
    const engine::Vector4 p4 = s.Position();
    const engine::Vector2 c{p4.x, p4.z}, size = s.Size();
    std::vector<engine::Vector2> out;
    switch (s.shapeType) {
        case Tintwell::Core::ShapeType::Circle:
            // Eight points, an eighth of a turn apart, with size.x as the radius. A radius of 2
            // puts them 1.96 from the centre, so a circle that just touches the border of the view
            // still passes.
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * 0.785398163f;
                out.push_back(
                    {c.x + 0.98f * size.x * std::cos(a), c.y + 0.98f * size.x * std::sin(a)});
            }
            break;
        case Tintwell::Core::ShapeType::Rectangle:
            // Size holds half extents. The grid of nine without its centre gives the four corners
            // and the four edge midpoints: half extents 2 x 1 around the origin give a corner at
            // (1.96, 0.98) and a midpoint at (1.96, 0).
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz)
                    if (dx || dz)
                        out.push_back({c.x + 0.98f * size.x * static_cast<float>(dx),
                                       c.y + 0.98f * size.y * static_cast<float>(dz)});
            break;
        case Tintwell::Core::ShapeType::Triangle: {
            const auto t = Tintwell::Core::Geometry::CalculateTriangleCorners(c, size);
            // Each turn adds corner k and the midpoint of the edge from k to k + 1, both drawn 2%
            // towards the centre, which makes six points.
            for (int k = 0; k < 3; ++k) {
                const engine::Vector2 a = t[static_cast<size_t>(k)],
                                      b = t[static_cast<size_t>((k + 1) % 3)];
                out.push_back({c.x + 0.98f * (a.x - c.x), c.y + 0.98f * (a.y - c.y)});
                out.push_back(
                    {c.x + 0.98f * ((a.x + b.x) / 2 - c.x), c.y + 0.98f * ((a.y + b.y) / 2 - c.y)});
            }
            break;
        }
    }
    return out;
}

// "outside the view" or "under the HUD (element)" for the first point that is, else "".
std::string Placement(const std::vector<engine::Vector2>& points, int w, int h) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return "no main camera";
    // The first bad point decides, so an object has one reason per window even when it is both off
    // screen and under the HUD.
    for (const auto& p : points) {
        const engine::Vector3 s = cam->WorldToScreenPoint({p.x, 0, p.y});
        if (s.x < 0 || s.y < 0 || s.x > static_cast<float>(w) || s.y > static_cast<float>(h))
            return "outside the view";
        if (Tintwell::Helpers::IsPointerOverUIObject({s.x, s.y})) {
            std::vector<engine::RaycastResult> hits;
            // The test above only says that the UI is hit; this second cast is made for the name
            // of the first element in the list.
            engine::EventSystem::RaycastScreenPoint({s.x, s.y}, hits);
            return "under the HUD (" +
                   (hits.empty() || !hits[0].gameObject ? std::string("?")
                                                        : hits[0].gameObject->name()) +
                   ")";
        }
    }
    return "";
}

// Where the board prints colour-assist marks: a square lattice of `cell`, each mark printed only
// where its shape lies at least `inset` inside the mark's centre. Read from the board shader, so
// the checker judges by the numbers the player's screen uses.
struct MarkLattice {
    float cell = 0;
    float inset = 0;
};

// On nullopt `error` has been written, and it must not be null. The patterns follow the shader's
// wording, so rewording those lines in board.glsl means changing them here too.
std::optional<MarkLattice> ReadMarkLattice(const std::string& contentRoot, std::string* error) {
    const std::string rel = "shaders/board.glsl";
    std::ifstream in(std::filesystem::path(contentRoot) / rel);
    if (!in) {
        *error = rel + ": cannot be read";
        return std::nullopt;
    }
    // Kept as a named string because the matches below hold iterators into it and are read after
    // the searches.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Matches 12, 0.5 and .5. With at most six digits on either side of the point, the text found
    // is one std::stof can convert without going out of range.
    const std::string number = R"(([0-9]{0,6}\.?[0-9]{1,6}))";
    std::smatch cell, size, factor;
    if (!std::regex_search(text, cell, std::regex(R"(const float cell\s*=\s*)" + number)) ||
        !std::regex_search(text, size, std::regex(R"(const float size\s*=\s*)" + number)) ||
        !std::regex_search(text, factor,
                           std::regex(R"(shapeDistance\(i, centre\)\s*<\s*-size\s*\*\s*)" + number))) {
        *error = rel + ": marksAt no longer reads as \"const float cell = ...\", \"const float "
                       "size = ...\" and \"shapeDistance(i, centre) < -size * ...\"";
        return std::nullopt;
    }
    // The inset is the product of two shader numbers: a size of 0.4 and a factor of 1.5 would give
    // 0.6.
    const MarkLattice lattice{std::stof(cell[1]), std::stof(size[1]) * std::stof(factor[1])};
    // The cell is a divisor in ShowsMarkEverywhere and sets the range of the search in
    // LeastMarkedSize, so a zero or an absurdly large one stops here.
    if (!(lattice.cell > 0.01f && lattice.cell < 100.0f)) {
        *error = rel + ": marksAt's cell of " + cell[1].str() + " is no lattice";
        return std::nullopt;
    }
    return lattice;
}

// Whether the shape at `centre`, shrunk by `inset`, holds the lattice point nearest inside it.
bool HoldsMark(Tintwell::Core::ShapeType kind, engine::Vector2 centre, engine::Vector2 size,
               engine::Vector2 point, float inset) {
    using Tintwell::Core::ShapeType;
    const float dx = point.x - centre.x, dz = point.y - centre.y;
    switch (kind) {
        case ShapeType::Circle:
            // The comparison is strict, and a radius no larger than the inset leaves nothing that
            // passes, so such a circle holds no mark at all.
            return std::hypot(dx, dz) < size.x - inset;
        case ShapeType::Rectangle:
            return std::abs(dx) < size.x - inset && std::abs(dz) < size.y - inset;
        case ShapeType::Triangle: {
            // Inside a convex shape the distance to its outline is the least distance to an
            // edge's line.
            const auto t = Tintwell::Core::Geometry::CalculateTriangleCorners(centre, size);
            // The point must lie more than `inset` inside all three edges; one edge that fails
            // settles it.
            for (size_t k = 0; k < 3; ++k) {
                const engine::Vector2 a = t[k], b = t[(k + 1) % 3], c = t[(k + 2) % 3];
                const float ex = b.x - a.x, ez = b.y - a.y, len = std::hypot(ex, ez);
                // Two corners in one place give no line to measure from, and the division below
                // needs a length above zero.
                if (!(len > 0)) return false;
                // The cross product over the edge's length is the signed distance from the edge's
                // line. For a (0,0), b (4,0) and point (2,1) it is 4 * 1 / 4 = 1.
                const float side = (ex * (point.y - a.y) - ez * (point.x - a.x)) / len;
                // The same distance for the opposite corner, whose sign tells which side is
                // inside. That makes the test independent of whether the corners run clockwise or
                // not.
                const float inner = (ex * (c.y - a.y) - ez * (c.x - a.x)) / len;
                if (side * (inner > 0 ? 1.0f : -1.0f) <= inset) return false;
            }
            return true;
        }
    }
    return false;
}

// A dragged shape lands anywhere against the lattice, so its mark shows wherever it lies only
// if every offset of the lattice under it (sampled every hundredth of a cell) leaves a whole
// mark inside. Every symbol's lattice is a shift of one, so one test serves them all.
bool ShowsMarkEverywhere(Tintwell::Core::ShapeType kind, engine::Vector2 size,
                         const MarkLattice& lattice) {
    constexpr int Steps = 100;
    // A shape wider than a few cells holds a mark near its centre; the search stays near it.
    const float reach = std::min(std::max(std::abs(size.x), std::abs(size.y)), 4 * lattice.cell);
    // The centre moves within one cell from the origin, hence the extra 1. With a cell of 2 and a
    // size of 3, reach / cell is 1.5, which rounds up to 2, and the search covers lattice points
    // -3 to 3.
    const int cells = static_cast<int>(std::ceil(reach / lattice.cell)) + 1;
    for (int i = 0; i < Steps; ++i)
        for (int j = 0; j < Steps; ++j) {
            // The lattice stays put and the shape is moved instead. Offsets across one cell are
            // enough, since the lattice looks the same from the next cell on.
            const engine::Vector2 centre{lattice.cell * static_cast<float>(i) / Steps,
                                         lattice.cell * static_cast<float>(j) / Steps};
            bool shown = false;
            for (int u = -cells; u <= cells && !shown; ++u)
                for (int v = -cells; v <= cells && !shown; ++v)
                    shown = HoldsMark(kind, centre, size,
                                      {lattice.cell * static_cast<float>(u),
                                       lattice.cell * static_cast<float>(v)},
                                      lattice.inset);
            // One offset without a mark is enough to fail, so shapes that are too small usually
            // return early, while a pass takes all 10,000 offsets.
            if (!shown) return false;
        }
    return true;
}

// The least size of `kind` (a circle's radius, a rectangle's half extent on both axes, a
// triangle's side) that shows its mark wherever it lies, to a hundredth, for the message.
float LeastMarkedSize(Tintwell::Core::ShapeType kind, const MarkLattice& lattice) {
    // Bisection that keeps `high` as the size that shows its mark and `low` as one that does not.
    // It relies on growth never losing the mark and on four cells being enough. With a cell of 2
    // the span shrinks from 8 to below 0.005 in 11 rounds, each a whole sweep of offsets.
    float low = 0, high = 4 * lattice.cell;
    while (high - low > 0.005f) {
        const float mid = (low + high) / 2;
        (ShowsMarkEverywhere(kind, {mid, mid}, lattice) ? high : low) = mid;
    }
    // Rounded up, not to nearest, so the size the message asks for is not below the one found:
    // 0.623 becomes 0.63.
    return std::ceil(high * 100) / 100;
}

// Runs the checks of one scene. Run is the entry point; the private checks either take the level
// Run has open or open their own, and all report through Add.
class LevelCheck {
public:
    LevelCheck(std::string root, std::string scene, std::vector<Problem>& out)
        : _root(std::move(root)), _scene(std::move(scene)), _out(out) {}

    // Files the problem under the scene's path, also when the cause is in another file such as the
    // board shader or a solution script; the message then names that file. An empty object stands
    // for the scene as a whole.
    void Add(const std::string& object, const char* check, const std::string& message) {
        _out.push_back({_scene, object, check, message});
    }

    void Run(const CheckOptions& options) {
        {
            // Lives only in this block, so it is closed before Framing, SolutionScript and
            // Solvable open levels of their own.
            LiveLevel level;
            std::string error;
            // A scene that does not open gets this one problem and no other check. The later
            // checks can therefore return quietly when their own Open fails at the same size.
            if (!level.Open(_root, _scene, ScriptWidth, ScriptHeight, &error)) {
                Add("", "load", error);
                return;
            }
            Structure(level);
            Colours(level);
            Symbols(level);
            MarkRoom(level);
            // MetBirds takes and returns masks with one bit per bird, and ~0u asks about all of
            // them. The lowest set bit gives the index of the bird to name: a result of binary 100
            // names birds[2].
            if (level.MetBirds(~0u))
                Add(Name(level.birds[static_cast<size_t>(std::countr_zero(level.MetBirds(~0u)))]),
                    "start", "met before the first move: the first drop would solve it");
        }
        if (options.framing) Framing(options.windows);
        if (options.solve) {
            SolutionScript();
            Solvable();
        }
    }

private:
    void Structure(LiveLevel& level) {
        GameController& gc = *level.controller;
        const std::string board = Name(&gc);
        if (const size_t n = AuthoredShapeCount(_root, _scene);
            n > static_cast<size_t>(Tintwell::Core::ShaderController::ArraySize))
            Add(board + ": shapes", "shapes",
                std::to_string(n) + " shapes; the board has " +
                    std::to_string(Tintwell::Core::ShaderController::ArraySize) + " slots");
        if (gc.hardMatchThreshold < 1)
            Add(board + ": hardMatchThreshold", "threshold",
                std::to_string(gc.hardMatchThreshold) +
                    " never needs a bird: every drop solves nothing");

        // emplace leaves an existing entry alone, so the map keeps the first bird seen with each
        // key. When three birds share a key, the second and the third are reported, both against
        // the first.
        std::map<int, const Bird*> keys;
        for (const Bird* b : engine::FindAll<Bird>(true)) {
            auto [it, fresh] = keys.emplace(b->BirdCountInLevel, b);
            if (!fresh)
                Add(Name(b) + ": BirdCountInLevel", "bird keys",
                    std::to_string(b->BirdCountInLevel) + " is also " + Name(it->second) +
                        "'s: the two would share one stored flag");
        }

        const char* wiring = "channels";
        if (!gc.softMatchCount) Add(board + ": softMatchCount", wiring, "no channel");
        if (!gc.thresholdBroadCaster) Add(board + ": thresholdBroadCaster", wiring, "no channel");
        if (!gc.onBirdCountChanged) Add(board + ": onBirdCountChanged", wiring, "no channel");
        // Channels are compared by pointer: the UI must hold the very object the board raises. If
        // both sides are unset they compare equal, so a channel missing everywhere is reported
        // once, at the board.
        for (auto* h : engine::FindAll<Tintwell::UI::SoftMatchSliderHandler>(true)) {
            if (h->softMatchEvent != gc.softMatchCount)
                Add(Name(h) + ": softMatchEvent", wiring, "not the board's softMatchCount channel");
            if (h->thresholdEvent != gc.thresholdBroadCaster)
                Add(Name(h) + ": thresholdEvent", wiring,
                    "not the board's thresholdBroadCaster channel");
        }
        for (auto* c : engine::FindAll<Tintwell::BirdCounter>(true))
            if (c->onBirdCountChanged != gc.onBirdCountChanged)
                Add(Name(c) + ": onBirdCountChanged", wiring,
                    "not the board's onBirdCountChanged channel");
        for (auto* s : engine::FindAll<Tintwell::UI::LevelProgressionSlider>(true))
            if (s->onBirdCountChange != gc.onBirdCountChanged)
                Add(Name(s) + ": onBirdCountChange", wiring,
                    "not the board's onBirdCountChanged channel");

        // Counts against the shapes the controller kept after loading, not those in the file. A
        // re-setter without a layout is passed over.
        for (auto* r : engine::FindAll<Tintwell::UI::ShapeReSetter>(true))
            if (r->resetPositionData &&
                r->resetPositionData->positions.size() != gc.Shapes().size())
                Add(Name(r) + ": resetPositionData", "reset layout",
                    "layout has " + std::to_string(r->resetPositionData->positions.size()) +
                        " positions for " + std::to_string(gc.Shapes().size()) + " shapes");
    }

    // The level's shipped solution (solutions/<name>.json) reads as an input script; the
    // end-to-end bot plays it. Content without a solutions folder ships none.
    void SolutionScript() {
        const auto dir = std::filesystem::path(_root) / "solutions";
        if (!std::filesystem::is_directory(dir)) return;
        const std::string rel =
            "solutions/" + std::filesystem::path(_scene).stem().string() + ".json";
        std::ifstream in(std::filesystem::path(_root) / rel);
        if (!in) {
            Add("", "solution", "no solution script " + rel);
            return;
        }
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::string error;
        // Parse is called for its verdict and error text. Reset follows before the result is
        // looked at, so it runs on failure too and no script stays behind for the levels opened
        // next.
        const bool parsed = engine::InputScript::Parse(text, rel, &error);
        engine::InputScript::Reset();
        if (!parsed) {
            Add("", "solution", error);
            return;
        }
        // The steps are read a second time as plain JSON, because Parse hands back nothing to walk
        // through.
        ShippedDrops(rel, nlohmann::json::parse(text, nullptr, false));
    }

    // A player copies the shipped solution's drops, by eye: each must leave as much room as
    // the solver's own. The drags are played on the slots (the shape a press picks is the
    // smallest under it, as on the board), up to the first step that is not a drag on the
    // board (a tap on a shop button changes the board in ways the slots do not follow).
    void ShippedDrops(const std::string& rel, const nlohmann::json& script) {
        LiveLevel level;
        std::string error;
        if (!script.is_object() || !script.contains("steps") ||
            !level.Open(_root, _scene, ScriptWidth, ScriptHeight, &error))
            return;
        // Looks up the draggable by shader index, which is the slot number the level's other calls
        // take. Slots without a draggable stay null and cannot be picked below.
        std::vector<const Tintwell::Core::IDraggable*> byShape(
            static_cast<size_t>(level.ShapeCount()), nullptr);
        for (const auto* d : level.controller->Draggables())
            if (d->ShaderIndex() >= 0 && d->ShaderIndex() < level.ShapeCount())
                byShape[static_cast<size_t>(d->ShaderIndex())] = d;
        const std::string board = Name(level.controller);
        const int threshold = level.controller->hardMatchThreshold;
        // One bit per bird still to solve: three birds give binary 111. Shifting a 32-bit value by
        // 32 is undefined, so from 32 birds on the mask is written out as all ones.
        uint32_t unsolved = level.birds.size() >= 32 ? ~0u : (1u << level.birds.size()) - 1u;
        size_t move = 0;
        for (const auto& step : script["steps"]) {
            if (!step.contains("drag")) {
                // A tap in viewport space is skipped and the play goes on; another step that is
                // not a drag ends it, without a problem.
                if (step.contains("tap") && step.value("space", "") == "viewport") continue;
                break;
            }
            // A step's own space goes before the script's, and "board" holds when neither names
            // one.
            if (step.value("space", script.value("space", "board")) != "board") break;
            const auto& d = step["drag"];
            const engine::Vector2 from{d["from"][0].get<float>(), d["from"][1].get<float>()},
                to{d["to"][0].get<float>(), d["to"][1].get<float>()};
            // Overlapping shapes are settled by area, the smaller one winning; on equal areas the
            // lower slot keeps the pick.
            int picked = -1;
            for (int i = 0; i < level.ShapeCount(); ++i) {
                const auto* drag = byShape[static_cast<size_t>(i)];
                if (drag && level.Holds(i, from) &&
                    (picked < 0 || drag->Area() < byShape[static_cast<size_t>(picked)]->Area()))
                    picked = i;
            }
            // Counts drags only, so "move 2" in a message is the second drag even when a tap lies
            // between.
            ++move;
            if (picked < 0) return;  // the replay in the game says what is wrong
            const engine::Vector2 at = level.PlacedAt(picked);
            // The shape keeps its offset from the finger. A shape at (1, 1) pressed at (1.5, 1)
            // and released at (4, 3) lands at (3.5, 3).
            const engine::Vector2 drop{at.x + to.x - from.x, at.y + to.y - from.y};
            // Measured against the birds unsolved before this move, so it must come before the
            // mask is updated. No other line here places the shape: MetBirds below and the next
            // step's PlacedAt rely on DropTolerance leaving it at the drop.
            const float room = DropTolerance(level, picked, drop, unsolved);
            if (room < MinTolerance)
                Add(board + ": shapes[" + std::to_string(picked) + "]", "tolerance",
                    "move " + std::to_string(move) + " of " + rel + " must land within " +
                        Fixed(room) + " of its spot (at least " + Fixed(MinTolerance) + " needed)");
            const unsigned met = level.MetBirds(unsolved);
            // Birds are solved together or not at all: with fewer met than needed the mask stays
            // as it is. Otherwise the met ones drop out, binary 111 without 011 leaving 100, and
            // later moves are judged on the rest.
            if (std::popcount(met) >=
                GameController::HardMatchNeeded(threshold, std::popcount(unsolved)))
                unsolved &= ~met;
        }
    }

    // Every bird must read as its own colour to every player, red- and green-blind ones
    // included: apart from every other bird (one message per pair, for the vision that
    // confuses it most), and apart from every plain paint on the board, which a player would
    // otherwise take the bird for and bring alone.
    void Colours(LiveLevel& level) {
        using Tintwell::Core::ColorData;
        using Tintwell::Core::CustomColorPicker;
        // Goes into the birds' mixes and the plain paints alike, so the colours compared carry the
        // same brightening.
        const engine::Color lift = level.board->GetAdditiveBrightness();
        // A bird with the colour it asks for. The recipe serves only to recognise birds made of a
        // single paint.
        struct Mix {
            const Bird* bird;
            std::vector<const ColorData*> recipe;  // distinct colours
            engine::Color colour;
        };
        std::vector<Mix> mixes;
        for (const Bird* b : level.birds)
            if (auto* p = b->gameObject()->GetComponent<CustomColorPicker>()) {
                // The mix is made from the full list, repeats included, while the recipe keeps
                // each paint once. A bird of the same paint twice thus counts as a bird of one
                // paint further down.
                Mix m{b, {}, CustomColorPicker::MixRecipe(p->Colors(), lift)};
                for (const ColorData* c : p->Colors())
                    if (std::find(m.recipe.begin(), m.recipe.end(), c) == m.recipe.end())
                        m.recipe.push_back(c);
                mixes.push_back(std::move(m));
            }
        // The vision under which a and b are closest, when that is closer than BirdDeltaE.
        auto confused = [](const engine::Color& a,
                           const engine::Color& b) -> std::optional<std::pair<Vision, double>> {
            // Starting at the limit means only a strictly smaller difference replaces it, so a
            // pair exactly at the limit passes. With a limit of 12 and differences of 14, 9 and
            // 11, the vision that gave 9 is returned.
            std::pair<Vision, double> worst{Vision::Normal, BirdDeltaE};
            for (const Vision v : Visions)
                if (const double d = DeltaE2000(ToLab(Simulate(a, v)), ToLab(Simulate(b, v)));
                    d < worst.second)
                    worst = {v, d};
            if (worst.second < BirdDeltaE) return worst;
            return std::nullopt;
        };
        auto says = [](const std::string& what, Vision v, double d) {
            const std::string under =
                v == Vision::Normal ? "" : std::string(" under ") + VisionName(v);
            return "looks like " + what + under + " (colour difference " + Fixed(d, 1) +
                   ", at least " + Fixed(BirdDeltaE, 0) + " needed)";
        };
        // Starting j after i visits each pair once; the problem is filed under the bird that comes
        // first in the level's list.
        for (size_t i = 0; i < mixes.size(); ++i)
            for (size_t j = i + 1; j < mixes.size(); ++j)
                if (const auto c = confused(mixes[i].colour, mixes[j].colour))
                    Add(Name(mixes[i].bird), "colours",
                        says(Name(mixes[j].bird), c->first, c->second));
        // Paints are told apart by pointer, so a paint used by several shapes is compared once.
        // Shapes without a colour are left out.
        std::vector<ColorData*> paints;
        for (const auto& shape : level.controller->Shapes())
            if (ColorData* c = shape.ColorData();
                c && std::find(paints.begin(), paints.end(), c) == paints.end())
                paints.push_back(c);
        for (const Mix& m : mixes)
            for (ColorData* paint : paints) {
                // A bird of that one paint is meant to look like it.
                if (m.recipe.size() == 1 && m.recipe[0] == paint) continue;
                // A list of one, so that the plain paint goes through the same MixRecipe as the
                // birds instead of being compared raw.
                ColorData* const alone[] = {paint};
                if (const auto c = confused(m.colour, CustomColorPicker::MixRecipe(alone, lift)))
                    Add(Name(m.bird), "colours",
                        says("plain " + paint->assetPath(), c->first, c->second));
            }
    }

    // Colour assist reads a level without colour vision only if every paint it uses carries a
    // mark, and a mark of its own: named once per colour, at the first shape or bird using it.
    void Symbols(LiveLevel& level) {
        using Tintwell::Core::AssistSymbol;
        using Tintwell::Core::ColorData;
        // A vector rather than a map, to keep the order of first use: shapes come before birds,
        // and the name stored is the one a message will give.
        std::vector<std::pair<const ColorData*, std::string>> used;
        auto use = [&](const ColorData* c, const std::string& by) {
            if (c && std::none_of(used.begin(), used.end(), [&](auto& u) { return u.first == c; }))
                used.push_back({c, by});
        };
        const auto& shapes = level.controller->Shapes();
        for (size_t i = 0; i < shapes.size(); ++i)
            use(shapes[i].ColorData(),
                Name(level.controller) + ": shapes[" + std::to_string(i) + "]");
        for (const Bird* b : level.birds)
            if (auto* p = b->gameObject()->GetComponent<Tintwell::Core::CustomColorPicker>())
                for (const ColorData* c : p->Colors()) use(c, Name(b));
        for (size_t i = 0; i < used.size(); ++i) {
            const auto& [colour, by] = used[i];
            if (colour->symbol == AssistSymbol::None) {
                Add(by, "symbols",
                    colour->assetPath() + " has no symbol: colour assist shows no mark for it");
                // Without this, two colours that both lack a symbol would also be reported as
                // sharing one.
                continue;
            }
            // Looks only at earlier colours and stops at the first match, so a clash is reported
            // at the later one. If three colours share a symbol, the second and the third each get
            // one message, both naming the first.
            for (size_t j = 0; j < i; ++j)
                if (used[j].first->symbol == colour->symbol) {
                    Add(by, "symbols",
                        colour->assetPath() + " has the symbol of " + used[j].first->assetPath() +
                            ": colour assist cannot tell them apart");
                    break;
                }
        }
    }

    // A player who plays by the marks needs every shape to carry one wherever it is dropped;
    // a shape too small for a whole mark at some spots reads as no paint at all there.
    void MarkRoom(LiveLevel& level) {
        std::string error;
        const auto lattice = ReadMarkLattice(_root, &error);
        // The lattice is the same for every shape, so a shader that cannot be read gives one
        // problem for the level and no shape is judged.
        if (!lattice) {
            Add("", "mark room", error);
            return;
        }
        using Tintwell::Core::ShapeType;
        const auto& shapes = level.controller->Shapes();
        for (size_t i = 0; i < shapes.size(); ++i) {
            const auto kind = shapes[i].shapeType;
            const engine::Vector2 size = shapes[i].Size();
            if (ShowsMarkEverywhere(kind, size, *lattice)) continue;
            // Worked out only for shapes that failed, because every round of its search repeats
            // the whole sweep of offsets.
            const float least = LeastMarkedSize(kind, *lattice);
            const std::string what = kind == ShapeType::Circle      ? "a circle's radius"
                                     : kind == ShapeType::Rectangle ? "a rectangle's half extents"
                                                                    : "a triangle's side";
            // A rectangle can fail on either axis, so both extents are shown; the other kinds are
            // judged by size.x alone.
            const std::string has = kind == ShapeType::Rectangle
                                        ? Fixed(size.x) + " x " + Fixed(size.y)
                                        : Fixed(std::abs(size.x));
            Add(Name(level.controller) + ": shapes[" + std::to_string(i) + "]", "mark room",
                "too small to show its colour-assist mark wherever it lies: " + what + " of " +
                    has + ", at least " + Fixed(least) + " needed");
        }
    }

    void Framing(const std::vector<std::pair<int, int>>& windows) {
        // Object -> problem -> the windows it shows at, so each fault is one message.
        std::map<std::pair<std::string, std::string>, std::vector<std::string>> found;
        for (const auto& [w, h] : windows) {
            // Opened anew for each window, since both the camera's view and the place of the HUD
            // are judged in that window's pixels.
            LiveLevel level;
            std::string error;
            if (!level.Open(_root, _scene, w, h, &error)) {
                Add("", "load", error);
                return;
            }
            // The camera settles (its opening zoom) before anything is judged.
            for (int f = 0; f < 90; ++f) LiveLevel::Frame();
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            for (const Bird* b : level.birds) {
                // The bird's own position joins its control points, so its middle has to be
                // visible as well as its outline.
                std::vector<engine::Vector2> pts = b->ControlPoints();
                const engine::Vector3 c = b->gameObject()->transform()->position();
                pts.push_back({c.x, c.z});
                if (auto why = Placement(pts, w, h); !why.empty())
                    found[{Name(b), why}].push_back(size);
            }
            const auto& shapes = level.controller->Shapes();
            for (size_t i = 0; i < shapes.size(); ++i)
                if (auto why = Placement(Outline(shapes[i]), w, h); !why.empty())
                    found[{Name(level.controller) + ": shapes[" + std::to_string(i) + "]", why}]
                        .push_back(size);
        }
        // The map sorts by object and then by reason, while the sizes keep the order of `windows`.
        // A bird off screen in two of them gives one line, such as "outside the view at 800x600,
        // 1024x768".
        for (const auto& [key, sizes] : found) {
            std::string list;
            for (const auto& s : sizes) list += (list.empty() ? "" : ", ") + s;
            Add(key.first, "framing", key.second + " at " + list);
        }
    }

    void Solvable() {
        std::string board = "GameController", error;
        {
            // Opened only to learn the board's name for the messages, and closed at the end of the
            // block before SolvePlayable starts on the same scene.
            LiveLevel level;
            if (!level.Open(_root, _scene, ScriptWidth, ScriptHeight, &error)) return;
            board = Name(level.controller);
        }
        Solution s;
        nlohmann::ordered_json script;
        if (!SolvePlayable(_root, _scene, &s, &script, &error)) return;
        // Two failures are told apart: wins exist but none can be carried out by touch, or no win
        // was found; `why` gives the detail.
        if (!s.solved) {
            Add(board, "solvable",
                (s.unplayableWins ? "no win can be played by touch: " : "cannot be won: ") + s.why);
            return;
        }
        // A win alone is not enough: each move must also leave MinTolerance of room, the same bar
        // ShippedDrops sets. Moves are numbered from 1 in the message, shapes from 0 as in the
        // file.
        for (size_t k = 0; k < s.moves.size(); ++k)
            if (s.moves[k].tolerance < MinTolerance)
                Add(board + ": shapes[" + std::to_string(s.moves[k].shape) + "]", "tolerance",
                    "move " + std::to_string(k + 1) + " of the solver's win must land within " +
                        Fixed(s.moves[k].tolerance) + " of its spot (at least " +
                        Fixed(MinTolerance) + " needed)");
    }

    std::string _root, _scene;
    // Belongs to the caller and must outlive this object.
    std::vector<Problem>& _out;
};

void CheckSounds(const std::string& root, std::vector<Problem>& out) {
    const auto dir = std::filesystem::path(root) / "sounds";
    if (!std::filesystem::is_directory(dir)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps the output the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string rel = "sounds/" + f.filename().string();
        // Every file starts from reset statics, so an asset loaded for one cannot affect the next.
        // The types and the root are set after the reset and before the load, which needs both.
        engine::Statics::ResetAll();
        Tintwell::RegisterContentTypes();
        engine::AssetDatabase::SetRoot(root);
        try {
            const auto* a = engine::AssetDatabase::Load<Tintwell::AudioAsset>(rel);
            if (!a) {
                out.push_back({rel, "", "sound", "not a sound asset"});
                continue;
            }
            const engine::Vector2 w = a->normalizedTime;
            if (a->clip) a->clip->Prepare();  // clips decode lazily; a broken one says so now
            // The window test is a negated conjunction, so a NaN in either end fails it too. A
            // window of 0.2..0.8 passes and so does an empty 0.5..0.5, while 0.6..0.4 does not.
            if (!a->clip)
                out.push_back({rel, "clip", "sound", "no clip"});
            else if (!(w.x >= 0 && w.x <= w.y && w.y <= 1))
                out.push_back({rel, "normalizedTime", "sound",
                               "window " + Fixed(w.x) + ".." + Fixed(w.y) +
                                   " is not inside the clip (0..1, start before end)"});
        } catch (const std::exception& e) {
            // A loader or decoder that throws costs only its own file; the loop goes on with the
            // next.
            out.push_back({rel, "", "load", e.what()});
        }
    }
    engine::Statics::ResetAll();
}

}  // namespace

// Takes the path as given: the scene need not be in the build list, and sounds and non-playable
// scenes are not looked at.
std::vector<Problem> CheckLevel(const std::string& contentRoot, const std::string& scenePath,
                                const CheckOptions& options) {
    std::vector<Problem> out;
    LevelCheck(contentRoot, scenePath, out).Run(options);
    return out;
}

std::vector<Problem> CheckContent(const std::string& contentRoot, const CheckOptions& options) {
    std::vector<Problem> out;
    engine::Statics::ResetAll();
    std::string error;
    // Without the build list there is nothing to walk, so this is the only problem returned and
    // the sounds are not checked either.
    if (!engine::SceneManager::LoadBuildList(contentRoot, &error)) {
        out.push_back({"build.json", "", "load", error});
        return out;
    }
    // The paths are copied out before the loop, which resets the engine's statics again and again,
    // so it does not depend on the build list outlasting that.
    std::vector<std::string> scenes;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
        scenes.push_back(engine::SceneManager::GetScenePathByBuildIndex(i));
    // Counts entries, not distinct scenes: a level listed twice counts twice.
    const auto playable = std::count_if(scenes.begin(), scenes.end(), IsLevelPath);
    if (playable < MinPlayableScenes)
        out.push_back({"build.json", "scenes", "levels",
                       std::to_string(playable) + " playable scenes; the list repeats from the " +
                           "seventh, so at least " + std::to_string(MinPlayableScenes) +
                           " are needed"});
    for (const std::string& s : scenes) {
        if (IsLevelPath(s)) {
            LevelCheck(contentRoot, s, out).Run(options);
            continue;
        }
        // Other scenes (the boot scene) only have to load: built, not started, since the
        // boot scene would go on to load a level.
        engine::Statics::ResetAll();
        Tintwell::RegisterContentTypes();
        engine::AssetDatabase::SetRoot(contentRoot);
        try {
            // Layers are loaded before the scene is built. If that fails the scene is not tried,
            // and the problem is filed under layers.json.
            if (!engine::Layers::Load(contentRoot + "/layers.json", &error)) {
                out.push_back({"layers.json", "", "load", error});
                continue;
            }
            std::vector<engine::GameObject*> order;
            // `order` receives the built objects and is not used further, as nothing here starts
            // them.
            engine::SceneLoader::LoadScene(s, 0, order);
        } catch (const std::exception& e) {
            out.push_back({s, "", "load", e.what()});
        }
        // Reached after a throw as well, so a half-built scene does not linger into the next one.
        engine::Statics::ResetAll();
    }
    CheckSounds(contentRoot, out);
    return out;
}

}  // namespace tools
