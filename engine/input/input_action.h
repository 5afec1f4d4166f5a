#pragma once
// The action table the game reads input through: named actions with ids, their action
// categories, the map categories and layouts controller maps are filed under, and the repeat
// behaviour of button presses. Read from content/input/actions.json (InputConfig::FromJson).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_types.h"

namespace eng {

struct InputAction {
  int id = -1;
  std::string name;                 ///< The name code reads ("Interact").
  std::string descriptiveName;      ///< For the controls list; the name when not authored.
  std::string positiveDescriptiveName;
  std::string negativeDescriptiveName;
  InputActionType type = InputActionType::Button;
  int categoryId = 0;               ///< An action category (InputConfig::actionCategories).
  bool userAssignable = true;       ///< The player may rebind it.
  float repeatDelay = 0.5f;         ///< Seconds from the press to the first repeat.
  float repeatRate = 10;            ///< Repeats per second after the first (<= 0: none).
};

/// An action category or a map category.
struct InputCategory {
  int id = 0;
  std::string name;
  bool userAssignable = true;
};

/// A controller map layout (one per controller kind in this game: "Default" 0).
struct InputLayout {
  int id = 0;
  std::string name;
};

/// The whole action table. Ids are unique within each list; lists keep their authored order,
/// which is the order every "in the package's order" walk uses.
class InputConfig {
 public:
  std::vector<InputAction> actions;
  std::vector<InputCategory> actionCategories;
  std::vector<InputCategory> mapCategories;
  std::vector<InputLayout> layouts;  ///< Shared by all controller kinds.

  const InputAction* FindAction(std::string_view name) const;
  const InputAction* FindAction(int id) const;
  const InputCategory* FindActionCategory(std::string_view name) const;
  const InputCategory* FindActionCategory(int id) const;
  const InputCategory* FindMapCategory(std::string_view name) const;
  const InputCategory* FindMapCategory(int id) const;
  const InputLayout* FindLayout(std::string_view name) const;
  const InputLayout* FindLayout(int id) const;
  /// Ids of every action, in table order.
  std::vector<int> ActionIds() const;
  /// Actions of one action category, in table order.
  std::vector<const InputAction*> ActionsInCategory(int categoryId) const;

  /// Reads the table from JSON text. Null with `error` filled on any malformed entry (missing
  /// name, duplicate id or name, unknown category, wrong kind of value).
  static std::optional<InputConfig> FromJson(std::string_view json, std::string* error);
};

}  // namespace eng
