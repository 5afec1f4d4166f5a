/*
 * Builds the controls list and runs the rebinding of one action at a time. BuildList creates a row
 * per button action and two per axis action; applying a row passes its current binding ids to
 * TriggerRebind. That switches the player's maps off and starts a coroutine in which three
 * mappers, for keyboard, mouse and the selected pad, listen together until one maps, time runs out
 * or a touch begins. EndListening then undoes the listening setup, and FinishListening gives the
 * maps their state back and saves. Both must run after every start, also when the component is
 * disabled midway.
 */
#include "ui/input/key_rebinder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_mapper.h"
#include "engine/input/input_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/balancing/text_translator.h"
#include "ui/enum_selector.h"
#include "ui/input/control_config_save_load.h"
#include "ui/input/input_action_glyph.h"
#include "ui/scroll_area.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"

namespace vostamar {

namespace {

// Returns a copy, because the map that owns the binding can be replaced while a row still shows
// it. Without a pole the first binding of the action is taken, whichever way it contributes.
std::optional<eng::ActionElementMap> FirstBinding(const eng::ControllerMap* map, int actionId,
                                                  std::optional<eng::Pole> pole) {
  if (!map) return std::nullopt;
  for (const eng::ActionElementMap* b : map->ElementMapsWithAction(actionId))
    if (!pole || b->axisContribution == *pole) return *b;
  return std::nullopt;
}

std::string Glyph(const std::optional<eng::ActionElementMap>& b) {
  return InputActionGlyph::GetGlyphFromElementMap(b ? &*b : nullptr, false);
}

void SetLabel(const eng::Ref<eng::Text>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

// ---- ControlMapButton ----------------------------------------------------------------------

void ControlMapButton::Describe(eng::Fields<ControlMapButton>& f) {
  f.Field("target", &ControlMapButton::target);
  f.Field("selectionIndicator", &ControlMapButton::selectionIndicator);
  f.Field("displayKeyboard", &ControlMapButton::displayKeyboard);
  f.Field("displayPhone", &ControlMapButton::displayPhone);
  f.Field("displayController", &ControlMapButton::displayController);
  f.Field("axisMode", &ControlMapButton::axisMode);
  f.Field("actionToMap", &ControlMapButton::actionToMap);
  f.Field("targetRebinder", &ControlMapButton::targetRebinder);
  f.Method("OnApply", &ControlMapButton::OnApply);
}

void ControlMapButton::Start() {
  if (selectionIndicator) selectionIndicator->SetActive(false);
}

void ControlMapButton::SetData(int actionId, KeyRebinder* rebinder, AxisMode mode) {
  actionToMap = actionId;
  targetRebinder = rebinder;
  axisMode = mode;
  Refresh();
}

// Forms the translation key of the row: the positive half of an axis action named "Turn" gives
// "Turn Positive", looked up as "Controls/Turn Positive". An unknown action leaves only the
// suffix, or nothing for a button.
std::string ControlMapButton::Descriptor() const {
  eng::InputSystem* input = eng::Input::system();
  const eng::InputAction* action = input ? input->config().FindAction(actionToMap) : nullptr;
  std::string d = action ? action->name : std::string();
  if (axisMode == AxisMode::Positive) d += " Positive";
  if (axisMode == AxisMode::Negative) d += " Negative";
  return d;
}

// In Button mode the pole stays empty and any binding matches. The touch binding is looked up
// without a pole, so both rows of an axis show the same one. The mouse binding has no label here
// and is kept for its id, which OnApply passes on.
void ControlMapButton::Refresh() {
  KeyRebinder* r = targetRebinder.get();
  std::optional<eng::Pole> pole;
  if (axisMode == AxisMode::Positive) pole = eng::Pole::Positive;
  if (axisMode == AxisMode::Negative) pole = eng::Pole::Negative;
  keyMap = FirstBinding(r ? r->KeyboardMap() : nullptr, actionToMap, pole);
  mouseMap = FirstBinding(r ? r->MouseMap() : nullptr, actionToMap, pole);
  joystickMap = FirstBinding(r ? r->JoystickMap() : nullptr, actionToMap, pole);
  customMap = FirstBinding(r ? r->CustomMap() : nullptr, actionToMap, std::nullopt);
  if (target) target->SetOriginalString(TextTranslator::Translate("Controls/" + Descriptor()));
  SetLabel(displayKeyboard, Glyph(keyMap));
  SetLabel(displayPhone, Glyph(customMap));
  SetLabel(displayController, Glyph(joystickMap));
}

void ControlMapButton::OnApply() {
  if (!targetRebinder) return;
  Refresh();  // the maps may have been loaded again since the row was drawn
  // An id of -1 tells the rebinder that this device has no binding to replace.
  targetRebinder->TriggerRebind(actionToMap, keyMap ? keyMap->id : -1, mouseMap ? mouseMap->id : -1,
                                joystickMap ? joystickMap->id : -1, axisMode);
}

// ---- KeyRebinder ---------------------------------------------------------------------------

void KeyRebinder::Describe(eng::Fields<KeyRebinder>& f) {
  f.Field("actionCategoriesToShow", &KeyRebinder::actionCategoriesToShow);
  f.Field("listeningToRemapPopUp", &KeyRebinder::listeningToRemapPopUp);
  f.Field("tabButton", &KeyRebinder::tabButton);
  f.Field("deviceIconRowTemplate", &KeyRebinder::deviceIconRowTemplate);
  f.Field("restoreControlsTemplate", &KeyRebinder::restoreControlsTemplate);
  f.Field("controllerPickerTemplate", &KeyRebinder::controllerPickerTemplate);
  f.Field("rowTemplate", &KeyRebinder::rowTemplate);
  f.Field("buttonParent", &KeyRebinder::buttonParent);
  f.Field("remapListenTimerText", &KeyRebinder::remapListenTimerText);
  f.Field("uiCategory", &KeyRebinder::uiCategory);
  f.Field("gameplayAlwaysCategory", &KeyRebinder::gameplayAlwaysCategory);
  f.Field("gameplayNotOverlappingCategories", &KeyRebinder::gameplayNotOverlappingCategories);
  f.Method("TriggerControlsReset", &KeyRebinder::TriggerControlsReset);
}

// Defaulted here, where eng::InputMapper is a complete type, as destroying the unique_ptr members
// requires.
KeyRebinder::KeyRebinder() = default;
KeyRebinder::~KeyRebinder() = default;

// Tells whether a new binding in category n pushes out an existing one in category c. The
// always-active gameplay category clashes with itself and with each listed category, while two
// different listed categories may share a key. The UI category clashes only with itself, and a
// category known to none of these fields removes nothing.
bool KeyRebinder::RemovesConflict(std::string_view n, std::string_view c) const {
  auto inD = [&](std::string_view cat) {
    return std::find(gameplayNotOverlappingCategories.begin(),
                     gameplayNotOverlappingCategories.end(),
                     cat) != gameplayNotOverlappingCategories.end();
  };
  if (n == gameplayAlwaysCategory) return c == gameplayAlwaysCategory || inD(c);
  if (inD(n)) return c == n || c == gameplayAlwaysCategory;
  if (n == uiCategory) return c == uiCategory;
  return false;
}

std::string KeyRebinder::CategoryOf(int actionId) const {
  eng::InputSystem* input = eng::Input::system();
  if (!input) return {};
  const eng::InputAction* a = input->config().FindAction(actionId);
  const eng::InputCategory* c = a ? input->config().FindActionCategory(a->categoryId) : nullptr;
  return c ? c->name : std::string();
}

// Searches the player's present maps, so an id from a map that has since been replaced gives null.
eng::ControllerMap* KeyRebinder::MapById(int id) const {
  eng::InputSystem* input = eng::Input::system();
  if (!input || id < 0) return nullptr;
  for (eng::ControllerMap* m : input->player().AllMaps())
    if (m->id() == id) return m;
  return nullptr;
}

// The edited maps are looked up on every use, not kept: loading the controls file (at a
// controller's connection, for one) replaces the player's maps.
eng::ControllerMap* KeyRebinder::EditedMap(eng::ControllerType type) const {
  eng::InputSystem* input = eng::Input::system();
  if (!input) return nullptr;
  eng::Player& p = input->player();
  // For pads only the map of category 0 and layout 0 is edited. With no pad selected the result is
  // null and the rows show no binding.
  if (type == eng::ControllerType::Joystick)
    return selectedJoystick_ >= 0 ? p.GetMap(type, selectedJoystick_, 0, 0) : nullptr;
  const int controllerId = type == eng::ControllerType::Keyboard ? p.keyboard().id()
                           : type == eng::ControllerType::Mouse  ? p.mouse().id()
                                                                 : p.custom().id();
  eng::ControllerMap* last = nullptr;  // the last of the default category when there are several
  for (eng::ControllerMap* m : p.GetMaps(type, controllerId))
    if (m->categoryId() == 0) last = m;
  return last;
}

eng::ControllerMap* KeyRebinder::KeyboardMap() const {
  return EditedMap(eng::ControllerType::Keyboard);
}
eng::ControllerMap* KeyRebinder::MouseMap() const { return EditedMap(eng::ControllerType::Mouse); }
eng::ControllerMap* KeyRebinder::JoystickMap() const {
  return EditedMap(eng::ControllerType::Joystick);
}
eng::ControllerMap* KeyRebinder::CustomMap() const {
  return EditedMap(eng::ControllerType::Custom);
}

// Rebuilds the picker's texts and the matching pad ids, index for index. The pad leavingPadId is
// left out even if the player still lists it, which the disconnect handler relies on.
void KeyRebinder::FillControllerOptions(int leavingPadId) {
  controllerOptions_.clear();
  registeredJoysticks_.clear();
  std::vector<eng::Joystick*> pads;
  if (eng::InputSystem* input = eng::Input::system())
    for (eng::Joystick* j : input->player().joysticks())
      if (j->id() != leavingPadId) pads.push_back(j);
  std::map<std::string, int> sameName, seen;
  for (eng::Joystick* j : pads) ++sameName[j->name()];
  for (eng::Joystick* j : pads) {
    std::string text = j->name();
    // Only names that occur more than once are numbered: two pads called "Pad" become "Pad #1" and
    // "Pad #2", while a single one keeps its plain name.
    if (sameName[j->name()] > 1) text += " #" + std::to_string(++seen[j->name()]);
    controllerOptions_.push_back(std::move(text));
    registeredJoysticks_.push_back(j->id());
  }
  // Keep the chosen pad while it stays connected; else the first one.
  auto it = std::find(registeredJoysticks_.begin(), registeredJoysticks_.end(), selectedJoystick_);
  if (it != registeredJoysticks_.end()) {
    selectedOption_ = static_cast<int>(it - registeredJoysticks_.begin());
  } else {
    selectedOption_ = 0;
    selectedJoystick_ = registeredJoysticks_.empty() ? -1 : registeredJoysticks_.front();
  }
  // The placeholder has no entry in registeredJoysticks_, so that list, not controllerOptions_,
  // tells whether a pad exists.
  if (controllerOptions_.empty())
    controllerOptions_.push_back(TextTranslator::Translate("Controls/No Controller"));
}

void KeyRebinder::UpdatePickerDisplay() {
  if (EnumSelector* picker = controllerSelector.get()) {
    picker->options = controllerOptions_;
    picker->SetIndex(selectedOption_);
  }
}

void KeyRebinder::SelectControllerOption(int index) {
  const int n = static_cast<int>(registeredJoysticks_.size());
  if (n > 0) {
    // Wraps in both directions: with three pads, index 3 gives 0 and index -1 gives (-1 + 3) % 3 =
    // 2. The check for n above avoids a division by zero when no pad is connected.
    selectedOption_ = ((index % n) + n) % n;
    selectedJoystick_ = registeredJoysticks_[selectedOption_];
  }
  UpdatePickerDisplay();
  RefreshAll();
}

void KeyRebinder::RefreshAll() {
  for (auto& b : buttons_)
    if (b) b->Refresh();
}

// Links the elements into a vertical ring that closes through the tab button: tab, first, and so
// on to the last, then tab again. Without a tab button the ring stays open, with null above the
// first and below the last.
void KeyRebinder::LinkNavigation(const std::vector<VostamarUIElement*>& elements) {
  if (elements.empty()) return;
  VostamarUIElement* tab = tabButton.get();
  for (size_t i = 0; i < elements.size(); ++i) {
    elements[i]->topNav = i == 0 ? tab : elements[i - 1];
    elements[i]->botNav = i + 1 < elements.size() ? elements[i + 1] : tab;
  }
  if (tab) {
    tab->botNav = elements.front();
    tab->topNav = elements.back();
  }
}

// Throws the whole list away and makes it anew, in the order picker, restore button, icon row,
// action rows. That order sets both the scroll ids and the navigation.
void KeyRebinder::BuildList() {
  buttons_.clear();
  eng::Transform* parent = buttonParent ? &buttonParent->gameObject().transform() : nullptr;
  if (parent) {
    std::vector<eng::GameObject*> old;
    // The children are collected first so that destroying them cannot disturb the list being
    // walked.
    for (eng::Transform* child : parent->children()) old.push_back(&child->gameObject());
    for (eng::GameObject* g : old) eng::Destroy(g);
  }
  std::vector<VostamarUIElement*> chain;
  int nextId = 0;
  // Every entry of the list gets its place for the scrolling that follows the selection.
  auto add = [&](const eng::Template& t, bool navigable) -> eng::GameObject* {
    if (!t || !parent) return nullptr;
    eng::GameObject* g = eng::Instantiate(t, parent);
    if (!g) return nullptr;
    ScrollElementID* place = g->GetComponent<ScrollElementID>();
    if (!place) place = g->AddComponent<ScrollElementID>();
    // Ids count only entries that were really created. With all templates set, the picker gets 0,
    // the restore button 1, the icon row 2 and the first action row 3.
    place->id = nextId++;
    if (navigable)
      if (auto* e = g->GetComponentInChildren<VostamarUIElement>(true)) chain.push_back(e);
    return g;
  };

  pickerChanged_.Disconnect();
  // Has to come before the picker is shown, since UpdatePickerDisplay copies the options and the
  // index computed here.
  FillControllerOptions();
  if (eng::GameObject* picker = add(controllerPickerTemplate, true)) {
    controllerSelector = picker->GetComponentInChildren<EnumSelector>(true);
    if (EnumSelector* s = controllerSelector.get())
      pickerChanged_ = s->onChange.Connect(this, [this] {
        if (EnumSelector* p = controllerSelector.get()) SelectControllerOption(p->Index());
      });
  }
  UpdatePickerDisplay();
  add(restoreControlsTemplate, true);
  // The icon row takes a scroll id but stays out of the navigation chain, so the selection passes
  // over it.
  add(deviceIconRowTemplate, false);

  if (eng::InputSystem* input = eng::Input::system()) {
    const eng::InputConfig& config = input->config();
    for (const std::string& name : actionCategoriesToShow) {
      const eng::InputCategory* category = config.FindActionCategory(name);
      if (!category) {
        eng::Log::Warning("Controls: no action category \"" + name + "\".", this);
        continue;
      }
      for (const eng::InputAction* a : config.ActionsInCategory(category->id)) {
        if (!a->userAssignable) continue;
        const bool axis = a->type == eng::InputActionType::Axis;
        // An axis action gets a row for each direction, so each half can be bound separately; any
        // other type gets one row.
        for (AxisMode mode : axis ? std::vector<AxisMode>{AxisMode::Positive, AxisMode::Negative}
                                  : std::vector<AxisMode>{AxisMode::Button}) {
          eng::GameObject* g = add(rowTemplate, true);
          ControlMapButton* row = g ? g->GetComponentInChildren<ControlMapButton>(true) : nullptr;
          if (!row) continue;
          row->SetData(a->id, this, mode);
          buttons_.emplace_back(row);
        }
      }
    }
  }
  LinkNavigation(chain);
  // The frame has to collect its elements again, because the former rows were destroyed and new
  // ones took their place.
  if (UIFrame* frame = gameObject().GetComponentInParent<UIFrame>(true))
    frame->RefetchManagedElements();
}

void KeyRebinder::OnEnable() {
  eng::InputSystem* input = eng::Input::system();
  // The mappers are made once, all three together, and survive later disabling. There is one per
  // device, so they can listen at the same time.
  if (input && !keyboardMapper_) {
    auto make = [&](std::unique_ptr<eng::InputMapper>& m) {
      m = std::make_unique<eng::InputMapper>(input);
      m->timeout = kListenTimeout;
      m->onConflict = [this](const eng::InputMapper::ConflictCheck& c) { return OnConflict(c); };
      // Only raises a flag; the listening loop sees it on its next pass and does the cleanup
      // there.
      m->onMapped = [this](const eng::InputMapper::MappedEvent&) { mapCallbackRecieved_ = true; };
    };
    make(keyboardMapper_);
    make(mouseMapper_);
    make(joystickMapper_);
  }
  if (input) {
    connected_ = input->controllerConnected.Connect(this, [this](eng::Controller&) {
      FillControllerOptions();
      UpdatePickerDisplay();
      RefreshAll();
    });
    disconnected_ = input->controllerDisconnected.Connect(this, [this](eng::Controller& c) {
      // The leaving pad is named explicitly so that it drops out of the picker. For other
      // controller kinds -1 is passed, which excludes no pad.
      FillControllerOptions(c.type() == eng::ControllerType::Joystick ? c.id() : -1);
      UpdatePickerDisplay();
      RefreshAll();
    });
  }
  if (listeningToRemapPopUp) listeningToRemapPopUp->SetActive(false);
  BuildList();
}

void KeyRebinder::OnDisable() {
  connected_.Disconnect();
  disconnected_.Disconnect();
  pickerChanged_.Disconnect();
  // Closing the panel while it listens must not leave the player's maps off or the pad's dead
  // zones altered. The coroutine is stopped first, so it cannot run the two closing steps a second
  // time.
  if (!listening_) return;
  if (sequence_) StopCoroutine(sequence_);
  EndListening();
  FinishListening();
}

// Deletes the clashing bindings itself and then answers Add in every case, so bindings in
// categories that may share the key stay beside the new one. For example, a new binding in the UI
// category removes the same key from another UI action but not from a gameplay one.
eng::InputMapper::ConflictResponse KeyRebinder::OnConflict(
    const eng::InputMapper::ConflictCheck& check) {
  const std::string n = CategoryOf(check.candidate.actionId);
  for (const eng::ActionElementMap& c : check.conflicts)
    if (RemovesConflict(n, CategoryOf(c.actionId)))
      if (eng::ControllerMap* m = MapById(c.mapId)) m->DeleteElementMap(c.id);
  return eng::InputMapper::ConflictResponse::Add;
}

void KeyRebinder::TriggerRebind(int actionId, int keyboardBindingId, int mouseBindingId,
                                int controllerBindingId, AxisMode mode) {
  // Further requests are dropped until FinishListening clears both flags, so DisableAllMaps cannot
  // run twice and record the switched-off state as the one to restore.
  if (listening_ || isListening_ || !eng::Input::system()) return;
  listening_ = true;
  isListening_ = true;
  // With the maps off, the input pressed for the new binding does not trigger the actions it is
  // already bound to.
  DisableAllMaps();
  if (listeningToRemapPopUp) listeningToRemapPopUp->SetActive(true);
  sequence_ = StartCoroutine(
      RebindSequence({actionId, keyboardBindingId, mouseBindingId, controllerBindingId, mode}));
}

void KeyRebinder::DisableAllMaps() {
  mapStates_.clear();
  eng::InputSystem* input = eng::Input::system();
  if (!input) return;
  for (eng::ControllerMap* m : input->player().AllMaps()) {
    // Stores what identifies a map rather than its pointer, because the player's maps may be
    // replaced before RestoreMaps looks for them again.
    mapStates_.push_back({static_cast<int>(m->controllerType()), m->controllerId(), m->categoryId(),
                          m->layoutId(), m->enabled()});
    m->SetEnabled(false);
  }
}

void KeyRebinder::RestoreMaps() {
  eng::InputSystem* input = eng::Input::system();
  if (!input) return;
  // Each map gets back the state it had before listening (a map that was off, such as the
  // cheat menu's, stays off); maps that came meanwhile are left as they are.
  for (eng::ControllerMap* m : input->player().AllMaps())
    for (const MapState& s : mapStates_)
      if (s.type == static_cast<int>(m->controllerType()) && s.controllerId == m->controllerId() &&
          s.categoryId == m->categoryId() && s.layoutId == m->layoutId())
        m->SetEnabled(s.enabled);
  mapStates_.clear();
}

// Opens the listening phase: the selected pad gets a special dead zone on every axis, then each
// mapper starts on the map of its device.
void KeyRebinder::StartMappers(const Request& r) {
  eng::InputSystem* input = eng::Input::system();
  // Clears the flag left by an earlier rebinding, which would otherwise end the new one on its
  // first pass.
  mapCallbackRecieved_ = false;
  if (eng::Joystick* pad = input ? input->FindJoystick(selectedJoystick_) : nullptr) {
    modifiedPad_ = pad->id();
    for (const eng::ControllerElement& e : pad->elements())
      if (e.type == eng::ControllerElementType::Axis) {
        // The present dead zone has to be read before it is overwritten on the next line, since
        // EndListening restores it from here.
        modifiedAxes_.emplace_back(e.id, pad->deadZone(e.id));
        pad->SetDeadZone(e.id, kListeningDeadZone);
      }
  }
  // Button rows count as positive; only the negative half of an axis asks for the negative pole.
  const eng::Pole pole = r.mode == AxisMode::Negative ? eng::Pole::Negative : eng::Pole::Positive;
  auto start = [&](eng::InputMapper* mapper, eng::ControllerMap* map, int replace) {
    // A device without an edited map, such as a pad when none is connected, simply does not
    // listen.
    if (mapper && map) mapper->Start({r.actionId, pole, map, replace});
  };
  start(keyboardMapper_.get(), KeyboardMap(), r.keyboardBindingId);
  start(mouseMapper_.get(), MouseMap(), r.mouseBindingId);
  start(joystickMapper_.get(), JoystickMap(), r.controllerBindingId);
}

eng::Coroutine KeyRebinder::RebindSequence(Request request) {
  // Leaves the press that chose the row a tenth of a second to end before the mappers listen. The
  // wait uses real time, so a paused game does not hold it up.
  co_await eng::WaitForSecondsRealtime{0.1f};
  StartMappers(request);
  auto anyListening = [this] {
    for (auto* m : {keyboardMapper_.get(), mouseMapper_.get(), joystickMapper_.get()})
      if (m && m->isListening()) return true;
    return false;
  };
  while (anyListening()) {
    // The countdown shows the first mapper that still listens, in the order keyboard, mouse, pad.
    // The loop condition guarantees that there is one.
    eng::InputMapper* clock = keyboardMapper_ && keyboardMapper_->isListening()
                                  ? keyboardMapper_.get()
                                  : (mouseMapper_->isListening() ? mouseMapper_.get()
                                                                 : joystickMapper_.get());
    // Halves to even, as the countdown's rounding.
    SetLabel(remapListenTimerText,
             std::to_string(static_cast<int>(std::nearbyint(clock->remainingTime()))));
    eng::InputSystem* input = eng::Input::system();
    // Ends on a binding from any device, or on a touch, which serves as cancel. A timeout ends the
    // loop through its condition instead, once no mapper is listening.
    if (mapCallbackRecieved_ || (input && input->touchBegan())) break;
    co_await eng::NextFrame{};
  }
  EndListening();
  for (auto& b : buttons_)
    if (b) b->Refresh();
  // The maps stay off a little longer, so a short press that was just bound does not at once
  // trigger its new action.
  co_await eng::WaitForSecondsRealtime{0.1f};
  FinishListening();
}

// Also works when the mappers were never started, as when the panel closes during the first wait:
// no axes are recorded then and no dead zone is touched.
void KeyRebinder::EndListening() {
  for (auto* m : {keyboardMapper_.get(), mouseMapper_.get(), joystickMapper_.get()})
    if (m) m->Stop();
  if (listeningToRemapPopUp) listeningToRemapPopUp->SetActive(false);
  eng::InputSystem* input = eng::Input::system();
  // The pad is looked up again by id because it may have been unplugged meanwhile; in that case
  // the recorded dead zones are just dropped.
  if (eng::Joystick* pad = input ? input->FindJoystick(modifiedPad_) : nullptr)
    for (auto& [axis, deadZone] : modifiedAxes_) pad->SetDeadZone(axis, deadZone);
  modifiedAxes_.clear();
  modifiedPad_ = -1;
}

// Runs after a binding, a timeout and a cancel alike, so the controls are saved even when nothing
// was changed.
void KeyRebinder::FinishListening() {
  listening_ = false;
  isListening_ = false;
  RestoreMaps();
  ControlConfigSaveLoad::SaveControlConfigToJson();
}

// Puts mouse, keyboard and pad maps back to their defaults and saves at once; the touch maps are
// not reloaded. The rows hold copies of the bindings, so they need the refresh at the end to show
// the defaults.
void KeyRebinder::TriggerControlsReset() {
  if (eng::InputSystem* input = eng::Input::system()) {
    eng::Player& p = input->player();
    p.LoadDefaultMaps(eng::ControllerType::Mouse);
    p.LoadDefaultMaps(eng::ControllerType::Keyboard);
    p.LoadDefaultMaps(eng::ControllerType::Joystick);
  }
  ControlConfigSaveLoad::SaveControlConfigToJson();
  RefreshAll();
}

// ---- ResetControlsHelper -------------------------------------------------------------------

void ResetControlsHelper::Describe(eng::Fields<ResetControlsHelper>& f) {
  f.Method("TriggerOpenPanel", &ResetControlsHelper::TriggerOpenPanel);
}

void ResetControlsHelper::TriggerOpenPanel() { UIFrameManager::ShowResetControlsFrame(); }

}  // namespace vostamar
