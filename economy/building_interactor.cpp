#include "economy/building_interactor.h"

#include "combat/hp.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/coin_spawner.h"
#include "economy/income_modifyer.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

bool BuildingInteractor::displayAllBuildPreviews = false;

namespace {
void Show(const eng::Ref<eng::GameObject>& cue, bool on) {
  if (eng::GameObject* g = cue.get()) g->SetActive(on);
}
}  // namespace

void BuildingInteractor::Describe(eng::Fields<BuildingInteractor>& f) {
  f.Field("targetBuilding", &BuildingInteractor::targetBuilding);
  f.Field("buildingHP", &BuildingInteractor::buildingHP);
  f.Field("coinSpawner", &BuildingInteractor::coinSpawner);
  f.Field("harvestCue", &BuildingInteractor::harvestCue);
  f.Field("harvestDeniedCue", &BuildingInteractor::harvestDeniedCue);
  f.Field("upgradeCue", &BuildingInteractor::upgradeCue);
  f.Field("showsHarvestDeniedCueEvenWithNoIncome",
          &BuildingInteractor::showsHarvestDeniedCueEvenWithNoIncome);
  f.Field("incomeModifiers", &BuildingInteractor::incomeModifiers);
  f.Field("knockedOutTonight", &BuildingInteractor::knockedOutTonight);
  f.Field("neverDenyHarvest", &BuildingInteractor::neverDenyHarvest);
  f.Method("OnKnockOut", &BuildingInteractor::OnKnockOut);
}

bool BuildingInteractor::IsNight() {
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  return cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night;
}

int BuildingInteractor::GoldIncome() const {
  const BuildSlot* slot = targetBuilding.get();
  return slot ? slot->GoldIncome() : 0;
}

bool BuildingInteractor::canBeHarvested() const {
  const BuildSlot* slot = targetBuilding.get();
  return slot && slot->State() == BuildSlot::BuildingState::Built && !harvestedToday &&
         slot->GoldIncome() > 0 && !knockedOutTonight;
}

bool BuildingInteractor::harvestIsDenied() const {
  const BuildSlot* slot = targetBuilding.get();
  return slot && slot->State() == BuildSlot::BuildingState::Built &&
         (slot->GoldIncome() > 0 || showsHarvestDeniedCueEvenWithNoIncome) && knockedOutTonight;
}

std::string BuildingInteractor::ReturnTooltip() { return {}; }

void BuildingInteractor::UpdateInteractionState(bool forceState, InteractionState forcedState) {
  if (isWaitingForChoice || !alive()) return;
  const BuildSlot* slot = targetBuilding.get();
  InteractionState state = InteractionState::None;
  if (canBeHarvested())
    state = InteractionState::Harvest;
  else if (slot && slot->CanBeUpgraded())
    state = InteractionState::Upgrade;
  if (IsNight()) state = InteractionState::None;
  if (forceState) state = forcedState;
  Show(harvestDeniedCue, harvestIsDenied());
  if (buildingIsCurrentlyBusyAndCantBeUpgraded) state = InteractionState::None;
  currentState = state;
  const bool built = slot && slot->State() == BuildSlot::BuildingState::Built;
  switch (state) {
    case InteractionState::Upgrade:
      Show(harvestCue, false);
      Show(upgradeCue, !focussed && built);
      break;
    case InteractionState::Harvest:
      Show(harvestCue, true);
      Show(upgradeCue, slot && slot->CanBeUpgraded());
      break;
    case InteractionState::None:
      Show(harvestCue, false);
      Show(upgradeCue, false);
      break;
  }
}

void BuildingInteractor::Harvest(PlayerInteraction* player) {
  if (!canBeHarvested()) return;
  if (CoinSpawner* spawner = coinSpawner.get())
    spawner->TriggerCoinSpawn(GoldIncome(), player);
  harvestedToday = true;
  UpdateInteractionState();
}

void BuildingInteractor::OnKnockOut() {
  if (!neverDenyHarvest) knockedOutTonight = true;
}

void BuildingInteractor::Focus(PlayerInteraction* player) {
  focussed = true;
  UpdateInteractionState();
  if (currentState == InteractionState::Harvest) Harvest(player);
}

void BuildingInteractor::Unfocus(PlayerInteraction*) {
  focussed = false;
  UpdateInteractionState();
}

void BuildingInteractor::OnDusk() {
  knockedOutTonight = false;
  UpdateInteractionState(true, InteractionState::None);
}

void BuildingInteractor::OnDawn_AfterSunrise() {
  PlayerInteraction* hero = nullptr;
  if (TagManager* tags = TagManager::instance.get()) {
    for (TaggedObject* p : tags->Players())
      if (p && (hero = p->GetComponent<PlayerInteraction>())) break;
  }
  Harvest(hero);
  for (const eng::Ref<IncomeModifyer>& m : incomeModifiers)
    if (IncomeModifyer* modifier = m.get()) modifier->OnDawn();
  UpdateInteractionState();
}

void BuildingInteractor::OnLoad(const std::string& guid) {
  MatchSaveLoadHandler::TryLoadValue(guid, "knockedOutTonight", knockedOutTonight);
  harvestedToday = true;  // no harvest right after a reload
  StartCoroutine(RefreshAfterLoad());
}

eng::Coroutine BuildingInteractor::RefreshAfterLoad() {
  co_await eng::NextFrame();
  co_await eng::NextFrame();
  UpdateInteractionState();
}

void BuildingInteractor::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, "knockedOutTonight", knockedOutTonight);
}

void BuildingInteractor::Start() {
  if (BuildSlot* slot = targetBuilding.get()) slot->buildingInteractor = this;
  if (Hp* hp = buildingHP.get())
    knockOut_ = hp->OnKillOrKnockout.Connect(this, [this] { OnKnockOut(); });
  if (DayNightCycle* cycle = DayNightCycle::instance.get())
    cycle->RegisterDaytimeSensitiveObject(this);
  UpdateInteractionState();
  if (TagManager* tags = TagManager::instance.get()) tags->playerBuildingInteractors.emplace_back(this);
}

void BuildingInteractor::OnDestroy() {
  knockOut_ = {};
  if (TagManager* tags = TagManager::instance.get())
    std::erase_if(tags->playerBuildingInteractors, [this](const eng::Ref<BuildingInteractor>& r) {
      return !r || r.get() == this;
    });
}

}  // namespace vostamar
