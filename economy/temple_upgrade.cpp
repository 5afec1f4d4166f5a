/*
 * Carries a temple effect from purchase through a single night, calling the derived class's hooks
 * at purchase, dusk and dawn. The first OnEnable either starts it or marks it spent, Start
 * registers it with the day cycle, and `state` decides whether dusk applies it.
 * `effectCurrentlyEnabled` pairs each dawn undo with a dusk that really ran.
 */
#include "economy/temple_upgrade.h"

#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "economy/building_interactor.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vostamar {

void TempleUpgrade::Describe(eng::Fields<TempleUpgrade>& f) {
  f.Field("buildingInteractor", &TempleUpgrade::buildingInteractor);
  f.Field("activeIndicator", &TempleUpgrade::activeIndicator);
  f.Field("state", &TempleUpgrade::state);
}

// Parent "A" and object "B" give "A_B_state". The key is built from names, so renaming either
// object loses the saved value, and equal names under one GUID share it.
std::string TempleUpgrade::SaveIdentifier() const {
  const eng::Transform* parent = transform().parent();
  return (parent ? parent->gameObject().name() : std::string()) + "_" + gameObject().name() +
         "_state";
}

void TempleUpgrade::SetBusy(bool busy) {
  if (BuildingInteractor* b = buildingInteractor.get()) {
    // The flag is set before the refresh, so the interactor updates from the new value.
    b->buildingIsCurrentlyBusyAndCantBeUpgraded = busy;
    b->UpdateInteractionState();
  }
}

void TempleUpgrade::OnEnable() {
  // Bought (or re-applied by a reload) once in the component's lifetime.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  hasLoadedDataFromSave = false;
  if (MatchSaveLoadHandler::IsLoadingPermitted())
    if (const SaveLoadEntity* entity = GetComponentInParent<SaveLoadEntity>(true)) {
      int saved = 0;
      hasLoadedDataFromSave =
          MatchSaveLoadHandler::TryLoadValue(entity->GUID(), SaveIdentifier(), saved);
      if (hasLoadedDataFromSave) state = static_cast<State>(saved);
    }
  // Finding a saved value is enough, whatever it holds: the upgrade counts as spent, and no
  // indicator, busy flag or purchase effect follows.
  if (hasLoadedDataFromSave || state != State::NotEnabledYet) {
    state = State::NotEnabledAnymore;  // spent
    return;
  }
  if (eng::GameObject* indicator = activeIndicator.get()) indicator->SetActive(true);
  SetBusy(true);
  state = State::EnabledTonight;
  EnableEffectAtPurchase();
}

void TempleUpgrade::Start() {
  // `registered_` prevents a second registration and tells OnDestroy whether there is one to
  // remove.
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
}

void TempleUpgrade::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

void TempleUpgrade::OnDusk() {
  if (state != State::EnabledTonight) return;
  effectCurrentlyEnabled = true;
  EnableEffectAtDusk();
}

void TempleUpgrade::OnDawn_BeforeSunrise() {
  // A dawn with no dusk before it changes nothing, so an upgrade bought during the night stays
  // EnabledTonight and starts at the next dusk.
  if (!effectCurrentlyEnabled) return;
  DisableEffectAtDawn();
  state = State::NotEnabledAnymore;
  if (eng::GameObject* indicator = activeIndicator.get()) indicator->SetActive(false);
  SetBusy(false);
  effectCurrentlyEnabled = false;
}

void TempleUpgrade::OnSave(const std::string& guid) {
  // An effect still pending or running is written as spent, so loading the save does not apply it
  // again.
  const State written = state == State::EnabledTonight ? State::NotEnabledAnymore : state;
  MatchSaveLoadHandler::SaveValue(guid, SaveIdentifier(), static_cast<int>(written));
}

}  // namespace vostamar
