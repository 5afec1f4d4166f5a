/*
 * Drives the input system through a scripted device and checks what the player reports for each
 * action. Data runs one way: a test changes raw device state, Step advances the clock and samples
 * it, and only then do the player's queries show the result, combined from the enabled binding
 * maps. Changes made after a Step stay unseen until the next one, so the order of change, Step and
 * check matters throughout. The fixture binds the same few actions on keyboard, mouse, pad and
 * custom controller, which lets one action be tried from several sources.
 */
#include "engine/input/player.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/input/input_fixture.h"

namespace eng::test {
namespace {

constexpr double kFrame = 0.1;  // a coarse frame keeps the repeat arithmetic readable

class PlayerTest : public ::testing::Test {
 protected:
  // The keyboard gets two maps in different categories, so tests can switch one off and see the
  // other go on working. Space carries two actions, and Sprint in the second map needs a modifier
  // key.
  void SetUp() override {
    input = MakeTestInput();
    AddDefault(*input, ControllerType::Keyboard, R"({"controllerType": 0, "bindings": [
      {"action": "Move Horizontal", "element": "D"},
      {"action": "Move Horizontal", "element": "A", "axisContribution": "Negative"},
      {"action": "Interact", "element": "Space"},
      {"action": "Call Night", "element": "Space"},
      {"action": "Sprint", "element": "Left Shift"},
      {"action": "Menu Up", "element": "Up Arrow"}]})");
    AddDefault(*input, ControllerType::Keyboard, R"({"controllerType": 0, "category": "Extra No Glyphs",
      "bindings": [{"action": "Move Horizontal", "element": "Right Arrow"},
                   {"action": "Sprint", "element": "R", "modifierKeys": ["Left Control"]}]})");
    AddDefault(*input, ControllerType::Mouse, R"({"controllerType": 1, "bindings": [
      {"action": "Zoom", "element": "Mouse Wheel Up"},
      {"action": "Interact", "element": "Left Mouse Button"}]})");
    AddDefault(*input, ControllerType::Custom, R"({"controllerType": 20, "bindings": [
      {"action": "Move Horizontal", "element": "Stick X"},
      {"action": "Interact", "element": "Jump"}]})");
    pad = input->scripted().ConnectPad();
    // A pad map is given to every pad that connects.
    std::string error;
    auto padMap = ControllerMap::FromJson(R"({"controllerType": 2, "bindings": [
      {"action": "Move Horizontal", "element": "Left Stick X"},
      {"action": "Interact", "element": "Action Bottom"},
      {"action": "Sprint", "element": "Right Trigger"}]})",
                                          ControllerType::Joystick, input->config(), nullptr,
                                          &error);
    ASSERT_TRUE(padMap) << error;
    input->AddDefaultMap(std::move(padMap));
    // The pad connected before this map was added, so the joystick defaults have to be loaded
    // explicitly; without this the pad tests would find no bindings.
    input->player().LoadDefaultMaps(ControllerType::Joystick);
  }
  // The clock moves before the sample, so the first sample is at 0.1 s and frame f is at 0.1 * (f
  // + 1) s. Hold times count from the sample that saw the press.
  void Step() {
    now += kFrame;
    input->Sample(now);
  }
  Player& player() { return input->player(); }

  std::unique_ptr<InputSystem> input;
  int pad = -1;
  double now = 0;
};

TEST_F(PlayerTest, ButtonStateOverAScriptedTimeline) {
  // "Menu Up": delay 0.25 s, then 5 repeats a second. Up Arrow held from frame 1 to 9; frame f
  // samples at 0.1 * (f + 1) s.
  auto& s = input->scripted();
  // At counts samples from 0, so this press is first seen by the second Step, at 0.2 s.
  s.At(1, [](ScriptedInput& s) { s.PressKey(KeyCode::UpArrow); });
  s.At(10, [](ScriptedInput& s) { s.ReleaseKey(KeyCode::UpArrow); });
  struct Row {
    bool down, held, up, repeating;
    double timeHeld;
  };
  // Repeats fall due at 0.45, 0.65 and 0.85 s, each midway between two samples, so rounding in the
  // summed clock cannot shift one to another frame. Frame 4 samples at 0.5 s: the 0.45 s repeat
  // has passed and the key has been held for 0.5 - 0.2 = 0.3 s. The press itself counts as a
  // repeat, and the release frame already reads a hold time of 0.
  const Row rows[] = {
      {false, false, false, false, 0},   // 0: nothing yet
      {true, true, false, true, 0},      // 1: press at 0.2 s
      {false, true, false, false, 0.1},  // 2
      {false, true, false, false, 0.2},  // 3
      {false, true, false, true, 0.3},   // 4: first repeat due at 0.45 s
      {false, true, false, false, 0.4},  // 5
      {false, true, false, true, 0.5},   // 6: then every 0.2 s (0.65 s)
      {false, true, false, false, 0.6},  // 7
      {false, true, false, true, 0.7},   // 8: 0.85 s
      {false, true, false, false, 0.8},  // 9
      {false, false, true, false, 0},    // 10: release
      {false, false, false, false, 0},   // 11
  };
  for (size_t f = 0; f < std::size(rows); ++f) {
    Step();
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(player().GetButtonDown("Menu Up"), rows[f].down);
    EXPECT_EQ(player().GetButton("Menu Up"), rows[f].held);
    EXPECT_EQ(player().GetButtonUp("Menu Up"), rows[f].up);
    EXPECT_EQ(player().GetButtonRepeating("Menu Up"), rows[f].repeating);
    EXPECT_NEAR(player().GetButtonTimePressed("Menu Up"), rows[f].timeHeld, 1e-9);
    EXPECT_EQ(player().GetButton(4), rows[f].held);  // the same action by id
  }
}

// The key goes down and up again before any sample looks at it. The press is still reported on the
// next sample, and the release is put off to the one after, so both edges can be read.
TEST_F(PlayerTest, ATapBetweenTwoSamplesStillCountsForOneFrame) {
  input->scripted().TapKey(KeyCode::Space);
  Step();
  EXPECT_TRUE(player().GetButtonDown("Interact"));
  EXPECT_TRUE(player().GetButtonDown("Call Night"));  // one key, two actions
  Step();
  EXPECT_TRUE(player().GetButtonUp("Interact"));
  EXPECT_FALSE(player().GetButton("Interact"));
}

TEST_F(PlayerTest, AxisPolesAndDeadZones) {
  auto& s = input->scripted();
  struct Case {
    const char* what;
    std::function<void()> set;
    float axis;
    bool positive, negative;
  };
  // With D and the stick half left, D gives the positive pole 1 and the stick gives the negative
  // pole (0.5 - 0.2) / 0.8 = 0.375, so the axis is 1 - 0.375 = 0.625. The negative button stays
  // off because 0.375 is not past its threshold. The touch stick's 0.9 arrives as it was set, with
  // no rescaling.
  const Case cases[] = {
      {"D", [&] { s.PressKey(KeyCode::D); }, 1, true, false},
      {"A", [&] { s.PressKey(KeyCode::A); }, -1, false, true},
      {"A and D cancel", [&] { s.PressKey(KeyCode::A); s.PressKey(KeyCode::D); }, 0, false, false},
      {"stick inside its dead zone", [&] { s.SetPadAxis(pad, pad_element::kLeftStickX, 0.15f); }, 0,
       false, false},
      // 0.2 dead zone rescaled: (0.5 - 0.2) / 0.8 = 0.375, not past the pole threshold.
      {"stick at 0.5", [&] { s.SetPadAxis(pad, pad_element::kLeftStickX, 0.5f); }, 0.375f, false,
       false},
      {"stick full left", [&] { s.SetPadAxis(pad, pad_element::kLeftStickX, -1); }, -1, false, true},
      {"D and the stick half left: the strongest of each pole",
       [&] { s.PressKey(KeyCode::D); s.SetPadAxis(pad, pad_element::kLeftStickX, -0.5f); }, 0.625f,
       true, false},
      {"touch stick", [&] { input->custom().SetAxisValue("Stick X", 0.9f); }, 0.9f, true, false},
      {"arrow in the second map", [&] { s.PressKey(KeyCode::RightArrow); }, 1, true, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    Step();
    EXPECT_NEAR(player().GetAxis("Move Horizontal"), c.axis, 1e-5);
    EXPECT_EQ(player().GetButton("Move Horizontal"), c.positive);
    EXPECT_EQ(player().GetNegativeButton("Move Horizontal"), c.negative);
    // Each case must start from idle or its value would mix with the next one's. The custom axis
    // is put back by its own call, and the extra Step is what makes the cleared state visible.
    input->ClearAllInput();
    input->custom().SetAxisValue("Stick X", 0);
    Step();
    EXPECT_EQ(player().GetAxis("Move Horizontal"), 0);
  }
  // A changed dead zone applies from the next sample.
  input->FindJoystick(pad)->SetDeadZone(pad_element::kLeftStickX, 0.75f);
  // Under the earlier dead zone of 0.2 this would read (0.7 - 0.2) / 0.8 = 0.625; inside 0.75 it
  // reads exactly 0.
  s.SetPadAxis(pad, pad_element::kLeftStickX, 0.7f);
  Step();
  EXPECT_EQ(player().GetAxis("Move Horizontal"), 0);
}

TEST_F(PlayerTest, NegativePoleRepeatsAndReportsItsOwnEdges) {
  input->scripted().PressKey(KeyCode::A);
  Step();
  EXPECT_TRUE(player().GetNegativeButtonDown("Move Horizontal"));
  EXPECT_TRUE(player().GetNegativeButtonRepeating("Move Horizontal"));
  EXPECT_FALSE(player().GetButtonDown("Move Horizontal"));
  // The press was sampled at 0.1 s and the fifth Step samples at 0.6 s.
  for (int i = 0; i < 5; ++i) Step();  // 0.5 s: the first repeat
  EXPECT_TRUE(player().GetNegativeButtonRepeating("Move Horizontal"));
  EXPECT_NEAR(player().GetNegativeButtonTimePressed("Move Horizontal"), 0.5, 1e-9);
  input->scripted().ReleaseKey(KeyCode::A);
  Step();
  EXPECT_TRUE(player().GetNegativeButtonUp("Move Horizontal"));
}

TEST_F(PlayerTest, ModifierKeysAndTheWheel) {
  auto& s = input->scripted();
  s.PressKey(KeyCode::R);
  Step();
  EXPECT_FALSE(player().GetButton("Sprint"));  // needs Left Control too
  s.PressKey(KeyCode::LeftControl);
  Step();
  // R has been down since the frame before, yet the press edge comes only now: a binding with a
  // modifier counts as pressed from the moment all its keys are held.
  EXPECT_TRUE(player().GetButtonDown("Sprint"));
  input->ClearAllInput();
  Step();
  s.Scroll(1);
  Step();
  EXPECT_TRUE(player().GetButtonDown("Zoom"));
  EXPECT_NEAR(player().GetAxis("Zoom"), 0.1f, 1e-6);  // 0.1 per notch
  EXPECT_NEAR(input->mouse().GetAxis(mouse_element::kWheel), 0.1f, 1e-6);
  Step();  // the wheel is not a held button
  EXPECT_FALSE(player().GetButton("Zoom"));
  // The two readings differ in scale and in what they cover: scrollDelta gives raw notches in both
  // directions, while the action sees only the bound half.
  s.Scroll(-2);
  Step();
  EXPECT_FALSE(player().GetButton("Zoom"));  // only the up half is bound
  EXPECT_NEAR(input->mouse().scrollDelta().y, -2, 1e-6);
}

TEST_F(PlayerTest, MapCategoriesEnabledAndDisabled) {
  auto& s = input->scripted();
  s.PressKey(KeyCode::RightArrow);
  Step();
  EXPECT_EQ(player().GetAxis("Move Horizontal"), 1);
  // Right Arrow stays held through this, so the zero axis and the release edge below come from the
  // map being switched off and not from the key.
  player().SetMapsEnabled(false, "Extra No Glyphs");
  Step();
  EXPECT_EQ(player().GetAxis("Move Horizontal"), 0);
  EXPECT_TRUE(player().GetButtonUp("Move Horizontal"));  // a disabled binding lets go
  s.PressKey(KeyCode::D);
  Step();
  EXPECT_EQ(player().GetAxis("Move Horizontal"), 1);  // the default map still works
  player().SetAllMapsEnabled(false);
  Step();
  EXPECT_EQ(player().GetAxis("Move Horizontal"), 0);
  // Only the keyboard's default map comes back. D was held all along and counts again at the next
  // sample without a new press.
  player().SetMapsEnabled(true, ControllerType::Keyboard, "Default");
  Step();
  EXPECT_EQ(player().GetAxis("Move Horizontal"), 1);
  ScopedLogCapture log;
  player().SetMapsEnabled(true, "No Such Category");
  EXPECT_TRUE(log.Contains("No Such Category", LogLevel::Error));
}

TEST_F(PlayerTest, BindingsOfAnActionAcrossEnabledMapsInOrder) {
  // Writes each binding as type:element and pole sign, so a mismatch in order, device or direction
  // shows in one string. The expected order is by controller type number, then by map, then by
  // place within the map.
  auto names = [&](const std::vector<ActionElementMap>& list) {
    std::vector<std::string> out;
    for (auto& b : list)
      out.push_back(std::to_string(static_cast<int>(b.controllerType)) + ":" +
                    b.elementIdentifierName + (b.axisContribution == Pole::Negative ? "-" : "+"));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(player().ElementMapsWithAction("Move Horizontal")),
            (V{"0:D+", "0:A-", "0:Right Arrow+", "2:Left Stick X+", "20:Stick X+"}));
  EXPECT_EQ(names(player().ElementMapsWithAction("Interact")),
            (V{"0:Space+", "1:Left Mouse Button+", "2:Action Bottom+", "20:Jump+"}));
  EXPECT_EQ(names(player().ElementMapsWithAction("Zoom")), (V{"1:Mouse Wheel Up+"}));
  // Placement is carried: the map category names "No Glyphs" bindings.
  auto arrows = player().ElementMapsWithAction("Move Horizontal");
  EXPECT_EQ(input->config().FindMapCategory(arrows[2].mapCategoryId)->name, "Extra No Glyphs");
  EXPECT_EQ(arrows[3].controllerId, pad);
  player().SetMapsEnabled(false, "Extra No Glyphs");
  // No Step is needed here, since the list follows the maps' enabled state at once. Passing false
  // includes disabled maps, which brings the fifth binding back.
  EXPECT_EQ(player().ElementMapsWithAction("Move Horizontal").size(), 4u);
  EXPECT_EQ(player().ElementMapsWithAction("Move Horizontal", false).size(), 5u);
}

// Three reads of two unknown actions add up to a single error, so polling a bad name every frame
// does not flood the log.
TEST_F(PlayerTest, UnknownActionsAreLoggedOnceAndReadAsIdle) {
  ScopedLogCapture log;
  EXPECT_FALSE(player().GetButton("Jump Around"));
  EXPECT_EQ(player().GetAxis("Jump Around"), 0);
  EXPECT_FALSE(player().GetButton(999));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(PlayerTest, LastActiveControllerFollowsActivity) {
  EXPECT_EQ(player().GetLastActiveController(), nullptr);
  auto& s = input->scripted();
  s.PressPadButton(pad, pad_element::kActionBottom);
  Step();
  EXPECT_EQ(player().GetLastActiveController(), input->FindJoystick(pad));
  EXPECT_TRUE(player().GetButtonDown("Interact"));
  s.ReleasePadButton(pad, pad_element::kActionBottom);
  // The release and the first pointer position share one sample. Neither may take the last active
  // place from the pad: the position only gives later movement something to be measured from.
  s.MovePointer({100, 100});
  Step();  // the first known position is no movement
  EXPECT_EQ(player().GetLastActiveController(), input->FindJoystick(pad));
  s.MovePointer({103, 100});
  Step();
  EXPECT_EQ(player().GetLastActiveController(), &input->mouse());
  EXPECT_DOUBLE_EQ(input->mouse().lastActiveTime(), now);
  input->custom().SetButtonValue("Jump", true);
  Step();
  EXPECT_EQ(player().GetLastActiveController(), &input->custom());
}

// Scripted actions need no key or binding. The entries are added for samples 0, 3 and 1, and they
// still run by sample number, not in the order they were added.
TEST_F(PlayerTest, ScriptedActionsBypassTheMaps) {
  auto& s = input->scripted();
  s.At(0, [](ScriptedInput& s) { s.HoldAction("Sprint"); });
  s.At(3, [](ScriptedInput& s) { s.ReleaseAction("Sprint"); });
  s.At(1, [](ScriptedInput& s) { s.SetActionAxis("Move Horizontal", -0.25f); });
  Step();
  EXPECT_TRUE(player().GetButtonDown("Sprint"));
  Step();
  EXPECT_NEAR(player().GetAxis("Move Horizontal"), -0.25f, 1e-6);
  Step();
  EXPECT_TRUE(player().GetButton("Sprint"));
  // The hold began at the 0.1 s sample and this is the 0.3 s one.
  EXPECT_NEAR(player().GetButtonTimePressed("Sprint"), 0.2, 1e-9);
  Step();
  EXPECT_TRUE(player().GetButtonUp("Sprint"));
  EXPECT_EQ(s.pending(), 0u);
  ScopedLogCapture log;
  s.HoldAction("Nope");
  EXPECT_TRUE(log.Contains("Nope", LogLevel::Error));
}

TEST_F(PlayerTest, ImportedMapsTakeThePlaceOfTheirCategoryAndMalformedOnesChangeNothing) {
  ControllerMap* before = player().GetMap(ControllerType::Keyboard, 0, 0, 0);
  ASSERT_NE(before, nullptr);
  const std::string saved = before->ToJsonString(input->config());
  {
    ScopedLogCapture log;
    // The first binding is valid and the second names an unknown action. One bad entry rejects the
    // whole map, so the current map must keep both its address and its contents.
    EXPECT_EQ(player().ImportMap(input->keyboard(),
                                 R"({"controllerType": 0, "bindings": [{"action": "Sprint", "element": "Q"}, {"action": "Nope", "element": "W"}]})"),
              nullptr);
    EXPECT_TRUE(log.Contains("Nope", LogLevel::Error));
  }
  EXPECT_EQ(player().GetMap(ControllerType::Keyboard, 0, 0, 0), before);
  EXPECT_EQ(before->ToJsonString(input->config()), saved);

  // A successful import replaces the default map, so the before pointer is not used from here on.
  ControllerMap* after = player().ImportMap(
      input->keyboard(), R"({"controllerType": 0, "bindings": [{"action": "Sprint", "element": "Q"}]})");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(player().GetMaps(ControllerType::Keyboard, 0).size(), 2u);  // still one per category
  input->scripted().PressKey(KeyCode::Q);
  // Space was bound to Interact only in the replaced map. The mouse and pad bindings of that
  // action remain, but nothing presses them here.
  input->scripted().PressKey(KeyCode::Space);
  Step();
  EXPECT_TRUE(player().GetButton("Sprint"));
  EXPECT_FALSE(player().GetButton("Interact"));  // the old default map is gone
}

TEST_F(PlayerTest, AHiddenTouchButtonDoesNotStayPressed) {
  input->custom().SetButtonValue("Jump", true);
  Step();
  EXPECT_TRUE(player().GetButton("Interact"));
  // Clearing goes by element id, where setting went by name. The action sees it as an ordinary
  // release, with its own up edge.
  input->custom().ClearButtonValue(input->custom().FindElement("Jump")->id);
  Step();
  EXPECT_FALSE(player().GetButton("Interact"));
  EXPECT_TRUE(player().GetButtonUp("Interact"));
}

}  // namespace
}  // namespace eng::test
