/*
 * Turns the title's button presses and the Escape key into calls on the scene transition and frame
 * managers, which are looked up again at each call. Update counts the start-up guard down and then
 * tests Escape, while LateUpdate stores whether the title was the active frame for the next Update
 * to read. ClickPlay decides from stored progress between the first-run map and the level select,
 * and sets loadout and game mode before it starts the transition into that map.
 */
#include "menus/title/title_screen_ui_helper.h"

#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "platform/cross_promo/cross_promo_manager.h"
#include "progression/loadout/loadout_ui_helper.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void TitleScreenUIHelper::Describe(eng::Fields<TitleScreenUIHelper>& f) {
  f.Field("tutorialWeapon", &TitleScreenUIHelper::tutorialWeapon);
  f.Field("_frame", &TitleScreenUIHelper::_frame);
  f.Field("loadoutUI", &TitleScreenUIHelper::loadoutUI);
  f.Field("settingsFrame", &TitleScreenUIHelper::settingsFrame);
  f.Field("framesTillYouCanPlay", &TitleScreenUIHelper::framesTillYouCanPlay);
  f.Method("ClickPlay", &TitleScreenUIHelper::ClickPlay);
  f.Method("ClickPlayEternalTrials", &TitleScreenUIHelper::ClickPlayEternalTrials);
  f.Method("OnShow", &TitleScreenUIHelper::OnShow);
  f.Method("OpenSettings", &TitleScreenUIHelper::OpenSettings);
  f.Method("Quit", &TitleScreenUIHelper::Quit);
}

// A set _frame wins over the manager's own titleFrame. Without a manager, or without a title from
// either source, the answer is false and Escape does nothing.
bool TitleScreenUIHelper::TitleIsOpen() const {
  UIFrameManager* frames = UIFrameManager::instance.get();
  UIFrame* title = _frame ? _frame.get() : (frames ? frames->titleFrame.get() : nullptr);
  return frames && title && frames->ActiveFrame() == title;
}

void TitleScreenUIHelper::Update() {
  // From the default 4 the successive updates leave 3, 2, 1 and 0, so Escape first works in the
  // fourth. The value keeps falling below 0, so the guards compare with 0 rather than test for
  // equality.
  framesTillYouCanPlay -= 1;
  // The frame manager may have closed a pop-up on this very press before this runs: the title
  // must have been open at the end of the last frame as well.
  if (!CrossPromo::CrossPromoManager::IsShowed() && framesTillYouCanPlay <= 0 &&
      eng::Input::GetKeyDown(eng::KeyCode::Escape) && titleWasOpen_ && TitleIsOpen())
    Quit();
}

void TitleScreenUIHelper::LateUpdate() { titleWasOpen_ = TitleIsOpen(); }

void TitleScreenUIHelper::ClickPlay() {
  if (framesTillYouCanPlay > 0) return;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!transitions) {
    eng::Log::Error("No SceneTransitionManager to start the game.", this);
    return;
  }
  std::shared_ptr<LevelData> tutorial;
  if (LevelProgressManager* levels = LevelProgressManager::instance())
    tutorial = levels->GetLevelDataForScene(kTutorialScene);
  // Either sign of play is enough: a best score of 120 on a map never beaten still leads to the
  // level select. A missing manager or missing record counts as never played.
  if (tutorial && (tutorial->highscoreBest > 0 || tutorial->beatenBest)) {
    eng::Log::Info("Start game in level select as tutorial has already been played.", this);
    transitions->TransitionFromNullToLevelSelect();
    return;
  }
  eng::Log::Info("Start it tutorial!", this);
  if (PerkManager* perks = PerkManager::instance()) {
    perks->currentlyEquipped.clear();
    if (tutorialWeapon) perks->currentlyEquipped.push_back(tutorialWeapon);
  }
  // Must follow the equipping above, since it is the tutorial loadout that has to be buffered.
  if (LoadoutUIHelper* loadout = loadoutUI.get()) loadout->BufferCurrentLoadout();
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
  transitions->TransitionFromNullToLevel(kTutorialScene);
}

void TitleScreenUIHelper::ClickPlayEternalTrials() {
  if (framesTillYouCanPlay > 0) return;
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!frames || !frames->eternalTrialsSelectFrame) {
    eng::Log::Error("No Eternal Trials select frame to open.", this);
    return;
  }
  frames->ChangeActiveFrame(frames->eternalTrialsSelectFrame.get());
}

void TitleScreenUIHelper::OpenSettings() {
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (frames && settingsFrame) frames->ChangeActiveFrame(settingsFrame.get());
}

void TitleScreenUIHelper::Quit() {
  if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->QuitToDesktop();
}

}  // namespace vostamar
