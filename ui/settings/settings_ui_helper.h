#pragma once
// The settings screen's tabs: audio, gameplay, an optional accessibility tab and controls. One
// tab's rows are shown at a time; "NextTab" and "PrevTab" cycle the tabs, and selecting a tab's
// button opens it. Up and down inside a tab run through its rows and back through the tab button.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Player;
}  // namespace eng

namespace vostamar {

class UIFrame;
class VOUITextButton;
class VostamarUIElement;

class SettingsUIHelper : public eng::Behaviour {
 public:
  struct SettingsTab {
    eng::Ref<VOUITextButton> parentElement;     ///< The tab's button.
    eng::Ref<eng::GameObject> contentParent;    ///< Holds the tab's rows; shown while open.
    eng::Ref<eng::GameObject> childContainer;   ///< Optional: the rows' direct parent.
    bool disableNavigationProcessing = false;   ///< The tab links its rows itself.
    static void Describe(eng::Fields<SettingsTab>& f);
  };

  eng::Ref<UIFrame> targetFrame;
  SettingsTab audioTab, gameplayTab, accessibilityTab, controlsTab;
  eng::Ref<eng::GameObject> dimBG;  ///< Dims the game behind the settings (not in the main menu).

  /// The accessibility tab counts only with a tab button.
  bool HasAccessibilityTab() const;
  void GoToNextTab();
  void GoToPrevTab();
  /// Links every tab's rows (tabs that link their own are left alone).
  void RecomputeAllNavigation();
  /// Bound to the frame's show: the dimming shows unless the game is in its main menu.
  void OnShow();
  /// Bound to the frame's new selection: a tab button opens its tab; any other widget marks the
  /// open tab's button with its override look.
  void OnSelect();

  /// The open tab (none before a tab button was selected).
  const SettingsTab* currentSelectedTab() const;
  const std::vector<SettingsTab*>& tabs() const { return tabs_; }

  static void Describe(eng::Fields<SettingsUIHelper>& f);
  void Awake() override;
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "SettingsUIHelper"; }

 private:
  void ComputeNavigation(SettingsTab& tab);
  void GoToTab(int offset);
  int CurrentIndex() const;
  std::vector<SettingsTab*> tabs_;
  int current_ = -1;
  eng::Player* input_ = nullptr;
};

}  // namespace vostamar
