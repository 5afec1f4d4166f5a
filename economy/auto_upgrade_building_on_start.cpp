/*
 * Walks the neighbouring build slot through a list of authored branch picks. Awake and Start
 * prepare and check, and the coroutine then activates the slot and applies the picks. A pick that
 * names no existing branch is only logged here; the slot itself falls back to branch 0 for it.
 */
#include "economy/auto_upgrade_building_on_start.h"

#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace vostamar {

void AutoUpgradeBuildingOnStart::Describe(eng::Fields<AutoUpgradeBuildingOnStart>& f) {
  f.Field("upgradePaths", &AutoUpgradeBuildingOnStart::upgradePaths);
}

void AutoUpgradeBuildingOnStart::Awake() {
  // The slot must not hide itself when it starts: this component shows and builds it.
  if (BuildSlot* slot = GetComponent<BuildSlot>()) slot->startDeactivated = false;
}

void AutoUpgradeBuildingOnStart::Start() {
  if (const BuildSlot* slot = GetComponent<BuildSlot>()) {
    for (size_t i = 0; i < upgradePaths.size(); ++i) {
      const bool stepExists = i < slot->upgrades.size();
      const int branches = stepExists ? static_cast<int>(slot->upgrades[i].upgradeBranches.size()) : 0;
      if (upgradePaths[i] < 0 || upgradePaths[i] >= branches)
        eng::Log::Error("AutoUpgradeBuildingOnStart on '" + gameObject().name() + "': path " +
                            std::to_string(i) + " names branch " +
                            std::to_string(upgradePaths[i]) + " of " +
                            (stepExists ? std::to_string(branches) + " branches"
                                        : std::string("a step that does not exist")) +
                            ".",
                        this);
    }
  }
  StartCoroutine(UpgradeSequence());
}

eng::Coroutine AutoUpgradeBuildingOnStart::UpgradeSequence() {
  BuildSlot* slot = GetComponent<BuildSlot>();
  if (!slot) {
    eng::Log::Error("AutoUpgradeBuildingOnStart on '" + gameObject().name() +
                        "' has no BuildSlot beside it.",
                    this);
    co_return;
  }
  // The slot may be destroyed while the coroutine waits, so it is fetched again through this
  // reference after each frame instead of keeping the raw pointer.
  eng::Ref<BuildSlot> ref(slot);
  slot->startDeactivated = false;
  slot->Activate();
  if (BuildingInteractor* interactor = slot->interactor.get()) interactor->MarkAsHarvested();
  co_await eng::NextFrame();
  for (size_t i = 0; i < upgradePaths.size(); ++i) {
    BuildSlot* s = ref.get();
    if (!s) co_return;
    // With level 2 already restored, entries 0 and 1 are passed over and entry 2 is applied next.
    if (static_cast<int>(i) < s->Level()) continue;
    if (s->level >= static_cast<int>(s->upgrades.size())) break;
    s->ForceManualUpgradeWithoutFeedbackEffects(upgradePaths[i]);
    co_await eng::NextFrame();
  }
  // Covers a slot whose level is high enough but whose record of picks is short: at level 2 with
  // one recorded pick and two paths, the authored paths become the record.
  if (BuildSlot* s = ref.get(); s && s->appliedUpgrades.size() < upgradePaths.size() &&
                                  upgradePaths.size() <= static_cast<size_t>(s->level))
    s->appliedUpgrades = upgradePaths;
}

}  // namespace vostamar
