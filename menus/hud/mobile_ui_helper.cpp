/*
 * Switches groups of HUD objects from several sources that come and go independently. Start joins
 * the events at hand and Subscribe retries the managers each frame. The handlers for scenes,
 * units, groups and input style read the present state again and pass it to Show, so they can run
 * at any time and repeatedly. The day and night sets follow the cycle's callbacks, and
 * registeredWith_ remembers which cycle was joined.
 */
#include "menus/hud/mobile_ui_helper.h"

#include "core/scene_transition_manager.h"
#include "core/tag_manager.h"
#include "economy/building_interactor.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "menus/hud/control_group_ui_helper.h"
#include "ui/input/input_style_switcher.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

namespace {
// Skips empty references and objects already in the wanted state, so callers may repeat a call
// freely.
void Show(eng::GameObject* go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}
void Show(const std::vector<eng::Ref<eng::GameObject>>& list, bool active) {
  for (const eng::Ref<eng::GameObject>& go : list) Show(go.get(), active);
}
// No transition manager counts as not in a game, which hides the in-match objects.
bool InGame() {
  const SceneTransitionManager* t = SceneTransitionManager::instance.get();
  return t && t->CurrentSceneState() == SceneTransitionManager::SceneState::InGame;
}
}  // namespace

void MobileUIHelper::Describe(eng::Fields<MobileUIHelper>& f) {
  f.Field("_mainMobileInput", &MobileUIHelper::_mainMobileInput);
  f.Field("_dayObjects", &MobileUIHelper::_dayObjects);
  f.Field("_nightObjects", &MobileUIHelper::_nightObjects);
  f.Field("_inMatchObjects", &MobileUIHelper::_inMatchObjects);
  f.Field("_unistsButtons", &MobileUIHelper::_unistsButtons);
  f.Field("_heroButton", &MobileUIHelper::_heroButton);
  f.Field("_unitGroups", &MobileUIHelper::_unitGroups);
  f.Field("_removeUnitGroups", &MobileUIHelper::_removeUnitGroups);
}

void MobileUIHelper::Start() {
  if (eng::Engine* e = engine())
    sceneLoaded_ = e->scenes().sceneLoaded.Connect(this, [this](eng::Scene*, eng::LoadSceneMode) { OnSceneLoaded(); });
  OnDayNightCycleCreated();
  built_ = BuildingInteractor::BuildAction.Connect(this, [this] { UpdateUnitsButtons(); });
  inputStyle_ = InputStyleSwitcher::OnChangeInputStyle.Connect(this, [this] { UpdateInputStyle(); });
  Subscribe();
  // Start does not refresh the in-match objects or the unit buttons itself; this does so one
  // second later, if no event has done it before.
  StartCoroutine(After(1, &MobileUIHelper::UpdateUIByGameState));
  // The event tells only of later changes, so the present style is applied once here.
  UpdateInputStyle();
}

// The managers and the group helper may come after this HUD: each is joined once it exists,
// through a scoped connection, and never twice.
void MobileUIHelper::Subscribe() {
  // Comparing with the stored manager makes a replacement count as new: it is joined in turn, and
  // the assignment replaces the connection to the former one.
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get(); t && transitions_.get() != t) {
    sceneChange_ = t->onSceneChangeStart.Connect(this, [this] { OnGamestateChange(); });
    transitions_ = t;
  }
  if (SettingsManager* s = SettingsManager::instance.get(); s && settings_.get() != s) {
    option_ = s->onEnableControlGroupsChange.Connect(this, [this] { UpdateUnitsButtons(); });
    settings_ = s;
  }
  if (ControlGroupUIHelper* g = ControlGroupUIHelper::instance.get(); g && groups_.get() != g) {
    groupChange_ = g->onGroupActiveChange.Connect(this, [this] { OnControllGroupChanged(); });
    groups_ = g;
  }
}

void MobileUIHelper::Update() {
  Subscribe();
  // Each level's cycle announces itself by becoming the instance.
  if (DayNightCycle::instance && registeredWith_.get() != DayNightCycle::instance.get()) OnDayNightCycleCreated();
}

void MobileUIHelper::OnDestroy() {
  // Leaves the cycle that was joined, not the current instance, which may be a different one by
  // now.
  if (DayNightCycle* cycle = registeredWith_.get()) cycle->UnregisterDaytimeSensitiveObject(this);
}

eng::Coroutine MobileUIHelper::After(float seconds, void (MobileUIHelper::*call)()) {
  co_await eng::WaitForSeconds(seconds);
  (this->*call)();
}

void MobileUIHelper::OnSceneLoaded() {
  UpdateUIByGameState();
  StartCoroutine(After(1, &MobileUIHelper::UpdateUnitsButtons));
}

void MobileUIHelper::OnGamestateChange() { UpdateUIByGameState(); }

void MobileUIHelper::UpdateInputStyle() {
  Show(_mainMobileInput.get(),
       InputStyleSwitcher::inputPriority == InputActionGlyph::InputPriority::PrioritizeCustom);
}

void MobileUIHelper::UpdateUIByGameState() {
  Show(_inMatchObjects, InGame());
  UpdateUnitsButtons();
}

void MobileUIHelper::UpdateUnitsButtons() {
  const TagManager* tags = TagManager::instance.get();
  using ETag = TagManager::ETag;
  // Without a tag manager both flags are false, and the hero, unit and group buttons all hide.
  const bool hero = tags && tags->CountAllTaggedObjectsWithTag(ETag::PlayerUnit, ETag::PlayerHeroUnit, ETag::NONE) > 0;
  const bool units = tags && tags->CountObjectsWithTag(ETag::PlayerUnit) > 0;
  const SettingsManager* settings = SettingsManager::instance.get();
  Show(_heroButton.get(), hero);
  Show(_unistsButtons, units);
  Show(_unitGroups.get(), settings && settings->EnableControlGroups() && units);
}

void MobileUIHelper::OnControllGroupChanged() {
  const ControlGroupUIHelper* g = ControlGroupUIHelper::instance.get();
  Show(_removeUnitGroups.get(), g && g->AnyGroupActive());
}

void MobileUIHelper::OnDayNightCycleCreated() {
  DayNightCycle* cycle = DayNightCycle::instance.get();
  if (!cycle) return;
  if (registeredWith_.get() != cycle) {
    // Leaves the former cycle before joining the new one, so this object is not registered with
    // both at once.
    if (DayNightCycle* old = registeredWith_.get()) old->UnregisterDaytimeSensitiveObject(this);
    cycle->RegisterDaytimeSensitiveObject(this);
    registeredWith_ = cycle;
  }
  // Calls the present phase's handler directly, so a HUD that joins in mid-phase shows the right
  // buttons without waiting for the next callback.
  if (cycle->currentTimestate == DayNightCycle::Timestate::Night)
    OnDuskEarly();
  else
    OnDawn_AfterSunrise();
}

// The switch to the night set happens at this early callback; OnDusk is left empty.
void MobileUIHelper::OnDuskEarly() {
  Show(_dayObjects, false);
  Show(_nightObjects, true);
}

void MobileUIHelper::OnDawn_AfterSunrise() {
  Show(_dayObjects, true);
  Show(_nightObjects, false);
}

}  // namespace vostamar
