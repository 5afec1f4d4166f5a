// A slot's range display: the built ring from the weapons in the scene, the preview ring from a
// blueprint's weapons and from the previewed branch's, none by night, and the rings go when the
// hero leaves.
#include "menus/hud/building_range_indicator.h"

#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/shrine.h"
#include "economy/tower_upgrade.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "engine/services/scoped_save_folder.h"
#include "progression/perks/perk_range_modifyer.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "menus/choice/choice_ui_frame_helper.h"
#include "menus/hud/range_indicator_handler.h"

namespace vostamar {
namespace {

using Kind = RangeIndicatorHandler::IndicatorType;

// Builds one slot with weapons below it and checks which range rings its indicator shows and how
// large they are. SlotWorld prepares the content, the ring handler, the day cycle and a sleeping
// slot. A test then adds weapons, level and branches, calls Start, activates the indicator and
// steps a frame before it reads anything. Rings are read through RingScale, the ranges behind them
// through BuiltRange and PreviewRange. After Deactivate the tests allow a second for the rings to
// go.
struct SlotWorld {
  eng::EngineHarness h;
  RangeIndicatorHandler* rings = nullptr;
  DayNightCycle* cycle = nullptr;
  BuildSlot* slot = nullptr;
  BuildingInteractor* interactor = nullptr;
  BuildingRangeIndicator* indicator = nullptr;
  eng::GameObject* weapons = nullptr;

  SlotWorld() {
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    rings = h.scene().CreateGameObject("Rings")->AddComponent<RangeIndicatorHandler>();
    rings->builtIndicatorTemplate = content.LoadTemplate("templates/ui/range_rings/built.json");
    rings->previewIndicatorTemplate = content.LoadTemplate("templates/ui/range_rings/preview.json");
    rings->specialIndicatorTemplate = content.LoadTemplate("templates/ui/range_rings/special.json");
    cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    eng::GameObject* go = h.scene().CreateGameObject("Slot");
    go->SetActive(false);  // authored first, woken together
    slot = go->AddComponent<BuildSlot>();
    slot->startDeactivated = false;
    interactor = go->AddComponent<BuildingInteractor>();
    weapons = eng::CreateGameObject("Weapons", &go->transform());
    indicator = go->AddComponent<BuildingRangeIndicator>();
    indicator->weaponsParent = &weapons->transform();
    indicator->buildSlot = slot;
    indicator->interactor = interactor;
  }
  // Gives the weapon a single target rule, whose range is the reach under test. The weapon comes
  // back switched on; callers switch it off when it belongs to a branch not yet bought.
  eng::GameObject* Weapon(eng::Transform& parent, float range) {
    eng::GameObject* w = eng::CreateGameObject("Bow", &parent);
    auto* attack = w->AddComponent<AutoAttack>();
    attack->targetPriorities.push_back({});
    attack->targetPriorities.back().range = range;
    return w;
  }
  // Call this once weapons, level and upgrades are in place: the slot has slept since the
  // constructor, so its components wake here and find the finished setup.
  void Start() {
    slot->gameObject().SetActive(true);
    h.Step();
  }
  // The scale is a diameter, twice the range: a reach of 8 reads as 16. A missing ring reads as 0,
  // so a 0 in the expectations means that no such ring exists.
  float RingScale(Kind kind) const {
    const auto* ring = rings->Find(indicator, kind);
    return ring ? ring->targetTransform->localScale().x : 0;
  }
};

TEST(BuildingRangeIndicator, ABuiltTowerShowsItsReachAndABlueprintItsPreview) {
  struct Case {
    const char* name;
    bool built;
    float builtScale, previewScale;
  };
  // Both rows use the same weapon of range 8; only the level and the active state of the weapons'
  // parent decide which ring shows it.
  for (Case c : {Case{"built", true, 16, 0}, Case{"blueprint", false, 0, 16}}) {
    SCOPED_TRACE(c.name);
    SlotWorld w;
    w.Weapon(w.weapons->transform(), 8);
    w.slot->level = c.built ? 1 : 0;
    w.weapons->SetActive(c.built);  // a blueprint's weapons wait under an inactive parent
    w.Start();
    // Set by hand, as there is no hero in this scene to focus the slot.
    w.interactor->focussed = true;
    w.indicator->Activate();
    EXPECT_TRUE(w.indicator->IsActive());
    w.h.Step();
    EXPECT_FLOAT_EQ(w.RingScale(Kind::Built), c.builtScale);
    EXPECT_FLOAT_EQ(w.RingScale(Kind::Preview), c.previewScale);
    w.indicator->Deactivate();
    w.h.StepSeconds(1);
    EXPECT_EQ(w.rings->RingCount(), 0);
  }
}

TEST(BuildingRangeIndicator, ThePreviewedBranchsWeaponsWidenThePreview) {
  SlotWorld w;
  w.Weapon(w.weapons->transform(), 8);
  eng::GameObject* longBow = w.Weapon(w.weapons->transform(), 12);
  longBow->SetActive(false);
  eng::GameObject* cannon = w.Weapon(w.weapons->transform(), 10);
  cannon->SetActive(false);
  w.slot->level = 1;
  // At level 1 the next upgrade is entry 1, whose two branches offer the long bow with 12 and the
  // cannon with 10. Entry 0 is the step already built and only has to be there.
  w.slot->upgrades.resize(2);
  w.slot->upgrades[0].upgradeBranches.resize(1);
  w.slot->upgrades[1].upgradeBranches.resize(2);
  w.slot->upgrades[1].upgradeBranches[0].objectsToActivate = {longBow};
  w.slot->upgrades[1].upgradeBranches[1].objectsToActivate = {cannon};
  w.Start();
  // While a choice is open the preview follows the choice frame's cursor.
  auto* choices = w.h.scene().CreateGameObject("Choices")->AddComponent<ChoiceManager>();
  choices->choiceRunning = true;
  // Branch 1 is the cannon, so the preview reads 10 and its ring 20, while the built range stays
  // at the first bow's 8.
  ChoiceUIFrameHelper::currentSelectionIndex = 1;
  w.indicator->Activate();
  w.h.Step();
  EXPECT_FLOAT_EQ(w.indicator->BuiltRange(), 8);
  EXPECT_FLOAT_EQ(w.indicator->PreviewRange(), 10);
  EXPECT_FLOAT_EQ(w.RingScale(Kind::Preview), 20);
  // The cursor moves without a new Activate: the next frame must already show the long bow, 12 as
  // a ring of 24. This also leaves the static index at 0 for later tests.
  ChoiceUIFrameHelper::currentSelectionIndex = 0;
  w.h.Step();
  EXPECT_FLOAT_EQ(w.RingScale(Kind::Preview), 24);
  choices->choiceRunning = false;
}

// A range perk not started yet (a blueprint's weapon) counts with its factor when its perk is
// equipped; a started one has lengthened the rules itself and removed itself.
TEST(BuildingRangeIndicator, AnEquippedRangePerkWidensBothRings) {
  eng::ScopedSaveFolder folder;
  for (bool equipped : {true, false}) {
    SCOPED_TRACE(equipped ? "equipped" : "not equipped");
    SlotWorld w;
    auto perk = std::make_shared<EquippablePerk>();
    auto* perks = w.h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    (void)perks;
    // Must come before Start, where the built weapon's modifier wakes and looks at whether its
    // perk is equipped.
    PerkManager::SetEquipped(perk, equipped);
    eng::GameObject* built = w.Weapon(w.weapons->transform(), 8);
    built->AddComponent<PerkRangeModifyer>()->requiredPerk = perk;
    built->GetComponent<PerkRangeModifyer>()->rangeMultiplyer = 1.25f;
    w.slot->level = 1;
    w.Start();
    EXPECT_EQ(built->GetComponent<PerkRangeModifyer>(), nullptr) << "applied once, then gone";
    eng::GameObject* next = w.Weapon(w.weapons->transform(), 12);
    // Switched off before the modifier is added, so that the modifier does not start and change
    // the range itself. The preview then has to work in the factor on its own.
    next->SetActive(false);
    auto* later = next->AddComponent<PerkRangeModifyer>();
    later->requiredPerk = perk;
    later->rangeMultiplyer = 1.25f;
    w.slot->upgrades.resize(2);
    w.slot->upgrades[1].upgradeBranches.resize(1);
    w.slot->upgrades[1].upgradeBranches[0].objectsToActivate = {next};
    w.indicator->Activate();
    w.h.Step();
    // Equipped, the ranges are 8 * 1.25 = 10 and 12 * 1.25 = 15; otherwise they stay 8 and 12.
    const float f = equipped ? 1.25f : 1;
    EXPECT_FLOAT_EQ(w.indicator->BuiltRange(), 8 * f);
    EXPECT_FLOAT_EQ(w.indicator->PreviewRange(), 12 * f);
  }
}

// The branch's tower upgrade scales the reach of the weapons the branch switches on.
TEST(BuildingRangeIndicator, ABranchsRangeFactorScalesItsPreview) {
  SlotWorld w;
  w.Weapon(w.weapons->transform(), 8);
  eng::GameObject* marksmen = w.Weapon(w.weapons->transform(), 10);
  marksmen->SetActive(false);
  eng::GameObject* drill = eng::CreateGameObject("Drill", &w.weapons->transform());
  drill->SetActive(false);
  // The factor sits on an object of its own, beside the weapon. The branch switches on both, so
  // the preview is 10 * 1.2 = 12 and the ring 24, while the built bow keeps its 8.
  drill->AddComponent<TowerUpgrade>()->rangeMulti = 1.2f;
  w.slot->level = 1;
  w.slot->upgrades.resize(2);
  w.slot->upgrades[1].upgradeBranches.resize(1);
  w.slot->upgrades[1].upgradeBranches[0].objectsToActivate = {marksmen, drill};
  w.Start();
  w.indicator->Activate();
  w.h.Step();
  EXPECT_FLOAT_EQ(w.indicator->BuiltRange(), 8);
  EXPECT_FLOAT_EQ(w.indicator->PreviewRange(), 12);
  EXPECT_FLOAT_EQ(w.RingScale(Kind::Preview), 24);
}

TEST(BuildingRangeIndicator, AShrinesCollectionRingShowsUntilItWakes) {
  SlotWorld w;
  eng::GameObject* stone = eng::CreateGameObject("Shrine", &w.slot->transform());
  auto* shrine = stone->AddComponent<Shrine>();
  // Doubled like a weapon's range, so the ring's scale is 20.
  shrine->collectionRange = 10;
  w.indicator->optionalShrine = shrine;
  w.Start();
  w.indicator->Activate();
  w.h.Step();
  EXPECT_FLOAT_EQ(w.RingScale(Kind::Special), 20);
  // Changed while the indicator stays active, so it has to notice this without another Activate.
  shrine->shrineHasBeenActivated = true;
  w.h.StepSeconds(1);
  EXPECT_EQ(w.rings->Find(w.indicator, Kind::Special), nullptr) << "faded out and gone";
  // Leaving the slot hides it as well.
  shrine->shrineHasBeenActivated = false;
  w.h.Step();
  // Makes sure the ring is back first; without it the last check could pass with nothing to hide.
  ASSERT_NE(w.rings->Find(w.indicator, Kind::Special), nullptr);
  w.indicator->Deactivate();
  w.h.StepSeconds(1);
  EXPECT_EQ(w.rings->Find(w.indicator, Kind::Special), nullptr);
}

TEST(BuildingRangeIndicator, NoRingsByNight) {
  SlotWorld w;
  w.Weapon(w.weapons->transform(), 8);
  w.slot->level = 1;
  w.Start();
  // By day this built weapon would show a ring of 16, so the night alone accounts for the missing
  // ring. The range itself must read 0 as well.
  w.cycle->currentTimestate = DayNightCycle::Timestate::Night;
  w.indicator->Activate();
  w.h.Step();
  EXPECT_EQ(w.rings->RingCount(), 0);
  EXPECT_FLOAT_EQ(w.indicator->BuiltRange(), 0);
}

}  // namespace
}  // namespace vostamar
