/*
 * Drives a tower through upgrade and dawn events by hand and checks the damage factor of its
 * attacks and the elite marker. An upgrade switches elite mode on and multiplies the active
 * attacks; the call before sunrise takes the bonus back from those same attacks. Every world is
 * stepped once before its first event, and the events must stay in order, since what a later one
 * does depends on the earlier ones.
 */
#include "progression/perks/elite_towers.h"

#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

// A tower slot with a tower whose attacks sit below "Attacks"; the second attack is switched on
// by a later upgrade.
struct TowerWorld {
  eng::EngineHarness h;
  PerkManager* perks = nullptr;
  BuildSlot* slot = nullptr;
  EliteTowers* elite = nullptr;
  AutoAttack* archer = nullptr;
  AutoAttack* marksmen = nullptr;
  eng::GameObject* marker = nullptr;

  // The managers come first, with the perk's state and factor already set. Slot, tower and attacks
  // follow in one activation batch that lasts to the end of the constructor, so intactParent and
  // eliteModeMarker are filled in before it closes.
  explicit TowerWorld(float factor = 1.5f, bool equipped = true) {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    perks = managers->AddComponent<PerkManager>();
    perks->eliteTowers = std::make_shared<EquippablePerk>();
    perks->eliteTowerDamageMultiplyer = factor;
    PerkManager::SetEquipped(perks->eliteTowers, equipped);
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* slotObject = h.scene().CreateGameObject("Tower Slot");
    slot = slotObject->AddComponent<BuildSlot>();
    slot->startDeactivated = false;
    eng::GameObject* tower = h.scene().CreateGameObject("Tower", &slotObject->transform());
    eng::GameObject* attacks = h.scene().CreateGameObject("Attacks", &tower->transform());
    archer =
        h.scene().CreateGameObject("Archer", &attacks->transform())->AddComponent<AutoAttack>();
    eng::GameObject* second = h.scene().CreateGameObject("Marksmen", &attacks->transform());
    marksmen = second->AddComponent<AutoAttack>();
    // Off during the first upgrade, so that upgrade multiplies the archer alone.
    second->SetActive(false);
    marker = h.scene().CreateGameObject("Elite Marker", &tower->transform());
    marker->SetActive(false);
    elite = tower->AddComponent<EliteTowers>();
    elite->intactParent = attacks;
    elite->eliteModeMarker = marker;
  }
};

TEST(EliteTowers, AnUpgradeMakesTheTowerEliteOnceUntilSunrise) {
  TowerWorld w;
  w.h.Step();
  w.slot->OnUpgrade.Invoke();
  w.slot->OnUpgrade.Invoke();  // two upgrades a day: elite once
  EXPECT_TRUE(w.elite->eliteMode);
  EXPECT_TRUE(w.marker->activeSelf());
  EXPECT_FLOAT_EQ(w.archer->damageMultiplyer, 1.5f);
  w.elite->OnDawn_BeforeSunrise();
  EXPECT_FALSE(w.marker->activeSelf());
  EXPECT_FLOAT_EQ(w.archer->damageMultiplyer, 1);
  w.slot->OnUpgrade.Invoke();
  // The dawn call brought the factor back to 1, so this gives 1 x 1.5; without that reset it would
  // be 2.25.
  EXPECT_FLOAT_EQ(w.archer->damageMultiplyer, 1.5f) << "the next day's upgrade does not compound";
}

TEST(EliteTowers, TheBonusLeavesExactlyTheAttacksThatGotIt) {
  TowerWorld w;
  w.h.Step();
  w.slot->OnUpgrade.Invoke();
  // Knocked out before sunrise: its attacks are switched off at dawn.
  w.archer->SetEnabled(false);
  w.marksmen->gameObject().SetActive(true);  // an attack a second upgrade switches on
  // Already elite, so this upgrade multiplies nothing: the marksmen stay at 1, and dividing them
  // at dawn would leave about 0.67.
  w.slot->OnUpgrade.Invoke();
  w.elite->OnDawn_BeforeSunrise();
  EXPECT_FLOAT_EQ(w.archer->damageMultiplyer, 1) << "a knocked-out tower keeps no bonus";
  EXPECT_FLOAT_EQ(w.marksmen->damageMultiplyer, 1) << "an attack never multiplied is not divided";
  w.archer->SetEnabled(true);
  w.slot->OnUpgrade.Invoke();
  EXPECT_FLOAT_EQ(w.archer->damageMultiplyer, 1.5f);
  EXPECT_FLOAT_EQ(w.marksmen->damageMultiplyer, 1.5f);
}

TEST(EliteTowers, WithoutThePerkOrWithAFactorNotAboveZeroTheTowerStaysNormal) {
  for (auto [factor, equipped] : {std::pair{1.5f, false}, {0.0f, true}, {-2.0f, true}}) {
    eng::ScopedLogCapture log;
    TowerWorld w(factor, equipped);
    w.h.Step();
    w.slot->OnUpgrade.Invoke();
    EXPECT_FALSE(w.elite->eliteMode) << factor;
    EXPECT_FLOAT_EQ(w.archer->damageMultiplyer, 1) << factor;
    // The error is expected just in the rows with the perk equipped, where the factor alone stops
    // the bonus; the unequipped row has a valid 1.5 and must not log it.
    EXPECT_EQ(log.Contains("elite damage factor", eng::LogLevel::Error), equipped) << factor;
  }
}

}  // namespace
}  // namespace vostamar
