#pragma once
// The controls tab of the settings: every action the player may rebind, with its keyboard, touch
// and game-controller binding as glyphs, one row per action (two for an axis: its positive and
// negative pole). Applying a row listens up to 3 seconds for a key, mouse button or pad element
// and binds it; new bindings take conflicting ones away by the rules of the action categories
// (see RemovesConflict). The controls file is written after every rebind and reset.
//
// While a rebind listens (IsListening), no frame reads menu input and every controller map of
// player 0 is off, from the press of the row until a tenth of a second after listening ends.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/input/controller_map.h"
#include "engine/input/input_mapper.h"

namespace eng {
class Controller;
class ControllerMap;
class GameObject;
class RectTransform;
class Text;
}  // namespace eng

namespace vostamar {

class EnumSelector;
class KeyRebinder;
class VostamarUIElement;
class VOUITextButton;

/// One row of the controls tab: an action (or one pole of an axis action) and its bindings.
class ControlMapButton : public eng::Behaviour {
 public:
  /// Which pole a row edits; a Negative row binds the negative half of an axis.
  enum class AxisMode : int { Button = 0, Positive = 1, Negative = 2 };

  eng::Ref<VOUITextButton> target;              ///< The row's button (its label is the action).
  eng::Ref<eng::GameObject> selectionIndicator; ///< Hidden when the row starts.
  eng::Ref<eng::Text> displayKeyboard, displayPhone, displayController;
  AxisMode axisMode = AxisMode::Button;
  int actionToMap = -1;                         ///< The action's id.
  eng::Ref<KeyRebinder> targetRebinder;

  /// The first binding of the row's action and pole in each edited map (none when absent); the
  /// touch map is not filtered by pole.
  std::optional<eng::ActionElementMap> keyMap, mouseMap, customMap, joystickMap;

  void SetData(int actionId, KeyRebinder* rebinder, AxisMode mode);
  /// Finds the bindings again and redraws the label and the three columns.
  void Refresh();
  /// "<action name>", "<action name> Positive" or "<action name> Negative".
  std::string Descriptor() const;
  /// Starts a rebind of the row's action and pole, replacing its keyboard, mouse and pad
  /// binding.
  void OnApply();

  static void Describe(eng::Fields<ControlMapButton>& f);
  void Start() override;
  const char* typeName() const override { return "ControlMapButton"; }
};

class KeyRebinder : public eng::Behaviour {
 public:
  using AxisMode = ControlMapButton::AxisMode;

  // ---- Authored --------------------------------------------------------------------------
  std::vector<std::string> actionCategoriesToShow;  ///< In display order.
  eng::Ref<eng::GameObject> listeningToRemapPopUp;  ///< Asks for a key while listening.
  eng::Ref<VostamarUIElement> tabButton;            ///< The tab's own button.
  eng::Template deviceIconRowTemplate;              ///< Heads the columns.
  eng::Template restoreControlsTemplate;            ///< The restore-defaults button.
  eng::Template controllerPickerTemplate;           ///< Chooses the pad whose column is shown.
  eng::Template rowTemplate;                        ///< Carries a ControlMapButton.
  eng::Ref<eng::RectTransform> buttonParent;        ///< The list container.
  eng::Ref<eng::Text> remapListenTimerText;         ///< The countdown in the pop-up.
  eng::Ref<EnumSelector> controllerSelector;        ///< The picker's selector, once made.

  std::string uiCategory = "UI";
  std::string gameplayAlwaysCategory = "Gameplay Always";
  std::vector<std::string> gameplayNotOverlappingCategories = {"Gameplay Day", "Gameplay Night"};

  /// Seconds each device listens before giving up.
  static constexpr float kListenTimeout = 3;
  /// Pad axes need this much travel while listening, so a resting stick binds nothing.
  static constexpr float kListeningDeadZone = 0.75f;

  /// True while any rebind waits for input (and a tenth of a second after).
  static bool IsListening() { return isListening_; }

  /// Whether binding an action of `newCategory` takes a conflicting binding of an action of
  /// `conflictCategory` away. "Gameplay Always" clears Always, Day and Night; Day or Night
  /// clear their own category and Always (so Day and Night may share a key); "UI" clears UI.
  bool RemovesConflict(std::string_view newCategory, std::string_view conflictCategory) const;

  /// Starts listening for a new binding of an action's pole, replacing the given bindings (ids
  /// in the edited maps; -1: add). Ignored while a rebind listens.
  void TriggerRebind(int actionId, int keyboardBindingId, int mouseBindingId,
                     int controllerBindingId, AxisMode mode);
  /// The default maps for the mouse, the keyboard and the pads (not touch), then save.
  void TriggerControlsReset();

  // ---- Read by the rows ------------------------------------------------------------------
  eng::ControllerMap* KeyboardMap() const;
  eng::ControllerMap* MouseMap() const;
  eng::ControllerMap* JoystickMap() const;
  eng::ControllerMap* CustomMap() const;
  const std::vector<eng::Ref<ControlMapButton>>& buttons() const { return buttons_; }

  // ---- The controller picker -------------------------------------------------------------
  /// The picker's texts: one per connected pad (its name, "<name> #n" when pads share a name),
  /// or the translation of "Controls/No Controller" without pads.
  const std::vector<std::string>& ControllerOptions() const { return controllerOptions_; }
  /// The pad id of each pad option, in option order (pads are told apart by id, not name).
  const std::vector<int>& registeredJoysticks() const { return registeredJoysticks_; }
  /// The pad whose column the rows show and a rebind listens to; -1 for none.
  int selectedJoystick() const { return selectedJoystick_; }
  /// Picks the pad of a picker option (wrapped) and redraws the rows.
  void SelectControllerOption(int index);
  int SelectedControllerOption() const { return selectedOption_; }

  /// Rebuilds the list (the tab does it whenever it is enabled).
  void BuildList();
  /// Redraws every row.
  void RefreshAll();

  static void Describe(eng::Fields<KeyRebinder>& f);
  KeyRebinder();
  ~KeyRebinder() override;
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "KeyRebinder"; }

 private:
  struct Request {
    int actionId = -1;
    int keyboardBindingId = -1, mouseBindingId = -1, controllerBindingId = -1;
    AxisMode mode = AxisMode::Button;
  };
  struct MapState {
    int type, controllerId, categoryId, layoutId;
    bool enabled;
  };
  eng::Coroutine RebindSequence(Request request);
  void StartMappers(const Request& request);
  void EndListening();           ///< Stops the mappers, hides the pop-up, restores dead zones.
  void FinishListening();        ///< Clears the flag, turns the maps back on, saves.
  void DisableAllMaps();
  void RestoreMaps();
  eng::ControllerMap* EditedMap(eng::ControllerType type) const;
  void FillControllerOptions(int leavingPadId = -1);
  void UpdatePickerDisplay();
  void LinkNavigation(const std::vector<VostamarUIElement*>& elements);
  eng::InputMapper::ConflictResponse OnConflict(const eng::InputMapper::ConflictCheck& check);
  std::string CategoryOf(int actionId) const;
  eng::ControllerMap* MapById(int id) const;

  static inline bool isListening_ = false;

  std::vector<eng::Ref<ControlMapButton>> buttons_;
  std::unique_ptr<eng::InputMapper> keyboardMapper_, mouseMapper_, joystickMapper_;
  int selectedJoystick_ = -1;
  int selectedOption_ = 0;
  std::vector<std::string> controllerOptions_;
  std::vector<int> registeredJoysticks_;
  bool listening_ = false;
  bool mapCallbackRecieved_ = false;
  int modifiedPad_ = -1;
  std::vector<std::pair<int, float>> modifiedAxes_;  ///< Pad axis -> its dead zone before.
  std::vector<MapState> mapStates_;
  eng::CoroutineHandle sequence_;
  eng::Connection connected_, disconnected_, pickerChanged_;
};

/// Opens the reset-controls confirmation over the settings.
class ResetControlsHelper : public eng::Behaviour {
 public:
  void TriggerOpenPanel();
  static void Describe(eng::Fields<ResetControlsHelper>& f);
  const char* typeName() const override { return "ResetControlsHelper"; }
};

}  // namespace vostamar
