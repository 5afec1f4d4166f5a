// Assassins' training doubles both the hero's basic attack's and ability's cooldowns, once.
#include "economy/upgrade_assassins_training.h"

#include <gtest/gtest.h>

#include "combat/manual_attack.h"
#include "tests/economy/castle_test_world.h"

namespace vostamar {
namespace {

using testing::CastleWorld;

// Buys the upgrade for a hero whose weapon carries an automatic attack with cooldown 1 and an
// ability with cooldown 8, then checks both cooldowns and the shared state in the hub and the
// static instance.
TEST(UpgradeAssassinsTraining, DoublesBothCooldownsOnceAndSetsTheFlag) {
  CastleWorld w;
  eng::GameObject* weapon = w.harness.scene().CreateGameObject("Weapon", &w.hero->transform());
  auto* basic = weapon->AddComponent<ManualAttack>();
  basic->autoAttack = true;
  basic->cooldownTime = 1;
  auto* ability = weapon->AddComponent<ManualAttack>();
  ability->cooldownTime = 8;
  weapon->SetActive(false);  // inactive attacks count too
  auto* training = w.Branch<UpgradeAssassinsTraining>("Assassins Training");
  w.Buy(training);
  // Switching off and on runs the enable step again. A second doubling would show here as 4 and 32
  // instead of 2 and 16.
  training->gameObject().SetActive(false);
  training->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(basic->cooldownTime, 2);
  EXPECT_FLOAT_EQ(ability->cooldownTime, 16);
  EXPECT_TRUE(w.hub->assassinsTraining);
  EXPECT_EQ(UpgradeAssassinsTraining::instance.get(), training);
}

}  // namespace
}  // namespace vostamar
