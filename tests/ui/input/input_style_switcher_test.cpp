/*
 * Plays one long script of device input against the style switcher and checks after each frame
 * which style is active and whether the change event was raised. The style is held in static state
 * and must be the same in the switcher and in the text translator, which the test compares on each
 * row. The event also covers a change of controller within one style, so it is counted separately
 * from the style.
 */
#include "ui/input/input_style_switcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {
namespace {

using Priority = InputActionGlyph::InputPriority;
namespace pe = eng::pad_element;

class InputStyleSwitcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The style is static and keeps its value from one test to the next. It starts here as the pad
    // style, so the switch to keyboard and mouse on the first frame is a real change.
    InputStyleSwitcher::inputPriority = Priority::PrioritizeController;
    input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    // The event is static too, while the handler counts in this fixture, so the connection is kept
    // as a member.
    changed = InputStyleSwitcher::OnChangeInputStyle.Connect([this] { ++events; });
  }
  void TearDown() override { harness.engine().scenes().DestroyEverything(); }

  eng::EngineHarness harness;
  eng::InputSystem* input = nullptr;
  eng::Connection changed;
  int events = 0;
};

TEST_F(InputStyleSwitcherTest, StyleTimeline) {
  eng::ScriptedInput& s = input->scripted();
  // The pad is connected before the switcher exists; being connected is not activity, so it does
  // not decide the starting style.
  const int pad = s.ConnectPad("Pad A");
  harness.scene().CreateGameObject("Input Style")->AddComponent<InputStyleSwitcher>();
  harness.Step();
  // The desktop build starts in the keyboard-and-mouse style.
  EXPECT_EQ(InputStyleSwitcher::inputPriority, Priority::PrioritizeKeyboardAndMouse);
  EXPECT_EQ(TextTranslator::inputPriority, Priority::PrioritizeKeyboardAndMouse);
  EXPECT_EQ(events, 1);

  // Set when the row that connects the second pad runs. The later rows capture it by reference and
  // so see the real id.
  int secondPad = -1;
  struct Row {
    const char* what;
    std::function<void()> act;
    Priority style;
    bool raises;
  };
  // The rows form one timeline: each starts from the buttons, touches and pointer position the
  // rows before it left, so they cannot be reordered or run alone. The pointer goes from 500 to
  // 502 and then to 504.1, which shows that a move must be longer than 2 px to count.
  const Row rows[] = {
      {"a pad button", [&] { s.PressPadButton(pad, pe::kActionBottom); },
       Priority::PrioritizeController, true},
      {"a touch while the pad is held", [&] { s.BeginTouch(0, {300, 300}); },
       Priority::PrioritizeCustom, true},
      {"the pad released under the touch", [&] { s.ReleasePadButton(pad, pe::kActionBottom); },
       Priority::PrioritizeCustom, false},
      {"the touch ends (listed this frame)", [&] { s.EndTouch(0); }, Priority::PrioritizeCustom,
       false},
      // The pad's last activity is older than the touch.
      {"nothing", [] {}, Priority::PrioritizeCustom, false},
      {"the pointer appears (no stored position yet)", [&] { s.MovePointer({500, 500}); },
       Priority::PrioritizeCustom, false},
      {"a pad button after the touch", [&] { s.PressPadButton(pad, pe::kActionRight); },
       Priority::PrioritizeController, true},
      {"the pad released", [&] { s.ReleasePadButton(pad, pe::kActionRight); },
       Priority::PrioritizeController, false},
      {"the pointer moves exactly 2 px", [&] { s.MovePointer({502, 500}); },
       Priority::PrioritizeController, false},
      {"the pointer moves 2.1 px", [&] { s.MovePointer({504.1f, 500}); },
       Priority::PrioritizeKeyboardAndMouse, true},
      // Same style, another last active controller: raised, so glyph texts are rebuilt.
      {"a key", [&] { s.PressKey(eng::KeyCode::Space); }, Priority::PrioritizeKeyboardAndMouse,
       true},
      {"the key held", [] {}, Priority::PrioritizeKeyboardAndMouse, false},
      {"the first pad again", [&] {
         // The key is let go in the same frame, so the held key cannot compete with the pad.
         s.ReleaseKey(eng::KeyCode::Space);
         s.PressPadButton(pad, pe::kActionBottom);
       },
       Priority::PrioritizeController, true},
      {"a second pad of the same kind", [&] {
         s.ReleasePadButton(pad, pe::kActionBottom);
         secondPad = s.ConnectPad("Pad B");
         s.PressPadButton(secondPad, pe::kActionBottom);
       },
       Priority::PrioritizeController, true},
      {"the second pad held", [] {}, Priority::PrioritizeController, false},
      {"a mouse click", [&] { s.PressMouseButton(0); }, Priority::PrioritizeKeyboardAndMouse,
       true},
      {"the wheel under a pad style", [&] {
         // This row only returns to the pad style, with a button not used on this pad before, so
         // the wheel notch in the next row has a style to change.
         s.ReleaseMouseButton(0);
         s.ReleasePadButton(secondPad, pe::kActionBottom);
         s.PressPadButton(secondPad, pe::kActionTop);
       },
       Priority::PrioritizeController, true},
      {"a wheel notch", [&] { s.Scroll(1); }, Priority::PrioritizeKeyboardAndMouse, true},
  };
  for (const Row& r : rows) {
    // Taken before the action, so an event raised at once or during the step is counted. The
    // difference must be exactly 1 or 0, so raising twice for one change fails as well.
    const int before = events;
    r.act();
    harness.Step();
    EXPECT_EQ(InputStyleSwitcher::inputPriority, r.style) << r.what;
    EXPECT_EQ(TextTranslator::inputPriority, r.style) << r.what;
    EXPECT_EQ(events - before, r.raises ? 1 : 0) << r.what;
  }
}

}  // namespace
}  // namespace vostamar
