// The player's settings after a restart, on the shipped boot scene and first level with a real
// SQLite store: the stored volume and vibration switch hold from the first sound and tap,
// although the settings panel (the only place the controls live) is never opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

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

namespace {

class StoredSettings : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        Tintwell::RegisterContentTypes();
        data =
            std::filesystem::temp_directory_path() / ("tw_settings_" + std::to_string(::getpid()));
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

TEST_F(StoredSettings, AStoredVolumeOfZeroSilencesTheFirstSoundAfterARestart) {
    // The last session: the player turned the volume down to 0 and vibration off.
    ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
    engine::Prefs::SetFloat(Tintwell::UI::VolumeSliderPresenter::VolumeSliderKey, 0);
    engine::Prefs::SetInt(Tintwell::UI::HapticToggler::HapticSetting, 0);
    engine::Prefs::Close();

    // A new process: fresh statics, the store reopened, the boot scene then the first level.
    engine::Statics::ResetAll();
    Tintwell::RegisterContentTypes();
    auto recorder = std::make_unique<engine::AudioBackendNull>(true);
    engine::AudioBackendNull* audio = recorder.get();
    engine::Audio::SetBackend(std::move(recorder));
    ASSERT_EQ(engine::Audio::MasterVolume(), 1.0f);
    ASSERT_TRUE(Tintwell::Managers::HapticManager::HapticsEnabled);
    ASSERT_TRUE(engine::Prefs::OpenFile(data.string()));
    const std::string content = testsupport::ShippedContent().string();
    std::string error;
    ASSERT_TRUE(testsupport::OpenContent(content, &error)) << error;
    engine::Screen::SetSize(540, 960);
    // The solution of the level the boot scene opens (the first playable one): a drag of it
    // meets a bird, which chirps.
    std::string first;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings() && first.empty(); ++i) {
        const std::string path = engine::SceneManager::GetScenePathByBuildIndex(i);
        if (Tintwell::Managers::SceneController::IsPlayableScenePath(path))
            first = std::filesystem::path(path).stem().string();
    }
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(engine::InputScript::Load(content + "/solutions/" + first + ".json", &error))
        << error;
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    for (int f = 0; f < 600 && audio->Plays().empty(); ++f) engine::Engine::RunFrame(1.0f / 60);

    ASSERT_FALSE(audio->Plays().empty()) << "no sound played";
    EXPECT_EQ(audio->MasterGain(), 0.0f);
    EXPECT_EQ(engine::Audio::MasterVolume(), 0.0f);
    EXPECT_FALSE(Tintwell::Managers::HapticManager::HapticsEnabled);
    // The controls were never created: the panel stayed closed.
    EXPECT_TRUE(engine::FindAll<Tintwell::UI::VolumeSliderPresenter>(false).empty());
    EXPECT_TRUE(engine::FindAll<Tintwell::UI::HapticToggler>(false).empty());
    EXPECT_FALSE(engine::FindAll<Tintwell::UI::VolumeSliderPresenter>(true).empty())
        << "the level has a settings panel";
}

}  // namespace
