// Input scripts: the text form of the scripted device's timeline that test runs feed the game.
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_system.h"

namespace eng::test {
namespace {

// The path is built from a compile-time source directory, so the tests find the real action list
// whatever directory they are run from.
std::string ContentInput() { return std::string(VOSTAMAR_SOURCE_DIR) + "/content/input"; }

TEST(InputScript, EachLineActsAtItsFrame) {
  Engine engine;
  InputSystem& input = InputSystem::Install(engine, ContentInput());
  std::vector<std::string> extras;
  // Asked about commands the device does not know itself. Returning true with action filled in
  // schedules that action at the line's frame; returning false leaves the command unknown.
  auto extra = [&](std::string_view command, std::string_view argument,
                   std::function<void()>& action, std::string&) {
    if (command != "note") return false;
    // The action runs frames after parsing, so it keeps its own copy of the argument text instead
    // of the view.
    action = [&extras, a = std::string(argument)] { extras.push_back(a); };
    return true;
  };
  std::string error;
  ASSERT_TRUE(input.scripted().Schedule(R"(# a comment line, then blank lines

1 press Left Shift   # key names with spaces
2 tap Space
2 hold Call Night
3 axis -0.5 Move Horizontal
3 pointer 100 200.5
4 release Left Shift
4 release-action Call Night
4 mouse-press 0
5 mouse-release 0
5 note shot one
)",
                                        error, extra))
      << error;
  struct Seen {
    bool shift, space, night, mouse;
    float move;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < 6; ++i) {
    // Run i of the loop takes sample i, so the state read right after it shows the script lines
    // numbered i and below.
    engine.RunFrame(1.0f / 60);
    seen.push_back({Input::GetKey(KeyCode::LeftShift), Input::GetKey(KeyCode::Space),
                    Input::player().GetButton("Call Night"), Input::GetMouseButton(0),
                    Input::player().GetAxis("Move Horizontal")});
  }
  // Samples 0..5: shift held 1-3, space tapped at 2, the action held 2-3, the axis from 3.
  const bool shift[] = {false, true, true, true, false, false};
  const bool space[] = {false, false, true, false, false, false};
  const bool night[] = {false, false, true, true, false, false};
  const bool mouse[] = {false, false, false, false, true, false};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].shift, shift[i]);
    EXPECT_EQ(seen[i].space, space[i]);
    EXPECT_EQ(seen[i].night, night[i]);
    EXPECT_EQ(seen[i].mouse, mouse[i]);
    // Nothing in the script resets the axis, so it holds its value to the end.
    EXPECT_FLOAT_EQ(seen[i].move, i >= 3 ? -0.5f : 0.0f);
  }
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 200.5f));
  // The rest of the line is one argument, spaces included.
  EXPECT_EQ(extras, std::vector<std::string>{"shot one"});
  EXPECT_EQ(input.scripted().pending(), 0u);
}

TEST(InputScript, ABadLineIsNamedAndNothingIsScheduled) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"x press Space", "line 1: 'x' is not a frame number"},
      {"-1 press Space", "line 1: '-1' is not a frame number"},
      {"99999999999999999999 press Space", "is not a frame number"},
      {"0 press Spacebar", "line 1: no key named 'Spacebar'"},
      {"0 tap", "no key named ''"},
      {"0 press Space\n\n2 hold Fly", "line 3: no action named 'Fly'"},
      {"0 hold", "hold needs an action name"},
      {"0 axis 2 Move Horizontal", "'2' is not an axis value from -1 to 1"},
      {"0 axis nan Move Horizontal", "'nan' is not an axis value"},
      {"0 axis 0.5 Nothing", "no action named 'Nothing'"},
      {"0 mouse-press 99", "'99' is not a mouse button"},
      {"0 pointer 10", "pointer needs two numbers"},
      {"0 scroll many", "scroll needs a number"},
      {"0 jump", "line 1: unknown command 'jump'"},
      {"0 screenshot a.png", "unknown command 'screenshot'"},  // no extra commands given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A fresh engine for each case means that the pending count below can only come from this
    // script.
    Engine engine;
    InputSystem& input = InputSystem::Install(engine, ContentInput());
    std::string error;
    EXPECT_FALSE(input.scripted().Schedule(c.script, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(input.scripted().pending(), 0u);
  }
  // An extra command that refuses gives its own reason.
  Engine engine;
  InputSystem& input = InputSystem::Install(engine, ContentInput());
  std::string error;
  // Returning false with a reason written replaces the general unknown command message, and the
  // parser puts the line number in front of it.
  auto refuse = [](std::string_view, std::string_view, std::function<void()>&, std::string& why) {
    why = "screenshot needs a window";
    return false;
  };
  // The first line is valid, yet nothing of it stays queued: a script is scheduled whole or not at
  // all.
  EXPECT_FALSE(input.scripted().Schedule("0 press Space\n1 screenshot a.png", error, refuse));
  EXPECT_EQ(error, "line 2: screenshot needs a window");
  EXPECT_EQ(input.scripted().pending(), 0u);
}

}  // namespace
}  // namespace eng::test
