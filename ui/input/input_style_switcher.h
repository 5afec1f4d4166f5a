#pragma once
// Decides each frame whether the player uses touch, a game controller or keyboard and mouse, and
// publishes it in the static `inputPriority`; `OnChangeInputStyle` fires when the style changes
// and when another controller becomes the last active one within the same style, so glyph texts
// can be rebuilt. The style is static and outlives scene changes.
#include <limits>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "ui/input/input_action_glyph.h"

namespace eng {
class Controller;
class InputSystem;
class Player;
}  // namespace eng

namespace vostamar {

class InputStyleSwitcher : public eng::Behaviour {
 public:
  using InputPriority = InputActionGlyph::InputPriority;

  /// The current input style; PrioritizeController before any switcher has started. Only the
  /// switcher writes it.
  static inline InputPriority inputPriority = InputPriority::PrioritizeController;
  static inline eng::Event<> OnChangeInputStyle;

  /// Pointer movement (pixels) above which the mouse takes the style.
  static constexpr float MouseMoveThreshold = 2;

  /// The style a switcher starts in: keyboard and mouse on desktop builds, touch on mobile ones.
  static InputPriority StartStyle();

  static void Describe(eng::Fields<InputStyleSwitcher>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "InputStyleSwitcher"; }

 private:
  void Apply(InputPriority previous, bool controllerChanged);
  const eng::Controller* LastActive(eng::InputSystem& input) const;

  eng::Player* player_ = nullptr;
  /// The controller last reported active, by kind and id (ids are never reused in a run, so a
  /// pad plugged in after another one counts as a change); kind -1 before any.
  struct ControllerKey {
    int type = -1;
    int id = -1;
    bool operator==(const ControllerKey&) const = default;
  } _lastActiveController;
  glm::vec3 _lastMousePosition{0};
  bool _hasMousePosition = false;
  double _rawDeviceClaimTime = -std::numeric_limits<double>::infinity();
};

}  // namespace vostamar
