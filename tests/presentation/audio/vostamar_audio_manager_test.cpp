#include "presentation/audio/vostamar_audio_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

using Shot = VostamarAudioManager::AudioOneShot;

TEST(AudioOneshots, WithoutAManagerTheEventIsLoggedAndDropped) {
  eng::ScopedLogCapture log;
  VostamarAudioManager::Oneshot(Shot::ButtonSelect);
  VostamarAudioManager::WorldSpaceOneShot(Shot::CoinCollect, glm::vec3(1));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("No Audio Manager", eng::LogLevel::Error));
}

TEST(AudioOneshots, ManagerTakesEventsUnlessMutedAndClearsItsInstance) {
  EXPECT_EQ(static_cast<int>(Shot::ButtonSelect), 10);
  EXPECT_EQ(static_cast<int>(Shot::ButtonApply), 11);
  EXPECT_EQ(static_cast<int>(Shot::WardrobeHover), VostamarAudioManager::kAudioOneShotCount - 1);
  eng::EngineHarness h;
  auto* m = h.scene().CreateGameObject("Audio")->AddComponent<VostamarAudioManager>();
  auto* dup = h.scene().CreateGameObject("Audio 2");
  dup->AddComponent<VostamarAudioManager>();
  EXPECT_FALSE(dup->alive());
  VostamarAudioManager::Oneshot(Shot::NightSurvived);
  EXPECT_EQ(m->lastOneshot, Shot::NightSurvived);
  m->muted = true;
  VostamarAudioManager::Oneshot(Shot::BuildingRepair);
  EXPECT_EQ(m->oneshotsPlayed, 1);
  eng::Destroy(&m->gameObject());
  EXPECT_EQ(VostamarAudioManager::Instance(), nullptr);
}

}  // namespace
}  // namespace vostamar
