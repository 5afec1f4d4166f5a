// Sampling player 0: 300 actions bound over the keyboard, the mouse, a pad and the touch
// controller, with a few keys held and a stick moving.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/input_system.h"

namespace {

// Builds a 300-action config, gives the player one map per controller, then times Sample, moving
// the stick a step before each call. The config is set before anything is bound, and the pad is
// connected before its joystick is looked up, because that result is dereferenced at once. Reading
// an axis after each sample keeps the result in use.
void BM_SampleThreeHundredActionsOverFourControllers(benchmark::State& state) {
  eng::InputConfig config;
  config.actionCategories.push_back({0, "Gameplay Always", true});
  config.mapCategories.push_back({0, "Default", true});
  config.layouts.push_back({0, "Default"});
  for (int i = 0; i < 300; ++i) {
    eng::InputAction a;
    a.id = i;
    a.name = "Action " + std::to_string(i);
    // Actions 0, 10, 20 and so on are axes, which gives 30 axes and 270 buttons.
    a.type = i % 10 == 0 ? eng::InputActionType::Axis : eng::InputActionType::Button;
    config.actions.push_back(a);
  }
  std::vector<eng::ControllerElement> touch;
  for (int i = 0; i < 16; ++i)
    touch.push_back({i, "Touch " + std::to_string(i), "", "",
                     i < 2 ? eng::ControllerElementType::Axis : eng::ControllerElementType::Button});
  eng::InputSystem input;
  input.SetConfig(config, touch);
  int padId = input.scripted().ConnectPad();
  eng::Player& player = input.player();
  auto bindAll = [&](eng::Controller& c) {
    auto map = std::make_unique<eng::ControllerMap>(c.type(), 0, 0);
    const auto& elements = c.elements();
    for (int i = 0; i < 300; ++i) {
      eng::ActionElementMap b;
      b.actionId = i;
      // Actions wrap around the elements, so the list must not be empty. With 16 elements, action
      // 20 lands on index 4. The binding copies the element's type, whatever the action's own type
      // is.
      const auto& e = elements[i % elements.size()];
      b.elementType = e.type;
      b.elementIdentifierId = e.id;
      map->AddElementMap(b, &c);
    }
    player.AddMap(c, std::move(map));
  };
  bindAll(input.keyboard());
  bindAll(input.mouse());
  bindAll(*input.FindJoystick(padId));
  bindAll(input.custom());
  input.keyboard().SetKeyInput(eng::KeyCode::W, true);
  input.keyboard().SetKeyInput(eng::KeyCode::Space, true);
  double now = 0;
  float stick = 0;
  for (auto _ : state) {
    // Restarts at -1 once past 1, so the axis value changes on each frame.
    stick = stick > 1 ? -1 : stick + 0.01f;
    input.FindJoystick(padId)->SetAxisInput(eng::pad_element::kLeftStickX, stick);
    input.Sample(now += 1.0 / 60);
    benchmark::DoNotOptimize(player.GetAxis(0));
  }
}
BENCHMARK(BM_SampleThreeHundredActionsOverFourControllers)->Unit(benchmark::kMicrosecond);

}  // namespace
