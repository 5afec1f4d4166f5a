#include "waves/summoning_circle.h"

#include "core/day_night_cycle.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

void SummoningCircle::Describe(eng::Fields<SummoningCircle>& f) {
  f.Field("spawnsToAdd", &SummoningCircle::spawnsToAdd);
  f.Field("hasBeenUsedAlready", &SummoningCircle::hasBeenUsedAlready);
}

std::string SummoningCircle::Identifier() const {
  const eng::GameObject* parent = gameObject().parentObject();
  return (parent ? parent->name() : std::string()) + "_" + gameObject().name() + "_used";
}

std::string SummoningCircle::SaveGuid() const {
  const SaveLoadEntity* entity = GetComponentInParent<SaveLoadEntity>(true);
  return entity ? entity->GUID() : std::string();
}

void SummoningCircle::Awake() {
  const SaveLoadEntity* entity = GetComponentInParent<SaveLoadEntity>(true);
  if (!entity) {
    eng::Log::Error("Summoning circle has no save entity above it; its use is not saved.", this);
    return;
  }
  // Each pair is reported by its later circle.
  const std::string id = Identifier();
  for (SummoningCircle* other :
       entity->gameObject().GetComponentsInChildren<SummoningCircle>(true)) {
    if (other == this) break;
    if (other->Identifier() == id)
      eng::Log::Error("Summoning circles share the save key '" + id +
                          "' under one save entity; they share one saved flag.",
                      this);
  }
}

void SummoningCircle::ManualLoad(const std::string& guid) {
  if (!MatchSaveLoadHandler::IsLoadingPermitted()) return;
  // The stored value counts (a circle saved before it was enabled stored false); a use made in
  // this match since then is not undone by it.
  bool stored = false;
  if (MatchSaveLoadHandler::TryLoadValue(guid, Identifier(), stored) && stored)
    hasBeenUsedAlready = true;
}

void SummoningCircle::OnEnable() {
  ManualLoad(SaveGuid());
  if (hasBeenUsedAlready) return;
  EnemySpawner* spawner = EnemySpawner::instance.get();
  if (!spawner || spawner->waves.empty()) {
    eng::Log::Error("Summoning circle found no spawner with nights; its spawns are not added.",
                    this);
    return;
  }
  const bool night = DayNightCycle::instance &&
                     DayNightCycle::instance->currentTimestate == DayNightCycle::Timestate::Night;
  Wave& next = EnemySpawner::GetNextWave();
  const size_t first = next.spawns.size();
  next.spawns.insert(next.spawns.end(), spawnsToAdd.begin(), spawnsToAdd.end());
  if (night) {
    // The running night was reset at dusk: the new spawns get their delay and coins now, and a
    // night whose other spawns are all out runs again for them.
    for (size_t i = first; i < next.spawns.size(); ++i) next.spawns[i].Reset(true);
    if (spawner->wavenumber >= 0 && !next.HasFinished()) spawner->spawningInProgress = true;
  } else {
    // The coming night's markers; at night (the last one included) none are placed.
    spawner->Refresh();
  }
  hasBeenUsedAlready = true;
}

void SummoningCircle::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, Identifier(), hasBeenUsedAlready);
}

}  // namespace vostamar
