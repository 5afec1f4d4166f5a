/*
 * Runs the HUD flags for three unit groups and the key hints that go with them.
 * ControlGroupUIHelper decides what shows: Update switches the container, and RefreshGroupFlags
 * asks the tag manager which groups have units and drops or hides their flags. That refresh also
 * follows controller, settings and scene events. Each ControlGroupController then handles its own
 * flag's fill, animation, sound and colour pulses. ControlGroupBinding and ControlGroupPopUp work
 * apart from this and update their glyphs when the last used input device changes.
 */
#include "menus/hud/control_group_ui_helper.h"

#include <algorithm>

#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/input/controller.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/render/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "ui/balancing/text_translator.h"
#include "ui/input/input_action_glyph.h"
#include "ui/input/input_style_switcher.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

eng::Ref<ControlGroupUIHelper> ControlGroupUIHelper::instance;

namespace {
constexpr const char* kColorProperty = "_Color";

// Guards the unit search, so that another tag is never taken for a group.
bool IsGroupTag(TagManager::ETag tag) {
  return tag == TagManager::ETag::Group1 || tag == TagManager::ETag::Group2 ||
         tag == TagManager::ETag::Group3;
}
}  // namespace

// ---- ControlGroupController ------------------------------------------------------------------

void ControlGroupController::Describe(eng::Fields<ControlGroupController>& f) {
  f.Field("_icon", &ControlGroupController::_icon);
  f.Field("_animator", &ControlGroupController::_animator);
  f.Field("_sfx_create", &ControlGroupController::_sfx_create);
  f.Field("_sfx_clear", &ControlGroupController::_sfx_clear);
  f.Field("_pulseColor", &ControlGroupController::_pulseColor);
  f.Field("_removingColor", &ControlGroupController::_removingColor);
  f.Field("_initialColor", &ControlGroupController::_initialColor);
  f.Field("_pulseTime", &ControlGroupController::_pulseTime);
  f.Field("_pulseCurve", &ControlGroupController::_pulseCurve);
  f.Field("_removeFlash", &ControlGroupController::_removeFlash);
  f.Field("GroupTag", &ControlGroupController::GroupTag);
  f.Field("Bindings", &ControlGroupController::Bindings);
  f.Field("_rectTransform", &ControlGroupController::_rectTransform);
  f.Field("hidden", &ControlGroupController::hidden);
  f.Method("FlagDrop", &ControlGroupController::FlagDrop);
  f.Method("FlagHide", &ControlGroupController::FlagHide);
  f.Method("Pulse", &ControlGroupController::Pulse);
  f.Method("RemovingPulse", &ControlGroupController::RemovingPulse);
}

void ControlGroupController::Start() {
  // Has to come first, because the next line writes the colour this call may replace.
  TakeGroupColor();
  WriteIconColor(_initialColor);  // the flag shows its group's colour from the start
  // The signal is static and outlives the flag, so OnDestroy has to disconnect it.
  inputStyle_ = InputStyleSwitcher::OnChangeInputStyle.Connect(this, [this] { RefreshInputStyle(); });
  RefreshInputStyle();
}

void ControlGroupController::OnDestroy() { inputStyle_.Disconnect(); }

// Changes _initialColor only when a scheme is present and the tag is one of the three groups;
// otherwise the colour already in the field stays in use.
void ControlGroupController::TakeGroupColor() {
  const std::shared_ptr<Colorscheme>& scheme = ColorAndLightManager::currentColorscheme;
  if (!ColorAndLightManager::instance || !scheme) return;
  switch (GroupTag) {
    case ETag::Group1: _initialColor = scheme->Group1Color; break;
    case ETag::Group2: _initialColor = scheme->Group2Color; break;
    case ETag::Group3: _initialColor = scheme->Group3Color; break;
    default: break;
  }
}

void ControlGroupController::RefreshInputStyle() {
  // The custom style is the one that shows no glyphs: the bindings object is switched off and the
  // flag takes its other height.
  const bool glyphs =
      InputStyleSwitcher::inputPriority != InputActionGlyph::InputPriority::PrioritizeCustom;
  // Switches the object only when its state really differs, so a repeated refresh leaves it alone.
  if (eng::GameObject* b = Bindings.get(); b && b->activeSelf() != glyphs) b->SetActive(glyphs);
  if (eng::RectTransform* rt = _rectTransform.get()) {
    glm::vec2 size = rt->sizeDelta();
    size.y = glyphs ? kHeightWithGlyphs : kHeightWithoutGlyphs;
    rt->SetSizeDelta(size);
  }
}

void ControlGroupController::FlagDrop() {
  // The flag drops empty. A caller that wants it filled must set the fill after this call, as
  // RefreshGroupFlags does.
  SetFillAmount(0);
  if (eng::Animator* a = _animator.get()) a->SetTrigger("Drop");
  // This records whether the flag is meant to be seen, not whether its object is active; ShowFlag
  // and HideFlag rely on it to act once per change.
  hidden = false;
}

void ControlGroupController::FlagHide() {
  // The object stays active, which leaves the animation and the sound something to play on.
  if (eng::Animator* a = _animator.get()) a->SetTrigger("Hide");
  if (eng::AudioSource* s = _sfx_clear.get()) s->Play();
  hidden = true;
}

void ControlGroupController::SetFillAmount(float fill) {
  if (eng::Image* icon = _icon.get()) icon->SetFillAmount(fill);
}

void ControlGroupController::WriteIconColor(const eng::Color& c) {
  // The icon's own override: another flag (or any image) sharing a material keeps its colour.
  if (eng::Image* icon = _icon.get()) icon->SetMaterialColor(kColorProperty, c);
}

// White stands in when there is no icon.
eng::Color ControlGroupController::IconColor() const {
  const eng::Image* icon = _icon.get();
  return icon ? icon->GetMaterialColor(kColorProperty) : eng::Color::White();
}

// Shares its handle with RemovingPulse, so starting either one stops the other and the icon's
// colour has a single writer.
void ControlGroupController::Pulse() {
  StopCoroutine(pulse_);
  pulse_ = StartCoroutine(DoPulse());
}

void ControlGroupController::RemovingPulse() {
  StopCoroutine(pulse_);
  pulse_ = StartCoroutine(DoRemovingPulse());
}

eng::Coroutine ControlGroupController::DoPulse() {
  // Reads the scheme again, so a colour scheme changed since Start is used from the next pulse on.
  TakeGroupColor();
  if (eng::AudioSource* s = _sfx_create.get()) s->Play();
  // No final write: the colour stays where the last frame left it.
  for (float elapsed = 0; elapsed < _pulseTime; elapsed += eng::Time::deltaTime()) {
    // The curve runs over normalised time: at 0.1 of 0.5 seconds it is read at 0.2. Its value is
    // clamped, so an overshoot of 1.2 gives the full pulse colour. A pulse time of zero skips the
    // loop and with it the division.
    WriteIconColor(eng::Lerp(_initialColor, _pulseColor,
                        std::clamp(_pulseCurve.Evaluate(elapsed / _pulseTime), 0.0f, 1.0f)));
    co_await eng::NextFrame();
  }
}

eng::Coroutine ControlGroupController::DoRemovingPulse() {
  TakeGroupColor();
  // Works like DoPulse but with its own colour and curve, and without a sound.
  for (float elapsed = 0; elapsed < _pulseTime; elapsed += eng::Time::deltaTime()) {
    WriteIconColor(eng::Lerp(_initialColor, _removingColor,
                        std::clamp(_removeFlash.Evaluate(elapsed / _pulseTime), 0.0f, 1.0f)));
    co_await eng::NextFrame();
  }
  // The last frame can fall short of the curve's end, so the group's colour is restored
  // explicitly. This also holds when the pulse time is zero and no frame ran.
  WriteIconColor(_initialColor);
}

// ---- ControlGroupBinding ---------------------------------------------------------------------

void ControlGroupBinding::Describe(eng::Fields<ControlGroupBinding>& f) {
  f.Field("displayGlyph", &ControlGroupBinding::displayGlyph);
  f.Field("actionName", &ControlGroupBinding::actionName);
}

void ControlGroupBinding::Start() {
  // Fills the text before any device has been used; joystick is the starting assumption until
  // Update sees another type.
  if (eng::Input::system()) Refresh(static_cast<int>(eng::ControllerType::Joystick));
}

void ControlGroupBinding::Update() {
  if (!eng::Input::system()) return;
  // There may be no last active controller yet, in which case the present glyph stays.
  const eng::Controller* last = eng::Input::player().GetLastActiveController();
  if (last && static_cast<int>(last->type()) != lastControllerType)
    Refresh(static_cast<int>(last->type()));
}

void ControlGroupBinding::Refresh(int controllerType) {
  // The type is kept only for Update's comparison, so the glyph is looked up on a change and not
  // each frame. The lookup itself asks for controller glyphs whatever the type.
  lastControllerType = controllerType;
  if (eng::Text* t = displayGlyph.get())
    t->SetText(InputActionGlyph::GetActionGlyph(actionName,
                                                InputActionGlyph::InputPriority::PrioritizeController));
}

// ---- ControlGroupPopUp ----------------------------------------------------------------------

void ControlGroupPopUp::Describe(eng::Fields<ControlGroupPopUp>& f) {
  f.Field("KeyboardExampleImg", &ControlGroupPopUp::KeyboardExampleImg);
  f.Field("ControllerExampleImg", &ControlGroupPopUp::ControllerExampleImg);
  f.Field("CustomExampleImg", &ControlGroupPopUp::CustomExampleImg);
  f.Field("instructionsText", &ControlGroupPopUp::instructionsText);
  f.Field("instructionsKey", &ControlGroupPopUp::instructionsKey);
  f.Field("controlGroupOne", &ControlGroupPopUp::controlGroupOne);
  f.Field("controlGroupTwo", &ControlGroupPopUp::controlGroupTwo);
  f.Field("controlGroupThree", &ControlGroupPopUp::controlGroupThree);
}

// The device used last wins. Before any has been used, or without an input system, the chosen
// input style is mapped to a type, with keyboard as the remaining case.
int ControlGroupPopUp::ActiveControllerType() {
  if (eng::Input::system())
    if (const eng::Controller* last = eng::Input::player().GetLastActiveController())
      return static_cast<int>(last->type());
  switch (InputStyleSwitcher::inputPriority) {
    case InputActionGlyph::InputPriority::PrioritizeCustom: return static_cast<int>(eng::ControllerType::Custom);
    case InputActionGlyph::InputPriority::PrioritizeController: return static_cast<int>(eng::ControllerType::Joystick);
    case InputActionGlyph::InputPriority::PrioritizeKeyboardAndMouse: break;
  }
  return static_cast<int>(eng::ControllerType::Keyboard);
}

void ControlGroupPopUp::Start() { Refresh(ActiveControllerType()); }
// The device may have changed while the pop-up was off, when Update did not run.
void ControlGroupPopUp::OnEnable() { Refresh(ActiveControllerType()); }

void ControlGroupPopUp::Update() {
  const int type = ActiveControllerType();
  // Translating and looking up glyphs is done only when the type changes.
  if (type != lastControllerType) Refresh(type);
}

void ControlGroupPopUp::Refresh(int type) {
  lastControllerType = type;
  using CT = eng::ControllerType;
  // Keyboard and mouse share one picture. As the type is a single value, at most one of the three
  // pictures is enabled.
  const bool keys = type == static_cast<int>(CT::Keyboard) || type == static_cast<int>(CT::Mouse);
  const bool custom = type == static_cast<int>(CT::Custom);
  const bool pad = type == static_cast<int>(CT::Joystick);
  if (eng::Image* i = KeyboardExampleImg.get()) i->SetEnabled(keys);
  if (eng::Image* i = ControllerExampleImg.get()) i->SetEnabled(pad);
  if (eng::Image* i = CustomExampleImg.get()) i->SetEnabled(custom);
  if (eng::Text* t = instructionsText.get()) t->SetText(TextTranslator::Translate(instructionsKey));
  using P = InputActionGlyph::InputPriority;
  // Whatever is neither keyboard, mouse nor custom gets controller glyphs.
  const P priority = keys ? P::PrioritizeKeyboardAndMouse : custom ? P::PrioritizeCustom : P::PrioritizeController;
  const char* actions[3] = {"Select Group 1", "Select Group 2", "Select Group 3"};
  // The order must match the action names above, since both arrays are walked with one index.
  eng::Text* texts[3] = {controlGroupOne.get(), controlGroupTwo.get(), controlGroupThree.get()};
  for (int i = 0; i < 3; ++i)
    if (texts[i]) texts[i]->SetText(InputActionGlyph::GetActionGlyph(actions[i], priority));
}

// ---- ControlGroupUIHelper --------------------------------------------------------------------

void ControlGroupUIHelper::Describe(eng::Fields<ControlGroupUIHelper>& f) {
  f.Field("container", &ControlGroupUIHelper::container);
  f.Field("groupFlag1", &ControlGroupUIHelper::groupFlag1);
  f.Field("groupFlag2", &ControlGroupUIHelper::groupFlag2);
  f.Field("groupFlag3", &ControlGroupUIHelper::groupFlag3);
  f.Field("_sfx_group_build", &ControlGroupUIHelper::_sfx_group_build);
  f.Field("_pitchMultiplier", &ControlGroupUIHelper::_pitchMultiplier);
  f.Field("onGroupActiveChange", &ControlGroupUIHelper::onGroupActiveChange);
  f.Method("RefreshGroupFlags", &ControlGroupUIHelper::RefreshGroupFlags);
  f.Method("RemovingPulseAllGroups", &ControlGroupUIHelper::RemovingPulseAllGroups);
}

// The helper that woke last is the one others reach through instance.
void ControlGroupUIHelper::Awake() { instance = this; }

void ControlGroupUIHelper::OnEnable() {
  // Without an input system at this moment the two controller signals stay unconnected until the
  // next enabling; Update retries only the connections made in Subscribe.
  if (eng::InputSystem* input = eng::Input::system()) {
    connected_ = input->controllerConnected.Connect(this, [this](eng::Controller&) { RefreshGroupFlags(); });
    disconnected_ =
        input->controllerDisconnected.Connect(this, [this](eng::Controller&) { RefreshGroupFlags(); });
  }
  Subscribe();
}

// Enabling and disabling are paired: a helper switched off and on again listens once.
void ControlGroupUIHelper::OnDisable() {
  connected_.Disconnect();
  disconnected_.Disconnect();
  settingsChange_.Disconnect();
  sceneChange_.Disconnect();
  // Clearing these lets Subscribe connect again on the next enabling; otherwise it would find the
  // same managers and take them as already connected.
  subscribedSettings_ = nullptr;
  subscribedTransitions_ = nullptr;
}

// Called on enabling and on every Update, as the managers may appear later than this helper.
// Comparing with the manager last subscribed to keeps it to one connection each.
void ControlGroupUIHelper::Subscribe() {
  SettingsManager* settings = SettingsManager::instance.get();
  if (settings && subscribedSettings_.get() != settings) {
    settingsChange_ = settings->onEnableControlGroupsChange.Connect(this, [this] { RefreshGroupFlags(); });
    subscribedSettings_ = settings;
  }
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (transitions && subscribedTransitions_.get() != transitions) {
    sceneChange_ = transitions->onSceneChangeStart.Connect(this, [this] { RefreshGroupFlags(); });
    subscribedTransitions_ = transitions;
  }
}

// Returns null for any other tag and for a flag that is not assigned, so callers test the result.
ControlGroupController* ControlGroupUIHelper::GetControlGroupControllerFromTag(ETag tag) const {
  switch (tag) {
    case ETag::Group1: return groupFlag1.get();
    case ETag::Group2: return groupFlag2.get();
    case ETag::Group3: return groupFlag3.get();
    default: return nullptr;
  }
}

// A group counts when at least one object carries both the player-unit tag and the group's tag.
// The search lists are members so that they can be reused from call to call.
bool ControlGroupUIHelper::GroupHasUnits(ETag tag) {
  TagManager* tags = TagManager::instance.get();
  if (!tags || !IsGroupTag(tag)) return false;
  mustHaveTags_.assign({ETag::PlayerUnit, tag});
  mayNotHaveTags_.clear();
  tags->FindAllTaggedObjectsWithTags(results_, mustHaveTags_, mayNotHaveTags_);
  return !results_.empty();
}

void ControlGroupUIHelper::ShowFlag(ETag tag) {
  ControlGroupController* flag = GetControlGroupControllerFromTag(tag);
  // A flag already showing is left alone, so repeated refreshes neither replay the drop nor raise
  // the event.
  if (!flag || !flag->Hidden()) return;
  // Comes before FlagDrop, so the animator's trigger reaches an active object.
  flag->gameObject().SetActive(true);
  flag->FlagDrop();
  onGroupActiveChange.Invoke();
}

void ControlGroupUIHelper::HideFlag(ETag tag) {
  ControlGroupController* flag = GetControlGroupControllerFromTag(tag);
  // The mirror of ShowFlag: only a flag that is showing is hidden, and the event is raised once
  // for it.
  if (!flag || flag->Hidden()) return;
  flag->FlagHide();
  onGroupActiveChange.Invoke();
}

void ControlGroupUIHelper::SetFillAmount(ETag tag, float fill) {
  if (ControlGroupController* flag = GetControlGroupControllerFromTag(tag)) flag->SetFillAmount(fill);
}

void ControlGroupUIHelper::SetFillAmountForAllGroups(float fill) {
  for (ETag tag : {ETag::Group1, ETag::Group2, ETag::Group3}) SetFillAmount(tag, fill);
}

// Only pulses the colour; whether the flag shows is left to RefreshGroupFlags.
void ControlGroupUIHelper::OnGroupSet(ETag tag) {
  if (ControlGroupController* flag = GetControlGroupControllerFromTag(tag)) flag->Pulse();
}

// Flags not active in the scene are passed over, for instance while the container is switched off.
void ControlGroupUIHelper::RemovingPulseAllGroups() {
  for (ETag tag : {ETag::Group1, ETag::Group2, ETag::Group3})
    if (ControlGroupController* flag = GetControlGroupControllerFromTag(tag);
        flag && flag->gameObject().activeInHierarchy())
      flag->RemovingPulse();
}

void ControlGroupUIHelper::PlayHoldingSFX(float fill) {
  eng::AudioSource* sound = _sfx_group_build.get();
  // A fill above 1 is ignored, leaving pitch and playback as they are.
  if (fill > 1 || !sound) return;
  // The pitch rises with the fill: with a multiplier of 1 it goes from 1 at empty through 1.5 at
  // half to 2 at full. It is set on every call, while Play is called only when the sound is
  // silent, so a running sound changes pitch without restarting.
  sound->pitch = (fill + 1) * _pitchMultiplier;
  if (!sound->isPlaying()) sound->Play();
}

void ControlGroupUIHelper::RefreshGroupFlags() {
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  SettingsManager* settings = SettingsManager::instance.get();
  if (!transitions || !settings) return;
  // Outside a level or with the option off the flags keep their state; hiding them is then the
  // container's job, done in Update.
  if (transitions->CurrentSceneState() != SceneTransitionManager::SceneState::InGame ||
      !settings->EnableControlGroups())
    return;
  for (ETag tag : {ETag::Group1, ETag::Group2, ETag::Group3}) {
    if (GroupHasUnits(tag)) {
      ShowFlag(tag);
      // Must follow ShowFlag, whose FlagDrop empties the flag. It also completes a flag that was
      // already showing but only partly filled.
      SetFillAmount(tag, 1);
    } else {
      HideFlag(tag);
    }
  }
}

// Asks the flags, not the units, so the answer is as fresh as the last refresh.
bool ControlGroupUIHelper::AnyGroupActive() const {
  for (ETag tag : {ETag::Group1, ETag::Group2, ETag::Group3})
    if (const ControlGroupController* flag = GetControlGroupControllerFromTag(tag); flag && !flag->Hidden())
      return true;
  return false;
}

bool ControlGroupUIHelper::ContainerShouldShow() const {
  const SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  const SettingsManager* settings = SettingsManager::instance.get();
  // Both level objects must exist as well as the in-game state, so the container stays hidden
  // until the level has set them up.
  return dnc_ && lgs_ && transitions &&
         transitions->CurrentSceneState() == SceneTransitionManager::SceneState::InGame && settings &&
         settings->EnableControlGroups();
}

void ControlGroupUIHelper::Update() {
  // Without settings nothing can be decided, so the container keeps its present state.
  if (!SettingsManager::instance) return;
  Subscribe();
  // The level's objects are held as references: they read null once the level unloads.
  if (!dnc_) dnc_ = DayNightCycle::instance;
  if (!lgs_) lgs_ = LocalGamestate::instance;
  eng::GameObject* box = container.get();
  if (!box) return;
  const bool show = ContainerShouldShow();
  // The rest runs only when the container has to change, which keeps the unit search out of
  // ordinary frames.
  if (box->activeSelf() == show) return;
  box->SetActive(show);
  // Groups may have gained or lost units while the container was off, so the flags are brought up
  // to date once it is switched on.
  RefreshGroupFlags();
}

}  // namespace vostamar
