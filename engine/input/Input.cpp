/*
 * Turns raw touch, mouse and scroll events into one snapshot per frame. The Queue* calls only
 * append to a pending list; BeginFrame ages last frame's touches, clears the one-frame flags and
 * then runs the pending events through Apply. An event that Apply refuses, because its finger or
 * button already had a press or release this frame, is held back and tried first next frame. The
 * getters read the snapshot, so their answers hold until the next BeginFrame or Reset.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"

namespace engine {

namespace {

struct RawEvent {
    enum class Source : uint8_t { Touch, MouseMove, MouseButton, Scroll } source;
    Input::RawKind kind;
    int id;  // finger id or mouse button
    Vector2 position;
};

// pending holds events in arrival order until the next BeginFrame; carry is scratch space for
// those put off. primaryId is -1 when no finger is primary, so finger ids have to be zero or more.
// Index 0 of the button arrays stays false, since button 0 is answered from the primary fields.
struct State {
    std::vector<RawEvent> pending;
    std::vector<RawEvent> carry;
    std::vector<int> edged;  // fingers (and buttons, as -1 - button) with an edge this frame
    std::vector<Touch> touches;
    int primaryId = -1;
    bool primaryPressed = false, primaryReleased = false, primaryDown = false;
    Vector2 pointer;
    bool buttonDown[3] = {false, false, false};
    bool buttonPressed[3] = {false, false, false};
    bool buttonReleased[3] = {false, false, false};
    Vector2 scroll;
    int64_t began = 0;
    int64_t frames = 0;
    State() {
        pending.reserve(64);
        carry.reserve(64);
        edged.reserve(16);
        touches.reserve(10);
    }
};
State& S() {
    return Statics::StateOf<State>(&Input::Reset);
}

void Hook() {
    // The static initializer runs once per process, so BeginFrame is registered a single time
    // however often this is called. Reset does not undo it.
    static const bool registered = (Engine::Install(FrameHook::Input, &Input::BeginFrame), true);
    (void)registered;
}
}  // namespace

void Input::Install() {
    Hook();
}

namespace {

bool Edged(int key) {
    const auto& e = S().edged;
    return std::find(e.begin(), e.end(), key) != e.end();
}

Touch* Find(int id) {
    for (Touch& t : S().touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

// Applies one event, or returns false when it has to wait for the next frame.
bool Apply(const RawEvent& ev) {
    State& s = S();
    switch (ev.source) {
        case RawEvent::Source::MouseMove:
            // While a finger is primary, BeginFrame sets the pointer from that finger, so mouse
            // moves are dropped. That includes the frame of its release, because primaryId is
            // cleared only at the next BeginFrame.
            if (s.primaryId < 0) s.pointer = ev.position;
            return true;
        case RawEvent::Source::Scroll:
            s.scroll += ev.position;
            return true;
        case RawEvent::Source::MouseButton: {
            const int b = ev.id;
            if (b < 1 || b > 2) return true;  // the left button arrives as a finger
            // Maps button 1 to -2 and button 2 to -3, which cannot collide with finger ids of zero
            // or more in the shared edged list.
            const int key = -1 - b;
            if (Edged(key)) return false;
            const bool down = ev.kind == Input::RawKind::Down;
            if (down == s.buttonDown[b]) return true;
            s.buttonDown[b] = down;
            (down ? s.buttonPressed : s.buttonReleased)[b] = true;
            s.edged.push_back(key);
            return true;
        }
        case RawEvent::Source::Touch:
            break;
    }
    // Tested for moves too: letting a Move through while an earlier Up of the same finger waits
    // would apply them out of order.
    if (Edged(ev.id)) return false;
    Touch* t = Find(ev.id);
    switch (ev.kind) {
        case Input::RawKind::Down:
            if (t) {
                // A second press of a finger that is down: read it as a move there.
                t->deltaPosition += ev.position - t->position;
                t->position = ev.position;
                if (t->phase == TouchPhase::Stationary && !(t->deltaPosition == Vector2{}))
                    t->phase = TouchPhase::Moved;
                return true;
            }
            s.touches.push_back({ev.id, ev.position, {}, TouchPhase::Began, 1});
            s.edged.push_back(ev.id);
            ++s.began;
            // Only a new press can become primary. If finger 0 lifts while finger 1 stays down,
            // finger 1 is not promoted; the next finger to go down in a later frame is.
            if (s.primaryId < 0) {
                s.primaryId = ev.id;
                s.primaryPressed = true;
                s.primaryDown = true;
            }
            return true;
        case Input::RawKind::Move:
            if (!t) return true;  // a move of a finger that is not down means nothing
            t->deltaPosition += ev.position - t->position;
            t->position = ev.position;
            if (t->phase == TouchPhase::Stationary && !(t->deltaPosition == Vector2{}))
                t->phase = TouchPhase::Moved;
            return true;
        case Input::RawKind::Up:
        case Input::RawKind::Cancel:
            if (!t) return true;
            t->deltaPosition += ev.position - t->position;
            t->position = ev.position;
            t->phase = ev.kind == Input::RawKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            s.edged.push_back(ev.id);
            if (ev.id == s.primaryId) {
                s.primaryReleased = true;
                s.primaryDown = false;
            }
            return true;
    }
    return true;
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}

// The reference is to the live list: the next BeginFrame or Reset changes what it shows and can
// invalidate iterators into it.
const std::vector<Touch>& Input::touches() {
    return S().touches;
}

Vector3 Input::mousePosition() {
    const Vector2 p = S().pointer;
    return {p.x, p.y, 0};
}

bool Input::GetMouseButtonDown(int button) {
    const State& s = S();
    if (button == 0) return s.primaryPressed;
    return button > 0 && button < 3 && s.buttonPressed[button];
}

bool Input::GetMouseButtonUp(int button) {
    const State& s = S();
    if (button == 0) return s.primaryReleased;
    return button > 0 && button < 3 && s.buttonReleased[button];
}

bool Input::GetMouseButton(int button) {
    const State& s = S();
    if (button == 0) return s.primaryDown;
    return button > 0 && button < 3 && s.buttonDown[button];
}

Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

void Input::QueueTouch(RawKind kind, int fingerId, Vector2 position) {
    Hook();
    S().pending.push_back({RawEvent::Source::Touch, kind, fingerId, position});
}

void Input::QueueMouseMove(Vector2 position) {
    Hook();
    S().pending.push_back({RawEvent::Source::MouseMove, RawKind::Move, 0, position});
}

void Input::QueueMouseButton(int button, bool down, Vector2 position) {
    Hook();
    S().pending.push_back(
        {RawEvent::Source::MouseButton, down ? RawKind::Down : RawKind::Up, button, position});
}

void Input::QueueScroll(Vector2 delta) {
    Hook();
    S().pending.push_back({RawEvent::Source::Scroll, RawKind::Move, 0, delta});
}

void Input::BeginFrame() {
    Hook();
    State& s = S();
    ++s.frames;
    // Touches that ended last frame leave the list; the rest start the frame standing still.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended ||
                                              t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    // Must follow the erase: resetting the phase first would turn ended touches back into live
    // ones.
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // primaryId outlives the release by one frame so that the pointer still takes the finger's
    // last position. The flag has to be read here, before the next line clears it.
    if (s.primaryReleased) s.primaryId = -1;
    s.primaryPressed = s.primaryReleased = false;
    for (int b = 0; b < 3; ++b) s.buttonPressed[b] = s.buttonReleased[b] = false;
    s.scroll = {};
    s.edged.clear();
    s.carry.clear();
    // A finger (or button) that had its edge this frame keeps all its later events for the next
    // frame, so each finger's events keep their order.
    for (const RawEvent& ev : s.pending)
        if (!Apply(ev)) s.carry.push_back(ev);
    // Held-back events land ahead of anything queued later, so order holds across frames. Down,
    // Up, Down, Up of one finger queued together therefore take four frames, one edge each.
    s.pending.swap(s.carry);
    if (s.primaryId >= 0)
        for (const Touch& t : s.touches)
            if (t.fingerId == s.primaryId) s.pointer = t.position;
}

int64_t Input::touchesBegan() {
    return S().began;
}

int64_t Input::framesProcessed() {
    return S().frames;
}

// Drops queued events as well as the current snapshot. A finger still held has to press again,
// since its later moves and release find no touch and are ignored.
void Input::Reset() {
    State& s = S();
    s.pending.clear();
    s.carry.clear();
    s.edged.clear();
    s.touches.clear();
    s.primaryId = -1;
    s.primaryPressed = s.primaryReleased = s.primaryDown = false;
    s.pointer = {};
    for (int b = 0; b < 3; ++b) s.buttonDown[b] = s.buttonPressed[b] = s.buttonReleased[b] = false;
    s.scroll = {};
    s.began = 0;
    s.frames = 0;
}

}  // namespace engine
