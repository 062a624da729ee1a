#include "tools/level_tools/Replay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/board/DraggableVenn.h"
#include "game/common/Helpers.h"
#include "game/flow/LevelTransitionUI.h"

namespace tools {

namespace {

constexpr int StartFrame = 30;  // the executable boots and loads the level first
constexpr int DragFrames = 12;
constexpr int GapFrames = 8;
constexpr int AfterWin = 150;     // the last birds fly, then the win panel enters, before the tap
constexpr int StepFrames = 1000;  // a plan's own input step ends within this
constexpr int AfterNext = 40;     // the next level's load has begun and finished

engine::Vector2 ScreenOf(engine::Vector2 board) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({board.x, 0, board.y});
    return {s.x, s.y};
}

bool OnBoard(engine::Vector2 board) {
    const engine::Vector2 s = ScreenOf(board);
    return s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(ScriptWidth) &&
           s.y <= static_cast<float>(ScriptHeight) && !Tintwell::Helpers::IsPointerOverUIObject(s);
}

// The draggable a press at `board` picks: the smallest under the finger, as the board does.
const Tintwell::Core::IDraggable* PickAt(const Tintwell::Core::GameController& gc,
                                         engine::Vector2 board) {
    std::vector<engine::RaycastHit> hits(32);
    const int n =
        engine::Physics::RaycastNonAlloc(engine::Camera::main()->ScreenPointToRay(ScreenOf(board)),
                                         hits, gc.shapeRayDistance, gc.draggableLayer);
    const Tintwell::Core::IDraggable* best = nullptr;
    for (int i = 0; i < n; ++i) {
        auto* go = hits[static_cast<size_t>(i)].gameObject();
        auto* d = go ? go->GetComponent<Tintwell::Core::IDraggable>() : nullptr;
        if (d && (!best || d->Area() < best->Area())) best = d;
    }
    return best;
}

// Whether a press at `board` picks `d` with room for the finger: a finger lands a little off
// where it aims, so every point within FingerRoom of the press must pick `d` too. A shape lying
// under one a hair smaller shows only a sliver, which no finger hits on purpose.
bool PicksWithRoom(const Tintwell::Core::GameController& gc, engine::Vector2 board,
                   const Tintwell::Core::IDraggable* d) {
    if (PickAt(gc, board) != d) return false;
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.785398163f;
        if (PickAt(gc, {board.x + FingerRoom * std::cos(a), board.y + FingerRoom * std::sin(a)}) !=
            d)
            return false;
    }
    return true;
}

// A board point as the script stores it: four decimals, so the file reads as written.
nlohmann::ordered_json Point(engine::Vector2 v) {
    auto r = [](float f) { return std::round(static_cast<double>(f) * 10000.0) / 10000.0; };
    return {r(v.x), r(v.y)};
}
engine::Vector2 Rounded(engine::Vector2 v) {
    const auto p = Point(v);
    return {p[0].get<float>(), p[1].get<float>()};
}

void Touch(engine::Input::RawKind kind, engine::Vector2 board) {
    engine::Input::QueueTouch(kind, 0, ScreenOf(board));
}

}  // namespace

bool ReplayToScript(const std::string& contentRoot, const std::string& scenePath,
                    const Solution& solution, nlohmann::ordered_json* script, std::string* error,
                    bool designerPlan, size_t* failedAt) {
    size_t at = 0;  // the move being played
    auto fail = [&](const std::string& why) {
        if (error) *error = scenePath + ": " + why;
        if (failedAt) *failedAt = at;
        return false;
    };
    if (!solution.solved) return fail("no solution to replay: " + solution.why);
    LiveLevel level;
    if (!level.Open(contentRoot, scenePath, ScriptWidth, ScriptHeight, error)) return false;
    auto& gc = *level.controller;
    if (designerPlan && level.MetBirds(~0u)) return fail("a bird is met before any move");
    int frame = 1;  // Open ran the level's first frame
    auto until = [&](int f) {
        while (frame < f) {
            LiveLevel::Frame();
            ++frame;
        }
    };
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    int solved = 0;
    until(StartFrame);
    for (size_t k = 0; k < solution.moves.size(); ++k) {
        at = k;
        const SolvedMove& m = solution.moves[k];
        if (!m.step.empty()) {
            // The author's own input (a tap on a shop button), fed as a script of one step.
            const std::string what = "move " + std::to_string(k + 1);
            if (gc.SolvedBirdCount() >= gc.TotalBirdCount()) return fail("won before " + what);
            auto step = nlohmann::ordered_json::parse(m.step, nullptr, false);
            if (!step.is_object()) return fail(what + ": not an input step");
            nlohmann::ordered_json timed = {{"frame", frame}};
            for (auto& [key, value] : step.items()) timed[key] = value;
            step["frame"] = 0;
            std::string why;
            if (!engine::InputScript::Parse(nlohmann::json{{"steps", {step}}}.dump(), what, &why))
                return fail(why);
            const int start = frame;
            while (!engine::InputScript::finished() && frame < start + StepFrames) until(frame + 1);
            engine::InputScript::Reset();
            // A tap takes two frames (press, release); the next move waits the usual gap.
            until(std::max(frame, start + 2 + GapFrames));
            steps.push_back(timed);
            continue;
        }
        const std::string what =
            "move " + std::to_string(k + 1) + " (shape " + std::to_string(m.shape) + ")";
        Tintwell::Core::IDraggable* d = nullptr;
        for (auto* c : gc.Draggables())
            if (c->ShaderIndex() == m.shape && dynamic_cast<Tintwell::Core::DraggableVenn*>(c))
                d = c;
        if (!d) return fail(what + ": the shape has no draggable");
        if (gc.SolvedBirdCount() >= gc.TotalBirdCount()) return fail("won before " + what);
        const engine::Vector3 c3 = d->TransForm()->position();
        const engine::Vector2 centre{c3.x, c3.z};
        // Press where this shape is the one picked with room for the finger, nearest its
        // centre, and so that the release lands off the HUD.
        const engine::Vector2 size = gc.Shapes()[static_cast<size_t>(m.shape)].Size();
        const int rings =
            static_cast<int>(std::ceil(std::max(std::abs(size.x), std::abs(size.y)) / 0.08f));
        bool found = false;
        engine::Vector2 from, to;
        for (int ring = 0; ring <= rings && !found; ++ring)
            for (int a = 0; a < (ring ? 16 : 1) && !found; ++a) {
                const float ang = static_cast<float>(a) * 0.3926991f;
                const float r = 0.08f * static_cast<float>(ring);
                const engine::Vector2 p{centre.x + r * std::cos(ang), centre.y + r * std::sin(ang)};
                const engine::Vector2 q{m.to.x + p.x - centre.x, m.to.y + p.y - centre.y};
                if (OnBoard(p) && OnBoard(q) && PicksWithRoom(gc, p, d)) {
                    from = Rounded(p);
                    to = Rounded(q);
                    found = true;
                }
            }
        if (!found) {
            char room[16];
            std::snprintf(room, sizeof room, "%.2f", static_cast<double>(FingerRoom));
            return fail(what + ": no press point picks it with " + room +
                        " of room for a finger and the drag off the HUD");
        }
        steps.push_back(
            {{"frame", frame},
             {"space", "board"},
             {"drag", {{"from", Point(from)}, {"to", Point(to)}, {"frames", DragFrames}}}});
        Touch(engine::Input::RawKind::Down, from);
        until(frame + 1);
        if (std::string(gc.BehaviourName()) != "HandleDraggableMovement")
            return fail(what +
                        ": the press picked no shape (the board is locked, or a tutorial "
                        "waits for another step)");
        if (gc.CurrentDraggable() != d) return fail(what + ": the press picked another shape");
        for (int i = 1; i <= DragFrames; ++i) {
            const float t = static_cast<float>(i) / DragFrames;
            Touch(engine::Input::RawKind::Move,
                  {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            until(frame + 1);
        }
        Touch(engine::Input::RawKind::Up, to);
        until(frame + 1 + GapFrames);
        solved += std::popcount(m.solved);
        if (!designerPlan && gc.SolvedBirdCount() != solved)
            return fail(what + ": " + std::to_string(gc.SolvedBirdCount()) +
                        " birds solved where the plan has " + std::to_string(solved));
    }
    at = solution.moves.size();
    if (gc.SolvedBirdCount() < gc.TotalBirdCount())
        return fail("the moves do not win: " + std::to_string(gc.SolvedBirdCount()) + " of " +
                    std::to_string(gc.TotalBirdCount()) + " birds solved");
    until(frame + AfterWin);
    const auto* ui = engine::FindFirst<Tintwell::UI::LevelTransitionUI>(true);
    if (!ui || !ui->nextButton) return fail("no win panel with a next button to tap");
    // Where the button is once the panel has entered, as a fraction of the window, so the tap
    // finds it on any window the script is played on.
    engine::Vector3 corners[4];
    ui->nextButton->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const float nx = (corners[0].x + corners[2].x) / 2 / static_cast<float>(ScriptWidth);
    const float ny = (corners[0].y + corners[2].y) / 2 / static_cast<float>(ScriptHeight);
    steps.push_back({{"frame", frame}, {"space", "viewport"}, {"tap", {{"at", Point({nx, ny})}}}});
    steps.push_back({{"frame", frame + AfterNext}, {"quit", 0}});
    *script = {{"space", "board"}, {"steps", steps}};
    return true;
}

bool SolvePlayable(const std::string& contentRoot, const std::string& scenePath, Solution* out,
                   nlohmann::ordered_json* script, std::string* error, const SolveOptions& options,
                   int maxWins) {
    SolveOptions search = options;
    std::string last;
    for (int tried = 0;; ++tried) {
        {
            // The solver and the replay each need the engine to themselves.
            LiveLevel level;
            if (!level.Open(contentRoot, scenePath, ScriptWidth, ScriptHeight, error)) return false;
            *out = Solve(level, search);
        }
        out->unplayableWins = tried;
        if (!out->solved) {
            if (tried)
                out->why += "; " + std::to_string(tried) +
                            " wins found before could not be played by touch, the last: " + last;
            return true;
        }
        size_t failed = 0;
        if (ReplayToScript(contentRoot, scenePath, *out, script, &last, false, &failed))
            return true;
        if (tried + 1 >= maxWins) {
            out->solved = false;
            out->why = "the first " + std::to_string(tried + 1) +
                       " wins found cannot be played by touch, the last: " + last;
            return true;
        }
        // Every line sharing the moves up to the one that failed fails there too: the board
        // is the same up to that move.
        search.rejected.push_back(out->LineOf(failed + 1));
    }
}

namespace {
// One value on one line with a space after each comma and colon, as the level files are written.
std::string Line(const nlohmann::ordered_json& v) {
    if (v.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Line(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, e] : v.items()) {
            out += (first ? "" : ", ") + nlohmann::ordered_json(k).dump() + ": " + Line(e);
            first = false;
        }
        return out + "}";
    }
    return v.dump();
}
}  // namespace

std::string ScriptText(const nlohmann::ordered_json& script) {
    std::string out = "{\n  \"space\": \"board\",\n  \"steps\": [\n";
    const auto& steps = script["steps"];
    for (size_t i = 0; i < steps.size(); ++i)
        out += "    " + Line(steps[i]) + (i + 1 < steps.size() ? ",\n" : "\n");
    return out + "  ]\n}\n";
}

}  // namespace tools
