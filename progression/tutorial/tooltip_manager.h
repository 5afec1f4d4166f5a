#pragma once
// The world tooltip: the one cue text over the hero (the manager's object follows it) that names what the focused interactor does
// (its ReturnTooltip), re-read when the focus changes or when asked (a building after its
// upgrade). The tutorial can override it or switch it off; it is empty while a UI frame is open,
// while all tooltips are hidden, or when the settings turn tooltips off. A text without markup
// is a text key and is translated; a text with markup (a building's tooltip) is shown as it is.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Text;
}  // namespace eng

namespace vostamar {

class InteractorBase;
class PlayerInteraction;
class SettingsManager;

class TooltipManager : public eng::Behaviour {
 public:
  static constexpr const char* kNone = "%NONE";  ///< A priority override that shows nothing.

  static eng::Ref<TooltipManager> instance;
  eng::Ref<eng::Text> targetTooltip;  ///< The label (below this object; its parent its plate).
  eng::Ref<PlayerInteraction> playerInteraction;  ///< The hero followed (run time).
  std::string tutorialOverridePriority;  ///< Shown over everything; "%NONE" shows nothing.
  std::string tutorialOverride;          ///< Shown when nothing is in focus.
  std::string nextTooltipText;           ///< What the label shows next.
  eng::Ref<InteractorBase> lastFocus;    ///< The focus whose text is shown.
  bool interactorRefreshFlag = false;  ///< Re-read the focused interactor's tooltip next frame.
  eng::Ref<SettingsManager> settings;  ///< The settings (tooltips may be off).
  bool hideAllTooltips = false;        ///< No world tooltip at all.
  glm::vec3 offsetAboveHero{0, 3.4f, 0};  ///< Where this object sits, from the hero's position.

  static void Describe(eng::Fields<TooltipManager>& f);
  void SetInteractorRefreshFlag() { interactorRefreshFlag = true; }
  void SetTutorialOverride(const std::string& text, bool priorityText);
  void SetTutorialOverrideToNone() { tutorialOverridePriority = kNone; }
  /// Clears both overrides and the next text; runs when a scene change starts.
  void ResetAfterSceneLoad();

  void Awake() override { instance = this; }
  void Start() override;
  void LateUpdate() override;
  const char* typeName() const override { return "TooltipManager"; }

 private:
  eng::Connection sceneChange_;
  std::string shownKey_ = "\x01";  // the text last given to the label (none yet), untranslated
};

}  // namespace vostamar
