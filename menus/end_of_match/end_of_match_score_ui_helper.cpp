#include "menus/end_of_match/end_of_match_score_ui_helper.h"

#include <algorithm>

#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace vostamar {

void EndOfMatchScoreUIHelper::Describe(eng::Fields<EndOfMatchScoreUIHelper>& f) {
  f.Method("ApplyMatchResults", &EndOfMatchScoreUIHelper::ApplyMatchResults);
}

void EndOfMatchScoreUIHelper::OnEnable() { ApplyMatchResults(); }

void EndOfMatchScoreUIHelper::ApplyMatchResults() {
  LocalGamestate* state = LocalGamestate::instance.get();
  if (!state || state->endScreenShownThisMatch) return;  // a match's results count once
  state->endScreenShownThisMatch = true;

  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  const int total = transitions ? std::max(0, transitions->TotalScoreFromLastMatch()) : 0;
  if (PerkManager* perks = PerkManager::instance()) perks->AddXpAndLevelUp(total);
  std::string crowns;
  if (LevelProgressManager* levels = LevelProgressManager::instance()) {
    if (auto record = levels->GetLevelDataForActiveScene())
      record->SaveScoreAndStatsToBestIfBest(true);
    // The level's quests, read again from the record just updated.
    if (auto info = levels->GetLevelInfoFromCurrentSceneName(); info && info->QuestsTotal() > 0)
      crowns = ", crowns " + std::to_string(info->QuestsComplete()) + "/" +
               std::to_string(info->QuestsTotal());
  }
  SaveLoadManager* profile = SaveLoadManager::instance();
  const bool saved = profile && profile->SaveGame();
  // Only now, with the win in the profile, may the match save say the match is over.
  if (state->CurrentState() == LocalGamestate::State::AfterMatchVictory)
    MatchSaveLoadHandler::MarkRunCompleteAndSave();
  if (LocalGamestate::SelectedGameMode() == LocalGamestate::GameMode::Classic)
    MatchSaveLoadHandler::SubmitScoreAndSave(total);
  eng::Log::Info("End of match: " + std::to_string(total) + " experience gained, " +
                 (saved ? "the profile saved" : "the profile NOT saved") + crowns + ".");
}

}  // namespace vostamar
