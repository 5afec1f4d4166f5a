// The hero's mount: removed without the riding perks; with them, the trample box is twice the
// mount's collider, and an enemy passed twice within the cooldown is hit and slowed once.
#include <gtest/gtest.h>

#include "combat/manual_attack.h"
#include "combat/pathfind_movement.h"
#include "economy/riding_damager.h"
#include "tests/economy/hero_life_world.h"

namespace vostamar {
namespace {

using testing::HeroLifeWorld;

constexpr const char* kDamage = "assets/items/building_upgrades/riding_damage.json";
constexpr const char* kSlow = "assets/items/building_upgrades/riding_slow.json";

class CountingMover : public PathfindMovement {
 public:
  int slows = 0;
  void ClearCurrentPath() override {}
  void Slow(float) override { ++slows; }
  void GetAgroFromObject(TaggedObject*) override {}
};

/// Only the mount hurts here: the hero's weapon is put away.
void PutTheWeaponAway(HeroLifeWorld& w) {
  for (ManualAttack* attack : w.hero->GetComponentsInChildren<ManualAttack>(true))
    attack->SetEnabled(false);
}

void Walk(HeroLifeWorld& w, float xAxis, float seconds) {
  w.Scripted().SetActionAxis("Move Horizontal", xAxis);
  w.Run(seconds);
  w.Scripted().SetActionAxis("Move Horizontal", 0);
  w.harness.Step();
}

TEST(RidingDamager, WithoutARidingPerkTheMountIsRemoved) {
  HeroLifeWorld w(DayNightCycle::Timestate::Night);
  EXPECT_EQ(w.OnHero<RidingDamager>(), nullptr);
}

// The mount turns to face the way the hero walks (+x); its collider is 1 wide, so the box
// searched reaches 1 to each side of the path. Enemies of radius 0.5 stand where the mount has
// finished turning.
TEST(RidingDamager, TheBoxSearchedIsTwiceTheMountsCollider) {
  struct Case {
    float offset;  // from the hero's path
    bool hit;
  };
  const Case cases[] = {{0.9f, true}, {1.3f, true}, {1.6f, false}, {2.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    HeroLifeWorld w(DayNightCycle::Timestate::Night, {kDamage});
    PutTheWeaponAway(w);
    Hp* enemy = w.Unit({8, 0, c.offset}, 100);
    Walk(w, 1, 1);
    EXPECT_FLOAT_EQ(enemy->hp, c.hit ? 92 : 100);
    EXPECT_FLOAT_EQ(w.hp->hp, c.hit ? 199 : 200) << "the hero pays 1 per hit";
  }
}

TEST(RidingDamager, AnEnemyPassedTwiceWithinTheCooldownIsHitAndSlowedOnce) {
  HeroLifeWorld w(DayNightCycle::Timestate::Night, {kDamage, kSlow});
  PutTheWeaponAway(w);
  Hp* enemy = w.Unit({8, 0, 1.3f}, 100);
  auto* mover = enemy->gameObject().AddComponent<CountingMover>();
  Walk(w, 1, 1);
  Walk(w, -1, 1);
  EXPECT_FLOAT_EQ(enemy->hp, 92) << "8 damage, once";
  EXPECT_EQ(mover->slows, 1);

  w.Run(4.2f);
  Walk(w, 1, 1);
  EXPECT_FLOAT_EQ(enemy->hp, 84) << "hit again once the cooldown is over";
  EXPECT_EQ(mover->slows, 2);
}

}  // namespace
}  // namespace vostamar
