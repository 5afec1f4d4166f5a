/*
 * Lowers the slot's income as dawns pass and carries heroes from mine to mine. OnDawn takes a
 * DecreaseStep or, for a mine knocked out that night with the perk equipped, resets the income.
 * OnLoad only reads the saved figures; ReplayLoaded applies them when the slot signals that its
 * delayed load has finished. Travel runs apart from this in Update, which times a hero walking
 * into the entrance and sends them to NextDestination. That choice rests on allMineShafts, a
 * static list that mines join in Start and leave in OnDestroy.
 */
#include "economy/mine_shaft.h"

#include <algorithm>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

std::vector<eng::Ref<MineShaft>> MineShaft::allMineShafts;

void MineShaft::Describe(eng::Fields<MineShaft>& f) {
  f.Base<IncomeModifyer>();
  f.Field("incomeReductionPerTurn", &MineShaft::incomeReductionPerTurn);
  f.Field("minimumIncome", &MineShaft::minimumIncome);
  f.Field("sustainableMiningPerk", &MineShaft::sustainableMiningPerk);
  f.Field("minimumIncomeWithSustainableMining", &MineShaft::minimumIncomeWithSustainableMining);
  f.Field("resetIncomeSustainableMining", &MineShaft::resetIncomeSustainableMining);
  f.Field("mineEntrance", &MineShaft::mineEntrance);
  f.Field("mineEnterDistance", &MineShaft::mineEnterDistance);
  f.Field("mineEnterAngleDotProd", &MineShaft::mineEnterAngleDotProd);
  f.Field("playerEnterTimerMax", &MineShaft::playerEnterTimerMax);
  f.Field("cooldownAfterTeleport", &MineShaft::cooldownAfterTeleport);
  f.Method("SetCooldown", &MineShaft::SetCooldown);
  f.Method("ForceDecreaseIncome", &MineShaft::ForceDecreaseIncome);
}

void MineShaft::Initialize() {
  if (initialized) return;
  initialized = true;
  myBuildSlot = RegisterWithSlotBeside();
}

void MineShaft::PruneAndSort() {
  // Goes backwards so that an erase does not shift entries still to be visited. Empty references
  // must be gone before the sort, whose comparison dereferences both sides.
  for (size_t i = allMineShafts.size(); i-- > 0;)
    if (!allMineShafts[i]) allMineShafts.erase(allMineShafts.begin() + static_cast<long>(i));
  // Ordering by position (z, then x, then y) makes the travel route independent of the order in
  // which the mines started.
  std::stable_sort(allMineShafts.begin(), allMineShafts.end(),
                   [](const eng::Ref<MineShaft>& a, const eng::Ref<MineShaft>& b) {
                     const glm::vec3 p = a->transform().position();
                     const glm::vec3 q = b->transform().position();
                     if (p.z != q.z) return p.z < q.z;
                     if (p.x != q.x) return p.x < q.x;
                     return p.y < q.y;
                   });
}

void MineShaft::Start() {
  playerManager = PlayerManager::instance;
  Initialize();
  playerEnterTimer = playerEnterTimerMax;
  const eng::Ref<MineShaft> self(this);
  if (std::find(allMineShafts.begin(), allMineShafts.end(), self) == allMineShafts.end())
    allMineShafts.push_back(self);
  PruneAndSort();
}

void MineShaft::OnDestroy() {
  // Leaves the list at once, so no later scene meets it (the refs would read none anyway).
  const eng::Ref<MineShaft> self(this);
  std::erase(allMineShafts, self);
}

int MineShaft::IncomeFloor() const {
  return PerkManager::IsEquipped(sustainableMiningPerk) ? minimumIncomeWithSustainableMining
                                                        : minimumIncome;
}

void MineShaft::DecreaseStep() {
  BuildSlot* slot = myBuildSlot.get();
  if (!slot) return;
  // Counts the step even when the income is already at the floor.
  currentIncomeDecreaseLevel += 1;
  // With an income of 4, a reduction of 2 and a floor of 1, the steps give 2, 1 and then 1 again.
  // An income below the floor is lifted to it.
  slot->goldIncome = std::max(IncomeFloor(), slot->goldIncome - incomeReductionPerTurn);
}

// Takes a step without OnDawn's checks for a built mine and a knocked-out night.
void MineShaft::ForceDecreaseIncome() { DecreaseStep(); }

void MineShaft::OnDawn() {
  BuildSlot* slot = myBuildSlot.get();
  if (!slot || slot->Level() <= 0) return;
  const BuildingInteractor* site = slot->interactor ? slot->interactor.get()
                                                    : slot->buildingInteractor.get();
  // A slot with no interactor counts as not knocked out and so loses income. A knocked-out mine
  // without the perk keeps its income unchanged.
  if (!(site && site->KnockedOutTonight())) {
    DecreaseStep();
  } else if (PerkManager::IsEquipped(sustainableMiningPerk)) {
    // A rested mine recovers.
    currentIncomeDecreaseLevel = 0;
    loadedIncomeDecreaseLevel = 0;
    slot->goldIncome = resetIncomeSustainableMining;
  }
}

void MineShaft::OnLoad(const std::string& guid) {
  Initialize();
  loaded_ = true;
  loadedIncomeDecreaseLevel = IncomeModifyer::LoadSavedCount(
      guid, "currentIncomeDecreaseLevel", *this, "saved decrease level");
  loadedIncome_ = IncomeModifyer::LoadSavedIncome(guid, *this, "the decrease steps");
  if (BuildSlot* slot = myBuildSlot.get())
    loadFinished_ = slot->OnAfterDelayedLoadFinished.Connect(this, [this] { ReplayLoaded(); });
}

void MineShaft::ReplayLoaded() {
  // The flag lets one load be replayed only once, even if the slot signals again.
  if (!loaded_) return;
  loaded_ = false;
  BuildSlot* slot = myBuildSlot.get();
  if (!slot) return;
  const int steps = loadedIncomeDecreaseLevel;
  for (int i = 0; i < steps; ++i) {
    const int before = slot->goldIncome;
    DecreaseStep();
    if (slot->goldIncome == before) break;  // at the floor: the rest change nothing
  }
  // DecreaseStep has been counting too, and the loop may have stopped early, so the saved count is
  // put back. If 5 steps were saved and the third changed nothing, the counter stands at 5 and not
  // 3.
  currentIncomeDecreaseLevel = steps;
  // A saved income overrides the replayed one; a negative value keeps the result of the replay.
  if (loadedIncome_ >= 0) slot->goldIncome = loadedIncome_;
}

void MineShaft::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, "currentIncomeDecreaseLevel", currentIncomeDecreaseLevel);
  if (const BuildSlot* slot = myBuildSlot.get())
    MatchSaveLoadHandler::SaveValue(guid, "goldIncome", slot->goldIncome);
}

// ---- Travel ---------------------------------------------------------------------------------

bool MineShaft::Usable() const {
  BuildSlot* slot = myBuildSlot.get();
  if (!slot || slot->Level() <= 0) return false;
  Hp* hp = slot->HpParent();
  TaggedObject* tags = hp ? hp->TaggedObj() : nullptr;
  return tags && tags->Contains(TagManager::ETag::AUTO_Alive);
}

glm::vec3 MineShaft::ArrivalPoint() const {
  const eng::Transform& mouth = mineEntrance ? *mineEntrance : transform();
  // The offset follows the mouth's direction but starts from the mine's own position, not from the
  // mouth's.
  return transform().position() + mouth.TransformDirection(glm::vec3(0, 0, -1));
}

MineShaft* MineShaft::NextDestination() const {
  const auto me = std::find(allMineShafts.begin(), allMineShafts.end(), this);
  if (me == allMineShafts.end()) return nullptr;
  const size_t n = allMineShafts.size();
  const size_t at = static_cast<size_t>(me - allMineShafts.begin());
  // Walks the sorted list as a ring, starting after this mine. For the last of three (index 2) it
  // tries 0 and then 1. A lone mine never enters the loop and gets no destination.
  for (size_t k = 1; k < n; ++k) {
    MineShaft* other = allMineShafts[(at + k) % n].get();
    if (other && other != this && other->Usable()) return other;
  }
  return nullptr;
}

void MineShaft::Update() {
  cooldown -= eng::Time::deltaTime();
  if (!Usable() || cooldown > 0) return;
  const eng::Transform* mouth = mineEntrance.get();
  const PlayerManager* heroes = playerManager ? playerManager.get() : PlayerManager::instance.get();
  if (!mouth || !heroes) return;
  const glm::vec3 into = glm::normalize(mouth->forward());
  bool walkedIn = false;
  for (const eng::Ref<PlayerMovement>& ref : heroes->registeredPlayers) {
    PlayerMovement* hero = ref.get();
    if (!hero) continue;
    if (glm::distance(hero->transform().position(), mouth->position()) >= mineEnterDistance)
      continue;
    const glm::vec3 v = hero->Velocity();
    const float length = glm::length(v);
    // Dividing by the speed makes this the cosine of the angle between the walk and the way in: 1
    // is straight in, 0 is across. A hero standing still gets 0, which avoids a division by zero.
    const float dot = length > 1e-5f ? glm::dot(into, v / length) : 0.0f;
    if (!(dot > mineEnterAngleDotProd)) continue;
    walkedIn = true;
    playerEnterTimer -= eng::Time::deltaTime();
    if (playerEnterTimer > 0) continue;
    MineShaft* destination = NextDestination();
    // The timer stays run down, so a hero who keeps walking in travels as soon as another mine
    // becomes usable.
    if (!destination) continue;
    hero->TeleportTo(destination->ArrivalPoint());
    // Both mines rest, and a new walk-in starts from the full time.
    cooldown = destination->cooldown = cooldownAfterTeleport;
    playerEnterTimer = destination->playerEnterTimer = playerEnterTimerMax;
    // Stops here, so one mine moves at most one hero per frame.
    return;
  }
  // A frame in which nobody walks in restores the full time, so the walk-in must be unbroken.
  if (!walkedIn) playerEnterTimer = playerEnterTimerMax;
}

}  // namespace vostamar
