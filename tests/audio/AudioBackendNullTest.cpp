// The null backend keeps time like a real device and records every play, which is what scene
// tests of the game's sounds rely on.
#include <gtest/gtest.h>

#include "engine/audio/AudioBackendNull.h"

using engine::AudioBackendNull;
using engine::AudioClip;
using engine::VoiceParams;

namespace {

// `seconds` of silence at 1 kHz: the samples do not matter here, only the length.
std::unique_ptr<AudioClip> ClipOf(double seconds) {
    return AudioClip::FromSamples(
        "test_clip", 1, 1000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000)));
}

}  // namespace

TEST(AudioBackendNull, RecordsOffsetChangesAndStop) {
    AudioBackendNull backend(true);
    const auto clip = ClipOf(2.0);
    backend.Advance(1.0);
    const auto voice = backend.Play(clip.get(), 0.5, VoiceParams{.pitch = 1.0f, .gain = 0.8f});
    ASSERT_TRUE(voice.IsValid());
    EXPECT_TRUE(backend.IsPlaying(voice));
    EXPECT_DOUBLE_EQ(backend.Time(voice), 0.5);

    backend.Advance(0.25);
    EXPECT_DOUBLE_EQ(backend.Time(voice), 0.75);
    backend.Update(voice, VoiceParams{.pitch = 2.0f, .gain = 0.8f});
    backend.Update(voice, VoiceParams{.pitch = 2.0f, .gain = 0.8f});  // unchanged: not logged
    backend.Advance(0.25);                                            // twice as fast now
    EXPECT_DOUBLE_EQ(backend.Time(voice), 1.25);
    backend.Update(voice, VoiceParams{.pitch = 2.0f, .gain = 0.4f});
    backend.Stop(voice);

    EXPECT_FALSE(backend.IsPlaying(voice));
    EXPECT_EQ(backend.ActiveVoices(), 0);
    EXPECT_EQ(backend.Time(voice), 0.0);
    ASSERT_EQ(backend.Plays().size(), 1u);
    const AudioBackendNull::PlayRecord& rec = backend.Plays()[0];
    EXPECT_EQ(rec.clip, clip.get());
    EXPECT_EQ(rec.clipName, "test_clip");
    EXPECT_DOUBLE_EQ(rec.startTime, 1.0);
    EXPECT_DOUBLE_EQ(rec.startOffset, 0.5);
    ASSERT_EQ(rec.changes.size(), 3u);
    EXPECT_DOUBLE_EQ(rec.changes[0].time, 1.0);
    EXPECT_EQ(rec.changes[0].pitch, 1.0f);
    EXPECT_EQ(rec.changes[0].gain, 0.8f);
    EXPECT_DOUBLE_EQ(rec.changes[1].time, 1.25);
    EXPECT_EQ(rec.changes[1].pitch, 2.0f);
    EXPECT_DOUBLE_EQ(rec.changes[2].time, 1.5);
    EXPECT_EQ(rec.changes[2].gain, 0.4f);
    EXPECT_EQ(rec.end, AudioBackendNull::End::Stopped);
    EXPECT_DOUBLE_EQ(rec.endTime, 1.5);

    // The stale handle is inert even after its slot is reused.
    const auto next = backend.Play(clip.get(), 0.0, {});
    EXPECT_EQ(next.slot, voice.slot);
    backend.Stop(voice);
    EXPECT_TRUE(backend.IsPlaying(next));
}

TEST(AudioBackendNull, VoicesEndAtTheClipEndUnlessLooping) {
    AudioBackendNull backend(true);
    const auto clip = ClipOf(1.0);
    const auto once = backend.Play(clip.get(), 0.0, VoiceParams{.pitch = 2.0f});
    const auto looped = backend.Play(clip.get(), 0.25, VoiceParams{.loop = true});
    const auto held = backend.Play(clip.get(), 0.5, VoiceParams{.pitch = -1.0f});  // cannot go back
    backend.Advance(0.4);
    EXPECT_TRUE(backend.IsPlaying(once));
    backend.Advance(0.4);  // `once` ran out at 0.5 s
    EXPECT_FALSE(backend.IsPlaying(once));
    EXPECT_EQ(backend.Plays()[0].end, AudioBackendNull::End::Finished);
    EXPECT_NEAR(backend.Plays()[0].endTime, 0.5, 1e-12);
    EXPECT_TRUE(backend.IsPlaying(looped));
    EXPECT_NEAR(backend.Time(looped), 0.05, 1e-12);
    EXPECT_TRUE(backend.IsPlaying(held));
    EXPECT_DOUBLE_EQ(backend.Time(held), 0.5);
    EXPECT_EQ(backend.ActiveVoices(), 2);
}

TEST(AudioBackendNull, NothingToPlayGivesNoVoice) {
    AudioBackendNull backend(true);
    EXPECT_FALSE(backend.Play(nullptr, 0.0, {}).IsValid());
    EXPECT_FALSE(backend.Play(AudioClip::Silent("broken").get(), 0.0, {}).IsValid());
    EXPECT_FALSE(backend.Play(ClipOf(1.0).get(), 1.0, {}).IsValid());  // offset at the very end
    EXPECT_TRUE(backend.Plays().empty());
    // A looping clip wraps an offset past its end instead.
    const auto voice = backend.Play(ClipOf(1.0).get(), 2.5, VoiceParams{.loop = true});
    EXPECT_DOUBLE_EQ(backend.Time(voice), 0.5);
}

TEST(AudioBackendNull, KeepsNothingWithoutRecording) {
    AudioBackendNull backend;
    const auto voice = backend.Play(ClipOf(1.0).get(), 0.0, {});
    backend.Update(voice, VoiceParams{.gain = 0.5f});
    backend.Stop(voice);
    EXPECT_TRUE(backend.Plays().empty());
}
