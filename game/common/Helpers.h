// General helpers of the game: the pointer-over-interface test that the board and the camera
// ask before they treat a press as a touch of the board, cached waits for routines, list and
// vector utilities (the shop's re-roll shuffles with Shuffle) and a little scene geometry.
// The game itself calls IsOverUI, GetWait, AddX and AddZ on 3-float vectors and Shuffle. The
// other members (pointer test at a position, canvas position, Pop, Dequeue, GetRandom,
// DifferentCombinations, the other Set/Add, NearestPoint, DestroyAllChildren[Immediate],
// ChangeDirection) belong to the same small library, kept for content code and future callers;
// nothing in the game calls them today, and their tests hold them to their contracts.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Tintwell {

class Helpers {
    // Orders floats as the wait cache needs: NaN is one key (after every number), and 0 and -0
    // are the same key.
    struct WaitKeyLess {
        bool operator()(float a, float b) const {
            if (std::isnan(a)) return false;
            return std::isnan(b) || a < b;
        }
    };

public:
    // ---- Screen and user interface ----

    // The pointer record and the hit list of the last IsOverUI call (kept, not rebuilt: the
    // camera asks every frame, and a steady frame allocates nothing).
    static std::unique_ptr<engine::PointerEventData> eventDataCurrentPosition;
    static std::vector<engine::RaycastResult> results;

    // True when a graphic of the user interface lies under the primary pointer's position.
    // False when the scene has no event system.
    static bool IsOverUI();
    // The same test at `inputPos`, leaving the static record and list alone.
    static bool IsPointerOverUIObject(engine::Vector2 inputPos);
    // The element's world position read as a screen point, carried through `camera` onto the
    // element's own plane; (x, y) of that point. (0, 0) when the camera's ray misses the plane
    // (parallel to it, or the plane lies behind the camera). Without a camera the screen point
    // itself is returned, as for an overlay canvas.
    static engine::Vector2 GetWorldPositionOfCanvasElement(const engine::RectTransform* element,
                                                           const engine::Camera* camera);

    // ---- Timing ----

    // One wait instruction per distinct duration for the whole run, so routines that wait the
    // same time over and over allocate nothing. Never cleared during a run.
    static std::map<float, engine::WaitForSeconds, WaitKeyLess> WaitDictionary;
    static const engine::WaitForSeconds& GetWait(float time);

    // ---- Lists ----
    // Pop, Dequeue and GetRandom expect a non-empty collection; given an empty one they return
    // a value-initialised element and change nothing.

    // Takes the last element and removes the first element equal to it.
    template <class T>
    static T Pop(std::vector<T>& list) {
        if (list.empty()) return T{};
        T last = list.back();
        EraseFirst(list, last);
        return last;
    }
    // Takes the first element and removes it.
    template <class T>
    static T Dequeue(std::vector<T>& list) {
        if (list.empty()) return T{};
        T first = list.front();
        EraseFirst(list, first);
        return first;
    }
    // An element drawn with the engine's shared random source.
    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    template <class T>
    static T GetRandom(std::vector<T>& list, bool removeFromList) {
        T chosen = GetRandom(static_cast<const std::vector<T>&>(list));
        if (removeFromList) EraseFirst(list, chosen);
        return chosen;
    }
    template <class T, class H, class E>
    static T GetRandom(const std::unordered_set<T, H, E>& set) {
        if (set.empty()) return T{};
        auto it = set.begin();
        std::advance(it, engine::Random::Range(0, static_cast<int>(set.size())));
        return *it;
    }

    // Shuffles in place (Fisher-Yates from the end), drawing from the engine's shared random
    // source: a run given a seed deals the same colours on every re-roll when replayed.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(list, [](int bound) { return engine::Random::Range(0, bound); });
    }
    // The same walk with the draws taken from `draw(bound)`, which returns 0 <= k < bound: one
    // draw per position from the end down to index 1, none for fewer than two elements.
    template <class T, class Draw>
    static void Shuffle(std::vector<T>& list, Draw&& draw) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = draw(n);
            --n;
            T old = list[static_cast<size_t>(k)];
            list[static_cast<size_t>(k)] = list[static_cast<size_t>(n)];
            list[static_cast<size_t>(n)] = old;
        }
    }

    // Every combination of `k` elements, enumerated lazily: each lists its elements in input
    // order, and the combinations come in lexicographic order of their positions. k = 0 gives
    // one empty combination; k < 0 or k > size gives none.
    template <class T>
    class Combinations;
    template <class T>
    static Combinations<T> DifferentCombinations(std::vector<T> elements, int k) {
        return Combinations<T>(std::move(elements), k);
    }

    // ---- Vectors (each returns a changed copy) ----

    static engine::Vector2 SetX(engine::Vector2 v, float x) { return {x, v.y}; }
    static engine::Vector2 AddX(engine::Vector2 v, float x) { return {v.x + x, v.y}; }
    static engine::Vector3 SetX(engine::Vector3 v, float x) { return {x, v.y, v.z}; }
    static engine::Vector3 AddX(engine::Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static engine::Vector3 SetY(engine::Vector3 v, float y) { return {v.x, y, v.z}; }
    static engine::Vector3 AddY(engine::Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static engine::Vector3 SetZ(engine::Vector3 v, float z) { return {v.x, v.y, z}; }
    static engine::Vector3 AddZ(engine::Vector3 v, float z) { return {v.x, v.y, v.z + z}; }

    // ---- Geometry and scene ----

    // The point of the infinite line through the two ends nearest to `point`. A line whose ends
    // lie 1e-5 or less apart has no direction; `lineStart` is returned for it.
    static engine::Vector3 NearestPoint(engine::Vector3 lineStart, engine::Vector3 lineEnd,
                                        engine::Vector3 point);
    // Destroys every child's object at the end of the frame.
    static void DestroyAllChildren(engine::Transform* t);
    // Destroys every child's object at once.
    static void DestroyAllChildrenImmediate(engine::Transform* t);
    // Same speed, new heading: the body's velocity becomes `direction` (unit length expected)
    // times its current speed. Any body with a `velocity` vector will do.
    template <class Body>
    static void ChangeDirection(Body& rigidbody, engine::Vector3 direction) {
        rigidbody.velocity = direction * rigidbody.velocity.Length();
    }

    static void Reset();

private:
    template <class T>
    static void EraseFirst(std::vector<T>& list, const T& value) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == value) {
                list.erase(it);
                return;
            }
    }
};

// The lazy enumeration behind DifferentCombinations: an input range whose iterator keeps the
// positions of the current combination and steps them to the next in lexicographic order.
template <class T>
class Helpers::Combinations {
public:
    // Holds its own copy of the elements, so a temporary list may be passed.
    Combinations(std::vector<T> elements, int k) : _elements(std::move(elements)), _k(k) {}

    class iterator {
    public:
        using value_type = std::vector<T>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;

        iterator() = default;
        iterator(const std::vector<T>* elements, int k) : _elements(elements) {
            const int n = static_cast<int>(elements->size());
            if (k < 0 || k > n) return;  // nothing to enumerate: equal to end()
            _positions.resize(static_cast<size_t>(k));
            for (int i = 0; i < k; ++i) _positions[static_cast<size_t>(i)] = i;
            _done = false;
            Fill();
        }
        const std::vector<T>& operator*() const { return _current; }
        const std::vector<T>* operator->() const { return &_current; }
        iterator& operator++() {
            Step();
            return *this;
        }
        void operator++(int) { Step(); }
        bool operator==(const iterator& o) const {
            return _done == o._done && (_done || _positions == o._positions);
        }

    private:
        void Step() {
            const int n = static_cast<int>(_elements->size());
            const int k = static_cast<int>(_positions.size());
            // The rightmost position that can still move right, then its followers packed
            // behind it. The empty combination has no position and so ends after itself.
            int i = k - 1;
            while (i >= 0 && _positions[static_cast<size_t>(i)] == n - k + i) --i;
            if (i < 0) {
                _done = true;
                return;
            }
            ++_positions[static_cast<size_t>(i)];
            for (int j = i + 1; j < k; ++j)
                _positions[static_cast<size_t>(j)] = _positions[static_cast<size_t>(j - 1)] + 1;
            Fill();
        }
        void Fill() {
            _current.clear();
            for (int p : _positions) _current.push_back((*_elements)[static_cast<size_t>(p)]);
        }

        const std::vector<T>* _elements = nullptr;
        std::vector<int> _positions;
        std::vector<T> _current;
        bool _done = true;
    };

    iterator begin() const { return iterator(&_elements, _k); }
    iterator end() const { return iterator(); }

private:
    std::vector<T> _elements;
    int _k;
};

}  // namespace Tintwell
