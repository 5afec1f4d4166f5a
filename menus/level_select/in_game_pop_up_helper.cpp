/*
 * Decides which one-time pop-up is due, opens its frame and records it in the preferences. Awake
 * installs two hooks through which the map's interactors reach the Pop methods. Each of these
 * reads the stored flags with Shown, tries Open, and calls MarkShown only after that succeeded, so
 * a pop-up that failed to open can be offered again. The returned bool tells the interactor
 * whether a frame opened.
 */
#include "menus/level_select/in_game_pop_up_helper.h"

#include "core/levels/level_progress_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/services/preferences.h"
#include "progression/level_select/bonus_level_interactor.h"
#include "progression/level_select/eternal_trials_interactor.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

eng::Ref<InGamePopUpHelper> InGamePopUpHelper::instance;

void InGamePopUp::Describe(eng::Fields<InGamePopUp>& f) {
  f.Field("uiFrame", &InGamePopUp::uiFrame);
  f.Field("identifier", &InGamePopUp::identifier);
}

void InGamePopUpHelper::Describe(eng::Fields<InGamePopUpHelper>& f) {
  f.Field("eternalTrialsFirstTime", &InGamePopUpHelper::eternalTrialsFirstTime);
  f.Field("eternalTrialsNewPatch", &InGamePopUpHelper::eternalTrialsNewPatch);
  f.Field("minimodesFirstTime", &InGamePopUpHelper::minimodesFirstTime);
}

void InGamePopUpHelper::Awake() {
  instance = this;
  // The map's sites ask through these; a helper that is gone answers that nothing opened.
  EternalTrialsInteractor::popEternalTrials = [] {
    return InGamePopUpHelper::instance && InGamePopUpHelper::instance->PopEternalTrials();
  };
  BonusLevelInteractor::popMiniModes = [] {
    return InGamePopUpHelper::instance && InGamePopUpHelper::instance->PopMiniModes();
  };
}

bool InGamePopUpHelper::Shown(const InGamePopUp& popUp) {
  return eng::Preferences::GetInt(SHOW_ONCE_IDENTIFIER_PREFIX + popUp.identifier) != 0;
}

void InGamePopUpHelper::MarkShown(const InGamePopUp& popUp) {
  eng::Preferences::SetInt(SHOW_ONCE_IDENTIFIER_PREFIX + popUp.identifier, 1);
}

bool InGamePopUpHelper::Open(const InGamePopUp& popUp) {
  UIFrameManager* frames = UIFrameManager::instance.get();
  UIFrame* frame = popUp.uiFrame.get();
  if (!frames || !frame) {
    eng::Log::Warning("The pop-up '" + popUp.identifier + "' has no frame to open.", this);
    return false;
  }
  frames->ChangeActiveFrameKeepOldVisible(frame);
  // The request alone does not prove success, so the result is judged by which frame is active
  // afterwards. The callers store the shown flag on the strength of this answer.
  if (frames->ActiveFrame() != frame) {
    eng::Log::Warning("The pop-up '" + popUp.identifier + "' did not open.", this);
    return false;
  }
  return true;
}

bool InGamePopUpHelper::PopEternalTrials() {
  const LevelProgressManager* levels = LevelProgressManager::instance();
  // An ongoing run or a highscore other than 0 shows that the player knows the mode, even if no
  // flag was ever stored. Without a progress manager only the run counts.
  const bool knewTheMode = EternalTrialsRunManager::HasOngoingRun() ||
                           (levels && levels->EternalTrialsHighscore() != 0);
  bool firstShown = Shown(eternalTrialsFirstTime);
  bool patchShown = Shown(eternalTrialsNewPatch);
  // The flags to write; written only when the pop-up due opened, or when none is due.
  bool markFirst = false, markPatch = false;
  bool seen = false;
  if (knewTheMode) {
    markFirst = firstShown = true;
    seen = true;
  }
  if (firstShown) {
    seen = true;
  } else {
    // For a newcomer both flags are marked together, so the first-time pop-up is not followed by
    // the patch one on the next visit.
    markFirst = markPatch = true;
    firstShown = patchShown = true;
  }
  const InGamePopUp* due = nullptr;
  // Newcomer: patchShown was just set and seen is false, so the first-time pop-up is due. Player
  // who knows the mode with no patch flag: the patch pop-up is due. Player who knows the mode with
  // the patch flag stored: nothing is due.
  if (patchShown) {
    if (!seen) due = &eternalTrialsFirstTime;
  } else {
    markPatch = true;
    due = seen ? &eternalTrialsNewPatch : &eternalTrialsFirstTime;
  }
  // Leaving before the marks keeps both stored flags as they were.
  if (due && !Open(*due)) return false;
  if (markFirst) MarkShown(eternalTrialsFirstTime);
  if (markPatch) MarkShown(eternalTrialsNewPatch);
  return due != nullptr;
}

bool InGamePopUpHelper::PopMiniModes() {
  if (Shown(minimodesFirstTime)) return false;
  if (!Open(minimodesFirstTime)) return false;
  MarkShown(minimodesFirstTime);
  return true;
}

}  // namespace vostamar
