/*
 * Passes the title buttons' calls on to the scene transition and frame managers. Both are looked
 * up at each press, so nothing is held between calls.
 */
#include "menus/title/title_frame_ui_helper.h"

#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void TitleFrameUIHelper::Describe(eng::Fields<TitleFrameUIHelper>& f) {
  f.Field("playScene", &TitleFrameUIHelper::playScene);
  f.Field("settingsFrame", &TitleFrameUIHelper::settingsFrame);
  f.Method("Play", &TitleFrameUIHelper::Play);
  f.Method("OpenSettings", &TitleFrameUIHelper::OpenSettings);
  f.Method("Quit", &TitleFrameUIHelper::Quit);
}

// Without a transition manager the press is logged as an error and the title stays.
void TitleFrameUIHelper::Play() {
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!transitions) {
    eng::Log::Error("No SceneTransitionManager to start '" + playScene + "'.", this);
    return;
  }
  transitions->TransitionToScene(playScene);
}

// Does nothing when the manager or the settings frame is absent, and logs nothing.
void TitleFrameUIHelper::OpenSettings() {
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (frames && settingsFrame) frames->ChangeActiveFrame(settingsFrame.get());
}

void TitleFrameUIHelper::Quit() {
  if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->QuitToDesktop();
}

}  // namespace vostamar
