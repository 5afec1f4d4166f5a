/*
 * Decides whether the on-screen controller is visible from two inputs: the current input style and
 * a list of enabled blockers. Blockers add and remove themselves as they are enabled and disabled,
 * and each such change, like a change of style, leads to UpdateController, which applies the
 * result when it differs from the last one. A separate component clears a touch button's value
 * when its object is disabled.
 */
#include "ui/mobile/mobile_controls.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/controller.h"
#include "engine/input/input_system.h"
#include "engine/platform/system.h"
#include "ui/input/input_style_switcher.h"
#include "ui/ui_frame.h"

namespace vostamar {

namespace {
/// Touch is the input style: the on-screen controller is in use and no system cursor shows.
bool TouchStyle() {
  return InputStyleSwitcher::inputPriority == InputStyleSwitcher::InputPriority::PrioritizeCustom;
}
}  // namespace

void MobileControllerActivator::Describe(eng::Fields<MobileControllerActivator>& f) {
  f.Field("_controller", &MobileControllerActivator::_controller);
}

void MobileControllerActivator::Awake() {
  // Reports later changes of style; the style already in force is picked up by Start.
  styleChanged_ = InputStyleSwitcher::OnChangeInputStyle.Connect(this, [this] { UpdateController(); });
}

void MobileControllerActivator::Start() { UpdateController(); }

void MobileControllerActivator::AddBlocker(MobileControllBlocker* blocker) {
  if (!blocker) return;
  if (std::none_of(_blockers.begin(), _blockers.end(),
                   [blocker](const eng::Ref<MobileControllBlocker>& b) { return b.get() == blocker; }))
    _blockers.emplace_back(blocker);
  UpdateController();
}

void MobileControllerActivator::RemoveBlocker(MobileControllBlocker* blocker) {
  std::erase_if(_blockers, [blocker](const eng::Ref<MobileControllBlocker>& b) {
    // Drops references to destroyed blockers along with the given one.
    return !b || b.get() == blocker;
  });
  UpdateController();
}

void MobileControllerActivator::UpdateController() {
  eng::GameObject* controller = _controller.get();
  if (!controller) return;
  // A blocker that was destroyed but is still listed would otherwise keep the controller hidden.
  std::erase_if(_blockers, [](const eng::Ref<MobileControllBlocker>& b) { return !b; });
  const bool visible = _blockers.empty() && TouchStyle();
  // An empty _status never matches, so the first call applies the visibility whatever state the
  // object was in.
  if (_status && *_status == visible) return;
  _status = visible;
  controller->SetActive(visible);
}

void MobileControllBlocker::Describe(eng::Fields<MobileControllBlocker>& f) {
  f.Field("_mobileControllerActivator", &MobileControllBlocker::_mobileControllerActivator);
  f.Field("_frame", &MobileControllBlocker::_frame);
  f.Field("_elementToSelect", &MobileControllBlocker::_elementToSelect);
  f.Field("inviteLink", &MobileControllBlocker::inviteLink);
  f.Method("OpenDiscord", &MobileControllBlocker::OpenDiscord);
}

void MobileControllBlocker::OnEnable() {
  if (MobileControllerActivator* a = _mobileControllerActivator.get()) a->AddBlocker(this);
  if (_frame) StartCoroutine(SelectNextFrame());
}

eng::Coroutine MobileControllBlocker::SelectNextFrame() {
  // The selection waits a frame, and both references are read after the wait because either object
  // may be gone by then.
  co_await eng::NextFrame();
  UIFrame* frame = _frame.get();
  if (VostamarUIElement* e = _elementToSelect.get(); frame && e) frame->Select(e);
}

void MobileControllBlocker::OnDisable() {
  // Undoes the listing made in OnEnable, so the controller can return once no other blocker is
  // left.
  if (MobileControllerActivator* a = _mobileControllerActivator.get()) a->RemoveBlocker(this);
}

void MobileControllBlocker::OpenDiscord() {
  if (inviteLink.empty()) {
    eng::Log::Warning("No invite link is set to open.", this);
    return;
  }
  eng::System::OpenURL(inviteLink);
}

void TouchButtonResetOnDisable::Describe(eng::Fields<TouchButtonResetOnDisable>& f) {
  f.Field("_button", &TouchButtonResetOnDisable::_button);
}

void TouchButtonResetOnDisable::OnDisable() {
  eng::InputSystem* input = eng::Input::system();
  if (!input || _button.empty()) return;
  eng::CustomController& touch = input->custom();
  // The element is looked up by name at each disabling; a name that matches no element clears
  // nothing.
  if (const eng::ControllerElement* element = touch.FindElement(_button))
    touch.ClearButtonValue(element->id);
}

}  // namespace vostamar
