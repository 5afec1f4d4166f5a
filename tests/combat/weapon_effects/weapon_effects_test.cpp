// On-hit effects: life steal, the curse list and its re-entry, both blood wands, and the burning
// patch.
#include "combat/weapon_effects/weapon_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/curse_blast_ma.h"
#include "combat/weapon_effects/fire_archer_burn.h"
#include "economy/player_movement.h"
#include "economy/player_upgrade_manager.h"
#include "economy/upgrade_godly_curse.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using testing::CombatWorld;

// The steal is taken from the damage the weapon deals, not from the hit points the target loses. A
// hit of 10 on a unit already at the bottom still gives the attacker 2, so 50 becomes 52.
TEST(LifeSteal, HealsEvenWhenTheTargetWasAlreadyDownButNeverHurtsOnAHeal) {
  CombatWorld w;
  Hp* attacker = w.Unit({ETag::PlayerOwned}, glm::vec3(0), 100);
  Hp* downed = w.Unit({ETag::EnemyOwned}, glm::vec3(1), 10, true);
  // The last argument of its Unit call lets this one be knocked out instead of destroyed, so it is
  // still there to be hit again.
  downed->TakeDamage(100, nullptr, false, true);
  attacker->hp = 50;
  auto weapon = CombatWorld::MakeWeapon(10);
  weapon->additionalWeaponEffects.push_back(std::make_shared<HealthStealWeaponEffect>());
  weapon->DealDamage(downed, 1, attacker->TaggedObj(), false);
  EXPECT_FLOAT_EQ(attacker->hp, 52);

  // Damage of -10 heals: the friend goes from 40 to 50. The steal worked out from it is negative
  // as well, and must leave the attacker at 52 rather than take hit points from it.
  auto healer = CombatWorld::MakeWeapon(-10);
  healer->additionalWeaponEffects.push_back(std::make_shared<PercentageHealthStealWeaponEffect>());
  Hp* friendUnit = w.Unit({ETag::PlayerOwned}, glm::vec3(2), 100);
  friendUnit->hp = 40;
  healer->DealDamage(friendUnit, 1, attacker->TaggedObj(), false);
  EXPECT_FLOAT_EQ(friendUnit->hp, 50);
  EXPECT_FLOAT_EQ(attacker->hp, 52) << "a negative steal is ignored by Heal";
}

// A hit with the wand first hurts what is already on the curse list and leaves the newly cursed
// unit out, so b loses 1 when it is cursed and 5 when c is. If the nested curse hits walked the
// list again, a would lose more than one 5.
TEST(Curse, CursedTargetsAreHurtOnceAndACurseInsideTheWalkDoesNotWalkAgain) {
  CombatWorld w;
  auto* curse = w.harness.scene().CreateGameObject("Curse")->AddComponent<CurseBlastMA>();
  // The weapon that hurts everybody carries a curse itself: its hits re-enter AddCursedHp.
  auto everybody = CombatWorld::MakeWeapon(5);
  auto innerCurse = std::make_shared<CurseEffect>();
  // The same effect object sits on both weapons, so a curse hit goes through the curse effect a
  // second time while the list is being walked.
  innerCurse->weaponToDamageEverybody = everybody;
  everybody->additionalWeaponEffects.push_back(innerCurse);
  auto wand = CombatWorld::MakeWeapon(1);
  wand->additionalWeaponEffects.push_back(innerCurse);

  Hp* a = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 100);
  Hp* b = w.Unit({ETag::EnemyOwned}, glm::vec3(1), 100);
  Hp* c = w.Unit({ETag::EnemyOwned}, glm::vec3(2), 100);
  wand->DealDamage(a, 1, nullptr, false);
  EXPECT_TRUE(curse->IsCursed(a));
  EXPECT_TRUE(a->TaggedObj()->Contains(ETag::VodooCursed));
  wand->DealDamage(b, 1, nullptr, false);
  EXPECT_FLOAT_EQ(a->hp, 99 - 5) << "the cursed one takes the curse weapon's damage once";
  eng::Destroy(&a->gameObject());  // a cursed object may go while listed
  wand->DealDamage(c, 1, nullptr, false);
  EXPECT_FLOAT_EQ(b->hp, 99 - 5);
  // Three units were cursed and three entries remain: destroying a did not take its entry out of
  // the list, and the walk for c had to step over it.
  EXPECT_EQ(curse->cursedHps.size(), 3u);
  curse->ClearCurses();
  EXPECT_FALSE(b->TaggedObj()->Contains(ETag::VodooCursed));
  EXPECT_TRUE(curse->cursedHps.empty());
}

// The price is the target's current hit points, not its maximum: 50 of 1000 are left, so the hero
// drops from 100 to about 50 and the target dies.
TEST(BloodWandActive, EachHitSlowsTheHeroAndTradesItsSpareHealthForTheTargets) {
  CombatWorld w;
  Hp* hero = w.Unit({ETag::PlayerOwned, ETag::Player}, glm::vec3(0), 100);
  auto* mover = hero->gameObject().AddComponent<PlayerMovement>();
  mover->SetEnabled(false);
  Hp* target = w.Unit({ETag::EnemyOwned}, glm::vec3(1), 1000);
  target->hp = 50;
  // The direct damage is kept tiny so that the whole change in hit points comes from the effect,
  // within the tolerance used below.
  auto wand = CombatWorld::MakeWeapon(0.001f);
  wand->additionalWeaponEffects.push_back(std::make_shared<BloodWandActiveAttEffect>());
  wand->DealDamage(target, 1, hero->TaggedObj(), false);
  EXPECT_GE(mover->slowedFor, 3) << "the hero is slowed on the hit";
  EXPECT_NEAR(hero->hp, 100 - 50, 1e-3) << "the hero pays the target's remaining hit points";
  EXPECT_FALSE(target->Alive());
}

// The curse takes a share of the maximum hit points: a quarter of 200 is 50. Two hits before dusk
// cost 2 * 10 + 50 and leave 130. The third costs 10 + 50 and leaves 70, although a quarter of the
// current hit points would have been far less.
TEST(GodlyCurse, EachVictimIsCursedOncePerNight) {
  CombatWorld w;
  w.harness.scene().CreateGameObject("Hub")->AddComponent<PlayerUpgradeManager>();
  auto* curse = w.harness.scene().CreateGameObject("Curse")->AddComponent<UpgradeGodlyCurse>();
  curse->damagePercentage = 0.25f;
  Hp* enemy = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 200);
  auto sword = CombatWorld::MakeWeapon(10);
  sword->additionalWeaponEffects.push_back(std::make_shared<GodlyCurseEffect>());
  sword->DealDamage(enemy, 1, nullptr, false);
  sword->DealDamage(enemy, 1, nullptr, false);
  EXPECT_FLOAT_EQ(enemy->hp, 200 - 20 - 50);
  // Dusk forgets who was cursed, so the next hit curses the same enemy again. Without this call
  // the third hit would cost 10.
  curse->OnDuskEarly();
  sword->DealDamage(enemy, 1, nullptr, false);
  EXPECT_FLOAT_EQ(enemy->hp, 200 - 30 - 100);
}

// The multiplier and the last target are static, shared by all instances of the effect and kept
// from one test to the next. The effect is called directly, without a weapon, so the target loses
// just the bonus part of the damage.
TEST(BloodWandPassive, RepeatedHitsGrowTheMultiplierWithTheGapClamped) {
  CombatWorld w;
  Hp* target = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 1000);
  Hp* other = w.Unit({ETag::EnemyOwned}, glm::vec3(1), 1000);
  BloodWandPassiveAttEffect effect;
  // Hitting another unit first makes the next hit a change of target, whatever was left in the
  // static state.
  effect.Effect(other, nullptr, nullptr, nullptr, 1, false, 10);
  effect.Effect(target, nullptr, nullptr, nullptr, 1, false, 10);
  EXPECT_FLOAT_EQ(BloodWandPassiveAttEffect::dmgMulti, 1) << "a new target resets it";
  w.harness.StepSeconds(0.1f);
  const float before = target->hp;
  effect.Effect(target, nullptr, nullptr, nullptr, 1, false, 10);
  EXPECT_NEAR(BloodWandPassiveAttEffect::dmgMulti, std::pow(1.05f, 0.1f), 2e-3);
  // With a multiplier near 1.005 the bonus on a hit of 10 is about 0.05.
  EXPECT_NEAR(before - target->hp, 10 * (BloodWandPassiveAttEffect::dmgMulti - 1), 1e-3);
  w.harness.StepSeconds(1);
  const float m = BloodWandPassiveAttEffect::dmgMulti;
  effect.Effect(target, nullptr, nullptr, nullptr, 1, false, 10);
  // A full second passed, yet the growth counts 0.22 seconds of it: a factor of about 1.011
  // instead of 1.05.
  EXPECT_NEAR(BloodWandPassiveAttEffect::dmgMulti, m * std::pow(1.05f, 0.22f), 1e-4);
  // Clears the static target so that nothing points into this world once it is gone.
  BloodWandPassiveAttEffect::lastHit.reset();
}

// The attack is worth 50 * 2 = 100, dealt as five ticks of 20. Both units can be knocked out
// rather than destroyed, so their hit points can still be read at 0.
TEST(BurningPatch, TicksFifthsToWhatStandsInRangeAndAFirstMissEndsTheBurn) {
  CombatWorld w;
  Hp* stays = w.Unit({ETag::EnemyOwned}, glm::vec3(1, 0, 0), 100, true);
  Hp* leaves = w.Unit({ETag::EnemyOwned}, glm::vec3(-1, 0, 0), 100, true);
  auto* patch = w.harness.scene().CreateGameObject("Patch")->AddComponent<FireArcherBurn>();
  patch->mustHaveTags = {ETag::EnemyOwned};
  patch->damageModifyers.push_back({{}, 50, 1});
  patch->damageMultiplyer = 2;  // the projectile hands it the attack's multiplier
  w.harness.Step();             // the first tick
  EXPECT_FLOAT_EQ(stays->hp, 80);
  w.harness.StepSeconds(0.21f);  // the second tick
  // Moved after two ticks, so it keeps 100 - 2 * 20 = 60 while the other unit takes the remaining
  // three.
  leaves->transform().SetPosition(glm::vec3(-10, 0, 0));
  w.harness.StepSeconds(1);
  EXPECT_FLOAT_EQ(stays->hp, 0) << "five fifths";
  EXPECT_FLOAT_EQ(leaves->hp, 60) << "two fifths before it walked out";

  auto* empty = w.harness.scene().CreateGameObject("Empty patch")->AddComponent<FireArcherBurn>();
  empty->transform().SetPosition(glm::vec3(50, 0, 0));
  empty->mustHaveTags = {ETag::EnemyOwned};
  empty->damageModifyers.push_back({{}, 50, 1});
  w.harness.Step();
  // Nobody stands near this patch, so its first tick finds no target and drops the ticks that were
  // left instead of waiting for someone to walk in.
  EXPECT_EQ(empty->ticksRemaining, 0);
  EXPECT_FLOAT_EQ(empty->timeTillTickEnds, 0);
}

}  // namespace
}  // namespace vostamar
