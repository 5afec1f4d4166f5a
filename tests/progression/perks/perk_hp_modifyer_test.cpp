/*
 * Checks a perk that multiplies a tower's maximum hit points and the gains of its slot's upgrade
 * steps. The effect can come from two places, the load pass or the first step, and must be applied
 * once, whichever comes first. HpWorld builds slot, steps and tower but does not step the engine,
 * so a test can call the load pass by hand before the start.
 */
#include "progression/perks/perk_hp_modifyer.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

TEST(PerkHpModifyer, ScaledGainsRoundHalvesToTheEvenNeighbour) {
  // 5 x 1.5 = 7.5 goes up to 8, but 3 x 1.5 = 4.5 goes down to 4 and 5 x 0.5 = 2.5 to 2; rounding
  // halves up would give 5 and 3.
  struct Case {
    int change;
    float factor;
    int scaled;
  } cases[] = {{5, 1.5f, 8}, {3, 1.5f, 4}, {-5, 0.5f, -2}, {7, 0.5f, 4}, {5, 0.5f, 2}, {0, 3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(PerkHpModifyer::ScaledHpChange(c.change, c.factor), c.scaled)
        << c.change << " x " << c.factor;
}

// A tower slot whose steps add 5 and 3 hit points; its tower carries the perk effect.
struct HpWorld {
  eng::EngineHarness h;
  std::shared_ptr<EquippablePerk> perk = std::make_shared<EquippablePerk>();
  BuildSlot* slot = nullptr;
  Hp* hp = nullptr;
  PerkHpModifyer* modifyer = nullptr;

  explicit HpWorld(bool equipped) {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    managers->AddComponent<PerkManager>();
    PerkManager::SetEquipped(perk, equipped);
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* slotObject = h.scene().CreateGameObject("Tower Slot");
    slot = slotObject->AddComponent<BuildSlot>();
    slot->startDeactivated = false;
    for (int gain : {5, 3}) {
      BuildSlot::Upgrade step;
      step.upgradeBranches.emplace_back().hpChange = gain;
      slot->upgrades.push_back(step);
    }
    eng::GameObject* tower = h.scene().CreateGameObject("Tower", &slotObject->transform());
    hp = tower->AddComponent<Hp>();
    hp->maxHp = 100;
    modifyer = tower->AddComponent<PerkHpModifyer>();
    modifyer->requiredPerk = perk;
    modifyer->hpMultiplyer = 1.5f;
    modifyer->hp = hp;
  }
};

TEST(PerkHpModifyer, AtStartScalesTheSlotsGainsAndTheMaximumFullOnceThenGoes) {
  HpWorld w(true);
  eng::Ref<PerkHpModifyer> modifyer = w.modifyer;
  w.h.Step();
  EXPECT_FLOAT_EQ(w.hp->maxHp, 150);
  EXPECT_FLOAT_EQ(w.hp->hp, 150) << "full at start";
  // The gains 5 and 3 become 7.5 and 4.5 before rounding.
  EXPECT_EQ(w.slot->upgrades[0].upgradeBranches[0].hpChange, 8);
  EXPECT_EQ(w.slot->upgrades[1].upgradeBranches[0].hpChange, 4);
  EXPECT_FALSE(modifyer) << "removed after its run";
}

TEST(PerkHpModifyer, ALoadPassPatchesOnceAndKeepsTheRestoredHitPoints) {
  HpWorld w(true);
  w.modifyer->OnBeforeMainLoadPass("guid");
  EXPECT_FLOAT_EQ(w.hp->maxHp, 150);
  // The second pass must find the work done: applied twice, the maximum would be 225.
  w.modifyer->OnBeforeMainLoadPass("guid");
  // The save restores 40 hit points after the load pass, as the hit points' own load does.
  w.hp->hp = 40;
  // Marks the 40 as a loaded value, which the start must not replace with the full 150.
  w.hp->gotLoadedHpValue = true;
  w.h.Step();
  EXPECT_FLOAT_EQ(w.hp->maxHp, 150) << "the start finds the effect done";
  EXPECT_FLOAT_EQ(w.hp->hp, 40) << "no heal over the restored value";
  EXPECT_EQ(w.slot->upgrades[0].upgradeBranches[0].hpChange, 8);
}

TEST(PerkHpModifyer, UnequippedItChangesNothingAndNeverRunsAgain) {
  HpWorld w(false);
  // Uses up the component's single run although nothing is changed; the step below does not ask
  // for the perk again.
  w.modifyer->OnBeforeMainLoadPass("guid");
  PerkManager::SetEquipped(w.perk, true);  // too late: the test was made
  w.h.Step();
  EXPECT_FLOAT_EQ(w.hp->maxHp, 100);
  EXPECT_EQ(w.slot->upgrades[0].upgradeBranches[0].hpChange, 5);
}

}  // namespace
}  // namespace vostamar
