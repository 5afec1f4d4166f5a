// Weapons: the damage fold, the blacksmith factor, splash areas, the raycast retarget and what
// follows a hit.
#include "combat/weapon.h"

#include <gtest/gtest.h>

#include <vector>

#include "combat/pathfind_movement.h"
#include "combat/register_types.h"
#include "combat/splash_damage_area.h"
#include "combat/weapon_effects/additional_weapon_effect_script.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/player_upgrade_manager.h"
#include "economy/upgrade_magic_armor.h"
#include "engine/content/content.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using testing::CombatWorld;

/// A mover that only records what it is asked.
class RecordingMover : public PathfindMovement {
 public:
  // Holds the last duration asked for, not a sum, so a test can set it to 0 and see whether the
  // next hit slows again. IsSlowed follows from it.
  float slowedFor = 0;
  int agro = 0;
  void ClearCurrentPath() override {}
  void Slow(float duration) override { slowedFor = duration; }
  void GetAgroFromObject(TaggedObject*) override { ++agro; }
  bool IsSlowed() const override { return slowedFor > 0; }
  eng::NavAgent* RVO() const override { return nullptr; }
};

/// Records the multiplier and damage each hit hands to the on-hit effects.
class RecordingEffect : public AdditionalWeaponEffectScript {
 public:
  // Parallel lists with one entry per call, in call order. Their size also tells how often the
  // effect ran.
  std::vector<float> multiplyers, damages;
  void Effect(Hp*, TaggedObject*, TaggedObject*, Weapon*, float m, bool, float d) override {
    multiplyers.push_back(m);
    damages.push_back(d);
  }
};

// The fold starts at 0 and goes through the list once. An entry changes the running value if the
// target has all of its tags. Order matters: 10 and then doubled gives 20, while doubling first
// acts on 0 and leaves 10.
TEST(DamageFold, ModifiersFoldInListOrderAgainstTheTargetsTags) {
  // An empty tag list applies to any target.
  const DamageModifyer plus10{{}, 10, 1};
  const DamageModifyer monsterDouble{{ETag::Monster}, 0, 2};
  // Needs both tags. The monster in the table is not flying, so this entry adds nothing there.
  const DamageModifyer flyingPlus5{{ETag::Flying, ETag::Monster}, 5, 1};
  const struct {
    const char* name;
    std::vector<DamageModifyer> list;
    bool monster;
    // Applied once to the folded total: with 0.5 the monster's 20 becomes 10, and with 2 a healing
    // -4 becomes -8.
    float multiplyer;
    float expected;
  } cases[] = {
      {"added then doubled, monster", {plus10, monsterDouble}, true, 1, 20},
      {"added then doubled, other", {plus10, monsterDouble}, false, 1, 10},
      {"doubled first scales nothing, monster", {monsterDouble, plus10}, true, 1, 10},
      {"doubled first scales nothing, other", {monsterDouble, plus10}, false, 1, 10},
      {"needs every tag", {plus10, flyingPlus5}, true, 1, 10},
      {"final multiplier", {plus10, monsterDouble}, true, 0.5f, 10},
      {"nothing applies", {monsterDouble}, false, 3, 0},
      {"healing weapon", {{{}, -4, 1}}, false, 2, -8},
  };
  for (const auto& c : cases) {
    // A new world for each row, so no unit from an earlier row is around.
    CombatWorld w;
    Hp* target = w.Unit(c.monster ? std::initializer_list<ETag>{ETag::EnemyOwned, ETag::Monster}
                                  : std::initializer_list<ETag>{ETag::EnemyOwned},
                        glm::vec3(0), 100);
    EXPECT_FLOAT_EQ(
        DamageModifyer::CalculateDamageOnTarget(target->TaggedObj(), c.list, c.multiplyer),
        c.expected)
        << c.name;
  }
}

// Each row starts from a damage of 10. Melee damage 3 multiplies it to 30 and a ranged resistance
// of 2 divides it to 5. A resistance of 0 or below is left out of the sum, so the hit stays at 10
// instead of becoming infinite or turning into a heal.
TEST(WeaponDamage, BlacksmithFactorsScaleOrDivideAndAZeroResistanceNeverReachesHp) {
  const struct {
    Weapon::EDamageAffectedByBlacksmithUpgrade effect;
    float resistance;
    float expectedDamage;
  } cases[] = {
      {Weapon::EDamageAffectedByBlacksmithUpgrade::Null, 2, 10},
      {Weapon::EDamageAffectedByBlacksmithUpgrade::MultiplyBy_MeleeDamage, 2, 30},
      {Weapon::EDamageAffectedByBlacksmithUpgrade::DivideBy_RangedResistance, 2, 5},
      {Weapon::EDamageAffectedByBlacksmithUpgrade::DivideBy_RangedResistance, 0, 10},
      {Weapon::EDamageAffectedByBlacksmithUpgrade::DivideBy_MeleeResistance, -1, 10},
  };
  for (const auto& c : cases) {
    CombatWorld w;
    auto* smith = w.harness.scene().CreateGameObject("Smith")->AddComponent<BlacksmithUpgrades>();
    smith->meleeDamage = 3;
    // Both resistances get the same value, so a row needs to name just the effect that picks one
    // of them.
    smith->rangedResistance = smith->meleeResistance = c.resistance;
    Hp* target = w.Unit({ETag::PlayerOwned}, glm::vec3(0), 100);
    auto weapon = CombatWorld::MakeWeapon(10);
    weapon->blacksmithEffect = c.effect;
    auto effect = std::make_shared<RecordingEffect>();
    weapon->additionalWeaponEffects.push_back(effect);
    weapon->DealDamage(target, 1, nullptr, false);
    EXPECT_FLOAT_EQ(target->hp, 100 - c.expectedDamage) << static_cast<int>(c.effect);
    ASSERT_EQ(effect->multiplyers.size(), 1u);
    // The smith's factor changes the damage but is not folded into the multiplier passed on, which
    // stays 1 even when the hit does 30.
    EXPECT_FLOAT_EQ(effect->multiplyers[0], 1) << "effects get the caller's multiplier";
  }
}

// A hit whose fold comes to 0 stops before any follow-up: no effect, no slow and no aggro. The
// same recorder hangs on both weapons, so a call from either would show.
TEST(WeaponDamage, ZeroDamageRunsNoEffectAndNoSlowWhileAHitSlowsFastEnemies) {
  CombatWorld w;
  Hp* runner = w.Unit({ETag::EnemyOwned, ETag::FastMoving}, glm::vec3(0), 100);
  auto* mover = runner->gameObject().AddComponent<RecordingMover>();
  // The weapon reaches the mover through this field of the Hp, so the recording mover is put there
  // by hand.
  runner->pathfindMovement = mover;
  auto weapon = CombatWorld::MakeWeapon(10);
  weapon->slowsFastEnemiesFor = 2;
  auto effect = std::make_shared<RecordingEffect>();
  weapon->additionalWeaponEffects.push_back(effect);

  auto nothing = std::make_shared<Weapon>();
  // The runner has no Monster tag, so this entry does not apply and the damage is 0.
  nothing->directDamage.push_back({{ETag::Monster}, 10, 1});
  nothing->slowsFastEnemiesFor = 2;
  nothing->additionalWeaponEffects.push_back(effect);
  nothing->DealDamage(runner, 1, nullptr, false);
  EXPECT_TRUE(effect->damages.empty());
  EXPECT_FLOAT_EQ(mover->slowedFor, 0);

  weapon->DealDamage(runner, 1, nullptr, false);
  EXPECT_FLOAT_EQ(mover->slowedFor, 2);
  // One call after two attacks: the attack without damage drew no aggro, and the real hit did so
  // even with no attacker given.
  EXPECT_EQ(mover->agro, 1);
  weapon->slowsFastEnemiesFor = -1;
  // Forgets the 2 from the hit before, which would otherwise look like a new slow.
  mover->slowedFor = 0;
  weapon->DealDamage(runner, 1, nullptr, false);
  EXPECT_FLOAT_EQ(mover->slowedFor, 0) << "below 0 never slows";
}

// The armour picks its damage by the attacker's tag, not by the weapon or the distance: both
// attackers use the same weapon, but the one tagged RangedFighter takes 3 and the other takes 1.
TEST(WeaponDamage, MagicArmourHurtsTheAttackerOnlyWhenTheHeroLostHitPoints) {
  CombatWorld w;
  w.harness.scene().CreateGameObject("Hub")->AddComponent<PlayerUpgradeManager>();
  auto* armor = w.harness.scene().CreateGameObject("Armour")->AddComponent<UpgradeMagicArmor>();
  armor->damageVersusRanged = 3;
  Hp* hero = w.Unit({ETag::PlayerOwned, ETag::Player}, glm::vec3(0), 100, true);
  Hp* archer = w.Unit({ETag::EnemyOwned, ETag::RangedFighter}, glm::vec3(5), 20);
  Hp* brute = w.Unit({ETag::EnemyOwned}, glm::vec3(1), 20);
  auto weapon = CombatWorld::MakeWeapon(10);
  weapon->Attack(glm::vec3(5), hero, glm::vec3(0), archer->TaggedObj(), 1, 1);
  weapon->Attack(glm::vec3(1), hero, glm::vec3(0), brute->TaggedObj(), 1, 1);
  EXPECT_FLOAT_EQ(archer->hp, 17);
  EXPECT_FLOAT_EQ(brute->hp, 19);
  // From here the hero loses nothing when hit, so the brute must stay at 19 although the attack
  // itself is unchanged.
  hero->invulnerable = true;
  weapon->Attack(glm::vec3(1), hero, glm::vec3(0), brute->TaggedObj(), 1, 1);
  EXPECT_FLOAT_EQ(brute->hp, 19) << "nothing reflected off an invulnerable hero";
}

// More units stand in range than one query can return. The areas share one record of who was hit,
// so a unit found by both takes 10 once, and those that did not fit in the buffer take nothing.
TEST(WeaponSplash, EachHpIsHitOnceAndAFullBufferHidesTheRest) {
  CombatWorld w;
  // Five more than the buffer holds, so it is certain to fill up.
  const int kUnits = SplashDamageArea::kColliderBufferSize + 5;
  std::vector<Hp*> units;
  for (int i = 0; i < kUnits; ++i)
    units.push_back(w.Unit({ETag::EnemyOwned}, glm::vec3(0.01f * i, 0, 0), 100, false, 0.5f));
  eng::GameObject* fx = w.harness.scene().CreateGameObject("Blast");
  for (int a = 0; a < 2; ++a) {  // two overlapping areas find the same units
    auto* area = fx->AddComponent<SplashDamageArea>();
    area->sphereRadius = 5;
    area->layerMaskRecieveDamage = eng::LayerMask(1u << testing::kEnemyLayer);
  }
  auto weapon = std::make_shared<Weapon>();
  weapon->splashDamage.push_back({{ETag::EnemyOwned}, 10, 1});
  weapon->DealSplashDamage(fx, nullptr, 1);
  int hit = 0;
  for (Hp* u : units) {
    if (u->hp < 100) ++hit;
    // A second hit would leave 80.
    EXPECT_TRUE(u->hp == 100 || u->hp == 90) << "no unit is hit twice";
  }
  EXPECT_EQ(hit, SplashDamageArea::kColliderBufferSize);
}

// An attack spawns the effect on the victim and deals its splash before the direct damage. The
// splash of 20 already finishes a target with 10 hit points, and the direct hit of 5 must still
// run its effects, whether the target is knocked out or destroyed.
TEST(WeaponAttack, ATargetTheSplashKillsStillGetsTheDirectHitsEffects) {
  CombatWorld w;
  eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // The types have to be known before the template text below is read, because it names
  // SplashDamageArea.
  RegisterCombatTypes(content.types());
  auto weapon = CombatWorld::MakeWeapon(5);
  weapon->fxSpawnOnVictim = content.TemplateFromText(
      R"({"objects": [{"id": 1, "name": "Blast", "components": [{"type": "SplashDamageArea",
          "fields": {"sphereRadius": 2, "layerMaskRecieveDamage": ["Enemies"]}}]}]})",
      "blast");
  weapon->splashDamage.push_back({{ETag::EnemyOwned}, 20, 1});
  auto effect = std::make_shared<RecordingEffect>();
  weapon->additionalWeaponEffects.push_back(effect);
  for (bool knockOut : {true, false}) {
    effect->damages.clear();
    Hp* target = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 10, knockOut, 0.5f);
    // Taken before the attack because the plain pointer cannot tell whether its object was
    // destroyed. The reference gives null then.
    eng::Ref<Hp> ref(target);
    weapon->Attack(glm::vec3(0, 0, -3), target, glm::vec3(0), nullptr, 1, 1);
    EXPECT_EQ(ref.get() == nullptr, !knockOut) << "a dying target is gone";
    EXPECT_EQ(effect->damages, (std::vector<float>{20, 5}))
        << (knockOut ? "knocked out" : "killed") << ": the splash's effects, then the hit's";
    // The knocked-out target is still standing at the origin. Left there, it would be caught in
    // the next round's splash and add entries to the recorder.
    if (ref) eng::Destroy(&ref->gameObject());
    w.harness.Step();
  }
  EXPECT_EQ(content.TakeErrorCount(), 0);
}

// Both units stand on one line from the origin, the blocker at 5 and the aimed one at 10. The
// raycast replaces the target rather than cancelling the shot, so the damage goes to the nearer
// unit.
TEST(WeaponAttack, TheRaycastRetargetsToWhatStandsInTheLineOfFire) {
  CombatWorld w;
  Hp* far = w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 10), 100, false, 0.5f);
  Hp* blocker = w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 5), 100, false, 0.5f);
  auto weapon = CombatWorld::MakeWeapon(10);
  weapon->Attack(glm::vec3(0), far, glm::vec3(0), nullptr, 1, 1);
  EXPECT_FLOAT_EQ(far->hp, 90) << "without the test the aimed target is hit";
  weapon->performRaycastBeforeShooting = true;
  // The ray has to see the layer the units are on, or it could not find the blocker.
  weapon->raycastBeforeShootingLayerMask = eng::LayerMask(1u << testing::kEnemyLayer);
  weapon->Attack(glm::vec3(0), far, glm::vec3(0), nullptr, 1, 1);
  EXPECT_FLOAT_EQ(far->hp, 90);
  EXPECT_FLOAT_EQ(blocker->hp, 90);
}

}  // namespace
}  // namespace vostamar
