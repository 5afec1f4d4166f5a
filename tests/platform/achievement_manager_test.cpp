#include "platform/achievement_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/perk_system/perk_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/preferences.h"
#include "platform/game_services/game_services_locator.h"
#include "platform/map_achievements.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "platform/mobile_services/rate_us.h"

namespace vostamar {
namespace {

using A = Achievements;

struct PhoneWorld {
  PhoneWorld() {
    // A store of its own: the review prompt reads whether the player was already asked.
    eng::Preferences::Open(
        (std::filesystem::temp_directory_path() / "achievement_test_missing_prefs.json").string());
    auto* go = h.scene().CreateGameObject("Services");
    phone = go->AddComponent<AndroidSocialServices>();
    rate = go->AddComponent<RateUs>();
  }
  ~PhoneWorld() { eng::Preferences::Close(); }
  eng::EngineHarness h;
  AndroidSocialServices* phone = nullptr;
  RateUs* rate = nullptr;
};

TEST(Achievements, LevelBeaten) {
  PhoneWorld w;
  AchievementManager::LevelBeaten("Derorad(Adiruriv)");
  EXPECT_EQ(w.phone->unlockedAchievements,
            (std::vector<A>{A::START_TUTORIAL, A::COMPLETE_TUTORIAL}));
  EXPECT_EQ(w.rate->requestsStarted, 0);
  w.phone->unlockedAchievements.clear();
  AchievementManager::LevelBeaten("Frostsee");
  AchievementManager::LevelBeaten("Frostsee Boss Rush");  // a challenge: review only
  EXPECT_EQ(w.phone->unlockedAchievements, std::vector<A>{A::FROSTSEE_BEATEN});
  EXPECT_EQ(w.rate->requestsStarted, 2);
  AchievementManager::LevelAllQuestsComplete("Totend");
  AchievementManager::LevelAllQuestsComplete("Derorad(Adiruriv)");
  EXPECT_EQ(w.phone->unlockedAchievements.back(), A::TOTEND_QUESTSCOMPLETE);
  EXPECT_EQ(w.phone->unlockedAchievements.size(), 2u);
}

TEST(Achievements, CrownThresholdsAndStages) {
  PhoneWorld w;
  struct Case {
    int crowns;
    size_t unlocked;
  } cases[] = {{4, 0}, {5, 1}, {37, 4}, {50, 6}, {120, 6}};
  for (const Case& c : cases) {
    w.phone->unlockedAchievements.clear();
    AchievementManager::GiveCrownsAchievement(c.crowns);
    EXPECT_EQ(w.phone->unlockedAchievements.size(), c.unlocked) << c.crowns;
  }
  w.phone->unlockedAchievements.clear();
  for (int stage : {0, 1, 7, 8, -2})
    AchievementManager::UnlockEternalTrialsAchievementForBeating(stage);
  EXPECT_EQ(w.phone->unlockedAchievements, (std::vector<A>{A::ET_STAGE_1, A::ET_STAGE_7}));
  EXPECT_EQ(AchievementName(A::ET_STAGE_7), "ET_STAGE_7");
  EXPECT_EQ(AchievementName(A::CROWNS_50), "CROWNS_50");
}

TEST(Achievements, WithoutServicesNothingHappens) {
  EXPECT_EQ(AndroidSocialServices::instance, nullptr);
  AchievementManager::LevelBeaten("Nordfels");
  EXPECT_FALSE(MobileSocialServices::ShowLeaderboard("Nordfels"));
  EXPECT_EQ(MobileSocialServices::GetLastFriedRank(), 0);
  EXPECT_EQ(MobileSocialServices::GetLastDownloadedLeaderboardEntires(), nullptr);
}

TEST(Achievements, MapAchievementsWaitTwoFramesAndNeedEveryItemUnlocked) {
  PhoneWorld w;
  auto* pm = w.h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  auto free = std::make_shared<EquippablePerk>(), locked = std::make_shared<EquippablePerk>();
  free->unlockRequirement = locked->unlockRequirement =
      Equippable::UnlockRequirement::CampaignProgress;
  locked->requiredBeatenLevel = Equippable::LevelName::Totend;
  pm->allEquippables = {free, locked};
  w.h.scene().CreateGameObject("Map")->AddComponent<MapAchievements>();
  w.h.Step(2);
  EXPECT_TRUE(w.phone->unlockedAchievements.empty());
  w.h.Step(2);
  EXPECT_TRUE(w.phone->unlockedAchievements.empty());  // one item is locked
  pm->allEquippables = {free};
  w.h.scene().CreateGameObject("Map 2")->AddComponent<MapAchievements>();
  w.h.Step(4);
  EXPECT_EQ(w.phone->unlockedAchievements, std::vector<A>{A::MAXLEVEL_REACHED});
}

TEST(GameServices, LocatorFindsNoBackendAndWarnsOnce) {
  GameServices::GameServicesLocator::Reset();
  eng::ScopedLogCapture log;
  EXPECT_EQ(GameServices::GameServicesLocator::Instance(), nullptr);
  EXPECT_EQ(GameServices::GameServicesLocator::Instance(), nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(
      log.Contains("[GameServices] No platform-specific implementation defined for this build"));
}

}  // namespace
}  // namespace vostamar
