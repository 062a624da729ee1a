// AudioSource and AudioListener on real scene objects driven by the real frame loop, heard
// through a recording null backend: the way the game's one-shot sounds use them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"

using namespace engine;

// Every test gets reset statics, a null backend that keeps a record of plays, and one empty scene
// for its objects. The clip is a member of the fixture, so it is still alive when TearDown resets
// the engine, although sources are handed only its raw pointer.
class AudioSourceTest : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because it also clears the audio output; run later, it would undo
        // the backend installed below.
        Statics::ResetAll();
        RegisterAudioTypes();
        auto recorder = std::make_unique<AudioBackendNull>(true);
        // Taken before the move, since SetBackend receives the ownership and the tests still need
        // to read the records.
        backend = recorder.get();
        Audio::SetBackend(std::move(recorder));
        Runtime::AddScene(std::make_unique<Scene>("test"));
    }
    void TearDown() override { Statics::ResetAll(); }

    // A new object with a source set up as a one-shot: no play-on-awake, no loop.
    AudioSource* OneShot(const char* name = "One Shot Source") {
        GameObject* go = GameObject::Create(name);
        // AddComponent runs Awake and OnEnable before it returns, so the fields below are set on a
        // source that is already enabled.
        auto* source = go->AddComponent<AudioSource>();
        source->clip = clip.get();
        source->playOnAwake = false;
        source->loop = false;
        return source;
    }
    void Frame(float dt = 0.1f) { Engine::RunFrame(dt); }

    // 2000 mono samples at 1000 per second last 2 seconds; they are all zero, as only timing and
    // gain are checked.
    std::unique_ptr<AudioClip> clip =
        AudioClip::FromSamples("two_seconds", 1, 1000, std::vector<std::int16_t>(2000));
    // Not owned: the pointer is good only until the backend is replaced or the statics are reset.
    AudioBackendNull* backend = nullptr;
};

// Plays 0.4 s of the clip from 0.5 s while the volume falls from 1 to 0 in steps of 0.25, then
// stops by hand.
TEST_F(AudioSourceTest, OneShotPlaysItsWindowWithChangingVolume) {
    AudioSource* source = OneShot();
    // A time set while stopped becomes the start offset of the next Play.
    source->SetTime(0.5f);
    source->volume = 1.0f;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    for (int i = 1; i <= 4; ++i) {
        source->volume = 1.0f - 0.25f * static_cast<float>(i);  // a falling curve, once a frame
        Frame();
    }
    EXPECT_NEAR(source->time(), 0.9f, 1e-4f);
    source->Stop();
    // The record belongs to the backend, so it can still be read once the source is gone.
    DestroyImmediate(source->gameObject());

    ASSERT_EQ(backend->Plays().size(), 1u);
    const auto& rec = backend->Plays()[0];
    EXPECT_EQ(rec.clip, clip.get());
    EXPECT_DOUBLE_EQ(rec.startOffset, 0.5);
    // The gain at Play plus one change for each of the four frames. The volume set before the
    // first frame, 0.75, is stamped 0.1, the time at that frame's end.
    ASSERT_EQ(rec.changes.size(), 5u);
    for (std::size_t i = 0; i < rec.changes.size(); ++i) {
        EXPECT_NEAR(rec.changes[i].gain, 1.0f - 0.25f * static_cast<float>(i), 1e-6f);
        EXPECT_NEAR(rec.changes[i].time, 0.1 * static_cast<double>(i), 1e-6);
    }
    EXPECT_EQ(rec.end, AudioBackendNull::End::Stopped);
    EXPECT_EQ(backend->ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, DisableDestroyAndTheClipEndingAllStopTheVoice) {
    AudioSource* disabled = OneShot("disabled");
    AudioSource* destroyed = OneShot("destroyed");
    AudioSource* finished = OneShot("finished");
    // Leaves 0.15 s of the 2 s clip, so it is still playing after one 0.1 s frame and runs out
    // during the second.
    finished->SetTime(1.85f);
    for (AudioSource* s : {disabled, destroyed, finished}) s->Play();
    EXPECT_EQ(backend->ActiveVoices(), 3);

    // Deactivating the object stops the voice within the call; no frame is needed.
    disabled->gameObject()->SetActive(false);
    EXPECT_FALSE(disabled->isPlaying());
    Destroy(destroyed->gameObject());  // deferred to the end of the frame
    EXPECT_TRUE(destroyed->isPlaying());
    Frame();
    Frame();
    // Plays() is in the order of the Play calls: 0 is disabled, 1 destroyed, 2 finished. The
    // record is checked rather than the source, whose object was destroyed at the end of the first
    // frame.
    EXPECT_EQ(backend->Plays()[1].end, AudioBackendNull::End::Stopped);
    EXPECT_FALSE(finished->isPlaying());  // ran off the end of the clip
    EXPECT_EQ(backend->Plays()[2].end, AudioBackendNull::End::Finished);
    EXPECT_EQ(finished->time(), 0.0f);  // and rewound
    EXPECT_EQ(backend->ActiveVoices(), 0);

    // Re-enabling with play-on-awake starts it again from the beginning.
    disabled->playOnAwake = true;
    disabled->gameObject()->SetActive(true);
    EXPECT_TRUE(disabled->isPlaying());
    EXPECT_DOUBLE_EQ(backend->Plays().back().startOffset, 0.0);
}

TEST_F(AudioSourceTest, NothingToPlayAndOverlappingSources) {
    AudioSource* none = OneShot("no clip");
    none->clip = nullptr;
    // Play without a clip does nothing: no voice starts and no record is added.
    none->Play();
    EXPECT_FALSE(none->isPlaying());
    EXPECT_TRUE(backend->Plays().empty());

    AudioSource* a = OneShot();
    AudioSource* b = OneShot();
    a->Play();
    b->Play();
    EXPECT_EQ(backend->ActiveVoices(), 2);
    // Both sources share one clip, but each has its own voice, so stopping one leaves the other
    // playing.
    a->Stop();
    Frame();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
}

TEST_F(AudioSourceTest, ThreeDSettingsPlaceAndAttenuateTheVoice) {
    GameObject* ears = GameObject::Create("Listener");
    ears->AddComponent<AudioListener>();
    // Half a turn about y flips the listener's x axis, so a source at world x = 6 is heard at x =
    // -6.
    ears->transform()->SetRotation(Quaternion::Euler({0.0f, 180.0f, 0.0f}));  // facing -z

    AudioSource* source = OneShot();
    source->spatialBlend = 1.0f;
    source->rolloffMode = AudioRolloffMode::Linear;
    source->minDistance = 1.0f;
    source->maxDistance = 11.0f;
    source->dopplerLevel = 0.5f;
    source->volume = 0.8f;
    source->transform()->SetPosition({6.0f, 0.0f, 0.0f});
    source->Play();
    // Play fills in the parameters at once, before any frame. The pointer shows the live voice, so
    // the checks after later frames read it again without a new lookup.
    const VoiceParams* p = backend->LiveParams(0);
    ASSERT_NE(p, nullptr);
    // The fall-off gives (11 - 6) / (11 - 1) = 0.5, times the volume 0.8.
    EXPECT_NEAR(p->gain, 0.4f, 1e-5f);         // half way through the linear fall-off
    EXPECT_NEAR(p->position.x, -6.0f, 1e-4f);  // turned around: the source is on the left
    // A voice that has just started has no earlier position to measure a speed from.
    EXPECT_EQ(p->velocity, AudioVec3{});

    source->transform()->SetPosition({7.0f, 0.0f, 0.0f});  // 10 m/s away to the listener's left
    Frame(0.1f);
    // At distance 7 the fall-off is (11 - 7) / 10 = 0.4.
    EXPECT_NEAR(p->gain, 0.8f * 0.4f, 1e-5f);
    // 1 m in 0.1 s is 10 m/s, negative in the turned listener's space, times 0.5.
    EXPECT_NEAR(p->velocity.x, -5.0f, 1e-3f);  // scaled by the Doppler level

    source->spatialBlend = 0.0f;  // flat again: centred and unattenuated
    Frame();
    EXPECT_EQ(p->position, AudioVec3{});
    EXPECT_NEAR(p->gain, 0.8f, 1e-6f);
}

TEST_F(AudioSourceTest, ListenerVolumeIsTheMasterVolume) {
    AudioListener::volume = 0.25f;
    EXPECT_EQ(Audio::MasterVolume(), 0.25f);
    EXPECT_EQ(backend->MasterGain(), 0.25f);
    // Out of range, so it is clamped to 1. Writes reach the backend at once, without a frame.
    AudioListener::volume = 3.0f;
    EXPECT_EQ(static_cast<float>(AudioListener::volume), 1.0f);
}

TEST_F(AudioSourceTest, ClipsLoadThroughTheAssetDatabase) {
    AssetDatabase::SetRoot(std::string(TW_SOURCE_DIR) + "/content");
    auto* chirp = AssetDatabase::Load<AudioClip>("sounds/bird_chirp.ogg");
    EXPECT_EQ(chirp->name(), "bird_chirp");
    EXPECT_GT(chirp->length(), 0.1f);
    EXPECT_EQ(AssetDatabase::Load<AudioClip>("sounds/bird_chirp.ogg"), chirp);

    engine::LogCapture capture;
    auto* missing = AssetDatabase::Load<AudioClip>("sounds/missing.wav");
    EXPECT_TRUE(missing->IsSilent());  // read, and found missing, at the first use
    const std::string err = capture.Text();
    EXPECT_NE(err.find("sounds/missing.wav: cannot open file"), std::string::npos) << err;
}

// The start plays on the silent stand-in until the device opens (after the first frame): a
// sound started then goes on on the device from where it had got to, one that already ended
// there stays ended, and a source stopped later stops its voice on the device.
TEST_F(AudioSourceTest, VoicesOfTheSilentStartGoOnOnTheDeviceThatOpens) {
    Audio::Close();  // back to the stand-in the process starts with
    AudioSource* going = OneShot("going");
    AudioSource* ended = OneShot("ended");
    ended->SetTime(1.85f);
    going->Play();
    ended->Play();
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_FALSE(ended->isPlaying());

    auto device = std::make_unique<AudioBackendNull>(true);
    AudioBackendNull* heard = device.get();
    EXPECT_TRUE(Audio::UseDevice(std::move(device), ""));
    ASSERT_EQ(heard->Plays().size(), 1u);
    EXPECT_NEAR(heard->Plays()[0].startOffset, 0.3, 1e-6);
    EXPECT_TRUE(going->isPlaying());
    EXPECT_FALSE(ended->isPlaying());
    Frame();
    EXPECT_NEAR(going->time(), 0.4f, 1e-4f);
    going->Stop();
    EXPECT_EQ(heard->Plays()[0].end, AudioBackendNull::End::Stopped);
}
