#pragma once
// A small action table for input tests: an axis, buttons in three categories, two map
// categories ("Default" and "Extra No Glyphs") and a two-element touch controller.
#include <memory>
#include <string>

#include "engine/input/input_system.h"

namespace eng::test {

inline const char* kTestTable = R"({
  "actionCategories": [{"id": 0, "name": "Gameplay Always"}, {"id": 1, "name": "Gameplay Day"},
                       {"id": 2, "name": "Gameplay Night"}, {"id": 3, "name": "UI"}],
  "mapCategories": [{"id": 0, "name": "Default"}, {"id": 1, "name": "Extra No Glyphs"}],
  "layouts": [{"id": 0, "name": "Default"}],
  "buttonRepeat": {"delay": 0.5, "rate": 10},
  "actions": [
    {"id": 0, "name": "Move Horizontal", "type": "Axis", "category": "Gameplay Always"},
    {"id": 1, "name": "Interact", "category": "Gameplay Night"},
    {"id": 2, "name": "Call Night", "category": "Gameplay Day"},
    {"id": 3, "name": "Sprint", "category": "Gameplay Always"},
    {"id": 4, "name": "Menu Up", "category": "UI", "repeatDelay": 0.25, "repeatRate": 5},
    {"id": 5, "name": "Zoom", "category": "Gameplay Always"}
  ]
})";

/// An input system with the test table and the touch elements "Stick X" (axis) and "Jump".
inline std::unique_ptr<InputSystem> MakeTestInput() {
  auto input = std::make_unique<InputSystem>();
  std::string error;
  auto config = InputConfig::FromJson(kTestTable, &error);
  if (!config) throw std::runtime_error(error);
  input->SetConfig(std::move(*config),
                   {{0, "Stick X", "Stick Right", "Stick Left", ControllerElementType::Axis},
                    {1, "Jump", "", "", ControllerElementType::Button}});
  return input;
}

/// Adds a default map from JSON (names resolved against the input's own controllers).
inline void AddDefault(InputSystem& input, ControllerType type, const std::string& json) {
  const Controller* table = nullptr;
  if (type == ControllerType::Keyboard) table = &input.keyboard();
  if (type == ControllerType::Mouse) table = &input.mouse();
  if (type == ControllerType::Custom) table = &input.custom();
  std::string error;
  auto map = ControllerMap::FromJson(json, type, input.config(), table, &error);
  if (!map) throw std::runtime_error(error);
  input.AddDefaultMap(std::move(map));
  input.player().LoadDefaultMaps(type);
}

}  // namespace eng::test
