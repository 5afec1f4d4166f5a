/*
 * Steps through popUpOrder, one entry for each PopNext call that gets through. The call waits a
 * frame, checks the range and the scene transition, then lets ShowCurrent open the frame or throw.
 * currentIndex carries the place from call to call.
 */
#include "menus/title/title_screen_pop_up_helper.h"

#include <stdexcept>

#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/services/preferences.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void BeforeGamePopUp::Describe(eng::Fields<BeforeGamePopUp>& f) {
  f.Field("uiFrame", &BeforeGamePopUp::uiFrame);
  f.Field("onlyShowOnce", &BeforeGamePopUp::onlyShowOnce);
  f.Field("identifier", &BeforeGamePopUp::identifier);
}

void TitleScreenPopUpHelper::Describe(eng::Fields<TitleScreenPopUpHelper>& f) {
  f.Field("popUpOrder", &TitleScreenPopUpHelper::popUpOrder);
  f.Method("PopNext", &TitleScreenPopUpHelper::PopNext);
}

void TitleScreenPopUpHelper::PopNext() { StartCoroutine(DelayedPopUp()); }

eng::Coroutine TitleScreenPopUpHelper::DelayedPopUp() {
  co_await eng::NextFrame{};
  if (currentIndex < 0 || currentIndex >= static_cast<int>(popUpOrder.size())) co_return;
  // Leaving the title: the pop-up waits for the next visit's call.
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get();
      t && t->sceneTransitionIsRunning)
    co_return;
  // The index moves on only if ShowCurrent returns, so a pop-up that throws stays current and the
  // next call tries it again.
  try {
    ShowCurrent();
    ++currentIndex;
  } catch (const std::exception& error) {
    eng::Log::Error(std::string("There was a problem with the pop-ups in TitleScreenPopUpHelper: ") +
                        error.what(),
                    this);
  }
}

void TitleScreenPopUpHelper::ShowCurrent() {
  const BeforeGamePopUp& popUp = popUpOrder[static_cast<size_t>(currentIndex)];
  // Entries with the same identifier share one flag, so showing one also marks the other as shown.
  const std::string flag = SHOW_ONCE_IDENTIFIER_PREFIX + popUp.identifier;
  if (popUp.onlyShowOnce && eng::Preferences::GetInt(flag) != 0) return;  // skipped
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!frames) throw std::runtime_error("no UIFrameManager");
  UIFrame* frame = popUp.uiFrame.get();
  if (!frame) throw std::runtime_error("pop-up " + std::to_string(currentIndex) + " has no frame");
  frames->ChangeActiveFrameKeepOldVisible(frame);
  // Checks that the frame really became active, since the flag below must not be set for a pop-up
  // that never opened.
  if (frames->ActiveFrame() != frame)
    throw std::runtime_error("pop-up '" + popUp.identifier + "' did not open");
  if (popUp.onlyShowOnce) eng::Preferences::SetInt(flag, 1);
}

}  // namespace vostamar
