// The commander upgrade ends the commanding under way, sets the hub's flag and re-sets the units
// already holding, so their hold carries the commander's bonus; units not holding are left.
#include "economy/upgrade_commander.h"

#include <gtest/gtest.h>

#include "combat/command_units.h"
#include "combat/pathfind_movement_playerunit.h"
#include "tests/economy/castle_test_world.h"

namespace vostamar {
namespace {

using testing::CastleWorld;

// Buys the commander upgrade while one unit holds its position and another does not, and compares
// their maximum health before and after. Unit builds each one with 100 health and the player unit
// tags, and steps a frame so that it is running before it gets orders. The hold has to come before
// the purchase, since the test is about holds that began without the bonus.
PathfindMovementPlayerunit* Unit(CastleWorld& w, const char* name) {
  PathfindMovementPlayerunit* mover = nullptr;
  {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject(name);
    go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::PlayerUnit};
    go->AddComponent<Hp>()->maxHp = 100;
    mover = go->AddComponent<PathfindMovementPlayerunit>();
  }
  w.harness.Step();
  return mover;
}

TEST(UpgradeCommander, UnitsHoldingBeforeThePurchaseHoldWithTheBonus) {
  CastleWorld w;
  PathfindMovementPlayerunit* holding = Unit(w, "Holding");
  PathfindMovementPlayerunit* walking = Unit(w, "Walking");
  holding->HoldPosition(true);
  Hp* held = holding->GetComponent<Hp>();
  ASSERT_FLOAT_EQ(held->maxHp, 100) << "no bonus before the upgrade";
  auto* command = w.harness.scene().CreateGameObject("Command")->AddComponent<CommandUnits>();
  w.harness.Step();
  // Set by hand to stand for a command in progress, which the purchase has to end.
  command->commanding = true;
  auto* commander = w.Branch<UpgradeCommander>("Commander");
  w.Buy(commander);
  EXPECT_FALSE(command->commanding) << "the commanding under way ends";
  EXPECT_TRUE(w.hub->commander);
  EXPECT_TRUE(holding->HoldPosition());
  // 100 * 1.2 = 120. The factor must apply to the plain maximum and not stack: a second one on top
  // would give 144.
  EXPECT_FLOAT_EQ(held->maxHp, 120) << "the hold now carries the commander's 1.2";
  EXPECT_FALSE(walking->HoldPosition());
  EXPECT_FLOAT_EQ(walking->GetComponent<Hp>()->maxHp, 100);
  commander->gameObject().SetActive(false);
  commander->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(held->maxHp, 120) << "once";
  EXPECT_EQ(UpgradeCommander::instance.get(), commander);
}

}  // namespace
}  // namespace vostamar
