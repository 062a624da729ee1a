// Sound assets on the real frame loop, heard through the recording null backend: the played
// window, one source per Play, removal when the window is over, mute, and the derived values
// the loader computes.
#include <filesystem>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/audio/AudioAsset.h"
#include "game/audio/AudioAssetManager.h"
#include "tests/game/LoopFixture.h"

using namespace engine;
using looptest::LoopTest;

namespace {

// Gathers the sounding objects by name, walking the loaded objects afresh on every call. The tests
// only count the result and never keep its pointers over a frame, because a source may be removed
// in that frame.
std::vector<GameObject*> OneShotSources() {
    std::vector<GameObject*> out;
    Runtime::ForEachLoadedObject([&](GameObject* go) {
        if (go->name() == Tintwell::AudioAsset::SourceName) out.push_back(go);
    });
    return out;
}

// Owns the clip that most assets here borrow through a raw pointer. The fixture outlives the test
// body, so the clip is still there when the assets declared in a test go away.
class AudioAssetTest : public LoopTest {
protected:
    // A two-second mono clip at 1 kHz.
    std::unique_ptr<AudioClip> clip =
        AudioClip::FromSamples("two_seconds", 1, 1000, std::vector<std::int16_t>(2000, 1000));
};

}  // namespace

TEST_F(AudioAssetTest, ValidationDerivesDurationsAndSpacesTheDistances) {
    // 1125 samples at 1 kHz last 1.125 s, which a float holds exactly. That makes it a true tie
    // between 1.12 and 1.13, so the expected value really tells the rounding modes apart.
    auto odd = AudioClip::FromSamples("odd", 1, 1000, std::vector<std::int16_t>(1125, 1000));
    struct Case {
        AudioClip* clip;
        Vector2 window;
        float minD, maxD;
        float original, used, wantMin, wantMax;
    };
    // The used duration is the window's share of the clip: (0.75 - 0.25) * 2 s = 1 s, and without
    // a clip both durations are 0. The distances must end at least 5 apart: 3 and 6 become 6 - 5 =
    // 1 and 6, while for 3 and 4 the minimum would fall to -1, so it stops at 0 and the maximum
    // goes up to 5.
    const Case cases[] = {
        {clip.get(), {0.25f, 0.75f}, 0, 500, 2.0f, 1.0f, 0, 500},
        {odd.get(), {0, 1}, 0, 500, 1.12f, 1.12f, 0, 500},  // 1.125 s: half to even
        {nullptr, {0, 1}, 3, 6, 0, 0, 1, 6},                // too close: min pulled down
        {nullptr, {0, 1}, 3, 4, 0, 0, 0, 5},                // no room: max raised to 5
        {nullptr, {0, 1}, 1, 10, 0, 0, 1, 10},              // far enough apart
    };
    for (const Case& c : cases) {
        Tintwell::AudioAsset a;
        a.clip = c.clip;
        a.normalizedTime = c.window;
        a.minimumDistance = c.minD;
        a.maximumDistance = c.maxD;
        a.OnValidate();
        // Traces the case's inputs, since OnValidate has already overwritten the asset's own
        // distances.
        SCOPED_TRACE(testing::Message() << "min " << c.minD << " max " << c.maxD);
        EXPECT_FLOAT_EQ(a.originalClipDuration, c.original);
        EXPECT_FLOAT_EQ(a.usedClipDuration, c.used);
        EXPECT_FLOAT_EQ(a.minimumDistance, c.wantMin);
        EXPECT_FLOAT_EQ(a.maximumDistance, c.wantMax);
    }
}

TEST_F(AudioAssetTest, PlaysTheWindowThenRemovesItsSource) {
    Tintwell::AudioAsset a;
    a.clip = clip.get();
    a.normalizedTime = {0.25f, 0.75f};
    a.fixedVolume = 0.5f;
    a.fixedPitch = 1.0f;
    a.OnValidate();

    a.Play();
    ASSERT_EQ(OneShotSources().size(), 1u);
    ASSERT_EQ(audio->Plays().size(), 1u);
    EXPECT_DOUBLE_EQ(audio->Plays()[0].startOffset, 0.5);  // a quarter into the 2 s clip
    EXPECT_FLOAT_EQ(audio->Plays()[0].first.gain, 0.5f);
    EXPECT_FALSE(audio->Plays()[0].first.loop);

    Frames(3, 0.25f);  // 0.75 s of the 1 s window
    EXPECT_EQ(audio->Plays()[0].end, AudioBackendNull::End::Playing);
    EXPECT_EQ(OneShotSources().size(), 1u);
    // The fourth quarter second completes the window. Steps of 0.25 add up to 1 without rounding
    // error, so the end falls on exactly this frame.
    Frame(0.25f);
    EXPECT_EQ(audio->Plays()[0].end, AudioBackendNull::End::Stopped);
    EXPECT_TRUE(OneShotSources().empty());
}

TEST_F(AudioAssetTest, EveryPlayHasItsOwnSourceAndMuteCreatesNone) {
    Tintwell::AudioAsset shortOne;
    shortOne.clip = clip.get();
    shortOne.normalizedTime = {0.0f, 0.25f};
    shortOne.OnValidate();
    Tintwell::AudioAsset longOne;
    longOne.clip = clip.get();
    longOne.OnValidate();

    shortOne.Play();
    longOne.Play();
    EXPECT_EQ(OneShotSources().size(), 2u);
    EXPECT_EQ(audio->ActiveVoices(), 2);
    // The short window is a quarter of 2 s, so this single frame of 0.5 s covers it.
    Frame(0.5f);  // the short one is over, the long one plays on
    EXPECT_EQ(OneShotSources().size(), 1u);
    EXPECT_EQ(audio->ActiveVoices(), 1);

    Tintwell::AudioAssetManager::SetIsMuted(true);
    longOne.Play();
    // The one source left is the long sound started before muting; the backend's total of two
    // plays shows that the muted call never reached it.
    EXPECT_EQ(OneShotSources().size(), 1u);
    EXPECT_EQ(audio->Plays().size(), 2u);
}

TEST_F(AudioAssetTest, EmptyWindowStopsInsidePlayAndUnloadingTheSceneEndsTheSound) {
    Tintwell::AudioAsset empty;
    empty.clip = clip.get();
    empty.normalizedTime = {0.5f, 0.5f};
    empty.OnValidate();
    empty.Play();
    ASSERT_EQ(audio->Plays().size(), 1u);
    // Checked before any frame runs: with a window of zero length the voice is started and stopped
    // within the call. The object is only expected to be gone after the next frame.
    EXPECT_EQ(audio->Plays()[0].end, AudioBackendNull::End::Stopped);
    Frame();
    EXPECT_TRUE(OneShotSources().empty());

    Tintwell::AudioAsset whole;
    whole.clip = clip.get();
    whole.OnValidate();
    whole.Play();
    Runtime::UnloadScene(Runtime::ActiveScene());
    Runtime::AddScene(std::make_unique<Scene>("scenes/Next.json"));
    // Three seconds outlast the 2 s clip, so a routine that had survived the unload would have
    // come due by now.
    Frames(30, 0.1f);  // the routine went with its source; nothing is left to stop
    EXPECT_EQ(audio->Plays()[1].end, AudioBackendNull::End::Stopped);
    EXPECT_TRUE(OneShotSources().empty());
}

// A level's sounds are not decoded while it loads; the first play decodes the clip, derives the
// durations from it and is heard.
TEST_F(AudioAssetTest, LoadedAssetsDeriveTheirDurationsFromTheClipAtTheFirstPlay) {
    // copy_file does not create missing folders, so the target folder has to exist first.
    std::filesystem::create_directories(root / "sounds");
    std::filesystem::copy_file(
        std::filesystem::path(TW_SOURCE_DIR) / "content/sounds/bird_chirp.ogg",
        root / "sounds/bird_chirp.ogg");
    Write("sounds/chirp.json",
          R"({"type": "AudioAsset", "clip": "sounds/bird_chirp.ogg", "normalizedTime": [0, 0.5],
              "minimumDistance": 2, "maximumDistance": 4})");
    auto* a = AssetDatabase::Load<Tintwell::AudioAsset>("sounds/chirp.json");
    EXPECT_FALSE(a->clip->decoded());
    // The file asks for 2 and 4, which are too close, so the maximum is raised to 5. The spacing
    // is therefore applied at load, without waiting for the clip to be decoded.
    EXPECT_EQ(a->maximumDistance, 5.0f);
    a->Play();
    ASSERT_TRUE(a->clip->decoded());
    const float length = a->clip->length();
    // Rules out an empty clip, for which the two comparisons below would hold with zeros.
    EXPECT_GT(length, 0.1f);
    // Durations are rounded to hundredths, so they may be off by up to 0.005 s.
    EXPECT_NEAR(a->originalClipDuration, length, 0.005f);
    EXPECT_NEAR(a->usedClipDuration, length * 0.5f, 0.01f);
    ASSERT_EQ(audio->Plays().size(), 1u);
    EXPECT_EQ(audio->Plays()[0].clipName, "bird_chirp");

    Write("sounds/bad.json", R"({"type": "AudioAsset", "clip": 3})");
    try {
        AssetDatabase::Load("sounds/bad.json");
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below sees only the loader's error.
        FAIL() << "a broken sound asset loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("sounds/bad.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("clip"), std::string::npos) << e.what();
    }
}

TEST_F(AudioAssetTest, CurvedVolumeAndPitchFollowTheirCurvesAcrossTheWindow) {
    Tintwell::AudioAsset a;
    a.clip = clip.get();
    a.normalizedTime = {0.0f, 0.5f};  // a 1 s window
    a.useCurvedVolume = true;
    // Volume falls while pitch rises, so mixing up the two curves would show. Both run over 0..1
    // of the window, not over seconds of the clip.
    a.volumeCurve = AnimationCurve::Linear(0, 1, 1, 0);
    a.useCurvedPitch = true;
    a.pitchCurve = AnimationCurve::Linear(0, 0.5f, 1, 1.5f);
    a.OnValidate();
    a.Play();
    ASSERT_EQ(audio->Plays().size(), 1u);
    EXPECT_FLOAT_EQ(audio->Plays()[0].first.gain, 1.0f);  // the curves' values at 0
    EXPECT_FLOAT_EQ(audio->Plays()[0].first.pitch, 0.5f);
    Frames(4, 0.25f);
    const auto& changes = audio->Plays()[0].changes;
    // Stops the test here if there are too few entries, as the loop below indexes the first four.
    ASSERT_GE(changes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Entry 0 still holds the curves' start, and each later one is a quarter of the window
        // further on: entry 3 is at 0.75, with gain 0.25 and pitch 1.25.
        const float t = 0.25f * static_cast<float>(i);
        EXPECT_NEAR(changes[i].gain, 1.0f - t, 1e-4f);
        EXPECT_NEAR(changes[i].pitch, 0.5f + t, 1e-4f);
    }
    EXPECT_EQ(audio->Plays()[0].end, AudioBackendNull::End::Stopped);
    EXPECT_TRUE(OneShotSources().empty());
}
