/*
 * Plays a widget's select and apply sounds. Start finds the widget on the same object and connects
 * to its two events; each state change then passes through selected(), which lets only a fresh
 * gain of the selection sound.
 */
#include "ui/voui_audio_helper.h"

#include "engine/content/fields.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar {

namespace {
bool IsSelectedState(VostamarUIElement::SelectionState s) {
  return s == VostamarUIElement::SelectionState::Selected ||
         s == VostamarUIElement::SelectionState::FocussedAndSelected;
}
}  // namespace

void VOUIAudioHelper::Describe(eng::Fields<VOUIAudioHelper>& f) {
  f.Field("playOnColdSelect", &VOUIAudioHelper::playOnColdSelect);
  f.Field("onSelect", &VOUIAudioHelper::onSelect);
  f.Field("onApply", &VOUIAudioHelper::onApply);
}

// Focussed to FocussedAndSelected counts as a gain, Selected to FocussedAndSelected does not, so
// pointing at a selected widget stays silent.
bool VOUIAudioHelper::selected() const {
  const VostamarUIElement* w = voui.get();
  return w && IsSelectedState(w->currentState) && !IsSelectedState(w->previousState);
}

void VOUIAudioHelper::Start() {
  voui = GetComponent<VostamarUIElement>();
  VostamarUIElement* w = voui.get();
  if (!w) return;
  applyConnection_ = w->onApply.Connect(this, [this] { PlayApply(); });
  selectConnection_ = w->onSelectionStateChange.Connect(this, [this] { PlaySelect(); });
  if (playOnColdSelect && selected()) VostamarAudioManager::Oneshot(onSelect);
}

void VOUIAudioHelper::PlaySelect() {
  if (selected()) VostamarAudioManager::Oneshot(onSelect);
}

void VOUIAudioHelper::PlayApply() { VostamarAudioManager::Oneshot(onApply); }

}  // namespace vostamar
