#pragma once
// The input map handed to a PC platform's input-mapping overlay (which shows the player what the
// keys do). It only describes the default keys; the game reads its input through player 0 as
// always, and remapping through the platform is off. Key codes are the platform's key codes. On
// this platform there is no such overlay: InputSDKBootstrap logs that once and does nothing.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

struct InputSDKAction {
  std::string label;
  int id = 0;
  std::vector<int> keyCodes;
  bool remappable = false;
};

struct InputSDKGroup {
  std::string label;
  int id = 0;
  std::vector<const InputSDKAction*> actions;
  bool remappable = false;
};

struct InputSDKContext {
  std::string label;
  int id = 0;
  std::vector<const InputSDKGroup*> groups;
};

struct InputSDKMap {
  int id = 0;
  std::vector<const InputSDKGroup*> groups;
  bool mouseSensitivityAdjustment = false;
  bool mouseInvertY = false;
  bool remappingEnabled = false;
  std::vector<int> reservedControls;
};

class InputSDKMappingProvider {
 public:
  static constexpr const char* INPUT_MAP_VERSION = "1.0.0";

  enum InputEventIds : int {
    MOVE_UP = 1,
    MOVE_DOWN = 2,
    MOVE_LEFT = 3,
    MOVE_RIGHT = 4,
    INTERACT = 10,
    GALLOP = 11,
    COMMAND_UNITS = 12,
    SELECT_ALL_ARMY = 20,
    SELECT_ALL_MELEE = 21,
    SELECT_ALL_RANGED = 22,
    SELECT_ALL_HEROES = 23,
    COMMAND_ONE_UNIT_TYPE = 24,
    ZOOM = 30,
    START_NIGHT = 31,
    SHOW_BUILD_OPTIONS = 32,
    LOCK_ATTACK_TARGET = 33,
  };
  enum InputGroupsIds : int { NIGHT = 100, DAY = 101, MOVEMENT = 102 };
  enum InputContextsIds : int { GAME = 100 };
  static constexpr int kInputMapId = 999;

  /// The tables, built once on first use (groups before the context and the map).
  struct Tables {
    InputSDKAction moveUpInputAction, moveDownInputAction, moveLeftInputAction,
        moveRightInputAction, interactInputAction, gallopInputAction, commandUnitsInputAction,
        selectAllArmyInputAction, selectAllMeleeInputAction, selectAllRangedInputAction,
        selectAllHeroesInputAction, commandOneUnitTypeInputAction, zoomInputAction,
        startNightInputAction, showBuildOptionsInputAction, lockAttackTargetInputAction;
    InputSDKGroup movementInputGroup, gameplayInputGroup, nightInputGroup;
    InputSDKContext gameInputContext;
    InputSDKMap gameInputMap;
  };
  static const Tables& tables();

  /// The platform's callback for the current map.
  const InputSDKMap& OnProvideInputMap() const { return tables().gameInputMap; }
};

class InputSDKRemappingListener {
 public:
  /// Remapping is disabled; nothing to follow.
  void OnInputMapChanged(const InputSDKMap& map) { (void)map; }
};

class InputSDKBootstrap : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<InputSDKBootstrap>& f);
  /// Registers the map with the platform's input-mapping client; there is none here (logged).
  void Awake() override;
  const char* typeName() const override { return "InputSDKBootstrap"; }

 private:
  InputSDKMappingProvider _inputMapProvider;
};

}  // namespace vostamar
