// The one-shot perk effects as a family: unequipped (or without a perk manager) they change
// nothing and go; an object switched on later is patched then; a missing authored target is
// logged and leaves the object unpatched.
#include "progression/perks/perk_patch.h"

#include <gtest/gtest.h>

#include <functional>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/weapon.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "progression/perks/perk_cooldown_modifyer.h"
#include "progression/perks/perk_damage_auto_attack_modifyer.h"
#include "progression/perks/perk_damage_modifyer_playerunit_auto.h"
#include "progression/perks/perk_indestructible.h"
#include "progression/perks/perk_range_modifyer.h"
#include "progression/perks/perk_remove_destroyed_at_night_tag.h"
#include "progression/perks/perk_spawn_on_destroy.h"
#include "progression/perks/perk_speed_modifyer.h"
#include "progression/perks/perk_unrestricted_upgrading.h"
#include "progression/perks/perk_weapon_modifyer.h"

namespace vostamar {
namespace {

// One object with an attack, hit points, tags, a mover, a slot and an interactor: the targets
// of the family.
struct Targets {
  AutoAttack* attack = nullptr;
  Hp* hp = nullptr;
  TaggedObject* tags = nullptr;
  PathfindMovementPlayerunit* move = nullptr;
  BuildSlot* slot = nullptr;
  BuildingInteractor* interactor = nullptr;
};

// One perk effect as a table row, so the tests below can run the same checks on each of them. add
// puts the component on the object, sets its perk and whatever factor or target it needs, and
// returns it; patched tells from the targets alone whether the effect was applied.
struct Member {
  const char* name;
  std::function<eng::Component*(eng::GameObject&, const Targets&, std::shared_ptr<Equippable>)> add;
  // Must be false on the targets as Build() leaves them, since the unequipped test expects just
  // that. A new row therefore needs a patched value that differs from the starting one.
  std::function<bool(const Targets&)> patched;
};

// Returns the same weapon on each call, so a row can insert it in add and recognise it in patched
// by comparing pointers.
std::shared_ptr<Weapon> Arrow() {
  static auto w = std::make_shared<Weapon>();
  return w;
}

// Built once at the first call and kept for the whole run. The order matters: one test picks the
// first row by index and relies on it being the cooldown effect.
const std::vector<Member>& Members() {
  static const std::vector<Member> members = {
      {"PerkCooldownModifyer",
       [](eng::GameObject& g, const Targets& t, auto perk) {
         auto* m = g.AddComponent<PerkCooldownModifyer>();
         m->requiredPerk = perk;
         // The attack's cooldown goes from 1 to 0.5; patched also looks at the recheck interval,
         // so changing the cooldown alone is not enough.
         m->hpCooldownMultiplyer = 0.5f;
         m->autoAttack = t.attack;
         return m;
       },
       [](const Targets& t) {
         // 0.5 and 0.25 are exact in binary floating point, so plain == is reliable.
         return t.attack->cooldownDuration == 0.5f && t.attack->recheckTargetInterval == 0.25f;
       }},
      {"PerkDamageAutoAttackModifyer",
       [](eng::GameObject& g, const Targets&, auto perk) {
         // Gets no attack from here: it has to find the one on its own object.
         auto* m = g.AddComponent<PerkDamageAutoAttackModifyer>();
         m->perk = perk;
         m->damageMultiplyer = 2;
         return m;
       },
       [](const Targets& t) { return t.attack->damageMultiplyer == 2; }},
      {"PerkIndestructible",
       [](eng::GameObject& g, const Targets&, auto perk) {
         // Takes effect by removing the PlayerOwned tag that Build() puts on the object; it too is
         // given no target.
         auto* m = g.AddComponent<PerkIndestructible>();
         m->indestructiblePerk = perk;
         return m;
       },
       [](const Targets& t) { return !t.tags->Contains(TagManager::ETag::PlayerOwned); }},
      {"PerkRangeModifyer",
       [](eng::GameObject& g, const Targets& t, auto perk) {
         auto* m = g.AddComponent<PerkRangeModifyer>();
         m->requiredPerk = perk;
         m->rangeMultiplyer = 2;
         m->autoAttack = t.attack;
         m->pathfindMovement = t.move;
         return m;
       },
       [](const Targets& t) {
         // The stored squares must follow the new distances: range 10 x 2 = 20 needs 400, whereas
         // doubling the old square of 100 would give 200.
         return t.attack->targetPriorities[0].range == 20 &&
                t.attack->targetPriorities[0].rangeSqr == 400 && t.move->keepDistanceOf == 4 &&
                t.move->keepDistanceOfSQR == 16;
       }},
      {"PerkRemoveDestroyedAtNightTag",
       [](eng::GameObject& g, const Targets& t, auto perk) {
         auto* m = g.AddComponent<PerkRemoveDestroyedAtNightTag>();
         m->perkRequirement = perk;
         m->buildingInteractor = t.interactor;
         return m;
       },
       [](const Targets& t) { return t.interactor->neverDenyHarvest; }},
      {"PerkSpawnOnDestroy",
       [](eng::GameObject& g, const Targets& t, auto perk) {
         auto* m = g.AddComponent<PerkSpawnOnDestroy>();
         m->requiredEquippable = perk;
         m->hp = t.hp;
         m->weaponToSpawn = Arrow();
         return m;
       },
       [](const Targets& t) { return t.hp->spwanAttackOnDeath == Arrow(); }},
      {"PerkSpeedModifyer",
       [](eng::GameObject& g, const Targets& t, auto perk) {
         auto* m = g.AddComponent<PerkSpeedModifyer>();
         m->requiredPerk = perk;
         // The expected speed of 3 is 1.5 times the mover's default of 2, which Build() leaves
         // alone.
         m->speedMultiplyer = 1.5f;
         m->pathfindMovement = t.move;
         return m;
       },
       [](const Targets& t) { return t.move->movementSpeed == 3; }},
      {"PerkUnrestrictedUpgrading",
       [](eng::GameObject& g, const Targets& t, auto perk) {
         // Replaces the level difference of 1 set in Build() by -100.
         auto* m = g.AddComponent<PerkUnrestrictedUpgrading>();
         m->requiredEquippable = perk;
         m->buildSlot = t.slot;
         return m;
       },
       [](const Targets& t) { return t.slot->requiredRootLevelDifference == -100; }},
      {"PerkWeaponModifyer",
       [](eng::GameObject& g, const Targets& t, auto perk) {
         auto* m = g.AddComponent<PerkWeaponModifyer>();
         m->requiredPerk = perk;
         m->weaponToInsert = Arrow();
         m->autoAttack = t.attack;
         return m;
       },
       [](const Targets& t) { return t.attack->weapon == Arrow(); }},
  };
  return members;
}

// The constructor settles the managers and the perk's state and runs a frame; Build() then adds
// the target object, so the effect never starts before the perk is decided.
struct FamilyWorld {
  eng::EngineHarness h;
  std::shared_ptr<EquippablePerk> perk = std::make_shared<EquippablePerk>();
  eng::GameObject* object = nullptr;
  Targets t;
  // A Ref, so a test can see the effect remove itself: it reads as empty once the component is
  // gone.
  eng::Ref<eng::Component> member;

  // Without a manager the equipped argument has no effect and the perk stays as created.
  FamilyWorld(bool withManager, bool equipped) {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    if (withManager) {
      managers->AddComponent<PerkManager>();
      PerkManager::SetEquipped(perk, equipped);
    }
    h.Step();
  }
  // Builds the target object (inactive when asked) with `member` on it.
  void Build(const Member& member, bool active = true) {
    eng::ActivationBatch batch(h.engine());
    object = h.scene().CreateGameObject("Target");
    t.tags = object->AddComponent<TaggedObject>();
    t.tags->tags = {TagManager::ETag::PlayerOwned};
    t.hp = object->AddComponent<Hp>();
    t.attack = object->AddComponent<AutoAttack>();
    // The range row reads targetPriorities[0], so the list needs one entry.
    t.attack->targetPriorities.emplace_back().range = 10;
    t.move = object->AddComponent<PathfindMovementPlayerunit>();
    t.slot = object->AddComponent<BuildSlot>();
    t.slot->startDeactivated = false;
    t.slot->requiredRootLevelDifference = 1;
    t.interactor = object->AddComponent<BuildingInteractor>();
    // Comes after the targets, because add copies pointers from t into the effect.
    this->member = member.add(*object, t, perk);
    // Still inside the batch, so the object is switched off before the batch closes.
    if (!active) object->SetActive(false);
  }
};

TEST(PerkPatchFamily, EquippedEachPatchesItsTargetAndGoes) {
  for (const Member& m : Members()) {
    // A new world for each row, so no effect works on values another has changed.
    FamilyWorld w(true, true);
    w.Build(m);
    w.h.Step(2);
    EXPECT_TRUE(m.patched(w.t)) << m.name;
    EXPECT_FALSE(w.member) << m.name << " removed itself";
  }
}

TEST(PerkPatchFamily, UnequippedOrWithoutAPerkManagerNothingChangesAndEachGoes) {
  for (bool withManager : {true, false})
    for (const Member& m : Members()) {
      FamilyWorld w(withManager, false);
      w.Build(m);
      w.h.Step(2);
      EXPECT_FALSE(m.patched(w.t)) << m.name << (withManager ? "" : " without a manager");
      EXPECT_FALSE(w.member) << m.name << " removed itself";
    }
}

TEST(PerkPatchFamily, AnObjectSwitchedOnLaterIsPatchedThenOnlyOnce) {
  FamilyWorld w(true, true);
  w.Build(Members()[0], false);  // the cooldown halves
  w.h.Step(2);
  EXPECT_FLOAT_EQ(w.t.attack->cooldownDuration, 1) << "not before it is active";
  w.object->SetActive(true);
  w.h.Step(2);
  EXPECT_FLOAT_EQ(w.t.attack->cooldownDuration, 0.5f);
  // Off and on again must not halve a second time, to 0.25.
  w.object->SetActive(false);
  w.object->SetActive(true);
  w.h.Step(2);
  EXPECT_FLOAT_EQ(w.t.attack->cooldownDuration, 0.5f) << "once per object";
}

TEST(PerkPatchFamily, AMissingAuthoredTargetIsLoggedWithObjectAndComponent) {
  // Captures from before the world exists, so nothing logged during the start is lost.
  eng::ScopedLogCapture log;
  FamilyWorld w(true, true);
  {
    eng::ActivationBatch batch(w.h.engine());
    w.object = w.h.scene().CreateGameObject("Lonely Tower");
    // The targets are left null and the object has no AutoAttack or BuildSlot to find; the perk is
    // equipped, so each effect gets as far as needing its target.
    w.object->AddComponent<PerkCooldownModifyer>()->requiredPerk = w.perk;
    auto* weapon = w.object->AddComponent<PerkWeaponModifyer>();
    weapon->requiredPerk = w.perk;
    weapon->weaponToInsert = Arrow();
    auto* gate = w.object->AddComponent<PerkUnrestrictedUpgrading>();
    gate->requiredEquippable = w.perk;
  }
  w.h.Step(2);
  EXPECT_TRUE(log.Contains("PerkCooldownModifyer on 'Lonely Tower' has no autoAttack",
                           eng::LogLevel::Error));
  EXPECT_TRUE(
      log.Contains("PerkWeaponModifyer on 'Lonely Tower' has no autoAttack", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("PerkUnrestrictedUpgrading on 'Lonely Tower' has no buildSlot",
                           eng::LogLevel::Error));
  EXPECT_EQ(w.object->components().size(), 1u) << "each went; only the transform is left";
}

}  // namespace
}  // namespace vostamar
