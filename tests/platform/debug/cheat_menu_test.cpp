// The developer cheat registry and menu: slider ranges made sound, selection that wraps and
// stops, F1 only in --dev runs, and the input maps given back exactly as they were.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/controller_map.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/input/scripted_input.h"
#include "platform/debug/cheat_menu_imgui.h"
#include "platform/debug/cheat_system.h"
#include "platform/debug/debug_controller.h"

namespace vostamar {
namespace {

TEST(CheatSystem, CategoriesInOrderAndSlidersWithASoundRange) {
  CheatSystem::Clear();
  CheatSystem::AddAction("Game", "Gold", [] {});
  CheatSystem::AddToggle("Audio", "Mute", true, [](bool) {});
  eng::ScopedLogCapture log;
  auto s = CheatSystem::AddSlider(
      "Game", "Speed", 4, 1, 9, [](float) {}, 0);
  EXPECT_EQ(s->SliderMin, 1);
  EXPECT_EQ(s->SliderMax, 4);
  EXPECT_FLOAT_EQ(s->SliderStep, 0.1f);
  EXPECT_EQ(s->SliderValue, 4);  // the start value inside the range
  EXPECT_TRUE(log.Contains("wrong way round", eng::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("step of 0 or below", eng::LogLevel::Warning));
  auto categories = CheatSystem::GetCategories();
  ASSERT_EQ(categories.size(), 2u);
  EXPECT_EQ(categories[0]->Name, "Game");
  EXPECT_EQ(categories[0]->Cheats.size(), 2u);
  EXPECT_EQ(CheatSystem::GetOrCreateCategory("Audio"), categories[1]);
  CheatSystem::Clear();
}

class CheatMenuTest : public ::testing::Test {
 public:
  void SetUp() override {
    harness.scene();
    input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    CheatSystem::Clear();
  }
  void TearDown() override {
    DebugController::devToolsEnabled = false;
    CheatSystem::Clear();
  }
  void Tap(eng::KeyCode key) {
    input->scripted().PressKey(key);
    harness.Step();
    input->scripted().ReleaseKey(key);
    harness.Step();
  }
  std::map<int, bool> MapStates() {
    std::map<int, bool> out;
    for (eng::ControllerMap* m : eng::Input::player().AllMaps()) out[m->id()] = m->enabled();
    return out;
  }
  eng::EngineHarness harness;
  eng::InputSystem* input = nullptr;
};

TEST_F(CheatMenuTest, F1DoesNothingWithoutDevTools) {
  auto* menu = harness.scene().CreateGameObject("Cheats")->AddComponent<CheatMenuIMGUI>();
  CheatSystem::AddAction("Game", "Gold", [] {});
  harness.Step();
  Tap(eng::KeyCode::F1);
  EXPECT_FALSE(menu->visible);
  EXPECT_FALSE(menu->enabled());
}

TEST_F(CheatMenuTest, DrivesEntriesAndGivesEveryMapItsStateBack) {
  DebugController::devToolsEnabled = true;
  int gold = 0;
  bool muted = false;
  float speed = 0;
  CheatSystem::AddAction("Game", "Gold", [&] { ++gold; });
  CheatSystem::AddToggle("Game", "Mute", false, [&](bool v) { muted = v; });
  CheatSystem::AddSlider(
      "Game", "Speed", 0, 1, 0.95f, [&](float v) { speed = v; }, 0.1f);
  CheatSystem::AddAction("Other", "Nothing", [] {});
  auto* menu = harness.scene().CreateGameObject("Cheats")->AddComponent<CheatMenuIMGUI>();
  harness.Step();
  // A map that the game had switched off stays off after the menu closes.
  eng::ControllerMap* gameplay = nullptr;
  for (eng::ControllerMap* m : eng::Input::player().AllMaps())
    if (!gameplay && m->categoryId() != 2 /* CheatMenu */) gameplay = m;
  ASSERT_TRUE(gameplay);
  gameplay->SetEnabled(!gameplay->enabled());
  const std::map<int, bool> before = MapStates();

  Tap(eng::KeyCode::F1);
  ASSERT_TRUE(menu->visible);
  menu->Open();  // a second open changes nothing
  Tap(eng::KeyCode::Return);
  EXPECT_EQ(gold, 1);
  Tap(eng::KeyCode::UpArrow);  // stops at the first entry
  EXPECT_EQ(menu->selectedCheat, 0);
  Tap(eng::KeyCode::DownArrow);
  Tap(eng::KeyCode::Return);
  EXPECT_TRUE(muted);
  Tap(eng::KeyCode::DownArrow);
  Tap(eng::KeyCode::DownArrow);  // stops at the last
  EXPECT_EQ(menu->selectedCheat, 2);
  Tap(eng::KeyCode::RightArrow);
  Tap(eng::KeyCode::RightArrow);  // at the top it stays there and still reports
  EXPECT_FLOAT_EQ(speed, 1.0f);
  Tap(eng::KeyCode::Escape);
  EXPECT_FALSE(menu->visible);
  EXPECT_EQ(MapStates(), before);
}

}  // namespace
}  // namespace vostamar
