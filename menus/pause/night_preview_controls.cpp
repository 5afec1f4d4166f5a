/*
 * Routes direct calls and left or right presses on a button into one operation per control: Step
 * for the previewed night, SwitchState for the loadout and units panels. Both controls subscribe
 * to their button's empty navigation in Start and disconnect in OnDestroy. The night itself is
 * kept by the loadout helper, while the panel choice lives here in isLoadoutSelected and reaches
 * the screen through ApplyState.
 */
#include "menus/pause/night_preview_controls.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/services/localization.h"
#include "engine/ui/graphic.h"
#include "menus/pause/pause_ui_loadout_helper.h"
#include "ui/ui_frame.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar {

void NightWavePreviewCycleButton::Describe(eng::Fields<NightWavePreviewCycleButton>& f) {
  f.Field("frame", &NightWavePreviewCycleButton::frame);
  f.Field("button", &NightWavePreviewCycleButton::button);
  f.Field("target", &NightWavePreviewCycleButton::target);
  f.Field("onIncrease", &NightWavePreviewCycleButton::onIncrease);
  f.Field("onDecrease", &NightWavePreviewCycleButton::onDecrease);
  f.Method("Increase", &NightWavePreviewCycleButton::Increase);
  f.Method("Decrease", &NightWavePreviewCycleButton::Decrease);
}

void NightWavePreviewCycleButton::Start() {
  // The night button has no left or right neighbour: those presses step the night.
  if (VostamarUIElement* b = button.get())
    navigate_ = b->onEmptyNavigate.Connect(
        this, [this](NavigationDirection d) { ProcessNavigate(static_cast<int>(d)); });
}

// The handler captures `this`, so the connection must not outlive the component.
void NightWavePreviewCycleButton::OnDestroy() { navigate_.Disconnect(); }

void NightWavePreviewCycleButton::Increase() { Step(+1, onIncrease.get()); }
void NightWavePreviewCycleButton::Decrease() { Step(-1, onDecrease.get()); }

void NightWavePreviewCycleButton::ProcessNavigate(int direction) {
  if (direction == static_cast<int>(NavigationDirection::Right)) Increase();
  if (direction == static_cast<int>(NavigationDirection::Left)) Decrease();
}

// Each reference is optional and a missing one skips only its own part; without a frame the night
// still changes and the feedback still plays.
void NightWavePreviewCycleButton::Step(int direction, eng::FeedbackPlayer* feedback) {
  UIFrame* f = frame.get();
  // Puts the selection on the night title button whichever way the step was triggered.
  if (f && button) f->Select(button.get());
  if (PauseUILoadoutHelper* helper = target.get()) helper->CycleNightPreview(direction);
  if (feedback) feedback->Play();
  // Has to follow CycleNightPreview, or the frame would collect its elements before the night has
  // changed.
  if (f) f->RefetchManagedElements();  // the new tiles
}

void PlayerPauseInfoSwitcher::Describe(eng::Fields<PlayerPauseInfoSwitcher>& f) {
  f.Field("isLoadoutSelected", &PlayerPauseInfoSwitcher::isLoadoutSelected);
  f.Field("text", &PlayerPauseInfoSwitcher::text);
  f.Field("loadout", &PlayerPauseInfoSwitcher::loadout);
  f.Field("units", &PlayerPauseInfoSwitcher::units);
  f.Field("button", &PlayerPauseInfoSwitcher::button);
  f.Method("SwitchState", &PlayerPauseInfoSwitcher::SwitchState);
}

void PlayerPauseInfoSwitcher::Start() {
  if (VostamarUIElement* b = button.get())
    navigate_ = b->onEmptyNavigate.Connect(
        this, [this](NavigationDirection d) { ProcessNavigate(static_cast<int>(d)); });
}

void PlayerPauseInfoSwitcher::OnDestroy() { navigate_.Disconnect(); }

void PlayerPauseInfoSwitcher::OnEnable() { ApplyState(); }

void PlayerPauseInfoSwitcher::SwitchState() {
  isLoadoutSelected = !isLoadoutSelected;
  ApplyState();
}

// The panels get opposite states from one flag, so at most one is active. The caption names the
// panel now showing, not the one a press would bring. Calling this again without a flip changes
// neither the choice nor the panels.
void PlayerPauseInfoSwitcher::ApplyState() {
  if (eng::GameObject* l = loadout.get()) l->SetActive(isLoadoutSelected);
  if (eng::GameObject* u = units.get()) u->SetActive(!isLoadoutSelected);
  if (eng::Text* t = text.get())
    t->SetText(eng::Localization::GetTranslation(isLoadoutSelected ? kLoadoutKey : kUnitsKey));
}

// With only two panels both directions are the same flip, so Right twice ends where Right then
// Left does.
void PlayerPauseInfoSwitcher::ProcessNavigate(int direction) {
  if (direction == static_cast<int>(NavigationDirection::Right) ||
      direction == static_cast<int>(NavigationDirection::Left))
    SwitchState();
}

}  // namespace vostamar
