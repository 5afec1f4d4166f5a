#pragma once
// When the on-screen touch controller shows: only while touch is the input style and no
// blocking screen is open; and a touch button hidden while pressed is released.
#include <optional>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class MobileControllBlocker;
class UIFrame;
class VostamarUIElement;

/// One per scene with the on-screen controller.
class MobileControllerActivator : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> _controller;                ///< The on-screen controller's object.
  std::vector<eng::Ref<MobileControllBlocker>> _blockers;  ///< The blockers enabled now.
  std::optional<bool> _status;                         ///< The visibility last applied.

  /// Lists the blocker (once), then updates.
  void AddBlocker(MobileControllBlocker* blocker);
  void RemoveBlocker(MobileControllBlocker* blocker);
  /// Shows the controller exactly when touch is the input style and no blocker is listed.
  void UpdateController();

  static void Describe(eng::Fields<MobileControllerActivator>& f);
  void Awake() override;
  void Start() override;
  void OnDestroy() override { styleChanged_.Disconnect(); }
  const char* typeName() const override { return "MobileControllerActivator"; }

 private:
  eng::Connection styleChanged_;
};

/// On a screen or panel that hides the on-screen controller while it is shown.
class MobileControllBlocker : public eng::Behaviour {
 public:
  eng::Ref<MobileControllerActivator> _mobileControllerActivator;
  eng::Ref<UIFrame> _frame;                   ///< Optional: selected in one frame after enabling.
  eng::Ref<VostamarUIElement> _elementToSelect;  ///< The widget selected in `_frame`.
  std::string inviteLink;  ///< The public chat server's invite, opened by OpenDiscord; empty.

  /// Opens the invite link of the game's public chat server in the browser.
  void OpenDiscord();

  static void Describe(eng::Fields<MobileControllBlocker>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "MobileControllBlocker"; }

 private:
  eng::Coroutine SelectNextFrame();
};

/// Beside one touch button: releases the button when its object is hidden.
class TouchButtonResetOnDisable : public eng::Behaviour {
 public:
  std::string _button;  ///< The touch controller element (e.g. "Interact Button").

  static void Describe(eng::Fields<TouchButtonResetOnDisable>& f);
  void OnDisable() override;
  const char* typeName() const override { return "TouchButtonResetOnDisable"; }
};

}  // namespace vostamar
