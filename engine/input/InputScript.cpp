/*
 * Plays a JSON list of timed touch steps into the Input queue, one Feed per frame. Parse checks
 * the text, expands taps, drags and pinches into single-finger events sorted by frame, and stores
 * them only if the whole script is valid. Feed then walks that list with a cursor and a frame
 * counter, turns each point into screen pixels and queues it. Named elements, board points and
 * viewport points are resolved when fed, not when parsed. Parse, Feed and the queries share one
 * State, which Reset clears; the target locator is kept apart from it.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/JsonDepth.h"
#include "engine/core/Engine.h"
#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// A drag or pinch adds up to 100001 frames to this, giving 100100001 at most, which still fits an
// int.
constexpr int MaxFrame = 100000000;
// Screen pixels and board units both stay far inside this; beyond it float positions lose
// their meaning (and the camera's arithmetic its finiteness).
constexpr float MaxCoordinate = 1e6f;
constexpr float MaxAngle = 360;
// What the steps of one script may expand to (drags and pinches give one event per frame). Ten
// minutes of two fingers moving every frame is about 72,000; this bound keeps the expanded
// timeline to a few tens of megabytes whatever the file says.
constexpr size_t MaxEvents = 1000000;

// Screen points are pixels used as they stand, Viewport points are fractions of the screen size
// and Board points go through the main camera. The choice is stored per event because the last two
// depend on the window and camera of the frame that feeds them.
enum class Space { Screen, Board, Viewport };

// One thing one finger does on one frame, or a quit. With hasPoint false, as for an up without
// "at", Feed reuses the finger's last position; a non-empty target takes precedence over both
// point and space.
struct Event {
    int frame;
    int step;  // index in the file, for messages
    enum class Kind { Down, Move, Up, Cancel, Quit } kind;
    int finger;
    bool hasPoint;
    Vector2 point;
    Space space;
    int exitCode;
    std::string target;  // a tap "on" a named element: located when it is fed
};

// Here next is the first event not yet fed, and frame counts the Feed calls since the script was
// loaded. Events stay sorted by frame, which Feed relies on. Positions in lastScreen are pixels
// whatever space the script used, and they stay after the finger lifts.
struct State {
    std::string name;
    std::vector<Event> events;
    size_t next = 0;
    int frame = 0;
    bool loaded = false;
    std::vector<std::pair<int, Vector2>> lastScreen;  // finger -> last fed screen position
};
State& S() {
    return Statics::StateOf<State>(&InputScript::Reset);
}
// Set once by the UI module at type registration; survives Reset like the registry does.
InputScript::TargetLocator& Locator() {
    static InputScript::TargetLocator locate = nullptr;
    return locate;
}

struct ParseError {
    std::string message;
};

// Reads fields with type and range checks. A failure names the script and the field's place, for
// example "tap.json: steps[2].drag.from: expected [x, y]".
class Reader {
public:
    Reader(std::string name) : _name(std::move(name)) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ParseError{_name + ": " + where + ": " + what};
    }

    static void OnlyKeys(const nlohmann::json& o, std::initializer_list<const char*> keys,
                         const Reader& r, const std::string& where) {
        // Rejecting unknown names turns a misspelt optional field, such as "frame" for "frames" in
        // a drag, into an error instead of a silent default.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            for (const char* k : keys) ok |= it.key() == k;
            if (!ok) r.Fail(where + "." + it.key(), "unknown field");
        }
    }

    Vector2 Point(const nlohmann::json& o, const char* key, const std::string& where) const {
        // Presence is tested first because operator[] on a const json object requires the key to
        // exist.
        if (!o.contains(key)) Fail(where, std::string("needs \"") + key + "\": [x, y]");
        const auto& j = o[key];
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            Fail(where + "." + key, "expected [x, y]");
        return {Bounded(j[0], MaxCoordinate, where + "." + key),
                Bounded(j[1], MaxCoordinate, where + "." + key)};
    }
    float Number(const nlohmann::json& o, const char* key, float limit,
                 const std::string& where) const {
        if (!o.contains(key)) Fail(where, std::string("needs \"") + key + "\"");
        if (!o[key].is_number()) Fail(where + "." + key, "expected a number");
        return Bounded(o[key], limit, where + "." + key);
    }
    int Integer(const nlohmann::json& o, const char* key, int fallback, int min, int max,
                const std::string& where) const {
        if (!o.contains(key)) return fallback;
        return BoundedInteger(o[key], min, max, where + "." + key);
    }
    // An integer from min to max (max >= 0). Non-negative numbers arrive as unsigned, so 2^64 - 1
    // is compared as itself rather than read back as -1.
    int BoundedInteger(const nlohmann::json& j, int min, int max, const std::string& where) const {
        if (!j.is_number_integer()) Fail(where, "expected an integer");
        // The unsigned value is compared with max first, so the cast to int64_t on the right runs
        // only for numbers that fit. A float such as 5.0 has already been refused above.
        const bool inRange = j.is_number_unsigned()
                                 ? j.get<uint64_t>() <= static_cast<uint64_t>(max) &&
                                       static_cast<int64_t>(j.get<uint64_t>()) >= min
                                 : j.get<int64_t>() >= min && j.get<int64_t>() <= max;
        if (!inRange) Fail(where, "must be " + std::to_string(min) + " to " + std::to_string(max));
        return static_cast<int>(j.get<int64_t>());
    }

private:
    // A number within +-limit, read as a double first: converting 1e39 to float would give an
    // infinity that turns every later position into NaN.
    float Bounded(const nlohmann::json& j, float limit, const std::string& where) const {
        const double v = j.get<double>();
        if (!(std::fabs(v) <= limit))
            Fail(where, "must be between " + Format(-limit) + " and " + Format(limit));
        return static_cast<float>(v);
    }
    static std::string Format(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }

    std::string _name;
};

// Works in two passes. The first checks each step's fields and turns it into events; after the
// sort, the second follows which fingers are down along the whole timeline. Neither touches the
// shared State, so a throw leaves it as it was.
std::vector<Event> ParseSteps(const nlohmann::json& root, const Reader& r) {
    if (!root.is_object()) r.Fail("file", "expected {\"space\": ..., \"steps\": [...]}");
    Reader::OnlyKeys(root, {"space", "steps"}, r, "file");
    auto readSpace = [&](const nlohmann::json& o, Space fallback, const std::string& where) {
        if (!o.contains("space")) return fallback;
        if (o["space"] == "screen") return Space::Screen;
        if (o["space"] == "board") return Space::Board;
        if (o["space"] == "viewport") return Space::Viewport;
        r.Fail(where + ".space", "expected \"screen\", \"board\" or \"viewport\"");
    };
    const Space defaultSpace = readSpace(root, Space::Screen, "file");
    if (!root.contains("steps") || !root["steps"].is_array())
        r.Fail("file", "needs \"steps\": a list of steps");

    std::vector<Event> out;
    const auto& steps = root["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string where = "steps[" + std::to_string(i) + "]";
        const auto& st = steps[i];
        if (!st.is_object()) r.Fail(where, "expected an object");
        if (!st.contains("frame") || !st["frame"].is_number_integer())
            r.Fail(where, "needs \"frame\": an integer");
        const int frame = r.Integer(st, "frame", 0, 0, MaxFrame, where);
        const Space space = readSpace(st, defaultSpace, where);
        static const char* actions[] = {"down", "move", "up",    "cancel",
                                        "tap",  "drag", "pinch", "quit"};
        std::string action;
        for (auto it = st.begin(); it != st.end(); ++it) {
            if (it.key() == "frame" || it.key() == "space") continue;
            bool known = false;
            for (const char* a : actions) known |= it.key() == a;
            if (!known) r.Fail(where + "." + it.key(), "unknown field");
            if (!action.empty())
                r.Fail(where, "one action per step (found " + action + " and " + it.key() + ")");
            action = it.key();
        }
        if (action.empty())
            r.Fail(where, "needs an action: down, move, up, cancel, tap, drag, pinch or quit");
        const auto& a = st[action];
        const std::string aw = where + "." + action;
        const int step = static_cast<int>(i);
        // Called before a step's events are appended, with the number it will add, so an oversized
        // script fails before the list grows past the limit.
        auto room = [&](size_t n) {
            if (out.size() + n > MaxEvents)
                r.Fail(where, "the script expands to more than " + std::to_string(MaxEvents) +
                                  " touch events");
        };
        auto ev = [&](int f, Event::Kind k, int finger, bool hasPoint, Vector2 p) {
            out.push_back({f, step, k, finger, hasPoint, p, space, 0, {}});
        };
        if (action == "quit") {
            if (!a.is_number_integer()) r.Fail(aw, "expected the exit status, an integer");
            room(1);
            const int status = r.BoundedInteger(a, 0, 255, aw);  // what a process can return
            out.push_back({frame, step, Event::Kind::Quit, 0, false, {}, space, status, {}});
            continue;
        }
        if (!a.is_object()) r.Fail(aw, "expected an object");
        if (action == "down" || action == "move") {
            Reader::OnlyKeys(a, {"finger", "at"}, r, aw);
            room(1);
            ev(frame, action == "down" ? Event::Kind::Down : Event::Kind::Move,
               r.Integer(a, "finger", 0, 0, 999, aw), true, r.Point(a, "at", aw));
        } else if (action == "up" || action == "cancel") {
            Reader::OnlyKeys(a, {"finger", "at"}, r, aw);
            room(1);
            const bool has = a.contains("at");
            ev(frame, action == "up" ? Event::Kind::Up : Event::Kind::Cancel,
               r.Integer(a, "finger", 0, 0, 999, aw), has, has ? r.Point(a, "at", aw) : Vector2{});
        } else if (action == "tap") {
            Reader::OnlyKeys(a, {"finger", "at", "on"}, r, aw);
            const int finger = r.Integer(a, "finger", 0, 0, 999, aw);
            room(2);
            if (a.contains("on")) {
                // A named element wherever the layout put it on this window.
                if (a.contains("at")) r.Fail(aw, "either \"at\" or \"on\", not both");
                if (!a["on"].is_string() || a["on"].get<std::string>().empty())
                    r.Fail(aw + ".on", "expected the name of an element");
                // Both events carry the name rather than a position, so Feed locates the element
                // once for the press and again a frame later for the release.
                ev(frame, Event::Kind::Down, finger, true, {});
                out.back().target = a["on"].get<std::string>();
                ev(frame + 1, Event::Kind::Up, finger, true, {});
                out.back().target = a["on"].get<std::string>();
            } else {
                const Vector2 p = r.Point(a, "at", aw);
                ev(frame, Event::Kind::Down, finger, true, p);
                ev(frame + 1, Event::Kind::Up, finger, true, p);
            }
        } else if (action == "drag") {
            Reader::OnlyKeys(a, {"finger", "from", "to", "frames"}, r, aw);
            const int finger = r.Integer(a, "finger", 0, 0, 999, aw);
            const Vector2 from = r.Point(a, "from", aw), to = r.Point(a, "to", aw);
            const int n = r.Integer(a, "frames", 10, 1, 100000, aw);
            // One press, n moves and one release. With frame 100 and the default 10 frames, the
            // press is at 100, the moves at 101 to 110 and the release at 111; k / n reaches 1 on
            // the last move.
            room(static_cast<size_t>(n) + 2);
            ev(frame, Event::Kind::Down, finger, true, from);
            for (int k = 1; k <= n; ++k)
                ev(frame + k, Event::Kind::Move, finger, true,
                   Vector2::Lerp(from, to, static_cast<float>(k) / static_cast<float>(n)));
            ev(frame + n + 1, Event::Kind::Up, finger, true, to);
        } else if (action == "pinch") {
            Reader::OnlyKeys(a, {"fingers", "center", "from", "to", "frames", "angle"}, r, aw);
            int fa = 0, fb = 1;
            if (a.contains("fingers")) {
                const auto& f = a["fingers"];
                if (!f.is_array() || f.size() != 2)
                    r.Fail(aw + ".fingers", "expected two different finger numbers");
                fa = r.BoundedInteger(f[0], 0, 999, aw + ".fingers[0]");
                fb = r.BoundedInteger(f[1], 0, 999, aw + ".fingers[1]");
                if (fa == fb) r.Fail(aw + ".fingers", "expected two different finger numbers");
            }
            const Vector2 c = r.Point(a, "center", aw);
            const float d0 = r.Number(a, "from", MaxCoordinate, aw);
            const float d1 = r.Number(a, "to", MaxCoordinate, aw);
            if (!(d0 > 0) || !(d1 > 0)) r.Fail(aw, "from and to are finger distances above 0");
            const int n = r.Integer(a, "frames", 10, 1, 100000, aw);
            room(2 * static_cast<size_t>(n) + 4);
            const float angle = a.contains("angle") ? r.Number(a, "angle", MaxAngle, aw) : 0.0f;
            const float rad = angle * 3.14159265358979f / 180.0f;
            const Vector2 dir{std::cos(rad), std::sin(rad)};
            // Each finger sits half the distance from the center, fa on the negative side and fb
            // on the positive. With center (500, 800), distance 200 and angle 0 that is (400, 800)
            // and (600, 800).
            auto at = [&](float d, float sign) { return c + dir * (0.5f * d * sign); };
            ev(frame, Event::Kind::Down, fa, true, at(d0, -1));
            ev(frame, Event::Kind::Down, fb, true, at(d0, 1));
            for (int k = 1; k <= n; ++k) {
                const float d = d0 + (d1 - d0) * static_cast<float>(k) / static_cast<float>(n);
                ev(frame + k, Event::Kind::Move, fa, true, at(d, -1));
                ev(frame + k, Event::Kind::Move, fb, true, at(d, 1));
            }
            ev(frame + n + 1, Event::Kind::Up, fa, true, at(d1, -1));
            ev(frame + n + 1, Event::Kind::Up, fb, true, at(d1, 1));
        }
    }
    // Steps may overlap or be listed out of time order, and Feed needs ascending frames. Stability
    // keeps file order within a frame: a tap at frame 10 lifts at 11, so a later-listed step may
    // press the same finger again at 11, while an earlier-listed one would be rejected below.
    std::stable_sort(out.begin(), out.end(),
                     [](const Event& x, const Event& y) { return x.frame < y.frame; });

    // Walk the timeline once so a script that lifts a finger it never pressed (or presses one
    // twice) is rejected before it runs, naming the step.
    std::vector<int> down;
    for (const Event& e : out) {
        const auto where = [&] { return "steps[" + std::to_string(e.step) + "]"; };
        const bool isDown = std::find(down.begin(), down.end(), e.finger) != down.end();
        switch (e.kind) {
            case Event::Kind::Down:
                if (isDown)
                    r.Fail(where(), "finger " + std::to_string(e.finger) +
                                        " is already down at frame " + std::to_string(e.frame));
                down.push_back(e.finger);
                break;
            case Event::Kind::Move:
            case Event::Kind::Up:
            case Event::Kind::Cancel:
                if (!isDown)
                    r.Fail(where(), "finger " + std::to_string(e.finger) +
                                        " is not down at frame " + std::to_string(e.frame));
                if (e.kind != Event::Kind::Move)
                    down.erase(std::find(down.begin(), down.end(), e.finger));
                break;
            case Event::Kind::Quit:
                break;
        }
    }
    return out;
}

// The static initialiser makes both registrations happen once per process, however often Parse
// runs. Reset does not undo them; Feed returns at once while no script is loaded.
void Install() {
    static const bool registered =
        (Input::Install(), Engine::Install(FrameHook::InputScript, &InputScript::Feed), true);
    (void)registered;
}

// The pointer goes into the lastScreen vector, so it holds only until an element is added or the
// state is replaced; Feed uses it at once. Null means no position has been recorded for the finger
// yet.
Vector2* LastScreen(int finger) {
    for (auto& [f, p] : S().lastScreen)
        if (f == finger) return &p;
    return nullptr;
}

}  // namespace

// On failure fills error if given and returns false, leaving a script loaded earlier in place with
// its progress; success replaces it and restarts at frame 0. The name serves only for messages.
bool InputScript::Parse(const std::string& text, const std::string& name, std::string* error) {
    Install();
    // Nesting depth is checked on the raw text before the parser sees it; a non-zero result is the
    // line to report.
    if (const size_t line = JsonNestingLine(text)) {
        if (error) *error = name + ": " + JsonNestingMessage(line);
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = name + ": not valid JSON";
        return false;
    }
    std::vector<Event> events;
    try {
        events = ParseSteps(j, Reader(name));
    } catch (const ParseError& e) {
        if (error) *error = e.message;
        return false;
    }
    State& s = S();
    s = State{};
    s.name = name;
    s.events = std::move(events);
    s.loaded = true;
    return true;
}

bool InputScript::Load(const std::string& path, std::string* error) {
    std::string text;
    if (FileText::ReadAll(path, text) != FileText::Read::Ok) {
        if (error) *error = path + ": cannot open the input script";
        return false;
    }
    return Parse(text, path, error);
}

bool InputScript::loaded() {
    return S().loaded;
}

// True once the cursor has passed the last event, so a loaded script with no steps is finished at
// once and an unloaded one never is. A board point without a main camera also leads here, as Feed
// then skips the rest.
bool InputScript::finished() {
    const State& s = S();
    return s.loaded && s.next >= s.events.size();
}

int InputScript::frame() {
    return S().frame;
}

// Runs as the InputScript hook, and its calls are the script's clock: the first call after a load
// feeds frame 0. For each due touch it settles on a pixel position, records it as the finger's
// last one and queues it.
void InputScript::Feed() {
    State& s = S();
    if (!s.loaded) return;
    // Equality is enough because frames start at 0, the list is sorted and each call empties its
    // frame before the counter moves on.
    while (s.next < s.events.size() && s.events[s.next].frame == s.frame) {
        const Event& e = s.events[s.next++];
        if (e.kind == Event::Kind::Quit) {
            Engine::Quit(e.exitCode);
            continue;
        }
        Vector2 p;
        if (!e.target.empty()) {
            // Nothing of that name on screen now (a button the level has not shown yet): the
            // tap goes nowhere, as a finger on an empty spot would, and the run goes on.
            if (!Locator() || !Locator()(e.target, p)) {
                Log::Warning(
                    "tintwell: %s: steps[%d]: no element named '%s' is shown; the tap "
                    "is skipped",
                    s.name.c_str(), e.step, e.target.c_str());
                continue;
            }
        } else if (!e.hasPoint) {
            const Vector2* last = LastScreen(e.finger);
            p = last ? *last : Vector2{};
        } else if (e.space == Space::Board) {
            const Camera* cam = Camera::main();
            if (!cam) {
                Log::Error(
                    "tintwell: %s: steps[%d]: board points need a main camera (an "
                    "enabled Camera tagged MainCamera)",
                    s.name.c_str(), e.step);
                // Moving the cursor to the end makes the script finished, so the error is not
                // repeated for the remaining events.
                Engine::Quit(2);
                s.next = s.events.size();
                return;
            }
            // Board points lie on the world's y = 0 plane: board (3, 4) becomes world (3, 0, 4).
            const Vector3 sp = cam->WorldToScreenPoint({e.point.x, 0, e.point.y});
            p = {sp.x, sp.y};
        } else if (e.space == Space::Viewport) {
            // Viewport (0.5, 0.25) on a 1080 by 1920 screen is pixel (540, 480).
            p = {e.point.x * static_cast<float>(Screen::width),
                 e.point.y * static_cast<float>(Screen::height)};
        } else {
            p = e.point;
        }
        // Kept in pixels, after conversion, so a later up or cancel without "at" lands where the
        // finger was last, even if the camera has moved since.
        if (Vector2* last = LastScreen(e.finger))
            *last = p;
        else
            s.lastScreen.emplace_back(e.finger, p);
        const Input::RawKind kind = e.kind == Event::Kind::Down   ? Input::RawKind::Down
                                    : e.kind == Event::Kind::Move ? Input::RawKind::Move
                                    : e.kind == Event::Kind::Up   ? Input::RawKind::Up
                                                                  : Input::RawKind::Cancel;
        Input::QueueTouch(kind, e.finger, p);
    }
    ++s.frame;
}

void InputScript::SetTargetLocator(TargetLocator locate) {
    Locator() = locate;
}

// Afterwards loaded is false, so Feed does nothing until the next successful Parse.
void InputScript::Reset() {
    S() = State{};
}

}  // namespace engine
