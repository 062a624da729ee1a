#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct Stage {
    std::vector<Animator*> enabled;  // order does not matter: animators touch only their own
    bool hooked = false;
};
void ResetStage();

Stage& S() {
    return Statics::StateOf<Stage>(&ResetStage);
}

void ResetStage() {
    S().enabled.clear();
}

void UpdateAnimators() {
    const float dt = Time::deltaTime, unscaled = Time::unscaledDeltaTime;
    // Index loop: an animator only writes transforms, but a list change must never invalidate
    // the walk.
    for (size_t i = 0; i < S().enabled.size(); ++i) {
        Animator* a = S().enabled[i];
        a->ManualUpdate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
    }
}

float NormalizedDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Which of the three vectors a property belongs to, and its axis.
int Group(AnimatedProperty p) {
    return static_cast<int>(p) / 3;  // 0 position, 1 Euler, 2 scale
}
int Axis(AnimatedProperty p) {
    return static_cast<int>(p) % 3;
}

Transform* FindPath(Transform* root, const std::string& path) {
    Transform* t = root;
    size_t start = 0;
    while (t && start < path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        t = t->Find(path.substr(start, end - start));
        start = end + 1;
    }
    return t;
}

}  // namespace

void Animator::RegisterStages() {
    Stage& s = S();
    if (s.hooked) return;
    s.hooked = true;
    Engine::Install(FrameHook::Animators, &UpdateAnimators);
}

void Animator::OnEnable() {
    RegisterStages();
    // Looked up rather than flagged: a reset of the stage list must not leave a live animator
    // believing it is still listed.
    auto& v = S().enabled;
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    EnsureBound();
}

void Animator::OnDisable() {
    auto& v = S().enabled;
    const auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}

// ---- Binding -----------------------------------------------------------------------------

bool Animator::EnsureBound() {
    const AnimatorController* c = runtimeAnimatorController;
    // A controller made in code that never ran OnLoaded has no lookup tables: play nothing.
    if (c && (c->states.empty() || c->stateInfo.size() != c->states.size())) c = nullptr;
    if (c != _bound) {
        Unbind();
        if (c) Bind();
    }
    return _bound != nullptr;
}

void Animator::Unbind() {
    _bound = nullptr;
    _targets.clear();
    _rest.clear();
    _from.clear();
    _to.clear();
    _params.clear();
    _state = _next = -1;
    _time = _nextTime = 0;
    _fadeElapsed = _fadeDuration = 0;
}

void Animator::Rebind() {
    Unbind();
    EnsureBound();
}

void Animator::Bind() {
    const AnimatorController& c = *runtimeAnimatorController;
    _bound = &c;

    _targets.assign(c.targetPaths.size(), Target{});
    for (size_t t = 0; t < c.targetPaths.size(); ++t) {
        Target& target = _targets[t];
        target.transform = FindPath(transform(), c.targetPaths[t]);
        if (!target.transform) {
            // Reported once per binding; the other curves still play.
            Log::Warning("Animator on '%s'%s%s%s: no child at path \"%s\"; its curves are ignored",
                         gameObject()->name().c_str(), c.assetPath().empty() ? "" : " (",
                         c.assetPath().c_str(), c.assetPath().empty() ? "" : ")",
                         c.targetPaths[t].c_str());
            continue;
        }
        target.life = target.transform->gameObject()->GetLifeToken();
        const Vector3 e = target.transform->localEulerAngles();
        target.restEuler = {NormalizedDegrees(e.x), NormalizedDegrees(e.y), NormalizedDegrees(e.z)};
    }

    _rest.assign(c.channels.size(), 0.0f);
    for (size_t ch = 0; ch < c.channels.size(); ++ch) {
        Target& target = _targets[static_cast<size_t>(c.channels[ch].target)];
        if (!target.transform) continue;
        const AnimatedProperty p = c.channels[ch].property;
        const int axis = Axis(p);
        switch (Group(p)) {
            case 0:
                target.position = true;
                _rest[ch] = target.transform->localPosition()[axis];
                break;
            case 1:
                target.rotation = true;
                _rest[ch] = target.restEuler[axis];
                break;
            default:
                target.scale = true;
                _rest[ch] = target.transform->localScale()[axis];
                break;
        }
    }
    _from.assign(c.channels.size(), 0.0f);
    _to.assign(c.channels.size(), 0.0f);

    _params.resize(c.parameters.size());
    for (size_t i = 0; i < c.parameters.size(); ++i) _params[i] = c.parameters[i].defaultValue;
    _state = c.defaultStateIndex;
    _time = 0;
    _next = -1;
}

// ---- Parameters and queries --------------------------------------------------------------

void Animator::SetBool(int32_t id, bool value) {
    if (!EnsureBound()) return;
    const int i = _bound->FindParameter(id);
    if (i >= 0) _params[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(int32_t id) const {
    if (!_bound) {  // not bound yet (never enabled): the controller's default
        const AnimatorController* c = runtimeAnimatorController;
        const int i = c ? c->FindParameter(id) : -1;
        return i >= 0 && c->parameters[static_cast<size_t>(i)].defaultValue;
    }
    const int i = _bound->FindParameter(id);
    return i >= 0 && _params[static_cast<size_t>(i)] != 0;
}

bool Animator::HasParameter(int32_t id) const {
    const AnimatorController* c = _bound ? _bound : runtimeAnimatorController;
    return c && c->FindParameter(id) >= 0;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    if (!_bound || _state < 0) return none;
    return _bound->states[static_cast<size_t>(_state)].name;
}

float Animator::normalizedTime() const {
    if (!_bound || _state < 0) return 0;
    const float length = _bound->stateInfo[static_cast<size_t>(_state)].length;
    // A clip without length is over as soon as it starts.
    return length > 0 ? static_cast<float>(_time / length) : 1.0f;
}

// ---- Playing -----------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (int k = 0; k < t.conditionCount; ++k) {
        const auto& cond = _bound->conditions[static_cast<size_t>(t.firstCondition + k)];
        if ((_params[static_cast<size_t>(cond.parameter)] != 0) != cond.value) return false;
    }
    return true;
}

void Animator::CheckTransitions() {
    for (const auto& t : _bound->compiled) {
        // A transition from any state never restarts the state it leads to.
        if (t.from >= 0 ? t.from != _state : t.to == _state) continue;
        if (!ConditionsHold(t)) continue;
        if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
        if (t.duration > 0) {
            _next = t.to;
            _nextTime = 0;
            _fadeElapsed = 0;
            _fadeDuration = t.duration;
        } else {
            _state = t.to;
            _time = 0;
        }
        return;  // one transition per update, so two states can never ping-pong in a frame
    }
}

void Animator::Evaluate(int state, double time, std::vector<float>& out) const {
    const auto& info = _bound->stateInfo[static_cast<size_t>(state)];
    const auto& curves = _bound->states[static_cast<size_t>(state)].clip.curves;
    float t = 0;
    if (info.length > 0)
        t = info.loop ? static_cast<float>(std::fmod(time, static_cast<double>(info.length)))
                      : static_cast<float>(std::min(time, static_cast<double>(info.length)));
    for (size_t ch = 0; ch < out.size(); ++ch) {
        const int k = info.curveOfChannel[ch];
        out[ch] = k < 0 ? _rest[ch] : curves[static_cast<size_t>(k)].curve.Evaluate(t);
    }
}

void Animator::ManualUpdate(float deltaTime) {
    if (!EnsureBound()) return;
    const float rate = std::isfinite(speed) && speed > 0 ? speed : 0.0f;
    const double dt = std::isfinite(deltaTime) && deltaTime > 0 ? double(deltaTime) * rate : 0.0;

    _time += dt * _bound->stateInfo[static_cast<size_t>(_state)].speed;
    if (_next >= 0) {
        _nextTime += dt * _bound->stateInfo[static_cast<size_t>(_next)].speed;
        _fadeElapsed += static_cast<float>(dt);
        if (_fadeElapsed >= _fadeDuration) {
            _state = _next;
            _time = _nextTime;
            _next = -1;
        }
    }
    // A fade runs to its end before the next transition is considered.
    if (_next < 0) CheckTransitions();

    Evaluate(_state, _time, _from);
    if (_next >= 0) {
        Evaluate(_next, _nextTime, _to);
        const float w =
            _fadeDuration > 0 ? std::clamp(_fadeElapsed / _fadeDuration, 0.0f, 1.0f) : 1.0f;
        for (size_t ch = 0; ch < _from.size(); ++ch) _from[ch] += (_to[ch] - _from[ch]) * w;
    }
    Apply();
}

void Animator::Apply() {
    // Position and scale axes no clip animates keep whatever they hold now; a rotation is
    // rebuilt whole from Euler angles, so its unanimated axes come from the rest pose (reading
    // Euler angles back from a rotation is ambiguous).
    for (Target& t : _targets) {
        if (!t.transform || !IsAlive(t.life)) continue;
        t.pos = t.transform->localPosition();
        t.scl = t.transform->localScale();
        t.euler = t.restEuler;
    }
    const auto& channels = _bound->channels;
    for (size_t ch = 0; ch < channels.size(); ++ch) {
        Target& t = _targets[static_cast<size_t>(channels[ch].target)];
        const AnimatedProperty p = channels[ch].property;
        Vector3& v = Group(p) == 0 ? t.pos : (Group(p) == 1 ? t.euler : t.scl);
        v[Axis(p)] = _from[ch];
    }
    for (Target& t : _targets) {
        if (!t.transform || !IsAlive(t.life)) continue;
        // Unchanged values are not written, so a resting pose does not bump transform versions
        // (colliders and canvases recompute on a version change).
        if (t.position && !(t.pos == t.transform->localPosition()))
            t.transform->SetLocalPosition(t.pos);
        if (t.scale && !(t.scl == t.transform->localScale())) t.transform->SetLocalScale(t.scl);
        if (t.rotation) {
            const Quaternion q = Quaternion::Euler(t.euler);
            const Quaternion now = t.transform->localRotation();
            if (!(q.x == now.x && q.y == now.y && q.z == now.z && q.w == now.w))
                t.transform->SetLocalRotation(q);
        }
    }
}

void RegisterAnimTypes() {
    Registry::AddComponent<Animator>();
    Registry::AddAsset<AnimatorController>();
    Animator::RegisterStages();
}

}  // namespace engine
