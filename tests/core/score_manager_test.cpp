// Match scoring: night scores and end-of-match bonuses, with their rounding.
#include "core/score_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/building_interactor.h"
#include "economy/player_interaction.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

// Checks how a night and a finished match are turned into points, down to the rounding. The first
// fixture calls the calculations directly on a lone ScoreManager. The second builds tagged
// buildings, a hero, a level record or a saved match around it, then triggers dawn or a load and
// reads the results back. Each fixture makes its own manager because a newer one replaces the
// static instance.
class ScoreManagerTest : public ::testing::Test {
 protected:
  eng::EngineHarness h{0.1f};
  ScoreManager* scores = h.scene().CreateGameObject("Scores")->AddComponent<ScoreManager>();
};

TEST_F(ScoreManagerTest, NightScoresOfTheWorkedExamples) {
  struct Case {
    const char* name;
    float spawnPeriod, nightLength;
    int buildings, knockedOut;
    int base, timeBonus, protectionBonus;
    float protectedShare;
  };
  // At 65 s past spawning the share is (120 - 65) / (120 - 10) = 0.5, yet the bonus is 50 and not
  // 100, so it falls faster than the share. Protection does the same: 200 * 0.75^2 = 112.5, and
  // the tie goes to the even 112. With no buildings the share counts as 1 and nothing is divided
  // by zero.
  const Case cases[] = {
      {"quick night, nothing lost", 30, 35, 4, 0, 100, 200, 200, 1.0f},
      {"65 s past spawning: half the time share", 30, 95, 4, 0, 100, 50, 200, 1.0f},
      {"exactly 10 s past spawning", 30, 40, 4, 0, 100, 200, 200, 1.0f},
      {"120 s past spawning earns no time bonus", 30, 150, 4, 0, 100, 0, 200, 1.0f},
      {"1 of 4 buildings down: 112.5 rounds to even", 30, 35, 4, 1, 100, 200, 112, 0.75f},
      {"every building down", 30, 35, 3, 3, 100, 200, 0, 0.0f},
      {"no building on the map", 30, 35, 0, 0, 100, 200, 200, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = scores->ScoreNight(c.nightLength, c.spawnPeriod, c.buildings, c.knockedOut);
    EXPECT_EQ(s.base, c.base);
    EXPECT_EQ(s.timeBonus, c.timeBonus);
    EXPECT_EQ(s.protectionBonus, c.protectionBonus);
    EXPECT_FLOAT_EQ(s.protectedShare, c.protectedShare);
  }
  EXPECT_EQ(scores->ScoreNight(35, 30, 4, 0).Total(), 500);
  EXPECT_EQ(scores->MaxScorePerNight(), 500);
}

TEST_F(ScoreManagerTest, EqualBoundsGiveNoTimeBonus) {
  scores->timeBonusMinTime = 50;
  scores->timeBonusMaxTime = 50;
  // With equal bounds the time share would divide by zero. The bonus is 0 even though a night of
  // length 0 lies below both bounds.
  EXPECT_EQ(scores->ScoreNight(0, 0, 0, 0).timeBonus, 0);
}

TEST_F(ScoreManagerTest, MultiplierBonusesAreCeilingsOfSinglePrecisionProducts) {
  struct Case {
    float multiplier;
    int sum;
    int bonus;
  };
  // The bonus is the ceiling of (multiplier - 1) * sum. As a float 1.1 is slightly more than 1.1,
  // so 1000 gives just over 100 and rounds up to 101. The float 1.01 is slightly less, so its
  // product stays just under 10 and gives 10. Changing the precision or the order of operations
  // can shift these by a point.
  const Case cases[] = {
      {1.1f, 1000, 101},  // campaign no-retry
      {1.01f, 1000, 10},  // mini-mode no-retry
      {1.2f, 1000, 201},  // one mutator
      {1.1f, 1200, 121},  // victory with 20 coins: 1000 + 200 gold
      {1.0f, 1000, 0},    // no mutator
      {1.1f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.multiplier << " x " << c.sum);
    EXPECT_EQ(ScoreManager::MultiplierBonus(c.multiplier, c.sum), c.bonus);
  }
}

TEST_F(ScoreManagerTest, VictoryBonusesWithoutHeroOrLoadout) {
  scores->currentScore = 1000;
  EXPECT_EQ(scores->VictoryGoldBonus(), 0);
  EXPECT_EQ(scores->VictoryMutatorBonus(), 0);
  EXPECT_EQ(scores->VictoryNoRetryBonus(), 101);
  EXPECT_EQ(scores->DefeatNoRetryBonus(), 101);
}

TEST_F(ScoreManagerTest, NewerKeeperReplacesTheOldWithAWarning) {
  EXPECT_EQ(ScoreManager::instance, scores);
  eng::ScopedLogCapture log;
  auto* second = h.scene().CreateGameObject("Second")->AddComponent<ScoreManager>();
  EXPECT_EQ(ScoreManager::instance, second);
  // The last manager created wins, so from here on the fixture's own pointer refers to the
  // destroyed one.
  EXPECT_FALSE(scores->alive());
  EXPECT_TRUE(log.Contains("More than one Scoremanger in Scene. Old Scoremanager destroyed.",
                           eng::LogLevel::Warning));
}

}  // namespace
}  // namespace vostamar

// Scoring inside a level: the registry's buildings, the hero's purse and the level record.
namespace vostamar {
namespace {

class ScoreInLevelTest : public ::testing::Test {
 protected:
  eng::ScopedLogCapture quiet;  // dusk and dawn notes, and no audio in these levels
  void SetUp() override {
    // The tag registry comes first, because buildings register with it as they are activated.
    h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
    scores = h.scene().CreateGameObject("Scores")->AddComponent<ScoreManager>();
  }
  // A building tagged as one, with its interactor beside it under a common parent (or, with no
  // parent, on the building itself).
  BuildingInteractor* AddBuilding(const std::string& name, bool withParent) {
    eng::GameObject* parent = withParent ? h.scene().CreateGameObject(name + " Slot") : nullptr;
    eng::GameObject* building =
        h.scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    // The component is added to an active object, before it has any tags. Switching the object off
    // and on afterwards makes it register again, this time with them.
    building->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Building};
    building->SetActive(false);
    building->SetActive(true);  // registers with its tags
    eng::GameObject* holder =
        parent ? h.scene().CreateGameObject(name + " Interactor", &parent->transform()) : building;
    if (parent) holder->SetActive(false);  // inactive interactors count too
    return holder->AddComponent<BuildingInteractor>();
  }

  eng::EngineHarness h{0.1f};
  ScoreManager* scores = nullptr;
};

TEST_F(ScoreInLevelTest, KnockedOutShareCountsBuildingsWithAndWithoutParent) {
  AddBuilding("Mill", true);
  AddBuilding("House", true);
  AddBuilding("Tower", true);
  BuildingInteractor* rootBuilding = AddBuilding("Castle", false);
  // One of four is down, giving 0.75. The castle has no parent, so its interactor must be found on
  // the building itself; if it were missed, the share would be 1.
  rootBuilding->knockedOutTonight = true;
  h.Step();
  std::vector<float> shares;
  auto c = scores->OnNightScoreAdd.Connect(
      [&](int, int, float protectedShare, int) { shares.push_back(protectedShare); });
  scores->OnDawn_BeforeSunrise();  // no spawner, no cycle: a night of length 0
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_FLOAT_EQ(shares[0], 0.75f);
  EXPECT_EQ(scores->currentScore, 100 + 200 + 112);
}

TEST_F(ScoreInLevelTest, VictoryWithTwentyCoinsAndNoMutator) {
  auto* hero = h.scene().CreateGameObject("Hero")->AddComponent<PlayerInteraction>();
  hero->balance = 20;
  scores->currentScore = 1000;
  // Each coin is worth 10 points. The gold is added before the no-retry multiplier, so that bonus
  // is taken from 1200 and comes to 121 instead of 101.
  EXPECT_EQ(scores->VictoryGoldBonus(), 200);
  EXPECT_EQ(scores->VictoryMutatorBonus(), 0);
  EXPECT_EQ(scores->VictoryNoRetryBonus(), 121);
}

TEST_F(ScoreInLevelTest, NightScoreGoesIntoTheLevelRecord) {
  auto* levels = h.scene().CreateGameObject("Levels")->AddComponent<LevelProgressManager>();
  h.Step();
  scores->OnDawn_BeforeSunrise();
  scores->OnDawn_BeforeSunrise();
  std::shared_ptr<LevelData> record = levels->GetLevelDataForActiveScene();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->highscore, 1000);
  ASSERT_GE(record->dayToDayScore.size(), 2u);
  // Each dawn without buildings scores 100 + 200 + 200 = 500. The daily list holds running totals,
  // so its last entry is 1000 and not 500.
  EXPECT_EQ(record->dayToDayScore.back(), 1000);
}

TEST_F(ScoreInLevelTest, ReloadedMatchForfeitsTheNoRetryBonusUnlessSingleWave) {
  MatchSaveLoadHandler::currentSave.emplace();
  MatchSaveLoadHandler::SaveValue("score-guid", "currentScore", 750);
  scores->OnLoad("score-guid");
  EXPECT_EQ(scores->currentScore, 750);
  EXPECT_TRUE(MatchSaveLoadHandler::CurrentSave()->hadRestarts);
  // Without the restart mark, 750 points would earn a bonus of 76, so the zero comes from the mark
  // and not from the score.
  EXPECT_EQ(scores->VictoryNoRetryBonus(), 0);
  EXPECT_EQ(scores->DefeatNoRetryBonus(), 0);

  MatchSaveLoadHandler::currentSave.emplace();
  auto* spawner = h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
  // With a single wave, loading does not count as a restart. The fresh save above starts with the
  // mark cleared, so the check sees only this load.
  spawner->waves.resize(1);
  scores->OnLoad("score-guid");
  EXPECT_FALSE(MatchSaveLoadHandler::CurrentSave()->hadRestarts);
  // The current save is static, so it is cleared to keep later tests from finding a match in
  // progress.
  MatchSaveLoadHandler::currentSave.reset();
}

}  // namespace
}  // namespace vostamar
