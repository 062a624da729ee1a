// The process-wide output: falling back to silence when no device opens, and the master volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"

using engine::Audio;
using engine::AudioBackendNull;

class AudioTest : public testing::Test {
protected:
    void SetUp() override { engine::Statics::ResetAll(); }
    void TearDown() override { engine::Statics::ResetAll(); }
};

TEST_F(AudioTest, NoDeviceSaysSoOnceAndRunsSilently) {
    EXPECT_STREQ(Audio::Backend().Name(), "null");  // before any Open
    engine::LogCapture capture;
    EXPECT_FALSE(Audio::Open("no such audio device"));
    EXPECT_FALSE(Audio::Open("no such audio device"));
    const std::string err = capture.Text();
    EXPECT_NE(err.find("cannot open audio device 'no such audio device'"), std::string::npos)
        << err;
    EXPECT_NE(err.find("runs without sound"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_STREQ(Audio::Backend().Name(), "null");
    // The silent output still keeps time for the game.
    const auto clip = engine::AudioClip::FromSamples("c", 1, 1000, std::vector<std::int16_t>(500));
    const auto voice = Audio::Backend().Play(clip.get(), 0.0, {});
    Audio::Advance(0.25);
    EXPECT_TRUE(Audio::Backend().IsPlaying(voice));
    Audio::Advance(0.5);
    EXPECT_FALSE(Audio::Backend().IsPlaying(voice));
}

// Start-up looks for the device on a thread of its own and installs the result on the main
// thread: the same single report when there is none, and a given device is the one in use.
TEST_F(AudioTest, ADeviceOpenedOnAnotherThreadIsInstalledOrReportedOnce) {
    std::unique_ptr<engine::AudioBackend> device;
    std::string error;
    std::thread([&] { device = Audio::OpenDevice("no such audio device", error); }).join();
    EXPECT_FALSE(device);
    engine::LogCapture capture;
    EXPECT_FALSE(Audio::UseDevice(std::move(device), error));
    EXPECT_FALSE(Audio::Open("no such audio device"));
    const std::string err = capture.Text();
    EXPECT_NE(err.find("cannot open audio device 'no such audio device'; the game runs without"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    auto given = std::make_unique<AudioBackendNull>();
    const engine::AudioBackend* raw = given.get();
    Audio::SetMasterVolume(0.5f);
    EXPECT_TRUE(Audio::UseDevice(std::move(given), ""));
    EXPECT_EQ(&Audio::Backend(), raw);
    EXPECT_EQ(static_cast<AudioBackendNull&>(Audio::Backend()).MasterGain(), 0.5f);
}

TEST_F(AudioTest, MasterVolumeIsClampedAndFollowsTheBackend) {
    EXPECT_EQ(Audio::MasterVolume(), 1.0f);
    Audio::SetMasterVolume(0.25f);
    auto first = std::make_unique<AudioBackendNull>();
    AudioBackendNull* backend = first.get();
    Audio::SetBackend(std::move(first));
    EXPECT_EQ(backend->MasterGain(), 0.25f);  // carried over to a new output

    const struct {
        float set, expected;
    } cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.6f, 0.6f}, {NAN, 0.6f}};
    for (const auto& c : cases) {
        Audio::SetMasterVolume(c.set);
        EXPECT_EQ(Audio::MasterVolume(), c.expected) << c.set;
        EXPECT_EQ(backend->MasterGain(), c.expected) << c.set;
    }
    const unsigned epoch = Audio::BackendEpoch();
    engine::Statics::ResetAll();
    EXPECT_EQ(Audio::MasterVolume(), 1.0f);
    EXPECT_NE(Audio::BackendEpoch(), epoch);
}
