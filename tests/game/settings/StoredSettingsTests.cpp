// The player's settings after a restart, on the shipped boot scene and first level with a real
// SQLite store: the stored volume and vibration switch, or on a fresh install full volume and
// vibration on, hold from the boot frame and the first sound, although the settings panel (the
// only place the controls live) is never opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendNull.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "game/GameTypes.h"
#include "game/flow/HapticManager.h"
#include "game/flow/SceneController.h"
#include "game/settings/HapticToggler.h"
#include "game/settings/VolumeSliderPresenter.h"
#include "tests/support/ContentRoot.h"
#include "tests/support/ShippedGame.h"

namespace {

// What the last session left in the store (nothing on a fresh install) and what the next start
// must apply from its boot frame on.
struct Stored {
    const char* what;
    bool written;
    float volume;
    int haptics;
};

class StoredSettings : public ::testing::TestWithParam<Stored> {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        data = std::filesystem::temp_directory_path() /
               ("tw_settings_" + std::to_string(::getpid()) + "_" + GetParam().what);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
    }
    void TearDown() override {
        engine::Prefs::Close();
        engine::Statics::ResetAll();
        std::filesystem::remove_all(data);
    }
    std::filesystem::path data;
};

TEST_P(StoredSettings, HoldFromTheBootFrameAndTheFirstSoundWithThePanelNeverOpened) {
    const Stored& c = GetParam();
    if (c.written) {
        ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
        engine::Prefs::SetFloat(Tintwell::UI::VolumeSliderPresenter::VolumeSliderKey, c.volume);
        engine::Prefs::SetInt(Tintwell::UI::HapticToggler::HapticSetting, c.haptics);
        engine::Prefs::Close();
    }

    // A new process: fresh statics, the store reopened, the boot scene then the first level.
    testsupport::OpenShippedGame();
    if (HasFatalFailure()) return;
    auto recorder = std::make_unique<engine::AudioBackendNull>(true);
    engine::AudioBackendNull* audio = recorder.get();
    engine::Audio::SetBackend(std::move(recorder));
    ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
    // The solution of the level the boot scene opens (the first playable one): a drag of it
    // meets a bird, which chirps.
    const std::vector<int> playable = testsupport::PlayableBuildIndices();
    ASSERT_FALSE(playable.empty());
    const std::string first =
        std::filesystem::path(engine::SceneManager::GetScenePathByBuildIndex(playable.front()))
            .stem()
            .string();
    std::string error;
    ASSERT_TRUE(engine::InputScript::Load(
        (testsupport::ShippedContent() / "solutions" / (first + ".json")).string(), &error))
        << error;
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    engine::Engine::RunFrame(1.0f / 60);
    const bool hapticsOn = c.haptics == 1;
    EXPECT_EQ(engine::Audio::MasterVolume(), c.volume) << "at the boot frame";
    EXPECT_EQ(Tintwell::Managers::HapticManager::HapticsEnabled, hapticsOn) << "at the boot frame";
    for (int f = 0; f < 600 && audio->Plays().empty(); ++f) engine::Engine::RunFrame(1.0f / 60);

    ASSERT_FALSE(audio->Plays().empty()) << "no sound played";
    EXPECT_EQ(audio->MasterGain(), c.volume);
    EXPECT_EQ(engine::Audio::MasterVolume(), c.volume);
    EXPECT_EQ(Tintwell::Managers::HapticManager::HapticsEnabled, hapticsOn);
    // The controls were never created: the panel stayed closed.
    EXPECT_TRUE(engine::FindAll<Tintwell::UI::VolumeSliderPresenter>(false).empty());
    EXPECT_TRUE(engine::FindAll<Tintwell::UI::HapticToggler>(false).empty());
    EXPECT_FALSE(engine::FindAll<Tintwell::UI::VolumeSliderPresenter>(true).empty())
        << "the level has a settings panel";
}

INSTANTIATE_TEST_SUITE_P(Sessions, StoredSettings,
                         ::testing::Values(
                             // The player turned the volume down to 0 and vibration off.
                             Stored{"silenced", true, 0.0f, 0},
                             // Nothing stored yet: full volume and vibration on.
                             Stored{"fresh", false, 1.0f, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
