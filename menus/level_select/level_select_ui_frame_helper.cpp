/*
 * Runs the frame that offers one level: OnShow fills it from the level's data and match save, and
 * Play leads on to the loadout frame or straight into the level. The level is not stored here;
 * SelectedLevel looks it up afresh for OnShow, Play and StartSelectedLevel, so they follow
 * whatever LevelInteractor::lastActiveLevelInfo holds at that moment. The choice between
 * continuing and starting anew travels through MatchSaveLoadHandler, so SetOverrideSave has to run
 * before Play for the choice to count.
 */
#include "menus/level_select/level_select_ui_frame_helper.h"

#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "progression/level_select/level_interactor.h"
#include "progression/loadout/loadout_ui_helper.h"
#include "progression/quest_menu.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar {

void LevelSelectUIFrameHelper::LevelPicture::Describe(eng::Fields<LevelPicture>& f) {
  f.Field("sceneName", &LevelPicture::sceneName);
  f.Field("picture", &LevelPicture::picture);
}

void LevelSelectUIFrameHelper::Describe(eng::Fields<LevelSelectUIFrameHelper>& f) {
  f.Field("target", &LevelSelectUIFrameHelper::target);
  f.Field("levelTitle", &LevelSelectUIFrameHelper::levelTitle);
  f.Field("highscoreButton", &LevelSelectUIFrameHelper::highscoreButton);
  f.Field("noSavePlayButton", &LevelSelectUIFrameHelper::noSavePlayButton);
  f.Field("saveUpperButton", &LevelSelectUIFrameHelper::saveUpperButton);
  f.Field("saveLowerButton", &LevelSelectUIFrameHelper::saveLowerButton);
  f.Field("hasSaveParent", &LevelSelectUIFrameHelper::hasSaveParent);
  f.Field("hasNoSaveParent", &LevelSelectUIFrameHelper::hasNoSaveParent);
  f.Field("questMenu", &LevelSelectUIFrameHelper::questMenu);
  f.Field("levelPicture", &LevelSelectUIFrameHelper::levelPicture);
  f.Field("levelPictures", &LevelSelectUIFrameHelper::levelPictures);
  f.Method("OnShow", &LevelSelectUIFrameHelper::OnShow);
  f.Method("SetOverrideSave", &LevelSelectUIFrameHelper::SetOverrideSave);
  f.Method("Play", &LevelSelectUIFrameHelper::Play);
  f.Method("TransitionToSelectedLevel", &LevelSelectUIFrameHelper::TransitionToSelectedLevel);
}

// The map's choice wins over the scene: UIBonusLevelSelect, for example, writes
// lastActiveLevelInfo before it opens the level frame. The scene lookup serves callers when
// nothing was chosen. The result is null when there is neither a choice nor a
// LevelProgressManager, so callers must check it.
std::shared_ptr<LevelInfo> LevelSelectUIFrameHelper::SelectedLevel() {
  if (LevelInteractor::lastActiveLevelInfo) return LevelInteractor::lastActiveLevelInfo;
  const LevelProgressManager* levels = LevelProgressManager::instance();
  return levels ? levels->GetLevelInfoFromCurrentSceneName() : nullptr;
}

void LevelSelectUIFrameHelper::OnShow() {
  const std::shared_ptr<LevelInfo> info = SelectedLevel();
  eng::GameObject* withSave = hasSaveParent.get();
  eng::GameObject* withoutSave = hasNoSaveParent.get();
  UIFrame* frame = target.get();
  // Reset before the early return below, so a frame reopened with no level does not report the
  // save part of the previous level.
  showsSavePart_ = false;
  if (eng::Image* image = levelPicture.get()) {
    std::shared_ptr<eng::Sprite> picture;
    // The first entry whose scene name matches is used, so a duplicate further down the list has
    // no effect. With no level or no match the picture stays null, and the image object is
    // switched off instead of keeping the last level's picture.
    if (info)
      for (const LevelPicture& p : levelPictures)
        if (p.sceneName == info->sceneName) {
          picture = p.picture;
          break;
        }
    if (picture) image->SetSprite(picture);
    image->gameObject().SetActive(picture != nullptr);
  }
  if (!info) {
    eng::Log::Error("The level frame opened with no level chosen: nothing to play.", this);
    if (withSave) withSave->SetActive(false);
    if (withoutSave) withoutSave->SetActive(false);
    // With both parts hidden, the highscore button takes the initial selection, as the play and
    // save buttons are not on offer.
    if (frame) frame->firstSelected = highscoreButton;
    return;
  }
  if (QuestMenu* quests = questMenu.get()) {
    quests->gameObject().SetActive(!info->quests.empty());
    quests->UpdateVisualization(info->LevelData().get(), info->quests);
  }

  // TryLoadRun must come before CurrentSave, which is read here as the result of that load for
  // this scene.
  MatchSaveLoadHandler::TryLoadRun(info->sceneName);
  const MatchSave* saved = MatchSaveLoadHandler::CurrentSave();
  // All three conditions must hold: a save exists, the level honours saves and the run is
  // unfinished. A save with runComplete set, for instance, gives false, so the plain Play part
  // appears.
  showsSavePart_ = saved && !info->ignoreSaves && !saved->runComplete;
  if (withSave) withSave->SetActive(showsSavePart_);
  if (withoutSave) withoutSave->SetActive(!showsSavePart_);
  VostamarUIElement* highscore = highscoreButton.get();
  if (!showsSavePart_) {
    if (frame) frame->firstSelected = noSavePlayButton;
    // With a single play button, up and down from the highscore button both lead to it.
    if (highscore) highscore->topNav = highscore->botNav = noSavePlayButton;
  } else {
    if (frame) frame->firstSelected = saveLowerButton;
    if (highscore) {
      // The highscore button closes the ring around the two save buttons: down enters at the upper
      // one, up wraps round to the lower one.
      highscore->topNav = saveLowerButton;
      highscore->botNav = saveUpperButton;
    }
  }
}

void LevelSelectUIFrameHelper::SetOverrideSave(bool value) {
  MatchSaveLoadHandler::OverwriteCurrentSave = value;
}

void LevelSelectUIFrameHelper::Play() {
  const std::shared_ptr<LevelInfo> info = SelectedLevel();
  if (!info) {
    eng::Log::Error("Play in the level frame with no level chosen: nothing starts.", this);
    return;
  }
  // The one place the level frame hands over to the pre-level loadout frame, whose Play enters
  // the level.
  UIFrameManager* frames = UIFrameManager::instance.get();
  // The frame is tested first, so OpenPreLevelLoadout is not called without one. Its true result
  // means the loadout frame has taken over and nothing may start here; false falls through to a
  // direct start.
  if (frames && frames->perkSelectFrame && LoadoutUIHelper::OpenPreLevelLoadout(info)) return;
  // Without a loadout screen the level's fixed loadout (a copy) is put on here.
  if (info->HasFixedLoadout())
    if (PerkManager* perks = PerkManager::instance())
      perks->currentlyEquipped.assign(info->fixedLoadout.begin(), info->fixedLoadout.end());
  TransitionToSelectedLevel();
}

// Static, so that TransitionToSelectedLevelHelper can start a level without a frame instance. The
// mode is set ahead of the checks, so Classic stays selected even when the call returns false.
bool LevelSelectUIFrameHelper::StartSelectedLevel() {
  const std::shared_ptr<LevelInfo> info = SelectedLevel();
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!info || !transitions) {
    eng::Log::Error("No level chosen or no SceneTransitionManager: the level does not start.");
    return false;
  }
  transitions->TransitionFromLevelSelectToLevel(info->sceneName);
  return true;
}

}  // namespace vostamar
