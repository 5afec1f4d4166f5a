/*
 * Opens one settings tab at a time and links each tab's rows for up and down. Awake builds the tab
 * list, hides the contents and links the rows; after that the open tab is known only by its index
 * in that list. Next and previous do not open a tab themselves: they select its button in
 * `targetFrame`, and OnSelect, which answers the frame's new selection, swaps the contents and
 * moves the index.
 */
#include "ui/settings/settings_ui_helper.h"

#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"

namespace vostamar {

void SettingsUIHelper::SettingsTab::Describe(eng::Fields<SettingsTab>& f) {
  f.Field("parentElement", &SettingsTab::parentElement);
  f.Field("contentParent", &SettingsTab::contentParent);
  f.Field("childContainer", &SettingsTab::childContainer);
  f.Field("disableNavigationProcessing", &SettingsTab::disableNavigationProcessing);
}

void SettingsUIHelper::Describe(eng::Fields<SettingsUIHelper>& f) {
  f.Field("targetFrame", &SettingsUIHelper::targetFrame);
  f.Field("audioTab", &SettingsUIHelper::audioTab);
  f.Field("gameplayTab", &SettingsUIHelper::gameplayTab);
  f.Field("accessibilityTab", &SettingsUIHelper::accessibilityTab);
  f.Field("controlsTab", &SettingsUIHelper::controlsTab);
  f.Field("dimBG", &SettingsUIHelper::dimBG);
  f.Method("GoToNextTab", &SettingsUIHelper::GoToNextTab);
  f.Method("GoToPrevTab", &SettingsUIHelper::GoToPrevTab);
  f.Method("RecomputeAllNavigation", &SettingsUIHelper::RecomputeAllNavigation);
  f.Method("OnShow", &SettingsUIHelper::OnShow);
  f.Method("OnSelect", &SettingsUIHelper::OnSelect);
}

bool SettingsUIHelper::HasAccessibilityTab() const {
  return static_cast<bool>(accessibilityTab.parentElement);
}

const SettingsUIHelper::SettingsTab* SettingsUIHelper::currentSelectedTab() const {
  return current_ >= 0 && current_ < static_cast<int>(tabs_.size()) ? tabs_[current_] : nullptr;
}

// The list order is the cycling order, and it holds pointers to this component's own members.
// Without the accessibility tab the controls tab has index 2 instead of 3.
void SettingsUIHelper::Awake() {
  tabs_ = {&audioTab, &gameplayTab};
  if (HasAccessibilityTab()) tabs_.push_back(&accessibilityTab);
  tabs_.push_back(&controlsTab);
  for (SettingsTab* t : tabs_)
    if (t->contentParent) t->contentParent->SetActive(false);
  RecomputeAllNavigation();
}

void SettingsUIHelper::Start() {
  if (eng::Input::system()) input_ = &eng::Input::player();
}

void SettingsUIHelper::RecomputeAllNavigation() {
  for (SettingsTab* t : tabs_) ComputeNavigation(*t);
}

// Links the button and rows into a ring. With button B and rows R0, R1, R2: down from B is R0, up
// from B is R2, up from R0 and down from R2 are both B.
void SettingsUIHelper::ComputeNavigation(SettingsTab& tab) {
  if (tab.disableNavigationProcessing) return;
  // Only direct children of the holder are searched, so rows nested deeper need `childContainer`
  // to point at their parent.
  eng::GameObject* holder = tab.childContainer ? tab.childContainer.get() : tab.contentParent.get();
  if (!holder) return;
  std::vector<VostamarUIElement*> rows;
  for (eng::Transform* child : holder->transform().children())
    if (auto* e = child->gameObject().GetComponent<VostamarUIElement>()) rows.push_back(e);
  // front() and back() below need at least one row; the button of an empty tab keeps its links.
  if (rows.empty()) return;
  VostamarUIElement* button = tab.parentElement.get();
  if (button) {
    button->botNav = rows.front();
    button->topNav = rows.back();
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i]->topNav = i == 0 ? button : rows[i - 1];
    rows[i]->botNav = i + 1 < rows.size() ? rows[i + 1] : button;
  }
}

int SettingsUIHelper::CurrentIndex() const { return current_; }

void SettingsUIHelper::GoToTab(int offset) {
  const int n = static_cast<int>(tabs_.size());
  // Before a tab was opened `current_` is -1, so cycling does nothing.
  if (current_ < 0 || current_ >= n || !targetFrame) return;
  // The remainder of a negative number is negative in C++, hence the added n. With 4 tabs, going
  // back from 0 gives -1 % 4 = -1, then (-1 + 4) % 4 = 3.
  SettingsTab* next = tabs_[((current_ + offset) % n + n) % n];
  if (next->parentElement) targetFrame->Select(next->parentElement.get());
}

void SettingsUIHelper::GoToNextTab() { GoToTab(1); }
void SettingsUIHelper::GoToPrevTab() { GoToTab(-1); }

void SettingsUIHelper::Update() {
  if (!input_) return;
  if (input_->GetButtonDown("NextTab"))
    GoToNextTab();
  else if (input_->GetButtonDown("PrevTab"))
    GoToPrevTab();
}

void SettingsUIHelper::OnSelect() {
  if (!targetFrame) return;
  VostamarUIElement* selected = targetFrame->CurrentSelection();
  if (!selected) return;
  for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
    if (tabs_[i]->parentElement.get() != selected) continue;
    if (i == current_) return;
    // The old tab is found through `current_`, so this must run before the index changes.
    if (const SettingsTab* old = currentSelectedTab()) {
      if (old->contentParent) old->contentParent->SetActive(false);
      if (old->parentElement) old->parentElement->ForceClear();
    }
    current_ = i;
    if (tabs_[i]->contentParent) tabs_[i]->contentParent->SetActive(true);
    // Comes after the old content is hidden and the new one shown, so the frame refetches with the
    // new tab in place.
    targetFrame->RefetchManagedElements();
    return;
  }
  // Reached only when the selection is no tab's button. The flag check keeps OnClear from running
  // again for each further row.
  if (const SettingsTab* open = currentSelectedTab())
    if (VOUITextButton* button = open->parentElement.get(); button && !button->applyOverrideStyle) {
      button->applyOverrideStyle = true;
      button->OnClear();  // shows the override look now
    }
}

// The scene manager is asked only when there is no frame manager. With neither, the game counts as
// outside the main menu and the dimming shows.
void SettingsUIHelper::OnShow() {
  if (!dimBG) return;
  bool mainMenu = false;
  if (UIFrameManager* m = UIFrameManager::instance.get())
    mainMenu = m->InMainMenu();
  else if (SceneTransitionManager* t = SceneTransitionManager::instance.get())
    mainMenu = t->currentSceneState == SceneTransitionManager::SceneState::MainMenu;
  dimBG->SetActive(!mainMenu);
}

}  // namespace vostamar
