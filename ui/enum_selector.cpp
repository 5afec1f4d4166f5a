/*
 * Steps an index through a list of texts and keeps the shown choice apart from the committed one,
 * bufferIndex. Navigate moves the index and refreshes the label; without delayed apply it commits
 * at once, otherwise the change waits until the widget's onApply commits it or a selection-state
 * change brings bufferIndex back. Start makes these two connections and OnDestroy ends them.
 */
#include "ui/enum_selector.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void EnumSelector::Describe(eng::Fields<EnumSelector>& f) {
  f.Field("target", &EnumSelector::target);
  f.Field("options", &EnumSelector::options);
  f.Field("index", &EnumSelector::index);
  f.Field("delayedApply", &EnumSelector::delayedApply);
  f.Field("applyButton", &EnumSelector::applyButton);
  f.Field("increase", &EnumSelector::increase);
  f.Field("decrease", &EnumSelector::decrease);
  f.Field("display", &EnumSelector::display);
  f.Field("buttons", &EnumSelector::buttons);
  f.Field("onChange", &EnumSelector::onChange);
  f.Field("onIncrease", &EnumSelector::onIncrease);
  f.Field("onDecrease", &EnumSelector::onDecrease);
  f.Method("Navigate", &EnumSelector::Navigate);
  f.Method("Increase", &EnumSelector::Increase);
  f.Method("Decrease", &EnumSelector::Decrease);
  f.Method("SetIndex", &EnumSelector::SetIndex);
  f.Method("UpdateDisplay", &EnumSelector::UpdateDisplay);
  f.Method("ApplyChanges", &EnumSelector::ApplyChanges);
  f.Method("CancelChanges", &EnumSelector::CancelChanges);
  f.Method("PropagateDelayedChange", &EnumSelector::PropagateDelayedChange);
  f.Method("OnVOUIStateChange", &EnumSelector::OnVOUIStateChange);
}

void EnumSelector::Start() {
  if (VostamarUIElement* widget = target.get()) {
    applied_ = widget->onApply.Connect(this, [this] { PropagateDelayedChange(); });
    stateChange_ = widget->onSelectionStateChange.Connect(this, [this] { OnLinkedVOUINavigate(); });
  }
}

void EnumSelector::OnDestroy() {
  applied_.Disconnect();
  stateChange_.Disconnect();
}

int EnumSelector::Wrapped(int i) const {
  const int n = static_cast<int>(options.size());
  // The early return avoids a remainder by zero. The remainder keeps the sign of i, so negative
  // results are lifted by n: with 4 options, -1 stays -1 and becomes 3, while 4 becomes 0.
  if (n == 0) return 0;
  i %= n;
  return i < 0 ? i + n : i;
}

void EnumSelector::Navigate(NavigationDirection direction) {
  if (options.empty()) return;
  if (direction == increase) {
    // Listeners of onIncrease still read the old index, those of onDecrease the new one.
    onIncrease.Invoke();
    index = Wrapped(index + 1);
  } else if (direction == decrease) {
    index = Wrapped(index - 1);
    onDecrease.Invoke();
  }
  // Stepping back onto the committed option ends the wait: with bufferIndex 1 of 4 options, a step
  // up to 2 marks the change and a step down clears it.
  unpropagatedChanges = delayedApply && index != bufferIndex;
  UpdateDisplay();
  if (!delayedApply) ApplyChanges();
}

void EnumSelector::UpdateDisplay() {
  if (eng::Text* label = display.get()) {
    // Wrapped here as well, because index and options are open fields that can be set apart from
    // each other: with 3 options, an index of 5 shows the text at 2.
    std::string shown = options.empty() ? std::string() : options[Wrapped(index)];
    if (unpropagatedChanges) shown += kUnpropagatedMarker;
    label->SetText(std::move(shown));
  }
  if (eng::GameObject* apply = applyButton.get()) apply->SetActive(unpropagatedChanges);
}

void EnumSelector::ApplyChanges() {
  // Committed before onChange is raised, so a listener finds index and bufferIndex equal.
  bufferIndex = index;
  onChange.Invoke();
  unpropagatedChanges = false;
  UpdateDisplay();
}

void EnumSelector::CancelChanges() {
  index = bufferIndex;
  unpropagatedChanges = false;
  UpdateDisplay();
}

void EnumSelector::PropagateDelayedChange() {
  if (delayedApply) ApplyChanges();
}

void EnumSelector::OnVOUIStateChange() {
  VostamarUIElement* widget = target.get();
  // Without a widget the buttons are hidden.
  if (eng::GameObject* b = buttons.get())
    b->SetActive(widget && widget->CurrentState() != SelectionState::Default);
}

void EnumSelector::SetIndex(int i) {
  index = Wrapped(i);
  bufferIndex = index;
  UpdateDisplay();
}

void EnumSelectorButtonAnimation::Describe(eng::Fields<EnumSelectorButtonAnimation>& f) {
  f.Field("decreaseB", &EnumSelectorButtonAnimation::decreaseB);
  f.Field("increaseB", &EnumSelectorButtonAnimation::increaseB);
}

void EnumSelectorButtonAnimation::OnEnable() {
  if (eng::Transform* d = decreaseB.get()) d->SetLocalScale(glm::vec3(0));
  if (eng::Transform* i = increaseB.get()) i->SetLocalScale(glm::vec3(0));
}

}  // namespace vostamar
