#pragma once
// The input layer in the frame loop. It owns the devices (keyboard, mouse, the touch controller,
// joysticks as they connect), the touches, the action table and the default maps, and player 0.
// Its PreFrame samples everything once, before Update, on the unscaled clock; add it after the
// platform module so the frame's window events are in.
//
//   eng::InputSystem& input = eng::InputSystem::Install(engine);  // reads content/input/
//   input.AttachPlatform(*platformModule);                       // real devices (window build)
//   eng::Input::player().GetButtonDown("Interact");
//   eng::Input::mousePosition();                                 // screen pixels, y up
//
// content/input/: "actions.json" (the action table, categories, layouts and the touch
// controller's elements) and "maps/*.json" (default controller maps, one per file).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/input/controller.h"
#include "engine/input/controller_map.h"
#include "engine/input/input_action.h"
#include "engine/input/player.h"
#include "engine/input/scripted_input.h"

namespace eng {

class InputMapper;
class PlatformModule;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};  ///< Screen pixels, y up.
  glm::vec2 delta{0};     ///< Since the last frame.
  TouchPhase phase = TouchPhase::Began;
};

class InputSystem final : public EngineModule {
 public:
  /// An input system with an empty action table (tests fill it with SetConfig).
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// Creates the input system, reads `inputFolder` (default: the content folder's "input") and
  /// adds it to the engine as a module. It becomes the current input system. An engine that has
  /// one already keeps it (and it is returned).
  static InputSystem& Install(Engine& engine, std::string inputFolder = "");
  /// The input system of the current engine (the last installed that still lives); null when
  /// none is.
  static InputSystem* Current();

  /// Reads "actions.json" and "maps/*.json" from a folder. Errors are logged; a malformed
  /// table leaves the current one, a malformed map file is skipped. False on any error.
  bool LoadFolder(const std::string& folder);
  /// Replaces the action table (and drops the default maps and the player's maps).
  void SetConfig(InputConfig config, std::vector<ControllerElement> customElements = {});
  /// Adds a default map (for its controller kind, map category and layout). Maps for the
  /// custom controller and joysticks apply to every controller of that kind.
  void AddDefaultMap(std::unique_ptr<ControllerMap> map);
  /// Default maps of a controller kind, in the order added.
  std::vector<const ControllerMap*> DefaultMaps(ControllerType type) const;
  const ControllerMap* DefaultMap(ControllerType type, int categoryId, int layoutId) const;
  const InputConfig& config() const { return config_; }
  /// Index of an action in the table (-1 when there is none).
  int ActionIndex(int actionId) const;
  int ActionIndex(std::string_view action) const;

  /// Reads real devices from the platform's SDL events (keyboard, mouse, pads, touches).
  void AttachPlatform(PlatformModule& platform);
  bool attachedToPlatform() const { return backend_ != nullptr; }

  Player& player(int id = 0);
  Keyboard& keyboard() { return *keyboard_; }
  Mouse& mouse() { return *mouse_; }
  CustomController& custom() { return *custom_; }
  const std::vector<std::unique_ptr<Joystick>>& joysticks() const { return joysticks_; }
  Joystick* FindJoystick(int controllerId) const;
  ScriptedInput& scripted() { return scripted_; }

  /// Touches on the screen this frame (ended ones stay listed for the frame they end in).
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// A touch began this frame.
  bool touchBegan() const;

  /// The unscaled clock the samples use (seconds).
  double unscaledTime() const { return now_; }
  /// Samples taken so far.
  int64_t sampleCount() const { return sampleCount_; }

  /// A joystick connected (after its default maps were given) or disconnected (before it is
  /// dropped; its maps are dropped with it).
  Event<Controller&> controllerConnected;
  Event<Controller&> controllerDisconnected;

  // ---- Device side (back ends and the scripted device) ------------------------------------
  /// Adds a joystick, gives it its default maps and raises controllerConnected.
  Joystick& ConnectJoystick(std::unique_ptr<Joystick> joystick);
  /// Raises controllerDisconnected and drops the joystick. False for an unknown id.
  bool DisconnectJoystick(int controllerId);
  /// The next free joystick id (ids are never reused within a run).
  int NextJoystickId() { return nextJoystickId_++; }
  void BeginTouchInput(int fingerId, glm::vec2 position);
  void MoveTouchInput(int fingerId, glm::vec2 position);
  void EndTouchInput(int fingerId);
  /// Releases every key, button and touch (focus lost).
  void ClearAllInput();

  /// One sample at unscaled time `now` (PreFrame calls it with the engine's unscaled clock).
  void Sample(double now);
  void PreFrame() override;

  // Mappers register themselves for their lifetime; listening ones are updated after a sample.
  void AddMapper(InputMapper* mapper);
  void RemoveMapper(InputMapper* mapper);

  struct Backend;  ///< The SDL side (input_system_sdl.cpp).

 private:
  void RebuildIndex();
  static void ForgetCurrent(InputSystem* system);
  InputConfig config_;
  std::vector<int> indexById_;
  std::vector<std::pair<std::string, int>> indexByName_;  ///< Sorted by name.
  std::vector<std::unique_ptr<ControllerMap>> defaults_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Mouse> mouse_;
  std::unique_ptr<CustomController> custom_;
  std::vector<std::unique_ptr<Joystick>> joysticks_;
  std::unique_ptr<Player> player_;
  ScriptedInput scripted_;
  struct TouchInput {
    int fingerId;
    glm::vec2 position;
    bool ended;
    bool reported;  ///< Listed by a sample already.
  };
  std::vector<TouchInput> touchInput_;
  std::vector<Touch> touches_;
  std::vector<InputMapper*> mappers_;
  std::unique_ptr<Backend> backend_;
  double now_ = 0;
  int64_t sampleCount_ = 0;
  int nextJoystickId_ = 0;
  InputSystem* previous_ = nullptr;
};

/// Static access to the current input system, for game code. Without an installed input
/// system every read is "nothing pressed" (a silent, empty player).
class Input {
 public:
  static InputSystem* system();
  /// Player 0.
  static Player& player();
  /// Pointer position in screen pixels, (0, 0) bottom-left, y up.
  static glm::vec2 mousePosition();
  static glm::vec2 mouseDelta();
  /// Wheel notches this frame (y up positive).
  static glm::vec2 mouseScrollDelta();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static int touchCount();
  /// The i-th touch of this frame (a default touch when out of range).
  static Touch GetTouch(int index);
  /// The input layer's unscaled clock (seconds).
  static double unscaledTime();
};

}  // namespace eng
