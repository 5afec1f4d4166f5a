// The burst ability: one press, five shots a short cooldown apart, then the full cooldown; a
// burst size of 0 or below is refused.
#include "combat/falcion_ma.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;
using testing::UseCounter;

TEST(FalcionMA, OnePressFiresABurstOfFiveThenTheFullCooldown) {
  HeroAttackWorld w;
  Hp* enemy = w.Enemy({0, 0, 3});
  auto* burst = w.Attack<FalcionMA>(false, 5, 1, 6);
  UseCounter used(burst);
  burst->TryToAttack();
  w.Run(1.2f);
  EXPECT_EQ(used.uses, 5);
  EXPECT_FLOAT_EQ(enemy->hp, 995);
  EXPECT_GT(burst->cooldown, 5) << "the fifth shot starts the full cooldown";
  EXPECT_FALSE(burst->BurstUnderWay());
  w.Run(2);
  EXPECT_EQ(used.uses, 5) << "no sixth shot without a press";
}

TEST(FalcionMA, ABurstSizeOfZeroIsRefusedAtStart) {
  eng::ScopedLogCapture log;
  HeroAttackWorld w;
  auto* burst = w.weaponObject->AddComponent<FalcionMA>();
  burst->consecutiveBursts = 0;
  w.Frames(1);
  EXPECT_EQ(burst->consecutiveBursts, 5);
  EXPECT_TRUE(log.Contains("consecutiveBursts"));
}

}  // namespace
}  // namespace vostamar
