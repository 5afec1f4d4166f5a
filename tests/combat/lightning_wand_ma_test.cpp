// The chain lightning: every first-rule target in range is struck, thinned so no two strikes
// land too close together; the primary target is always struck, also one found by a later rule.
#include "combat/lightning_wand_ma.h"

#include <gtest/gtest.h>

#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;

TEST(LightningWandMA, TheChainIsThinnedAroundThePrimaryTarget) {
  HeroAttackWorld w;
  Hp* primary = w.Enemy({0, 0, 2}, 1000, "Primary");
  Hp* beside = w.Enemy({0, 0, 2.5f}, 1000, "Beside");  // 0.5 from the primary: dropped
  Hp* apart = w.Enemy({0, 0, 6}, 1000, "Apart");      // 4 from the primary: struck
  Hp* twinA = w.Enemy({5, 0, 6}, 1000, "Twin A");     // a pair 0.5 apart: one of them struck
  Hp* twinB = w.Enemy({5.5f, 0, 6}, 1000, "Twin B");
  Hp* beyond = w.Enemy({0, 0, 12}, 1000, "Beyond");  // out of range
  auto* wand = w.Attack<LightningWandMA>(false, 9, 10, 5);
  wand->distanceBetweenAttacks = 3;
  wand->TryToAttack();
  w.Frames(1);
  EXPECT_EQ(primary->hp, 990);
  EXPECT_EQ(beside->hp, 1000);
  EXPECT_EQ(apart->hp, 990);
  EXPECT_EQ((twinA->hp < 1000) + (twinB->hp < 1000), 1);
  EXPECT_EQ(beyond->hp, 1000);
  EXPECT_FLOAT_EQ(wand->cooldown, 5);
}

TEST(LightningWandMA, APrimaryTargetOfALaterRuleIsStruck) {
  HeroAttackWorld w;
  Hp* flyer = w.Enemy({0, 0, 8}, 1000, "Flyer");
  flyer->TaggedObj()->AddTag(ETag::Flying);
  auto* wand = w.Attack<LightningWandMA>(false, 5, 10, 5);
  // The first rule takes ground enemies within 5, the second flying ones within 10.
  wand->targetPriorities = {HeroAttackWorld::Rule({ETag::EnemyOwned}, 5, {ETag::Flying}),
                            HeroAttackWorld::Rule({ETag::Flying}, 10)};
  wand->TryToAttack();
  w.Frames(1);
  EXPECT_EQ(flyer->hp, 990);
}

TEST(LightningWandMA, WithoutATargetTheCooldownStaysSpent) {
  HeroAttackWorld w;
  auto* wand = w.Attack<LightningWandMA>(false, 5, 10, 5);
  wand->TryToAttack();
  w.Frames(1);
  EXPECT_FLOAT_EQ(wand->cooldown, 5);
}

}  // namespace
}  // namespace vostamar
