// The hero trap: an entry walking inwards hurts (more when moving, more again when sprinting,
// with a slow); standing inside or coming in backwards does not; the two enemy perks scale it.
#include <gtest/gtest.h>

#include "combat/area_damage/damage_player_when_entering_range.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

struct TrapWorld : HeroWorld {
  PlayerMovement* hero = nullptr;
  Hp* hp = nullptr;
  DamagePlayerWhenEnteringRange* trap = nullptr;

  TrapWorld() {
    hero = Hero({10, 0, 0});
    hp = hero->GetComponent<Hp>();
    // The mover's own frame would overwrite the state the cases set by hand.
    hero->SetEnabled(false);
    eng::GameObject* go = harness.scene().CreateGameObject("Trap");
    trap = go->AddComponent<DamagePlayerWhenEnteringRange>();
    trap->damageWhenEntering = 10;
    trap->addedDamageWhenEnteringWhileMoving = 5;
    trap->addedDamageWhenEnteringWhileSprinting = 3;
    trap->range = 4;
    trap->slowPlayerFor = 2;
  }

  /// The hero steps to `x` on the x axis with the given velocity and state; one frame runs.
  void Step(float x, float vx, bool moving, bool sprinting) {
    hero->transform().SetPosition({x, 0, 0});
    hero->velocity = {vx, 0, 0};
    hero->moving = moving;
    hero->sprinting = sprinting;
    harness.Step();
  }
};

TEST(DamagePlayerWhenEnteringRange, EntriesInwardsHurtAndStandingInsideDoesNot) {
  TrapWorld w;
  w.Step(10, 0, false, false);
  w.Step(3, -1, false, false);  // steps in, barely moving
  EXPECT_FLOAT_EQ(w.hp->hp, 190);
  EXPECT_LT(w.hero->slowedFor, 0) << "not moving: no slow";
  w.Step(2, -1, true, true);
  EXPECT_FLOAT_EQ(w.hp->hp, 190) << "inside: no further damage";
  w.Step(5, 1, true, false);  // out
  w.Step(3.5f, -14, true, true);  // back in, moving and sprinting
  EXPECT_FLOAT_EQ(w.hp->hp, 190 - 18);
  EXPECT_FLOAT_EQ(w.hero->slowedFor, 2);
  w.Step(6, 1, true, false);
  w.Step(4, 1, true, false);  // on the rim, but walking outwards
  EXPECT_FLOAT_EQ(w.hp->hp, 172);
  EXPECT_FALSE(w.trap->playerWasLastOutsideRange) << "inside, hit or not";
}

TEST(DamagePlayerWhenEnteringRange, TheTigerAndTheWarGodsScaleAllThreeValues) {
  HeroWorld base;
  PerkManager* perks = base.Perks();
  perks->tigerGodPerk = HeroWorld::Perk();
  perks->prayToWarGods = HeroWorld::Perk();
  perks->tauntTheTiger_damageMultiplyer = 2;
  perks->prayWarGods_dmgMulti = 0.5f;
  PerkManager::SetEquipped(perks->tigerGodPerk, true);
  PerkManager::SetEquipped(perks->prayToWarGods, true);
  auto* trap = base.harness.scene().CreateGameObject("Trap")
                   ->AddComponent<DamagePlayerWhenEnteringRange>();
  trap->damageWhenEntering = 10;
  trap->addedDamageWhenEnteringWhileMoving = 6;
  trap->addedDamageWhenEnteringWhileSprinting = 4;
  base.harness.Step();
  EXPECT_FLOAT_EQ(trap->damageWhenEntering, 10);
  EXPECT_FLOAT_EQ(trap->addedDamageWhenEnteringWhileMoving, 6);
  EXPECT_FLOAT_EQ(trap->addedDamageWhenEnteringWhileSprinting, 4);
  PerkManager::SetEquipped(perks->prayToWarGods, false);
  auto* tigerOnly = base.harness.scene().CreateGameObject("Trap 2")
                        ->AddComponent<DamagePlayerWhenEnteringRange>();
  tigerOnly->damageWhenEntering = 10;
  base.harness.Step();
  EXPECT_FLOAT_EQ(tigerOnly->damageWhenEntering, 20);
  PerkManager::ClearAllEquipped();
}

TEST(DamagePlayerWhenEnteringRange, WithoutAHeroItWaits) {
  HeroWorld w;
  auto* trap =
      w.harness.scene().CreateGameObject("Trap")->AddComponent<DamagePlayerWhenEnteringRange>();
  trap->range = 100;
  w.harness.Step(3);
  EXPECT_TRUE(trap->playerWasLastOutsideRange);
}

}  // namespace
}  // namespace vostamar
