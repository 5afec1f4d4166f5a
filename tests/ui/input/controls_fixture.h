/*
 * Builds the engine, action table and device maps anew before each test and gives the tests short
 * lookups into them. SetUp works in a fixed order: the game types, then the input system, then the
 * parsed table, and last the default maps, because the bindings name actions and elements that are
 * resolved against that table. The tests then drive scripted devices and read the result back
 * through the map lookups.
 */
#pragma once
// A fresh save folder and an engine with the small input table of the engine's input tests,
// default maps for the keyboard, the mouse, standard pads and touch: what the controls file and
// the controls tab work on.
#include <gtest/gtest.h>

#include <string>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/services/scoped_save_folder.h"
#include "tests/engine/input/input_fixture.h"

namespace vostamar::test {

class ControlsTest : public ::testing::Test {
 public:
  /// The element names bound to an action's pole in a map, in map order.
  static std::string Bound(const eng::ControllerMap* map, int actionId,
                           eng::Pole pole = eng::Pole::Positive) {
    // A missing map gives "<no map>" and an unbound pole gives an empty string, so the two
    // failures look different in a test. Several elements are joined by commas: a binding added
    // beside "Left Shift" would show as "Left Shift,Q".
    std::string out;
    if (!map) return "<no map>";
    for (const eng::ActionElementMap* b : map->ElementMapsWithAction(actionId))
      if (b->axisContribution == pole) out += (out.empty() ? "" : ",") + b->elementIdentifierName;
    return out;
  }

 protected:
  void SetUp() override {
    RegisterAllGameTypes(
        eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content").types());
    input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    std::string error;
    auto config = eng::InputConfig::FromJson(eng::test::kTestTable, &error);
    ASSERT_TRUE(config) << error;
    // The list names the touch elements, so "Stick X" and "Jump" in the touch map below can be
    // found.
    input->SetConfig(std::move(*config),
                     {{0, "Stick X", "Stick Right", "Stick Left", eng::ControllerElementType::Axis},
                      {1, "Jump", "", "", eng::ControllerElementType::Button}});
    using eng::ControllerType;
    // A binding without axisContribution counts for the positive pole, so D is the positive and A
    // the negative end of Move Horizontal.
    eng::test::AddDefault(*input, ControllerType::Keyboard, R"({"controllerType": 0, "bindings": [
      {"action": "Move Horizontal", "element": "D"},
      {"action": "Move Horizontal", "element": "A", "axisContribution": "Negative"},
      {"action": "Interact", "element": "Space"},
      {"action": "Call Night", "element": "C"},
      {"action": "Sprint", "element": "Left Shift"},
      {"action": "Menu Up", "element": "Up Arrow"},
      {"action": "Zoom", "element": "Z"}]})");
    eng::test::AddDefault(*input, ControllerType::Mouse, R"({"controllerType": 1, "bindings": [
      {"action": "Interact", "element": "Left Mouse Button"},
      {"action": "Zoom", "element": "Mouse Wheel Up"}]})");
    eng::test::AddDefault(*input, ControllerType::Custom, R"({"controllerType": 20, "bindings": [
      {"action": "Move Horizontal", "element": "Stick X"},
      {"action": "Interact", "element": "Jump"}]})");
    auto pad = eng::ControllerMap::FromJson(R"({"controllerType": 2, "bindings": [
      {"action": "Move Horizontal", "element": "Left Stick X"},
      {"action": "Interact", "element": "Action Bottom"},
      {"action": "Sprint", "element": "Right Trigger"}]})",
                                            ControllerType::Joystick, input->config(), nullptr,
                                            &error);
    ASSERT_TRUE(pad) << error;
    input->AddDefaultMap(std::move(pad));
  }
  // The scene objects go while the harness and the input system still exist; the members are
  // destroyed only after TearDown.
  void TearDown() override { harness.engine().scenes().DestroyEverything(); }

  // The name must be in the table, since the lookup's result is dereferenced at once.
  int Action(const char* name) const { return input->config().FindAction(name)->id; }
  // Looked up on each call, because loading maps can replace the map objects and leave a kept
  // pointer stale.
  eng::ControllerMap* KeyboardMap() const {
    return input->player().GetMap(eng::ControllerType::Keyboard, 0, 0, 0);
  }
  std::string SavePath(const char* name) const {
    return eng::Files::Join(eng::Files::persistentDataPath(), name);
  }

  // Declared before the harness, so the folder is in place before the engine starts and is removed
  // after it.
  eng::ScopedSaveFolder save;
  eng::EngineHarness harness;
  eng::InputSystem* input = nullptr;
};

}  // namespace vostamar::test
