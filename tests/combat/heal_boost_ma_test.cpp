// The heal-and-haste ability: the boosted attack fires 20 times as often for 2 s (4 s when the
// hero is low), the hero heals meanwhile, this ability's cooldown waits for the boost's end, and
// a boost factor of 0 or below is refused.
#include "combat/heal_boost_ma.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;

TEST(HealBoostMA, TheBoostLastsLongerWhenLowAndHoldsTheCooldownUntilItEnds) {
  // One case on each side of the low-health limit; the boost length is the expected result, not a
  // setting handed to the ability.
  struct Case {
    float heroHpShare;
    float boostSeconds;
  };
  for (const Case c : {Case{0.3f, 4}, Case{0.8f, 2}}) {
    SCOPED_TRACE(c.heroHpShare);
    HeroAttackWorld w;
    ManualAttack* swing = w.Attack(true, 5, 1, 1);
    auto* boost = w.Attack<HealBoostMA>(false, 5, 0, 10);
    boost->manualAttackToBoost = swing;
    boost->allowAttackWithoutTarget = true;
    // Maximum health is 100, so the hero starts at 30 or 80.
    w.heroHp->SetHpTo(100 * c.heroHpShare);
    boost->TryToAttack();
    w.Frames(1);
    ASSERT_TRUE(boost->Boosting());
    EXPECT_FLOAT_EQ(swing->cooldownTime, 0.05f) << "twenty times as often";

    // Stops 0.2 s before the expected end, so a boost that is too short fails here and one that is
    // too long fails after the 0.4 s below.
    w.Run(c.boostSeconds - 0.2f);
    EXPECT_TRUE(boost->Boosting());
    EXPECT_GT(boost->cooldown, 9.9f) << "the cooldown is held while boosted";
    // At 16.66 per second the low hero reaches 30 + 16.66 * 3.8 = 93.3; the other would reach 110
    // and is capped at 100. The tolerance covers a frame or two of healing, 0.83 each.
    EXPECT_NEAR(w.heroHp->hp,
                std::min(100.0f, 100 * c.heroHpShare + 16.66f * (c.boostSeconds - 0.2f)), 1.5f);

    w.Run(0.4f);
    EXPECT_FALSE(boost->Boosting());
    EXPECT_FLOAT_EQ(swing->cooldownTime, 1) << "restored when the boost ends";
    w.Run(1);
    // The boost ended about 0.2 s before this last second, so 10 - 1.2 = 8.8 remains.
    EXPECT_NEAR(boost->cooldown, 8.8f, 0.2f) << "counting down only after the boost";
  }
}

TEST(HealBoostMA, AKnockedOutHeroEndsTheBoost) {
  HeroAttackWorld w;
  ManualAttack* swing = w.Attack(true, 5, 1, 1);
  auto* boost = w.Attack<HealBoostMA>(false, 5, 0, 10);
  boost->manualAttackToBoost = swing;
  boost->allowAttackWithoutTarget = true;
  boost->TryToAttack();
  w.Frames(1);
  w.heroHp->SetHpTo(0);
  w.Frames(2);
  EXPECT_FLOAT_EQ(swing->cooldownTime, 1);
  EXPECT_EQ(w.heroHp->hp, 0) << "no healing while down";
}

TEST(HealBoostMA, ABoostFactorOfZeroIsRefusedAtStart) {
  eng::ScopedLogCapture log;
  HeroAttackWorld w;
  auto* boost = w.weaponObject->AddComponent<HealBoostMA>();
  // Set before the first frame, since the value is checked when the component starts.
  boost->attackSpeedBoost = 0;
  w.Frames(1);
  EXPECT_EQ(boost->attackSpeedBoost, 20);
  EXPECT_TRUE(log.Contains("attackSpeedBoost"));
}

}  // namespace
}  // namespace vostamar
