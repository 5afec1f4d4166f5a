// The potion: the first rule takes the most wounded in range and skips those at full health;
// at any distance only the later rules count.
#include "combat/potion_vial_auto_cast.h"

#include <gtest/gtest.h>

#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;

TEST(PotionVialAutoCast, ThePotionPicksTheWounded) {
  HeroAttackWorld w;
  Hp* healthy = w.Enemy({0, 0, 1}, 100, "Healthy");
  Hp* scratched = w.Enemy({0, 0, 2}, 100, "Scratched");
  Hp* wounded = w.Enemy({0, 0, 4}, 100, "Wounded");
  Hp* farWounded = w.Enemy({0, 0, 9}, 100, "Far");
  scratched->SetHpTo(90);
  wounded->SetHpTo(30);
  farWounded->SetHpTo(10);
  auto* potion = w.Attack<PotionVialAutoCast>(true, 5);
  EXPECT_EQ(potion->FindAttackTarget(true), wounded->TaggedObj());
  wounded->SetHpTo(100);
  scratched->SetHpTo(100);
  EXPECT_EQ(potion->FindAttackTarget(true), nullptr) << "nobody in reach is wounded";
  (void)healthy;

  // The later rule takes the closest, also at any distance, where the first rule does not count.
  potion->targetPriorities.push_back(HeroAttackWorld::Rule({ETag::EnemyOwned}, 3));
  EXPECT_EQ(potion->FindAttackTarget(true), healthy->TaggedObj());
  potion->targetPriorities.back().range = 0.5f;
  potion->targetPriorities.back().rangeSqr = -1;
  EXPECT_EQ(potion->FindAttackTargetWithInfiniteRange(true), healthy->TaggedObj());
}

}  // namespace
}  // namespace vostamar
