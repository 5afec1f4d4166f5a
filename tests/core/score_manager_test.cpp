// Match scoring: night scores and end-of-match bonuses, with their rounding.
#include "core/score_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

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
  EXPECT_EQ(scores->ScoreNight(0, 0, 0, 0).timeBonus, 0);
}

TEST_F(ScoreManagerTest, MultiplierBonusesAreCeilingsOfSinglePrecisionProducts) {
  struct Case {
    float multiplier;
    int sum;
    int bonus;
  };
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
  EXPECT_FALSE(scores->alive());
  EXPECT_TRUE(log.Contains("More than one Scoremanger in Scene. Old Scoremanager destroyed.",
                           eng::LogLevel::Warning));
}

}  // namespace
}  // namespace vostamar
