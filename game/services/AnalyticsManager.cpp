/*
 * Forwards GameManager's level events to the engine's analytics, reading
 * SceneController::UILevelIndex at the moment each report is sent. A flag keeps the handlers from
 * being subscribed twice. The flag and the subscriptions are cleared by separate resets that
 * belong together: with the flag left set the next run would report nothing, and with old
 * subscriptions left in place it would report twice.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/Statics.h"
#include "engine/services/Analytics.h"
#include "game/flow/GameManager.h"
#include "game/flow/SceneController.h"

namespace Tintwell::Managers {

namespace {
struct State {
    bool subscribed = false;
};
State& S() {
    return engine::Statics::StateOf<State>(&AnalyticsManager::Reset);
}
}  // namespace

void AnalyticsManager::InitiateThisClass() {
    SubscribeNecessaryMethods();
    // Outside the subscription guard, so a repeated call sets it again.
    engine::AdvertiserTracking::SetEnabled(true);
}

void AnalyticsManager::SubscribeNecessaryMethods() {
    if (S().subscribed) return;
    S().subscribed = true;
    GameManager::onLevelStart.Add(&AnalyticsManager::Started);
    GameManager::onLevelSuccess.Add(&AnalyticsManager::Completed);
    GameManager::onLevelFail.Add(&AnalyticsManager::Failed);
}

void AnalyticsManager::Started() {
    engine::Analytics::LevelStarted(SceneController::UILevelIndex());
}

void AnalyticsManager::Completed() {
    engine::Analytics::LevelCompleted(SceneController::UILevelIndex());
}

void AnalyticsManager::Failed() {
    engine::Analytics::LevelFailed(SceneController::UILevelIndex());
}

void AnalyticsManager::CustomEvent(std::string_view eventName) {
    engine::Analytics::CustomEvent(eventName, SceneController::UILevelIndex());
}

void AnalyticsManager::Reset() {
    S().subscribed = false;  // GameManager's own reset drops the subscriptions themselves
}

}  // namespace Tintwell::Managers
