/*
 * Matches the name of the scene just left against the sites under this object and teleports the
 * hero to the first match. Start gathers the sites, and the second Update runs ReturnHeroFrom with
 * the name held by SceneTransitionManager. The search goes from the Trials to the levels to the
 * bonus sites, so a scene listed by both a level and a bonus site leads to the level.
 */
#include "progression/level_select/tele_player.h"

#include "core/levels/level_info.h"
#include "core/scene_transition_manager.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "progression/level_select/bonus_level_interactor.h"
#include "progression/level_select/eternal_trials_interactor.h"
#include "progression/level_select/level_interactor.h"

namespace vostamar {

void TelePlayer::Describe(eng::Fields<TelePlayer>& f) {
  f.Field("playerMovement", &TelePlayer::playerMovement);
  f.Field("spawnOnLevelOffsetPositon", &TelePlayer::spawnOnLevelOffsetPositon);
}

void TelePlayer::Start() {
  levelInteractors.clear();
  bonusLevelInteractors.clear();
  for (LevelInteractor* l : GetComponentsInChildren<LevelInteractor>(true))
    levelInteractors.emplace_back(l);
  for (BonusLevelInteractor* b : GetComponentsInChildren<BonusLevelInteractor>(true))
    bonusLevelInteractors.emplace_back(b);
  auto trials = GetComponentsInChildren<EternalTrialsInteractor>(true);
  eternalTrialsInteractor = trials.empty() ? nullptr : trials.front();
}

void TelePlayer::Update() {
  // The first call sees 0 and the second sees 1, so only the second gets past. The counter moves
  // on regardless, so a missing transition manager at that moment means no later retry.
  if (frame++ != 1) return;
  const SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!transitions) return;
  ReturnHeroFrom(transitions->comingFromGameplayScene);
}

bool TelePlayer::ReturnHeroFrom(const std::string& comingFrom) {
  if (comingFrom.empty()) return false;
  PlayerMovement* hero = playerMovement.get();
  // The assigned hero takes precedence, with the shared instance as fallback.
  if (!hero) hero = PlayerMovement::instance.get();
  if (!hero) {
    eng::Log::Warning("No hero to put back beside the site of '" + comingFrom + "'.", this);
    return false;
  }
  if (comingFrom == SceneTransitionManager::kEternalTrialsLabel) {
    EternalTrialsInteractor* trials = eternalTrialsInteractor.get();
    // A Trials name ends here either way; it is never looked up among the levels.
    if (!trials) return false;
    const eng::Transform* banner = trials->banner.get();
    hero->TeleportTo((banner ? banner->position() : trials->transform().position()) +
                     spawnOnLevelOffsetPositon);
    return true;
  }
  for (const eng::Ref<LevelInteractor>& site : levelInteractors) {
    if (!site || !site->levelInfo || site->levelInfo->sceneName != comingFrom) continue;
    hero->TeleportTo(site->PlayerTeleportPosition() + spawnOnLevelOffsetPositon);
    return true;
  }
  for (const eng::Ref<BonusLevelInteractor>& site : bonusLevelInteractors) {
    if (!site) continue;
    // One bonus site stands for several scenes, so a match on any of its modes leads to the site's
    // own position.
    for (const auto& mode : site->levelsToPick) {
      if (!mode || mode->sceneName != comingFrom) continue;
      hero->TeleportTo(site->transform().position() + spawnOnLevelOffsetPositon);
      return true;
    }
  }
  return false;
}

}  // namespace vostamar
