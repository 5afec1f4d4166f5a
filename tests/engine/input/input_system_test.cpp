/*
 * Covers the input system as a whole: loading actions and maps from a folder, pads coming and
 * going, touch phases, and its place in the engine's frame. Most tests feed the scripted or
 * keyboard devices and then call Sample with a growing time, which is when the new state becomes
 * visible to the player; one lets Engine::RunFrame do the sampling. State that lasts a single
 * sample, such as a button going down or an ended touch, has to be read before the next one.
 */
#include "engine/input/input_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/input/input_fixture.h"

namespace eng::test {
namespace {

// Writes a connect or disconnect as a short text such as "+3", so that a whole sequence of events
// can be compared at once.
std::string Tag(char sign, int id) {
  std::string s(1, sign);
  s += std::to_string(id);
  return s;
}

std::string ContentInput() { return std::string(VOSTAMAR_SOURCE_DIR) + "/content/input"; }

// Loads the game's own content, so a renamed action or a lost binding in those files fails here
// and not only during play.
TEST(InputSystem, TheGamesDefaultMapsCoverEveryAction) {
  InputSystem input;
  ScopedLogCapture log;
  ASSERT_TRUE(input.LoadFolder(ContentInput()));
  // LoadFolder may log problems in single maps, so the log is checked beside the return value.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  const char* actions[] = {
      "Interact", "Menu Apply", "Menu Up", "Menu Down", "Menu Left", "Menu Right",
      "Move Horizontal", "Move Vertical", "Pause Menu", "Cancel", "Change Colorscheme",
      "Pause Menu & Cancel", "NextTab", "PrevTab", "Call Night", "Preview Build Options", "Sprint",
      "Sprint Toggle", "Move Towards Mouse", "Change Timescale", "Command Units",
      "Command Units Toggle", "Smart Command Units", "Select All Army", "Select All Melee",
      "Select All Ranged", "Select All Heroes", "Select Group 1", "Select Group 2",
      "Select Group 3", "Clear All Control Groups", "Lock Target", "Zoom",
      "Wardrobe Rotate Left", "Wardrobe Rotate Right", "UIUp", "UIDown", "UILeft", "UIRight",
      "UISubmit", "UICancel", "PrevCategory", "NextCategory"};
  for (const char* a : actions) {
    ASSERT_NE(input.config().FindAction(a), nullptr) << a;
    // The cheat menu's maps start disabled; every other action has a binding to press.
    bool cheat = std::string(a).rfind("UI", 0) == 0 || std::string(a).find("Category") != std::string::npos;
    // These two are only required to exist; whether they have a binding is not checked.
    if (std::string(a) == "Sprint Toggle" || std::string(a) == "Command Units Toggle") continue;
    // One check does for both kinds: the lookup must be empty for the cheat menu's actions and
    // must not be empty for the rest.
    EXPECT_EQ(input.player().ElementMapsWithAction(a).empty(), cheat) << a;
  }
  for (const char* c : {"UI", "Gameplay Always", "Gameplay Day", "Gameplay Night"})
    EXPECT_NE(input.config().FindActionCategory(c), nullptr) << c;
  EXPECT_NE(input.config().FindMapCategory("CheatMenu"), nullptr);

  // A desktop player's keys.
  struct Key {
    KeyCode key;
    const char* action;
  };
  // Some keys serve two actions, such as Space for Interact and Call Night, and have one row for
  // each.
  const Key keys[] = {{KeyCode::W, "Move Vertical"},        {KeyCode::UpArrow, "Move Vertical"},
                      {KeyCode::D, "Move Horizontal"},      {KeyCode::Space, "Interact"},
                      {KeyCode::Space, "Call Night"},       {KeyCode::LeftShift, "Sprint"},
                      {KeyCode::R, "Command Units"},        {KeyCode::F, "Smart Command Units"},
                      {KeyCode::Alpha1, "Select All Army"}, {KeyCode::Alpha4, "Select All Heroes"},
                      {KeyCode::Z, "Zoom"},                 {KeyCode::LeftAlt, "Lock Target"},
                      {KeyCode::LeftAlt, "Preview Build Options"},
                      {KeyCode::Escape, "Pause Menu"},      {KeyCode::Return, "Menu Apply"},
                      {KeyCode::DownArrow, "Menu Down"}};
  double now = 0;
  for (auto& k : keys) {
    SCOPED_TRACE(k.action);
    input.keyboard().SetKeyInput(k.key, true);
    input.Sample(now += 0.02);
    EXPECT_TRUE(input.player().GetButtonDown(k.action));
    input.keyboard().SetKeyInput(k.key, false);
    // The key is released and sampled before the next row, or a row with the same key would see it
    // held and get no new press.
    input.Sample(now += 0.02);
  }
  // Zoom is pressed by the wheel as well as by Z.
  input.scripted().Scroll(1);
  input.Sample(now += 0.02);
  EXPECT_TRUE(input.player().GetButtonDown("Zoom"));

  // A standard pad gets the pad map when it connects; the touch controller has its own.
  int pad = input.scripted().ConnectPad();
  // The stick is moved before any sample has run since the pad connected, so its map has to be in
  // place by the first one.
  input.scripted().SetPadAxis(pad, pad_element::kLeftStickY, -1);
  input.Sample(now += 0.02);
  EXPECT_EQ(input.player().GetAxis("Move Vertical"), -1);
  EXPECT_TRUE(input.custom().SetAxisValue("Stick Horizontal", 1));
  input.Sample(now += 0.02);
  // The touch controller works while the pad is still connected, so the two do not shut each other
  // out.
  EXPECT_EQ(input.player().GetAxis("Move Horizontal"), 1);
}

// Both pads have the same name and hardware id, so only the runtime id separates them. That id
// must stay unique even after a pad has left.
TEST(InputSystem, TwoPadsOfOneKindAreToldApartById) {
  auto input = MakeTestInput();
  std::vector<std::string> events;
  auto c1 = input->controllerConnected.Connect(
      [&](Controller& c) { events.push_back(Tag('+', c.id())); });
  auto c2 = input->controllerDisconnected.Connect(
      [&](Controller& c) { events.push_back(Tag('-', c.id())); });
  ScopedLogCapture log;
  auto& s = input->scripted();
  int a = s.ConnectPad("Pad", "03000000-5e04-0000-8e02-000010010000");
  int b = s.ConnectPad("Pad", "03000000-5e04-0000-8e02-000010010000");
  EXPECT_NE(a, b);
  EXPECT_EQ(input->player().joystickCount(), 2);
  EXPECT_EQ(input->FindJoystick(a)->hardwareTypeGuid(), PadFamilyGuid(PadFamily::Xbox));
  s.PressPadButton(b, pad_element::kStart);
  input->Sample(1);
  // The first pad is idle, so the press on the second has to be traced to that very device.
  EXPECT_EQ(input->player().GetLastActiveController(), input->FindJoystick(b));
  s.DisconnectPad(a);
  EXPECT_EQ(input->FindJoystick(a), nullptr);
  EXPECT_NE(input->FindJoystick(b), nullptr);
  int c = s.ConnectPad("Pad");  // ids are not reused
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  s.DisconnectPad(b);
  s.DisconnectPad(b);  // gone already: logged, nothing else
  EXPECT_TRUE(log.Contains("no pad with id", LogLevel::Error));
  // The events are compared in order, which also shows that the second disconnect of b raised
  // none.
  EXPECT_EQ(events, (std::vector<std::string>{Tag('+', a), Tag('+', b), Tag('-', a), Tag('+', c),
                                              Tag('-', b)}));
}

TEST(InputSystem, TouchPhasesOverFrames) {
  InputSystem input;
  auto& s = input.scripted();
  // Gives the phase of the first touch as an int, or -1 when there is none, so a missing touch
  // fails the comparison instead of reading past the end.
  auto phase = [&] { return input.touches().empty() ? -1 : static_cast<int>(input.touches()[0].phase); };
  s.BeginTouch(7, {10, 20});
  input.Sample(0.1);
  EXPECT_EQ(input.touchCount(), 1);
  EXPECT_TRUE(input.touchBegan());
  EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Began));
  input.Sample(0.2);
  EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Stationary));
  s.MoveTouch(7, {15, 20});
  input.Sample(0.3);
  EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Moved));
  // The delta is the move since the last sample: from x = 10 to x = 15.
  EXPECT_EQ(input.touches()[0].delta, glm::vec2(5, 0));
  s.EndTouch(7);
  input.Sample(0.4);
  EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Ended));
  input.Sample(0.5);
  // An ended touch is reported for exactly one sample and then removed.
  EXPECT_EQ(input.touchCount(), 0);
  // A tap shorter than a frame is seen as begun, then as ended.
  s.BeginTouch(8, {1, 1});
  s.EndTouch(8);
  // Both calls came before this sample. The end is held back until the next one, so code that
  // waits for the start of a touch does not miss a quick tap.
  input.Sample(0.6);
  EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Began));
  input.Sample(0.7);
  EXPECT_EQ(phase(), static_cast<int>(TouchPhase::Ended));
  input.Sample(0.8);
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputSystem, TheEngineSamplesBeforeUpdateOnTheUnscaledClock) {
  Engine engine;
  // Install makes the system current, and the static Input calls below go through it.
  InputSystem& input = InputSystem::Install(engine, ContentInput());
  EXPECT_EQ(InputSystem::Current(), &input);
  engine.time().timeScale = 0;  // a frozen game still reads its menus
  // Scheduled for frame 2, counted from 0, so it runs in the last of the three frames below. Two
  // actions on one frame both run.
  input.scripted().At(2, [](ScriptedInput& s) { s.PressKey(KeyCode::Escape); });
  input.scripted().At(2, [](ScriptedInput& s) { s.MovePointer({40, 700}); });
  // Steps of 0.25 s stay below the clamp on long frames, so the clock reads exactly 0.75
  // afterwards.
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.25f);
  EXPECT_TRUE(Input::player().GetButtonDown("Pause Menu"));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(40, 700));
  EXPECT_DOUBLE_EQ(Input::unscaledTime(), 0.75);
  engine.RunFrame(0.25f);
  // The key has been held for one further frame of 0.25 s, measured on the unscaled clock although
  // the time scale is 0.
  EXPECT_NEAR(Input::player().GetButtonTimePressed("Pause Menu"), 0.25, 1e-9);
}

// Depends on earlier systems no longer being current once they are destroyed. Static reads then
// give released buttons, zero axes and no touches, without filling the log on each call.
TEST(InputSystem, WithoutAnInputSystemEverythingReadsIdleQuietly) {
  ScopedLogCapture log;
  EXPECT_EQ(Input::system(), nullptr);
  EXPECT_FALSE(Input::player().GetButton("Interact"));
  EXPECT_EQ(Input::player().GetAxis("Move Vertical"), 0);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(log.entries.size(), 0u);
}

TEST(InputSystem, ABrokenFolderIsLoggedAndSkipped) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs at the same time from sharing a folder.
  fs::path dir = fs::temp_directory_path() / ("vostamar_input_" + std::to_string(::getpid()));
  fs::create_directories(dir / "maps");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before LoadFolder reads them.
  std::ofstream(dir / "actions.json") << kTestTable;
  std::ofstream(dir / "maps" / "a.json") << R"({"controllerType": 0, "bindings": [{"action": "Sprint", "element": "Left Shift"}]})";
  // The action name is misspelt on purpose, so it does not resolve and the whole map is refused.
  std::ofstream(dir / "maps" / "b.json") << R"({"controllerType": 0, "category": "Extra No Glyphs", "bindings": [{"action": "Sprnt", "element": "Q"}]})";
  std::ofstream(dir / "maps" / "c.json") << R"({"controllerType": 5})";
  InputSystem input;
  {
    ScopedLogCapture log;
    // The result is false as soon as any file fails, although the good ones are still loaded.
    EXPECT_FALSE(input.LoadFolder(dir.string()));
    EXPECT_TRUE(log.Contains("b.json", LogLevel::Error));
    EXPECT_TRUE(log.Contains("c.json", LogLevel::Error));
  }
  // The valid a.json was kept despite its two broken neighbours.
  EXPECT_EQ(input.player().ElementMapsWithAction("Sprint").size(), 1u);
  // A broken table keeps the one there is.
  std::ofstream(dir / "actions.json") << "{\"actions\": [";
  {
    ScopedLogCapture log;
    EXPECT_FALSE(input.LoadFolder(dir.string()));
    EXPECT_TRUE(log.Contains("actions.json", LogLevel::Error));
  }
  // The action is still found, so the new table is parsed completely before it replaces the old
  // one.
  EXPECT_NE(input.config().FindAction("Sprint"), nullptr);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace eng::test
