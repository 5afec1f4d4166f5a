// The hero's weapon attacks on a stepped clock: the input buffer, perfect timing, the ability's
// rest by day, the locked target and its re-lock, a knocked-out hero, and the basic attack that
// fires by itself.
#include "combat/manual_attack.h"

#include <gtest/gtest.h>

#include "economy/upgrade_assassins_training.h"
#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;
using testing::UseCounter;

// Drives the hero's attacks frame by frame and counts their uses. TryToAttack only files a
// request, and a later frame turns it into a use or drops it, so the tests step the world before
// reading results. Attack(false) makes an ability that waits for presses, and Attack(true) a basic
// attack that requests by itself once it has an attack marker. The lock tests press the lock and
// follow the preferred target and its marker.
TEST(ManualAttackBuffer, APressJustBeforeReadyFiresThenAndAnEarlierOneIsRefused) {
  struct Case {
    float cooldownAtPress;
    bool fires;
  };
  // A press with 0.15 left is kept until the attack is ready, one with 0.5 left is too early and
  // is dropped, and at 0 it fires without waiting.
  for (const Case c : {Case{0.15f, true}, Case{0.5f, false}, Case{0, true}}) {
    SCOPED_TRACE(c.cooldownAtPress);
    HeroAttackWorld w;
    w.Enemy({0, 0, 3});
    ManualAttack* ability = w.Attack(false);
    UseCounter used(ability);
    ability->cooldown = c.cooldownAtPress;
    ability->TryToAttack();
    int framesToFire = -1;
    // Stops in the frame of the first use, so the cooldown read below is the freshly restarted
    // one, and gives up after 20 frames.
    for (int f = 1; f <= 20 && framesToFire < 0; ++f) {
      w.Frames(1);
      if (used.uses > 0) framesToFire = f;
    }
    EXPECT_EQ(used.uses > 0, c.fires);
    if (c.fires) {
      // It fires at the ready moment, not before: the cooldown has run out in that frame.
      EXPECT_NEAR(framesToFire * HeroAttackWorld::kFrame, c.cooldownAtPress, 0.051f);
      EXPECT_FLOAT_EQ(ability->cooldown, ability->cooldownTime);
    } else {
      // A negative inputBuffer means that no request is pending.
      EXPECT_LT(ability->inputBuffer, 0) << "the refusal clears the request";
    }
  }
}

TEST(ManualAttackBuffer, WithoutATargetTheCooldownIsRefundedUnlessAllowed) {
  for (const bool allowed : {false, true}) {
    HeroAttackWorld w;
    ManualAttack* ability = w.Attack(false);
    ability->allowAttackWithoutTarget = allowed;
    UseCounter used(ability);
    ability->TryToAttack();
    w.Frames(1);
    EXPECT_EQ(used.uses, allowed ? 1 : 0);
    if (allowed) {
      // Read one frame after the press, so nearly the whole cooldown of 1 must still be left.
      EXPECT_GT(ability->cooldown, 0.9f);
    } else {
      EXPECT_LE(ability->cooldown, 0) << "nothing was spent";
    }
  }
}

TEST(ManualAttackTiming, APressNearTheReadyMomentWithTrainingShortensTheCooldown) {
  // The cooldown at the press, whether the training is owned, and the cooldown expected right
  // after the use.
  struct Case {
    float cooldownAtPress;  // negative: pressed that long after it became ready
    bool training;
    float cooldownAfter;
  };
  // With training, a press 0.1 before or 0.3 after the ready moment halves the cooldown from 1 to
  // 0.5. At 0.7 after it comes too late, and without training even a well-timed press costs the
  // full 1.
  for (const Case c : {Case{0.1f, true, 0.5f}, Case{-0.3f, true, 0.5f}, Case{-0.7f, true, 1},
                       Case{0.1f, false, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.cooldownAtPress << " training " << c.training);
    HeroAttackWorld w;
    w.hub->assassinsTraining = c.training;
    w.Enemy({0, 0, 3});
    ManualAttack* ability = w.Attack(false);
    UseCounter used(ability);
    ability->cooldown = c.cooldownAtPress;
    ability->TryToAttack();
    // Ends in the frame of the use, before the new cooldown has counted down, which is what allows
    // the exact comparison below.
    for (int f = 0; f < 40 && used.uses == 0; ++f) w.Frames(1);
    ASSERT_EQ(used.uses, 1);
    EXPECT_FLOAT_EQ(ability->cooldown, c.cooldownAfter);
  }
}

TEST(ManualAttackDay, TheAbilityIgnoresPressesByDayAndTheBasicAttackFightsOn) {
  HeroAttackWorld w;
  w.Day();
  Hp* enemy = w.Enemy({0, 0, 3});
  ManualAttack* ability = w.Attack(false);
  UseCounter abilityUses(ability);
  ability->TryToAttack();
  w.Run(0.5f);
  EXPECT_EQ(abilityUses.uses, 0);
  // The press is dropped rather than kept, so it cannot go off later when night falls.
  EXPECT_LT(ability->inputBuffer, 0);

  ManualAttack* basic = w.Attack(true);
  basic->attackMarkerPosition = w.Marker("Marker");
  UseCounter basicUses(basic);
  w.Run(1.5f);
  EXPECT_EQ(basicUses.uses, 2) << "at once, then after one cooldown";
  EXPECT_FLOAT_EQ(enemy->hp, 998);
  EXPECT_TRUE(basic->attackMarkerPosition->gameObject().activeSelf());
  // The attack marker is placed on the position of the enemy being attacked.
  EXPECT_EQ(basic->attackMarkerPosition->position(), glm::vec3(0, 0, 3));
}

TEST(ManualAttackBasic, WithoutAnAttackMarkerItNeverRequestsByItself) {
  HeroAttackWorld w;
  w.Enemy({0, 0, 3});
  ManualAttack* basic = w.Attack(true);
  UseCounter used(basic);
  w.Run(2);
  EXPECT_EQ(used.uses, 0);
}

TEST(ManualAttackLock, AFarLockIsUsedOnlyInRangeAndMovesOnWhenItDies) {
  HeroAttackWorld w;
  // The only enemy when the lock is pressed, so the lock must take it although it stands far out
  // of range.
  Hp* far = w.Enemy({0, 0, 20}, 1000, "Far");
  ManualAttack* basic = w.Attack(true);
  basic->attackMarkerPosition = w.Marker("Marker");
  basic->preferredTargetMarkerPosition = w.Marker("Lock Marker");
  w.PressLock();
  ASSERT_EQ(basic->preferredTarget.get(), far->TaggedObj()) << "locked at any distance";
  EXPECT_TRUE(basic->preferredTargetMarkerPosition->gameObject().activeSelf());
  EXPECT_EQ(basic->preferredTargetMarkerPosition->position(), glm::vec3(0, 0, 20));

  Hp* near = w.Enemy({0, 0, 3}, 1000, "Near");
  w.Run(1);
  EXPECT_LT(near->hp, 1000) << "out of range the lock is not used";
  EXPECT_EQ(far->hp, 1000);

  // Moved into range but still farther than the enemy at 3, so only the lock can explain why it is
  // struck.
  far->transform().SetPosition({0, 0, 4.5f});
  const float nearBefore = near->hp;
  w.Run(2);
  EXPECT_LT(far->hp, 1000) << "in range the lock wins over the nearer enemy";
  EXPECT_EQ(near->hp, nearBefore);

  // Farther away than the near enemy, so the new lock has a choice to make and must settle on the
  // nearer one.
  Hp* other = w.Enemy({0, 0, 30}, 1000, "Other");
  (void)other;
  eng::Destroy(&far->gameObject());
  // The lock moves on during a frame, not at the moment its target is destroyed.
  w.Frames(1);
  EXPECT_EQ(basic->preferredTarget.get(), near->TaggedObj()) << "the best target at any distance";

  w.PressLock();
  EXPECT_EQ(basic->preferredTarget.get(), nullptr) << "a second press releases the lock";
  EXPECT_FALSE(basic->preferredTargetMarkerPosition->gameObject().activeSelf());
}

TEST(ManualAttackKnockedOut, MarkersOffLockReleasedAndReadyAtRevival) {
  HeroAttackWorld w;
  Hp* enemy = w.Enemy({0, 0, 3});
  ManualAttack* basic = w.Attack(true);
  basic->attackMarkerPosition = w.Marker("Marker");
  basic->preferredTargetMarkerPosition = w.Marker("Lock Marker");
  ManualAttack* ability = w.Attack(false);
  w.PressLock();
  ASSERT_NE(basic->preferredTarget.get(), nullptr);
  // Spends the ability's cooldown first, so the later check for 0 has something to reset.
  ability->TryToAttack();
  w.Frames(1);
  ASSERT_GT(ability->cooldown, 0.5f);

  w.heroHp->SetHpTo(0);
  // Taken after the knock-out, so hits landed before it do not count.
  const float enemyHp = enemy->hp;
  w.Run(1.5f);
  EXPECT_EQ(enemy->hp, enemyHp) << "a knocked-out hero does not fight";
  // Exactly 0: the timing cases use negative values for time since ready, so a cooldown left
  // running for 1.5 seconds would not be expected to stop here.
  EXPECT_EQ(ability->cooldown, 0);
  EXPECT_EQ(basic->preferredTarget.get(), nullptr);
  EXPECT_FALSE(basic->attackMarkerPosition->gameObject().activeSelf());
  EXPECT_FALSE(basic->preferredTargetMarkerPosition->gameObject().activeSelf());
  EXPECT_EQ(PlayerAttack::cooldownPercentage.Value(), 0);

  w.heroHp->SetHpTo(100);
  // Created after the ability's earlier use, so it counts only what happens from the revival on.
  UseCounter used(ability);
  ability->TryToAttack();
  w.Frames(1);
  EXPECT_EQ(used.uses, 1) << "ready at revival";
  EXPECT_GT(PlayerAttack::cooldownPercentage.Value(), 0.9f);
}

}  // namespace
}  // namespace vostamar
