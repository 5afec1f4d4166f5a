#pragma once
// The pause screen's two switches: the arrows that step the previewed night, and the button
// that shows either the loadout or the units panel. Left and right on either do the same.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class FeedbackPlayer;
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class PauseUILoadoutHelper;
class UIFrame;
class VostamarUIElement;

class NightWavePreviewCycleButton : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> frame;
  eng::Ref<VostamarUIElement> button;  ///< The night title button the arrows belong to.
  eng::Ref<PauseUILoadoutHelper> target;
  eng::Ref<eng::FeedbackPlayer> onIncrease, onDecrease;  ///< Played on a step.

  void Increase();
  void Decrease();
  /// Right steps on, Left back; Up and Down do nothing.
  void ProcessNavigate(int direction);

  void Start() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<NightWavePreviewCycleButton>& f);
  const char* typeName() const override { return "NightWavePreviewCycleButton"; }

 private:
  void Step(int direction, eng::FeedbackPlayer* feedback);
  eng::Connection navigate_;
};

class PlayerPauseInfoSwitcher : public eng::Behaviour {
 public:
  static constexpr const char* kLoadoutKey = "Menu/Loadout";
  static constexpr const char* kUnitsKey = "Menu/Units";

  bool isLoadoutSelected = true;
  eng::Ref<eng::Text> text;  ///< The switch button's caption.
  eng::Ref<eng::GameObject> loadout, units;
  eng::Ref<VostamarUIElement> button;  ///< Its Left and Right switch too.

  void SwitchState();
  /// Right or Left switch; Up and Down do nothing.
  void ProcessNavigate(int direction);
  /// Shows the selected panel and writes its caption in the current language.
  void ApplyState();

  /// Each opening of the pause screen shows the panel chosen last, captioned in the language
  /// chosen since (the settings open from the pause screen).
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<PlayerPauseInfoSwitcher>& f);
  const char* typeName() const override { return "PlayerPauseInfoSwitcher"; }

 private:
  eng::Connection navigate_;
};

}  // namespace vostamar
