// A sound as the game plays it: a clip, the window of it to play, fixed or curved volume and
// pitch, and optional 3D settings. Birds (on becoming matched) and the board controller (on a
// win) call Play(); every call makes its own short-lived "One Shot Source", so sounds overlap.
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Asset.h"
#include "engine/assets/FieldFlags.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace Tintwell {

class AudioAsset : public engine::Asset {
public:
    engine::AudioClip* clip = nullptr;  // the sound
    // Both derived from the clip when it is decoded (at validation, else at the first play).
    float originalClipDuration = 0.0f;     // derived: clip length in s, 2 decimals, half to even
    float usedClipDuration = 0.0f;         // derived: length of the played window in s
    engine::Vector2 normalizedTime{0, 1};  // window start and end, fractions of clip
    bool useCurvedVolume = false;          // volume from volumeCurve over the window
    float fixedVolume = 1.0f;              // 0..1
    // Volume over the window, input 0..1. = a flat line at 1.
    engine::AnimationCurve volumeCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    bool useCurvedPitch = false;  // pitch from pitchCurve over the window
    float fixedPitch = 1.0f;      // -3..3
    // Pitch over the window, input 0..1. = a flat line at 1.
    engine::AnimationCurve pitchCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    bool use3DSound = false;  // apply the five settings below
    engine::AudioRolloffMode audioRolloffMode = engine::AudioRolloffMode::Logarithmic;
    float spread = 0.0f;             // degrees 0..360
    float dopplerLevel = 1.0f;       // 0..5
    float minimumDistance = 0.0f;    // full volume inside this distance
    float maximumDistance = 500.0f;  // attenuation stops beyond this distance

    // Starts a one-shot of the window and returns; the source removes itself when the window's
    // time is over (within this call when the window is empty). Nothing happens while muted.
    void Play();
    void SetSourceSettings(engine::AudioSource* source);

    // Recomputes the derived durations from a decoded clip and keeps the two distances at least
    // 5 apart. Content files are our editor: the loader runs this after reading the fields.
    void OnValidate();
    // The durations from the clip's length and the window (decoding the clip if need be).
    void DeriveDurations();
    void OnLoaded() { OnValidate(); }

    // Name of the objects Play creates.
    static constexpr const char* SourceName = "One Shot Source";

    template <class F>
    void Fields(F& f) {
        f("clip", clip);
        f("originalClipDuration", originalClipDuration, engine::NonNegative);
        f("usedClipDuration", usedClipDuration, engine::NonNegative);
        f("normalizedTime", normalizedTime);
        f("useCurvedVolume", useCurvedVolume);
        f("fixedVolume", fixedVolume, engine::NonNegative);
        f("volumeCurve", volumeCurve);
        f("useCurvedPitch", useCurvedPitch);
        f("fixedPitch", fixedPitch);
        f("pitchCurve", pitchCurve);
        f("use3DSound", use3DSound);
        f("audioRolloffMode", audioRolloffMode);
        f("spread", spread);
        f("dopplerLevel", dopplerLevel);
        f("minimumDistance", minimumDistance, engine::NonNegative);
        f("maximumDistance", maximumDistance, engine::NonNegative);
    }

private:
    // Sets `value` from `curve` at 0 now and then follows the curve linearly over the window.
    void FollowCurve(engine::AudioSource* source, const engine::AnimationCurve& curve,
                     float engine::AudioSource::*value) const;
    static engine::Routine StopAtEnd(engine::AudioSource* source, double end);
};

}  // namespace Tintwell
