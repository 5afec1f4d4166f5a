/*
 * Grows a building's income boat by boat and rebuilds that growth after a load. Initialize
 * prepares the boats and the cap and joins the interactor's modifiers; from then on OnDawn starts
 * a short coroutine that ends in AddBoat. Loading takes two stages: OnLoad just stores the saved
 * figures, and ReplayLoaded runs AddBoat again once the slot reports that its delayed load has
 * finished. The income itself is kept in the build slot, while the counters and the cap are kept
 * here.
 */
#include "economy/fishing_harbour.h"

#include <algorithm>

#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace vostamar {

void FishingHarbour::Describe(eng::Fields<FishingHarbour>& f) {
  f.Base<IncomeModifyer>();
  f.Field("incomeIncreasePerTurn", &FishingHarbour::incomeIncreasePerTurn);
  f.Field("maximumIncome", &FishingHarbour::maximumIncome);
  f.Field("activeChildOnIncomeIncrease", &FishingHarbour::activeChildOnIncomeIncrease);
  f.Field("perk", &FishingHarbour::perk);
  f.Field("additionalBoatCapacity", &FishingHarbour::additionalBoatCapacity);
}

// Reports the first fault found. The boat check depends on maximumBoats, which is 0 until
// Initialize sets it, so the result is complete only after that point.
std::string FishingHarbour::AuthoringProblem() const {
  const BuildSlot* slot = buildSlot.get();
  if (!slot) return "has no build slot";
  if (slot->OwnUpgrades().size() < 2)
    return "has a slot with " + std::to_string(slot->OwnUpgrades().size()) +
           " steps (it needs at least 2)";
  const eng::Transform* boats = activeChildOnIncomeIncrease.get();
  const int children = boats ? boats->childCount() : 0;
  if (children < maximumBoats)
    return "has " + std::to_string(children) + " boat children for " +
           std::to_string(maximumBoats) + " boats";
  return {};
}

// Called from Start and from ReplayLoaded, whichever comes first; initialized_ keeps the cap raise
// and the added branch object from being applied twice.
void FishingHarbour::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  eng::Transform* boats = activeChildOnIncomeIncrease.get();
  if (boats)
    for (eng::Transform* child : boats->children()) child->gameObject().SetActive(false);
  BuildSlot* slot = buildSlot.get();
  if (PerkManager::IsEquipped(perk)) {
    // The first boat comes with the building.
    if (slot && boats && boats->childCount() > 0 && !slot->upgrades.empty())
      for (BuildSlot::UpgradeBranch& b : slot->upgrades[0].upgradeBranches)
        b.objectsToActivate.emplace_back(&boats->GetChild(0)->gameObject());
    maximumIncome += additionalBoatCapacity;
    // Child 0 is shown by the branch, so AddBoat begins at child 1.
    activationNr = 1;
  }
  // Taken after the perk's raise and before the check that compares it with the children: a cap of
  // 5 plus a capacity of 2 needs 7 boat children. Later changes to maximumIncome do not alter it.
  maximumBoats = maximumIncome;
  if (std::string problem = AuthoringProblem(); !problem.empty()) {
    refused_ = true;
    eng::Log::Error("FishingHarbour '" + gameObject().name() + "' " + problem +
                        "; it adds no boats and no income.",
                    this);
    return;
  }
  // Reached only by a harbour that was not refused, so a refused one does not join the
  // interactor's list here.
  RegisterWith(buildingInteractor.get());
}

void FishingHarbour::Start() { Initialize(); }

void FishingHarbour::SetSecondStepIncome(int value) {
  BuildSlot* slot = buildSlot.get();
  if (!slot || slot->upgrades.size() < 2 || slot->upgrades[1].upgradeBranches.empty()) return;
  slot->upgrades[1].upgradeBranches[0].goldIncomeChange = value;
}

void FishingHarbour::AddBoat() {
  BuildSlot* slot = buildSlot.get();
  if (refused_ || !slot) return;
  if (activationNr < maximumBoats)
    if (eng::Transform* boats = activeChildOnIncomeIncrease.get();
        boats && activationNr < boats->childCount())
      boats->GetChild(activationNr)->gameObject().SetActive(true);
  // Counts on even when no boat is left to show; ReplayLoaded compares it with maximumBoats to
  // know when the boats are used up.
  activationNr += 1;
  shipsBuilt += 1;
  // The last rise may be partial: income 4 with a rise of 2 and a cap of 5 gives 5.
  slot->goldIncome = std::min(slot->goldIncome + incomeIncreasePerTurn, maximumIncome);
  SetSecondStepIncome(slot->goldIncome);
  if (BuildingInteractor* site = buildingInteractor.get()) site->MarkAsHarvested();
}

eng::Coroutine FishingHarbour::AddBoatLater() {
  co_await eng::NextFrame();
  co_await eng::NextFrame();
  AddBoat();
}

void FishingHarbour::OnDawn() {
  const BuildSlot* slot = buildSlot.get();
  const BuildingInteractor* site = buildingInteractor.get();
  // An unbuilt harbour, or one knocked out during the night, gets no boat for this dawn.
  if (refused_ || !slot || slot->Level() <= 0 || (site && site->KnockedOutTonight())) return;
  StartCoroutine(AddBoatLater());
}

void FishingHarbour::OnLoad(const std::string& guid) {
  loaded_ = true;
  loadedShips_ = IncomeModifyer::LoadSavedCount(guid, "shipsBuilt", *this, "saved shipsBuilt");
  loadedIncome_ = IncomeModifyer::LoadSavedIncome(guid, *this, "the boats");
  // The flag tells a saved 0 from a missing value, which needs a different fallback in
  // ReplayLoaded.
  hasLoadedBranchIncome_ =
      MatchSaveLoadHandler::TryLoadValue(guid, "secondStepIncome", loadedBranchIncome_);
  if (BuildSlot* slot = buildSlot.get())
    loadFinished_ = slot->OnAfterDelayedLoadFinished.Connect(this, [this] { ReplayLoaded(); });
}

void FishingHarbour::ReplayLoaded() {
  if (!loaded_) return;
  // Cleared first, so another signal from the slot does not replay the same boats again.
  loaded_ = false;
  Initialize();
  BuildSlot* slot = buildSlot.get();
  if (refused_ || !slot) return;
  for (int i = 0; i < loadedShips_; ++i) {
    // Past the last boat and at the cap a boat changes nothing more.
    const int next = std::min(slot->goldIncome + incomeIncreasePerTurn, maximumIncome);
    // Both conditions are needed, because boats and income can run out at different times. With 5
    // boats, a cap of 5 and income already at 5, a saved count of 40 stops after the fifth boat;
    // shipsBuilt is then set to 40 so that the next save keeps the full count.
    if (activationNr >= maximumBoats && next == slot->goldIncome) {
      shipsBuilt = loadedShips_;
      break;
    }
    AddBoat();
  }
  // The replay uses today's rise for every boat, although earlier boats may have been added before
  // it was doubled, so the saved income overrides the result. With -1 the replayed income stands.
  if (loadedIncome_ >= 0) slot->goldIncome = loadedIncome_;
  // Must follow the line above, since the fallback copies the slot's final income.
  SetSecondStepIncome(hasLoadedBranchIncome_ ? loadedBranchIncome_ : slot->goldIncome);
}

void FishingHarbour::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, "shipsBuilt", shipsBuilt);
  if (const BuildSlot* slot = buildSlot.get()) {
    MatchSaveLoadHandler::SaveValue(guid, "goldIncome", slot->goldIncome);
    if (slot->upgrades.size() >= 2 && !slot->upgrades[1].upgradeBranches.empty())
      MatchSaveLoadHandler::SaveValue(guid, "secondStepIncome",
                                      slot->upgrades[1].upgradeBranches[0].goldIncomeChange);
  }
}

// ---- FishingHarbourUpgrade ------------------------------------------------------------------

void FishingHarbourUpgrade::Describe(eng::Fields<FishingHarbourUpgrade>& f) {
  f.Field("fishingHarbour", &FishingHarbourUpgrade::fishingHarbour);
}

void FishingHarbourUpgrade::OnEnable() {
  if (applied_) return;
  applied_ = true;
  if (FishingHarbour* harbour = fishingHarbour.get()) {
    // A rise of 1 and a cap of 5 become 2 and 10; applied_ keeps another enable from doubling them
    // again.
    harbour->incomeIncreasePerTurn *= 2;
    harbour->maximumIncome *= 2;
  }
  eng::Destroy(&gameObject());
}

}  // namespace vostamar
