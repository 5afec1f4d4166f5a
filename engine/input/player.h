#pragma once
// A player of the input layer: the game has one, player 0. Gameplay and menus read its actions
// by name (or id); the state is sampled once a frame before Update, on the unscaled clock.
//
//   eng::Player& p = eng::Input::player();
//   if (p.GetButtonDown("Interact")) ...
//   float x = p.GetAxis("Move Horizontal");
//   if (p.GetNegativeButtonRepeating("Move Vertical")) ...   // the down pole, auto-repeated
//
// An action name the table does not have is a caller's error: it is logged once per name and
// reads as not pressed / 0.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/controller.h"
#include "engine/input/controller_map.h"
#include "engine/input/input_action.h"

namespace eng {

class InputSystem;

class Player {
 public:
  explicit Player(InputSystem& system, int id = 0);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  int id() const { return id_; }

  // ---- Actions (button actions and the positive pole of axis actions) ---------------------
  bool GetButton(std::string_view action) const;
  bool GetButton(int actionId) const;
  bool GetButtonDown(std::string_view action) const;
  bool GetButtonDown(int actionId) const;
  bool GetButtonUp(std::string_view action) const;
  bool GetButtonUp(int actionId) const;
  /// True on the frame of the press, then once after the action's repeat delay and then at its
  /// repeat rate while held.
  bool GetButtonRepeating(std::string_view action) const;
  bool GetButtonRepeating(int actionId) const;
  /// Unscaled seconds the button has been held (0 when not held; the press frame counts 0).
  double GetButtonTimePressed(std::string_view action) const;
  double GetButtonTimePressed(int actionId) const;

  // ---- The negative pole of axis actions ---------------------------------------------------
  bool GetNegativeButton(std::string_view action) const;
  bool GetNegativeButton(int actionId) const;
  bool GetNegativeButtonDown(std::string_view action) const;
  bool GetNegativeButtonDown(int actionId) const;
  bool GetNegativeButtonUp(std::string_view action) const;
  bool GetNegativeButtonUp(int actionId) const;
  bool GetNegativeButtonRepeating(std::string_view action) const;
  bool GetNegativeButtonRepeating(int actionId) const;
  double GetNegativeButtonTimePressed(std::string_view action) const;
  double GetNegativeButtonTimePressed(int actionId) const;

  // ---- Axes ---------------------------------------------------------------------------------
  /// -1..1: the strongest positive contribution minus the strongest negative one, over every
  /// enabled binding (axis elements after their dead zone; keys and buttons give 1).
  float GetAxis(std::string_view action) const;
  float GetAxis(int actionId) const;
  /// The value of the previous frame.
  float GetAxisPrev(std::string_view action) const;
  float GetAxisPrev(int actionId) const;

  /// Any button action (or pole) went down this frame.
  bool GetAnyButtonDown() const;

  // ---- Controllers --------------------------------------------------------------------------
  bool hasMouse() const { return true; }
  Keyboard& keyboard();
  Mouse& mouse();
  CustomController& custom();
  /// Connected joysticks assigned to this player, in connection order.
  std::vector<Joystick*> joysticks() const;
  int joystickCount() const;
  /// Every controller of the player (keyboard, mouse, joysticks, custom).
  std::vector<Controller*> controllers() const;
  Controller* FindController(ControllerType type, int controllerId) const;
  /// The controller with the latest activity (see Controller::lastActiveTime); null before any.
  Controller* GetLastActiveController() const;

  // ---- Controller maps ----------------------------------------------------------------------
  /// Adds a map for a controller; it takes the place of the map of the same category and
  /// layout. Returns the map as stored.
  ControllerMap* AddMap(const Controller& controller, std::unique_ptr<ControllerMap> map);
  /// Rebuilds a map of `controller` from its JSON form (ControllerMap::FromJson) and adds it in
  /// the place of the map of the same category and layout. A malformed map is refused whole: it
  /// is logged, the player's maps stay as they were, and the result is null.
  ControllerMap* ImportMap(const Controller& controller, std::string_view json);
  bool RemoveMap(int mapId);
  ControllerMap* GetMap(ControllerType type, int controllerId, int categoryId, int layoutId) const;
  std::vector<ControllerMap*> GetMaps(ControllerType type, int controllerId) const;
  /// Every map of every controller, in controller order: keyboard, mouse, joysticks by id, the
  /// custom controller; within a controller in the order added.
  std::vector<ControllerMap*> AllMaps() const;
  void SetAllMapsEnabled(bool enabled);
  /// Enables or disables the maps of one map category (by name), on all controllers.
  void SetMapsEnabled(bool enabled, std::string_view mapCategory);
  void SetMapsEnabled(bool enabled, ControllerType type, std::string_view mapCategory);
  /// Replaces the maps of a controller by its default maps.
  void LoadDefaultMaps(const Controller& controller);
  void LoadDefaultMaps(ControllerType type);

  /// The bindings of an action across the enabled maps (all maps when `enabledOnly` is false),
  /// in controller order (see AllMaps), then map order, then binding order. Each carries its controller kind
  /// and id, map id, map category and layout. Unknown names are logged and give none.
  std::vector<ActionElementMap> ElementMapsWithAction(std::string_view action,
                                                      bool enabledOnly = true) const;
  std::vector<ActionElementMap> ElementMapsWithAction(int actionId, bool enabledOnly = true) const;

  // ---- Used by the input system ---------------------------------------------------------------
  struct PoleState {
    bool held = false, down = false, up = false, repeating = false;
    double pressTime = 0;  ///< Unscaled time of the press.
    double nextRepeat = 0;
  };
  struct ActionState {
    float value = 0, previous = 0;
    PoleState positive, negative;
    float scriptedValue = 0;  ///< Set by the scripted device.
    bool scripted = false;
  };
  /// Computes every action's state from the enabled maps; `now` is the unscaled clock.
  void Sample(double now);
  /// The state of an action by its index in the table (for tests and the scripted device).
  ActionState* StateOf(int actionId);
  const ActionState* StateOf(int actionId) const;
  void OnControllerRemoved(const Controller& controller);
  /// Drops every map and action state (the action table changed).
  void ResetActions();

 private:
  const ActionState* Lookup(std::string_view action) const;
  struct MapEntry {
    ControllerType type;
    int controllerId;
    std::unique_ptr<ControllerMap> map;
  };
  InputSystem& system_;
  int id_;
  std::vector<MapEntry> maps_;
  std::vector<ActionState> states_;  ///< Parallel to the action table.
  std::vector<float> positive_, negative_;  ///< Scratch of Sample.
  mutable std::vector<std::string> unknownLogged_;
  double now_ = 0;
};

}  // namespace eng
