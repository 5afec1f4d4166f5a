/*
 * Checks how a finished run is folded into a level's best values and then reset by
 * SaveScoreAndStatsToBestIfBest. Each table case fills a fresh record by hand, folds it once to
 * compare the bests, then folds it again to show that nothing more is added. The recorded loadout
 * comes from PerkManager's static equipped state, so an item must be equipped before the fold that
 * is to capture it.
 */
#include "core/levels/level_data.h"

#include <gtest/gtest.h>

#include "tests/core/perk_system/perk_test_world.h"

namespace vostamar {
namespace {

using testing::CatalogueWorld;
using testing::MakeItem;

TEST(LevelDataFold, NewRecordIsEmpty) {
  LevelData d;
  EXPECT_FALSE(d.beaten || d.beatenBest);
  EXPECT_EQ(d.highscore + d.highscoreBest + d.questsCompleteWhenLastVisitingMap, 0);
  EXPECT_TRUE(d.dayToDayScore.empty() && d.dayToDayNetworth.empty() &&
              d.levelHasBeenBeatenWith.empty());
}

TEST(LevelDataFold, FoldsRunIntoBestValues) {
  struct Case {
    const char* what;
    bool beaten;
    int highscore, highscoreBest;
    bool endOfMatch, beatenBestBefore;
    bool beatenBest;
    int best;
    bool listsReplaced;
    size_t loadouts;
  };
  // The comparison is strict: 500 against 300 replaces the lists, while 300 against 300 leaves
  // them at {1} and {2}. A loadout needs both beaten and endOfMatch, so the fifth case sets
  // beatenBest yet records none.
  const Case cases[] = {
      {"higher score replaces the best lists", false, 500, 300, true, false, false, 500, true, 0},
      {"equal score keeps the best lists", false, 300, 300, true, false, false, 300, false, 0},
      {"lower score keeps the best lists", true, 100, 300, true, false, true, 300, false, 1},
      {"win at end of match records the loadout", true, 400, 0, true, false, true, 400, true, 1},
      {"win folded at the next start records none", true, 400, 0, false, false, true, 400, true, 0},
      {"a loss never clears an earlier win", false, 10, 0, true, true, true, 10, true, 0},
  };
  auto sword = MakeItem<EquippableWeapon>("Sword");
  CatalogueWorld w;
  PerkManager::SetEquipped(sword, true);
  for (const Case& c : cases) {
    LevelData d;
    d.beaten = c.beaten;
    d.beatenBest = c.beatenBestBefore;
    d.highscore = c.highscore;
    d.highscoreBest = c.highscoreBest;
    d.dayToDayScore = {0, 7};
    d.dayToDayNetworth = {10, 20};
    d.dayToDayScoreBest = {1};
    d.dayToDayNetworthBest = {2};
    d.SaveScoreAndStatsToBestIfBest(c.endOfMatch);
    EXPECT_EQ(d.beatenBest, c.beatenBest) << c.what;
    EXPECT_EQ(d.highscoreBest, c.best) << c.what;
    EXPECT_EQ(d.dayToDayScoreBest,
              c.listsReplaced ? std::vector<int>({0, 7}) : std::vector<int>({1}))
        << c.what;
    EXPECT_EQ(d.dayToDayNetworthBest,
              c.listsReplaced ? std::vector<int>({10, 20}) : std::vector<int>({2}))
        << c.what;
    // Stops the test on a wrong size, because the next check indexes element 0.
    ASSERT_EQ(d.levelHasBeenBeatenWith.size(), c.loadouts) << c.what;
    if (c.loadouts) {
      EXPECT_EQ(d.levelHasBeenBeatenWith[0], LevelData::Loadout{sword}) << c.what;
    }
    // The run is reset, so a second fold changes nothing.
    EXPECT_FALSE(d.beaten);
    EXPECT_EQ(d.highscore, 0);
    // After a fold the score list holds a single 0, unlike in a new record, where it is empty.
    EXPECT_EQ(d.dayToDayScore, std::vector<int>{0});
    EXPECT_TRUE(d.dayToDayNetworth.empty());
    LevelData before = d;
    d.SaveScoreAndStatsToBestIfBest(true);
    EXPECT_EQ(d.highscoreBest, before.highscoreBest) << c.what;
    EXPECT_EQ(d.levelHasBeenBeatenWith.size(), before.levelHasBeenBeatenWith.size()) << c.what;
  }
}

TEST(LevelDataFold, RecordedLoadoutIsACopy) {
  auto a = MakeItem("A"), b = MakeItem("B");
  CatalogueWorld w;
  PerkManager::SetEquipped(a, true);
  LevelData d;
  d.beaten = true;
  d.SaveScoreAndStatsToBestIfBest(true);
  PerkManager::SetEquipped(b, true);
  // Still one item although B is equipped by now.
  EXPECT_EQ(d.levelHasBeenBeatenWith.at(0).size(), 1u);
}

}  // namespace
}  // namespace vostamar
