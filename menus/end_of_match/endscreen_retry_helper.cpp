/*
 * Offers three ways to replay a level, which differ in what they prepare before the shared Restart
 * call. Each path that touches the static OverwriteCurrentSave flag or the loadout does so first,
 * so the values are in place when the restart is requested.
 */
#include "menus/end_of_match/endscreen_retry_helper.h"

#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "ui/ui_frame_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

void Restart(const eng::Object* context) {
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get())
    t->RestartCurrentLevel();
  else
    eng::Log::Error("No SceneTransitionManager to restart the level.", context);
}

}  // namespace

void EndscreenRetryHelper::Describe(eng::Fields<EndscreenRetryHelper>& f) {
  f.Method("InstantRestartIfInSaveForbiddenMap",
           &EndscreenRetryHelper::InstantRestartIfInSaveForbiddenMap);
  f.Method("FreshStart", &EndscreenRetryHelper::FreshStart);
  f.Method("RestartLastDay", &EndscreenRetryHelper::RestartLastDay);
}

void EndscreenRetryHelper::InstantRestartIfInSaveForbiddenMap() {
  // Where saving is allowed this does nothing, and the screen stays open.
  if (!MatchSaveLoadHandler::SaveLoadForbidden()) return;
  if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->CloseAllFrames();
  gameObject().SetActive(false);
  MatchSaveLoadHandler::OverwriteCurrentSave = true;
  Restart(this);
}

void EndscreenRetryHelper::FreshStart() {
  MatchSaveLoadHandler::OverwriteCurrentSave = true;
  UIFrameManager* frames = UIFrameManager::instance.get();
  // If the perk selection opens, no restart is requested here; with no such frame, or when it
  // fails to open, the level restarts directly.
  if (frames && frames->inmatchPerkSelectFrame && UIFrameManager::OpenInMapPerkSelect()) return;
  eng::Log::Info("Fresh start: no loadout pick in the level; restarting it afresh.", this);
  Restart(this);
}

void EndscreenRetryHelper::RestartLastDay() {
  EnemySpawner* spawner = EnemySpawner::instance.get();
  // At wave 3 the flag is cleared and the save's loadout, if there is one, is applied; at wave 0
  // both are left as they were and the level simply restarts.
  if (spawner && spawner->wavenumber > 0) {
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    if (const MatchSave* save = MatchSaveLoadHandler::CurrentSave()) save->ApplyLoadout();
  }
  Restart(this);
}

}  // namespace vostamar
