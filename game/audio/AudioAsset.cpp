#include "game/audio/AudioAsset.h"

#include <cmath>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/audio/AudioAssetManager.h"

namespace Tintwell {

namespace {

// Two decimals, halves to even (1.125 -> 1.12): the default rounding mode of nearbyint.
float RoundTo2(double seconds) {
    return static_cast<float>(std::nearbyint(seconds * 100.0) / 100.0);
}

}  // namespace

void AudioAsset::Play() {
    if (AudioAssetManager::IsMuted()) return;
    engine::GameObject* go = engine::GameObject::Create(SourceName);
    auto* source = go->AddComponent<engine::AudioSource>();
    SetSourceSettings(source);
    source->Play();
    const double end = engine::Time::timeAsDouble + static_cast<double>(usedClipDuration);
    // Hosted by the source: if its scene is unloaded first, the routine ends with it.
    source->StartRoutine(StopAtEnd(source, end));
}

engine::Routine AudioAsset::StopAtEnd(engine::AudioSource* source, double end) {
    while (engine::Time::timeAsDouble < end) co_await engine::NextFrame{};
    source->Stop();
    engine::Destroy(source->gameObject());
}

void AudioAsset::SetSourceSettings(engine::AudioSource* source) {
    DeriveDurations();
    source->clip = clip;
    source->SetTime(normalizedTime.x * originalClipDuration);
    source->playOnAwake = false;
    source->loop = false;
    if (useCurvedPitch)
        FollowCurve(source, pitchCurve, &engine::AudioSource::pitch);
    else
        source->pitch = fixedPitch;
    if (useCurvedVolume)
        FollowCurve(source, volumeCurve, &engine::AudioSource::volume);
    else
        source->volume = fixedVolume;
    if (use3DSound) {
        source->rolloffMode = audioRolloffMode;
        source->minDistance = minimumDistance;
        source->maxDistance = maximumDistance;
        source->dopplerLevel = dopplerLevel;
        source->spread = spread;
    }
}

void AudioAsset::FollowCurve(engine::AudioSource* source, const engine::AnimationCurve& curve,
                             float engine::AudioSource::*value) const {
    source->*value = curve.Evaluate(0.0f);
    // The tween targets the source, so it dies silently with the source's object; the curve is
    // copied so that the sound does not depend on the asset staying loaded.
    auto t = std::make_shared<float>(0.0f);
    engine::Tweens::To<float>(
        source, [t] { return *t; },
        [t, source, value, curve](float v) {
            *t = v;
            source->*value = curve.Evaluate(v);
        },
        1.0f, usedClipDuration)
        ->SetEase(engine::Ease::Linear)
        ->SetLink(source->gameObject());
}

void AudioAsset::DeriveDurations() {
    if (!clip) return;
    originalClipDuration = RoundTo2(clip->length());
    // The product is a 32-bit one, as the durations are; only the rounding is wider.
    usedClipDuration =
        RoundTo2(static_cast<double>(originalClipDuration * (normalizedTime.y - normalizedTime.x)));
}

void AudioAsset::OnValidate() {
    // A clip loaded from a file is decoded at its first play, which derives the durations then;
    // asking for its length here would decode every sound of a level while the level loads.
    if (clip && clip->decoded()) DeriveDurations();
    if (minimumDistance >= maximumDistance - 5.0f) {
        if (maximumDistance > 5.0f) {
            minimumDistance = maximumDistance - 5.0f;
        } else {
            maximumDistance = 5.0f;
            minimumDistance = 0.0f;
        }
    }
}

}  // namespace Tintwell
