#include "core/save_load/local_match_save_load.h"

#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "waves/enemy_spawner.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

bool LocalMatchSaveLoad::currentlyLoadingMatch = false;

namespace {
bool InEternalTrials() {
  return LocalGamestate::SelectedGameMode() == LocalGamestate::GameMode::EternalTrial;
}
}  // namespace

// Lives beside the level's loader because it reads the game mode and the Eternal Trials run.
bool MatchSaveLoadHandler::IsLoadingPermitted() {
  if (!currentSave || OverwriteCurrentSave) return false;
  if (!InEternalTrials()) return true;
  const auto& run = EternalTrialsRunManager::CurrentRun();
  if (run.currentStageSeed != currentSave->etSeed || run.runComplete) {
    OverwriteCurrentSave = true;
    return false;
  }
  return true;
}

std::string LocalMatchSaveLoad::ExpectedMapName() const {
  if (InEternalTrials()) return MatchSaveLoadHandler::kEternalTrialsMap;
  eng::Scene* s = gameObject().scene();
  return s ? s->name() : std::string();
}

void LocalMatchSaveLoad::Awake() {
  if (disableAutomaticSaveLoading) return;
  allSaveLoadEntities.clear();
  for (SaveLoadEntity* e : eng::FindObjectsOfType<SaveLoadEntity>(true))
    allSaveLoadEntities.emplace_back(e);

  // A save belongs to one level. When the save in memory is another level's (the level was
  // entered without its menu, which reads the level's own file), this level reads its own file
  // here, so that another level's values are never loaded nor written over this level's file.
  const std::string expected = ExpectedMapName();
  if (!expected.empty() && MatchSaveLoadHandler::currentMap != expected) {
    MatchSaveLoadHandler::TryLoadRun(expected);
    // As the level's menu does: a won save is not continued but replaced.
    if (MatchSave* s = MatchSaveLoadHandler::CurrentSave(); s && s->runComplete)
      MatchSaveLoadHandler::OverwriteCurrentSave = true;
  }

  if (!MatchSaveLoadHandler::IsLoadingPermitted()) return;
  currentlyLoadingMatch = true;
  for (auto& r : allSaveLoadEntities)
    if (SaveLoadEntity* e = r.get()) e->ExecuteBeforeMainLoadPass();
  for (auto& r : allSaveLoadEntities)
    if (SaveLoadEntity* e = r.get()) e->ExecuteLoad();
  for (auto& r : allSaveLoadEntities)
    if (SaveLoadEntity* e = r.get()) e->ExecuteAfterMainLoadPass();
  StartCoroutine(ClearLoadingFlagLater());
}

eng::Coroutine LocalMatchSaveLoad::ClearLoadingFlagLater() {
  for (int i = 0; i < kFramesLoadingFlagStaysSet; ++i) co_await eng::NextFrame();
  currentlyLoadingMatch = false;
}

void LocalMatchSaveLoad::Start() {
  if (disableAutomaticSaveLoading) return;
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->RegisterDaytimeSensitiveObject(this);
  if (InEternalTrials() && EternalTrialsRunManager::CurrentRun().inNight) {
    // The level was left during a night: that night is lost.
    if (LocalGamestate* state = LocalGamestate::instance.get())
      state->SetState(LocalGamestate::State::AfterMatchDefeat, false, false);
  }
}

void LocalMatchSaveLoad::OnDestroy() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get())
    cycle->UnregisterDaytimeSensitiveObject(this);
  // The five-frame flag must not outlive its level.
  currentlyLoadingMatch = false;
}

void LocalMatchSaveLoad::OnDusk() {
  if (!InEternalTrials()) return;
  auto& run = EternalTrialsRunManager::CurrentRun();
  run.inNight = true;
  EternalTrialsRunManager::SaveRun(run);
}

void LocalMatchSaveLoad::OnDawn_BeforeSunrise() {
  if (!InEternalTrials()) return;
  auto& run = EternalTrialsRunManager::CurrentRun();
  run.inNight = false;
  EternalTrialsRunManager::SaveRun(run);
}

void LocalMatchSaveLoad::OnDawn_AfterSunrise() {
  if (isActiveAndEnabled()) StartCoroutine(SaveAfterFrames());
}

eng::Coroutine LocalMatchSaveLoad::SaveAfterFrames() {
  for (int i = 0; i < kFramesAfterSunriseBeforeSave; ++i) co_await eng::NextFrame();
  SaveNow();
}

void LocalMatchSaveLoad::SaveNow() {
  if (!LocalGamestate::InMatch()) return;
  if (EnemySpawner* spawner = EnemySpawner::instance.get()) {
    // The last day is not saved.
    if (spawner->wavenumber >= spawner->WaveCount() - 1) return;
  }
  MatchSaveLoadHandler::InitializeCurrentSave();
  if (InEternalTrials())
    MatchSaveLoadHandler::currentSave->etSeed =
        EternalTrialsRunManager::CurrentRun().currentStageSeed;
  for (auto& r : allSaveLoadEntities)
    if (SaveLoadEntity* e = r.get()) e->ExecuteSave();
  MatchSaveLoadHandler::SaveRun();
}

}  // namespace vostamar
