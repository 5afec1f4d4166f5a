// The stab: it takes the weakest target in reach, and its cooldown runs from 3 s on a nearly
// dead victim to 15 s on one at full health; a victim without a maximum leaves a finite one.
#include "combat/stab_ma.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;

TEST(StabMA, TheCooldownFollowsTheVictimsHealthFrom3To15Seconds) {
  struct Case {
    float victimShare;
    float cooldown;
  };
  for (const Case c : {Case{0.001f, 3.012f}, Case{0.5f, 9}, Case{1, 15}}) {
    SCOPED_TRACE(c.victimShare);
    HeroAttackWorld w;
    Hp* victim = w.Enemy({0, 0, 2}, 1000);
    victim->SetHpTo(1000 * c.victimShare);
    auto* stab = w.Attack<StabMA>(false, 5, 0.5f);
    stab->TryToAttack();
    w.Frames(1);
    EXPECT_NEAR(stab->cooldownTime, c.cooldown, 1e-3);
    EXPECT_FLOAT_EQ(stab->cooldown, stab->cooldownTime);
    EXPECT_EQ(stab->TargetsStabeed(), 1);
  }
}

TEST(StabMA, TheWeakestInReachIsStabbedAndAMissCountsNothing) {
  HeroAttackWorld w;
  Hp* strong = w.Enemy({0, 0, 1}, 1000, "Strong");
  Hp* weak = w.Enemy({0, 0, 4}, 1000, "Weak");
  weak->SetHpTo(400);
  auto* stab = w.Attack<StabMA>(false, 5, 1);
  stab->TryToAttack();
  w.Frames(1);
  EXPECT_EQ(weak->hp, 399);
  EXPECT_EQ(strong->hp, 1000);
  EXPECT_NEAR(stab->cooldownTime, 15 * (0.2f + 0.4f * 0.8f), 1e-3);

  weak->invulnerable = true;
  stab->cooldown = 0;
  stab->TryToAttack();
  w.Frames(1);
  EXPECT_EQ(stab->TargetsStabeed(), 1) << "no hit points lost: a miss";
}

TEST(StabMA, AVictimWithoutAMaximumLeavesAFiniteCooldown) {
  HeroAttackWorld w;
  Hp* odd = w.Enemy({0, 0, 2}, 1000);
  odd->maxHp = 0;  // 0 of 0: a share that is not a number
  odd->hp = 0;
  auto* stab = w.Attack<StabMA>(false, 5, 1);
  stab->TryToAttack();
  w.Frames(1);
  EXPECT_TRUE(std::isfinite(stab->cooldown));
  EXPECT_FLOAT_EQ(stab->cooldownTime, 15);
  w.Run(15.1f);
  EXPECT_LE(stab->cooldown, 0) << "ready again";
}

}  // namespace
}  // namespace vostamar
