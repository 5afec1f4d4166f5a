#pragma once
// The touch HUD's switches (in the persistent UI scene): the touch controls under the touch
// input style, the in-match objects in a running level, the day and the night buttons, the hero
// and army buttons while there are units, the group buttons with the option, and the clear-groups
// button while any group flag shows. It registers with each level's day/night cycle once.
#include <vector>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class ControlGroupUIHelper;
class SceneTransitionManager;
class SettingsManager;

class MobileUIHelper : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Ref<eng::GameObject> _mainMobileInput;              ///< The touch controls.
  std::vector<eng::Ref<eng::GameObject>> _dayObjects;      ///< Shown by day.
  std::vector<eng::Ref<eng::GameObject>> _nightObjects;    ///< Shown by night.
  std::vector<eng::Ref<eng::GameObject>> _inMatchObjects;  ///< Shown only in a level.
  std::vector<eng::Ref<eng::GameObject>> _unistsButtons;   ///< Shown while the player has units.
  eng::Ref<eng::GameObject> _heroButton;                   ///< Shown while a hero unit exists.
  eng::Ref<eng::GameObject> _unitGroups;                   ///< The control-group buttons.
  eng::Ref<eng::GameObject> _removeUnitGroups;             ///< The clear-groups button.

  static void Describe(eng::Fields<MobileUIHelper>& f);

  void UpdateInputStyle();
  void UpdateUnitsButtons();
  void UpdateUIByGameState();
  void OnControllGroupChanged();
  /// A scene loaded: the state at once, the unit buttons again a second later.
  void OnSceneLoaded();
  /// A scene change starts.
  void OnGamestateChange();
  /// Registers with the current cycle unless already registered with it, then takes its time.
  void OnDayNightCycleCreated();

  void OnDuskEarly() override;
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "MobileUIHelper"; }

 private:
  eng::Coroutine After(float seconds, void (MobileUIHelper::*call)());
  void Subscribe();
  eng::Ref<DayNightCycle> registeredWith_;
  eng::Ref<SceneTransitionManager> transitions_;
  eng::Ref<SettingsManager> settings_;
  eng::Ref<ControlGroupUIHelper> groups_;
  eng::Connection sceneLoaded_, sceneChange_, built_, option_, groupChange_, inputStyle_;
};

}  // namespace vostamar
