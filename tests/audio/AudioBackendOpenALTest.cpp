// The OpenAL backend rendering for real, without a sound card: a loopback device mixes into
// memory and the test measures how long the voice sounds and how much energy it carries.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioBackendOpenAL.h"
#include "engine/core/Log.h"

using engine::AudioBackendOpenAL;
using engine::AudioClip;
using engine::VoiceParams;

namespace {

constexpr int Rate = 44100;

// A quarter second of a 440 Hz tone at half scale.
std::unique_ptr<AudioClip> Tone() {
    std::vector<std::int16_t> s(Rate / 4);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(
            std::lrint(16000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / Rate)));
    return AudioClip::FromSamples("tone", 1, Rate, std::move(s));
}

struct Mix {
    double seconds = 0.0;  // until the last audible frame
    double left = 0.0;     // energy per channel
    double right = 0.0;
};

// Renders half a second in blocks, the way a device pulls audio.
Mix Render(AudioBackendOpenAL& device) {
    std::vector<float> out(2 * Rate / 2);
    constexpr int Block = 1024;
    for (int done = 0; done < Rate / 2; done += Block)
        device.Render(out.data() + 2 * done, std::min(Block, Rate / 2 - done));
    Mix m;
    for (std::size_t f = 0; f < out.size() / 2; ++f) {
        const double l = out[2 * f], r = out[2 * f + 1];
        m.left += l * l;
        m.right += r * r;
        if (std::fabs(l) > 1e-3 || std::fabs(r) > 1e-3) m.seconds = double(f + 1) / Rate;
    }
    return m;
}

class AudioBackendOpenALTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = AudioBackendOpenAL::OpenLoopback(Rate, error);
        ASSERT_TRUE(device) << error;
    }
    Mix PlayAndRender(double offset, const VoiceParams& params) {
        const auto voice = device->Play(clip.get(), offset, params);
        EXPECT_TRUE(voice.IsValid());
        EXPECT_TRUE(device->IsPlaying(voice));
        const Mix m = Render(*device);
        EXPECT_FALSE(device->IsPlaying(voice));  // it ran off the end during the render
        return m;
    }
    std::unique_ptr<AudioBackendOpenAL> device;
    std::unique_ptr<AudioClip> clip = Tone();
};

}  // namespace

TEST_F(AudioBackendOpenALTest, PitchShortensAndGainScalesEnergy) {
    const Mix normal = PlayAndRender(0.0, {});
    EXPECT_NEAR(normal.seconds, 0.25, 0.005);
    EXPECT_GT(normal.left, 0.0);
    EXPECT_NEAR(normal.left / normal.right, 1.0, 0.01);  // centred

    const Mix fast = PlayAndRender(0.0, VoiceParams{.pitch = 2.0f});
    EXPECT_NEAR(fast.seconds, 0.125, 0.005);
    EXPECT_NEAR(fast.left / normal.left, 0.5, 0.05);  // same level, half as long

    const Mix quiet = PlayAndRender(0.0, VoiceParams{.gain = 0.5f});
    EXPECT_NEAR(quiet.seconds, 0.25, 0.005);
    EXPECT_NEAR(quiet.left / normal.left, 0.25, 0.02);  // half the amplitude, a quarter the energy

    device->SetMasterGain(0.5f);
    const Mix master = PlayAndRender(0.0, {});
    EXPECT_NEAR(master.left / normal.left, 0.25, 0.02);
}

TEST_F(AudioBackendOpenALTest, StartsAtTheOffsetAndReportsTime) {
    const Mix tail = PlayAndRender(0.2, {});
    EXPECT_NEAR(tail.seconds, 0.05, 0.005);

    const auto voice = device->Play(clip.get(), 0.1, {});
    std::vector<float> out(2 * Rate / 20);
    device->Render(out.data(), Rate / 20);
    EXPECT_NEAR(device->Time(voice), 0.15, 0.005);
    device->Stop(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    EXPECT_EQ(device->Time(voice), 0.0);
    EXPECT_LT(Render(*device).seconds, 0.01);  // nothing left sounding
}

TEST_F(AudioBackendOpenALTest, PositionPansAndLoopKeepsPlaying) {
    const Mix right = PlayAndRender(0.0, VoiceParams{.position = {1.0f, 0.0f, 0.0f}});
    EXPECT_GT(right.right, 4.0 * right.left);

    const auto looped = device->Play(clip.get(), 0.0, VoiceParams{.loop = true});
    const Mix m = Render(*device);
    EXPECT_NEAR(m.seconds, 0.5, 0.005);
    EXPECT_TRUE(device->IsPlaying(looped));
    device->Advance(0.0);
    EXPECT_TRUE(device->IsPlaying(looped));
}

TEST_F(AudioBackendOpenALTest, ManyOverlappingVoicesDegradeGracefully) {
    // Every voice busy: extra plays are refused with one message, not an OpenAL error.
    std::vector<engine::VoiceHandle> voices;
    engine::LogCapture capture;
    for (int i = 0; i < device->VoiceCapacity() + 3; ++i)
        voices.push_back(device->Play(clip.get(), 0.0, VoiceParams{.gain = 0.01f}));
    const std::string err = capture.Text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(voices[static_cast<std::size_t>(device->VoiceCapacity()) - 1].IsValid());
    EXPECT_FALSE(voices.back().IsValid());
    Render(*device);  // all finish
    EXPECT_TRUE(device->Play(clip.get(), 0.0, {}).IsValid());
}
