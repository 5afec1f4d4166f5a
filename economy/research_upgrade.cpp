/*
 * Runs a research from the moment its object is enabled to the dawn that applies its effect.
 * OnEnable picks one of three states: resumed from a save, already finished, or new. Start then
 * joins the day/night cycle unless the research was loaded as finished, so it relies on what
 * OnEnable has set. Each counted dawn lowers researchTimeLeft, and the last one calls the
 * subclass's Apply through ApplyUpgrade. The building's busy flag and the bar follow the same
 * count.
 */
#include "economy/research_upgrade.h"

#include <algorithm>

#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "economy/building_interactor.h"
#include "economy/empire_upgrade.h"
#include "economy/mill_improvements.h"
#include "economy/tower_upgrade.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "menus/hud/production_bar.h"

namespace vostamar {

void ResearchUpgrade::Describe(eng::Fields<ResearchUpgrade>& f) {
  f.Field("buildingInteractor", &ResearchUpgrade::buildingInteractor);
  f.Field("productionBar", &ResearchUpgrade::productionBar);
  f.Field("multiplyer", &ResearchUpgrade::multiplyer);
  f.Field("researchTime", &ResearchUpgrade::researchTime);
  f.Field("researchSpeedPerk", &ResearchUpgrade::researchSpeedPerk);
}

// Returns a line without a full stop: OnEnable adds one for the log, while
// UpgradeAuthoringProblems passes the line on as it is.
std::string ResearchUpgrade::AuthoringProblem() const {
  if (researchTime > 0) return {};
  return "research '" + gameObject().name() + "' has a research time of " +
         std::to_string(researchTime) + " (it takes " + std::to_string(kDefaultResearchTime) +
         " dawns instead)";
}

int ResearchUpgrade::ResearchTime() const {
  return researchTime > 0 ? researchTime : kDefaultResearchTime;
}

// With a time of 2 the fill is 0.075 at 2 left, 0.575 at 1 and 1.075 at 0, so it can pass 1. The
// casts keep 1 / 2 from becoming 0 in integer division, and ResearchTime is never 0.
float ResearchUpgrade::ProgressFill() const {
  return 1.0f - static_cast<float>(researchTimeLeft) / static_cast<float>(ResearchTime()) +
         kBarOffset;
}

// Saving and loading both build the key here, so renaming the object or its parent loses the
// stored count. An object "Speed" under "Forge" gives "Forge_Speed_researchTimeLeft"; without a
// parent the key starts with the underscore.
std::string ResearchUpgrade::SaveIdentifier() const {
  const eng::Transform* parent = transform().parent();
  return (parent ? parent->gameObject().name() : std::string()) + "_" + gameObject().name() +
         "_researchTimeLeft";
}

void ResearchUpgrade::SetBusy(bool busy) {
  if (BuildingInteractor* b = buildingInteractor.get()) {
    // Set before the refresh, so that the building works out its state from the new flag.
    b->buildingIsCurrentlyBusyAndCantBeUpgraded = busy;
    b->UpdateInteractionState();
  }
}

void ResearchUpgrade::UpdateProgressBar() {
  if (ProductionBar* bar = productionBar.get()) {
    bar->gameObject().SetActive(true);
    bar->UpdateVisual(ProgressFill());
  }
  if (BuildingInteractor* b = buildingInteractor.get()) b->showsHarvestDeniedCueEvenWithNoIncome = true;
}

void ResearchUpgrade::ApplyUpgrade() {
  if (applied_) return;
  // Marked before the effect runs, so a call that comes back here from Apply cannot apply it
  // twice.
  applied_ = true;
  Apply();
}

void ResearchUpgrade::Register() {
  if (registered_) return;
  // Without a cycle registered_ stays false, and Unregister then has nothing to undo.
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
}

void ResearchUpgrade::Unregister() {
  if (!registered_) return;
  registered_ = false;
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

void ResearchUpgrade::OnEnable() {
  if (researchTime <= 0 && !reportedTime_) {
    reportedTime_ = true;
    eng::Log::Error(AuthoringProblem() + ".", this);
  }
  if (enabledOnce_) {
    // Switched on again: a running research shows again; nothing is bought or applied twice.
    if (!applied_) {
      UpdateProgressBar();
      SetBusy(true);
    }
    return;
  }
  enabledOnce_ = true;
  int loaded = 0;
  hasLoadedDataFromSave = false;
  if (MatchSaveLoadHandler::IsLoadingPermitted())
    if (const SaveLoadEntity* entity = GetComponentInParent<SaveLoadEntity>(true))
      hasLoadedDataFromSave =
          MatchSaveLoadHandler::TryLoadValue(entity->GUID(), SaveIdentifier(), loaded);
  // A stored 0 or less means finished, and the effect is applied again at once. A stored 5 with a
  // research time of 2 resumes at 2.
  if (hasLoadedDataFromSave && loaded > 0) {
    // A stored count beyond the research time resumes at the full time.
    researchTimeLeft = std::min(loaded, ResearchTime());
    UpdateProgressBar();
    SetBusy(true);
  } else if (hasLoadedDataFromSave) {
    ApplyUpgrade();
    if (BuildingInteractor* b = buildingInteractor.get()) b->UpdateInteractionState();
    researchTimeLeft = kLoadedFinished;
  } else {
    // The perk takes one dawn off the count but not off ResearchTime, so a two-dawn research
    // starts at 1 left with the bar at 0.575.
    researchTimeLeft = ResearchTime() - (PerkManager::IsEquipped(researchSpeedPerk) ? 1 : 0);
    UpdateProgressBar();
    SetBusy(true);
  }
}

void ResearchUpgrade::Start() {
  if (!(hasLoadedDataFromSave && researchTimeLeft <= 0)) Register();
}

void ResearchUpgrade::OnDestroy() { Unregister(); }

void ResearchUpgrade::OnDawn_AfterSunrise() {
  if (!isActiveAndEnabled() || bumpedResearchThisDawn || applied_) return;
  // Set before the knocked-out check: a dawn after a lost night is used up without a step. OnDusk
  // clears it for the next dawn.
  bumpedResearchThisDawn = true;
  isInitializedForSaving = true;
  BuildingInteractor* building = buildingInteractor.get();
  if (building && building->KnockedOutTonight()) return;
  --researchTimeLeft;
  UpdateProgressBar();
  if (researchTimeLeft > 0) return;
  // UpdateProgressBar has just shown the bar and switched the cue on, so both are switched off
  // after it. The upgrade is applied before SetBusy, so the building's refresh finds it in place.
  if (ProductionBar* bar = productionBar.get()) bar->gameObject().SetActive(false);
  if (building) building->showsHarvestDeniedCueEvenWithNoIncome = false;
  ApplyUpgrade();
  SetBusy(false);
  Unregister();
}

void ResearchUpgrade::OnSave(const std::string& guid) {
  // Before the first dawn nothing is written, and a reload begins the research anew.
  if (isInitializedForSaving) MatchSaveLoadHandler::SaveValue(guid, SaveIdentifier(), researchTimeLeft);
}

std::vector<std::string> UpgradeAuthoringProblems(const eng::GameObject& branchObject) {
  std::vector<std::string> problems;
  // The true argument takes in inactive objects too, since a branch's upgrades may still be
  // switched off when they are checked.
  for (const ResearchUpgrade* r : branchObject.GetComponentsInChildren<ResearchUpgrade>(true))
    if (std::string p = r->AuthoringProblem(); !p.empty()) problems.push_back(std::move(p));
  for (const EmpireUpgrade* e : branchObject.GetComponentsInChildren<EmpireUpgrade>(true))
    if (std::string p = e->AuthoringProblem(); !p.empty()) problems.push_back(std::move(p));
  // A mill improvement returns only the middle of a sentence, so type, object name and ending are
  // added here; the other checks return whole lines.
  for (const MillImprovement* m : branchObject.GetComponentsInChildren<MillImprovement>(true))
    if (std::string p = m->AuthoringProblem(); !p.empty())
      problems.push_back(std::string(m->typeName()) + " '" + m->gameObject().name() + "' " + p +
                         " and does nothing");
  for (const auto* w : branchObject.GetComponentsInChildren<Mill_ImprovementWindSpirits>(true))
    if (std::string p = w->IntervalProblem(); !p.empty()) problems.push_back(std::move(p));
  for (const TowerUpgrade* t : branchObject.GetComponentsInChildren<TowerUpgrade>(true))
    if (std::string p = t->AuthoringProblem(); !p.empty()) problems.push_back(std::move(p));
  return problems;
}

}  // namespace vostamar
