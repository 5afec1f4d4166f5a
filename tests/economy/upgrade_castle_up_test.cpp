// The castle-up cut: the next price of walls and towers at level 1 and 2, never below 1;
// unbuilt ones, level 3 and sub-parts untouched; nothing while a match save loads; once.
#include "economy/upgrade_castle_up.h"

#include <gtest/gtest.h>

#include "core/save_load/local_match_save_load.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/core/log.h"
#include "tests/economy/castle_test_world.h"

namespace vostamar {
namespace {

using testing::CastleWorld;
using testing::OneBranchStep;

std::vector<BuildSlot::Upgrade> Prices(std::initializer_list<int> costs) {
  std::vector<BuildSlot::Upgrade> steps;
  for (int c : costs) steps.push_back(OneBranchStep(c));
  return steps;
}

TEST(UpgradeCastleUp, CutsTheNextPriceOfWallsAndTowersAtLevelOneAndTwo) {
  struct Case {
    const char* what;
    int level;
    int price;  // of the next step
    int after;
  };
  const Case cases[] = {
      {"a wall at 1 costing 3", 1, 3, 1},
      {"at 1 the price never falls below 1", 1, 2, 1},
      {"a tower at 2 costing 10", 2, 10, 6},
      {"unbuilt", 0, 5, 5},
      {"level 3", 3, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CastleWorld w;
    std::vector<BuildSlot::Upgrade> steps = Prices({5, 5, 5, 5, 5});
    steps[static_cast<size_t>(c.level)].cost = c.price;
    BuildSlot* wall = w.Slot("Wall", ETag::WallOrTower, {4, 0, 0}, c.level, steps);
    auto* castleUp = w.Branch<UpgradeCastleUp>("Castle Up");
    w.Buy(castleUp);
    EXPECT_EQ(wall->NextUpgradeOrBuildCost(), c.after);
    castleUp->gameObject().SetActive(false);
    castleUp->gameObject().SetActive(true);
    EXPECT_EQ(wall->NextUpgradeOrBuildCost(), c.after) << "a re-enable cuts nothing more";
  }
}

TEST(UpgradeCastleUp, LeavesSubPartsOtherTagsAndLoadedPricesAlone) {
  CastleWorld w;
  BuildSlot* house = w.Slot("House", ETag::House, {4, 0, 0}, 1, Prices({3, 6, 9}));
  BuildSlot* wall = w.Slot("Wall", ETag::WallOrTower, {8, 0, 0}, 1, Prices({3, 6, 9}));
  BuildSlot* part = w.Slot("Gate Wing", ETag::WallOrTower, {9, 0, 0}, 1, Prices({3, 6, 9}));
  part->activatorBuilding = wall;
  part->activatorUpgradesThis = true;
  auto* castleUp = w.Branch<UpgradeCastleUp>("Castle Up");
  castleUp->DecreasePriceOfWallOrTower(*part);
  EXPECT_EQ(part->OwnUpgrades()[1].cost, 6) << "a sub-part answers for its owner: skipped";
  EXPECT_EQ(wall->NextUpgradeOrBuildCost(), 6);

  // A match save loading: the level's loader with a save of this level in memory.
  MatchSaveLoadHandler::currentSave = MatchSave();
  MatchSaveLoadHandler::OverwriteCurrentSave = false;
  MatchSaveLoadHandler::currentMap = w.harness.scene().name();
  eng::ScopedLogCapture quiet;  // the test castle's save entity has nothing to save
  w.harness.scene().CreateGameObject("Loader")->AddComponent<LocalMatchSaveLoad>();
  ASSERT_TRUE(LocalMatchSaveLoad::CurrentlyLoadingMatch());
  w.Buy(castleUp);
  MatchSaveLoadHandler::currentSave.reset();
  EXPECT_EQ(wall->NextUpgradeOrBuildCost(), 6) << "the loaded price carries the cut already";
  EXPECT_EQ(house->NextUpgradeOrBuildCost(), 6);
  EXPECT_EQ(UpgradeCastleUp::instance.get(), castleUp);
}

}  // namespace
}  // namespace vostamar
