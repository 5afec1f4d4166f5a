/*
 * Drives the rebinding of controls from a row's press to the saved file. TriggerRebind switches
 * the player's maps off and, after a short delay, listens to the devices. An input, a touch or the
 * timeout ends the listening, and the maps come back a tenth of a second later with the file
 * written. The tests therefore step the clock by set amounts between a trigger and a key, and look
 * into the maps rather than into the rebinder. The last test starts a second engine on the same
 * save folder.
 */
#include "ui/input/key_rebinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/services/files.h"
#include "engine/ui/graphic.h"
#include "ui/balancing/text_translator.h"
#include "ui/input/control_config_save_load.h"
#include "ui/input/input_action_glyph.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_frame.h"
#include "tests/ui/input/controls_fixture.h"

namespace vostamar {
namespace {

using eng::ControllerType;
using eng::KeyCode;
using Mode = ControlMapButton::AxisMode;

class KeyRebinderTest : public test::ControlsTest {
 protected:
  void SetUp() override {
    // The base goes first: the rebinder works on the player's maps, which exist only after it.
    test::ControlsTest::SetUp();
    eng::GameObject* go = harness.scene().CreateGameObject("Controls");
    timer = go->AddComponent<eng::Text>();
    rebinder = go->AddComponent<KeyRebinder>();
    // Set before the first step, so the countdown has a text to write to from the start.
    rebinder->remapListenTimerText = timer;
    harness.Step();
  }
  int KeyBinding(const char* action) {
    // Takes the first binding in map order whatever its pole, and gives -1 for an action without
    // one.
    auto list = KeyboardMap()->ElementMapsWithAction(Action(action));
    return list.empty() ? -1 : list.front()->id;
  }
  /// Rebinds `action`'s keyboard binding by pressing `key` when listening has begun.
  void Rebind(const char* action, KeyCode key) {
    // Only the keyboard binding's id is passed on. The other two are -1, which also means no
    // binding in KeyBinding above.
    rebinder->TriggerRebind(Action(action), KeyBinding(action), -1, -1, Mode::Button);
    // The devices do not listen at once, so a key tapped right after the trigger would be missed.
    // The 0.3 s after the tap outlasts the tenth of a second before listening ends.
    harness.StepSeconds(0.2f);
    input->scripted().TapKey(key);
    harness.StepSeconds(0.3f);
    // A fatal check leaves only this helper, not the calling test, and it needs a function that
    // returns void.
    ASSERT_FALSE(KeyRebinder::IsListening());
  }

  eng::Text* timer = nullptr;
  KeyRebinder* rebinder = nullptr;
};

TEST_F(KeyRebinderTest, ConflictRulesByCategory) {
  struct Case {
    const char* bound;     // the action being bound
    const char* conflict;  // the category of the action that holds the key
    bool removed;
  };
  // Gameplay Always clears all three gameplay categories, since its actions can meet any of them.
  // Day and Night do not clear each other, so they may share a key. UI clears only itself, and a
  // category without a rule, such as Cheat Menu, clears nothing, not even its own kind.
  const Case cases[] = {
      {"Gameplay Always", "Gameplay Always", true},  {"Gameplay Always", "Gameplay Day", true},
      {"Gameplay Always", "Gameplay Night", true},   {"Gameplay Always", "UI", false},
      {"Gameplay Day", "Gameplay Day", true},        {"Gameplay Day", "Gameplay Always", true},
      {"Gameplay Day", "Gameplay Night", false},     {"Gameplay Night", "Gameplay Day", false},
      {"Gameplay Night", "Gameplay Night", true},    {"Gameplay Night", "UI", false},
      {"UI", "UI", true},                            {"UI", "Gameplay Always", false},
      {"UI", "Gameplay Day", false},                 {"Cheat Menu", "Cheat Menu", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rebinder->RemovesConflict(c.bound, c.conflict), c.removed)
        << c.bound << " over " << c.conflict;
}

TEST_F(KeyRebinderTest, ABindingTakesTheKeyOnlyFromTheCategoriesItClears) {
  struct Case {
    const char* action;     // rebound to Space, which Interact ("Gameplay Night") holds
    bool interactKeepsSpace;
  };
  for (const Case& c : {Case{"Call Night", true}, Case{"Sprint", false}, Case{"Menu Up", true}}) {
    SCOPED_TRACE(c.action);
    // Puts Space back on Interact for each case. Without it the Sprint case would leave Interact
    // unbound, and Menu Up, which should let it keep the key, would fail.
    input->player().LoadDefaultMaps(ControllerType::Keyboard);
    // The reload replaced the keyboard map, so the rebinder has to take up the new one before it
    // binds.
    rebinder->RefreshAll();
    Rebind(c.action, KeyCode::Space);
    EXPECT_EQ(Bound(KeyboardMap(), Action(c.action)), "Space");
    EXPECT_EQ(Bound(KeyboardMap(), Action("Interact")), c.interactKeepsSpace ? "Space" : "");
  }
}

TEST_F(KeyRebinderTest, ARebindOnASteppedClock) {
  eng::ControllerMap* mouse = input->player().GetMap(ControllerType::Mouse, 0, 0, 0);
  mouse->SetEnabled(false);  // a map that is off stays off
  const int pad = input->scripted().ConnectPad("Pad");
  // The rebinder notices the new pad and selects it during this step.
  harness.Step();
  eng::Joystick* joystick = input->FindJoystick(pad);
  const float stickDeadZone = joystick->deadZone(eng::pad_element::kLeftStickX);
  ASSERT_EQ(rebinder->selectedJoystick(), pad);

  rebinder->TriggerRebind(Action("Call Night"), KeyBinding("Call Night"), -1, -1, Mode::Button);
  EXPECT_TRUE(KeyRebinder::IsListening());
  // The maps go off inside TriggerRebind, before any frame runs, so the press that starts a rebind
  // cannot also act in the game.
  for (eng::ControllerMap* m : input->player().AllMaps()) EXPECT_FALSE(m->enabled());
  // A second press of a row while listening is ignored.
  rebinder->TriggerRebind(Action("Sprint"), KeyBinding("Sprint"), -1, -1, Mode::Button);

  // Nothing pressed: the countdown runs 3 .. 0 and listening ends after 3 s and a tenth.
  std::vector<std::string> shown;
  // At 60 frames a second this is 4 s, longer than the 3.1 s the listening lasts.
  for (int frame = 0; frame < 60 * 4; ++frame) {
    harness.Step();
    // Only changes are recorded, so 240 frames shrink to the few texts that were shown. The check
    // for an empty list must come first, because back() needs an element.
    if (shown.empty() || shown.back() != timer->text) shown.push_back(timer->text);
    // Before the devices listen, the maps are off already: Shift is no Sprint.
    if (frame == 0) input->scripted().PressKey(KeyCode::LeftShift);
    // Shift was pressed after the first frame and is let go here, before the devices listen, so it
    // is not taken as the new key either.
    if (frame == 2) {
      EXPECT_FALSE(input->player().GetButton("Sprint"));
      input->scripted().ReleaseKey(KeyCode::LeftShift);
    }
    if (frame == 30) {  // the pad needs a long push
      // Half a second in, the devices are listening. The raised dead zone keeps a resting or
      // drifting stick from being bound.
      EXPECT_EQ(joystick->deadZone(eng::pad_element::kLeftStickX), 0.75f);
    }
  }
  // The empty text comes from the delay before the countdown starts.
  EXPECT_EQ(shown, (std::vector<std::string>{"", "3", "2", "1", "0"}));
  EXPECT_FALSE(KeyRebinder::IsListening());
  EXPECT_EQ(joystick->deadZone(eng::pad_element::kLeftStickX), stickDeadZone);
  // Listening brings back only the maps that were on before it: the mouse map stays off and the
  // keyboard map returns.
  EXPECT_FALSE(mouse->enabled());
  EXPECT_TRUE(KeyboardMap()->enabled());
  EXPECT_EQ(Bound(KeyboardMap(), Action("Call Night")), "C");  // timed out: unchanged
  EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Left Shift");
  EXPECT_TRUE(eng::Files::Exists(SavePath(ControlConfigSaveLoad::SavePath)));  // still written
}

TEST_F(KeyRebinderTest, ListeningEndsOnABindingOrATouch) {
  // A key: bound at once; the maps come back a tenth of a second later.
  rebinder->TriggerRebind(Action("Call Night"), KeyBinding("Call Night"), -1, -1, Mode::Button);
  harness.StepSeconds(0.2f);
  input->scripted().TapKey(KeyCode::V);
  // Two frames are about 0.03 s: enough to take the key, but less than the tenth of a second
  // before the maps return. The 0.12 s below goes past it.
  harness.Step(2);
  EXPECT_EQ(Bound(KeyboardMap(), Action("Call Night")), "V");
  EXPECT_TRUE(KeyRebinder::IsListening());
  EXPECT_FALSE(KeyboardMap()->enabled());
  harness.StepSeconds(0.12f);
  EXPECT_FALSE(KeyRebinder::IsListening());
  EXPECT_TRUE(KeyboardMap()->enabled());
  // If the file cannot be read the text stays empty, and the search below fails.
  const std::string saved = [&] {
    std::string t;
    eng::Files::ReadText(SavePath(ControlConfigSaveLoad::SavePath), t);
    return t;
  }();
  // The map is stored as a string inside the JSON file, so its quotes are escaped and the search
  // is for backslash, quote, V, backslash, quote.
  EXPECT_NE(saved.find("\\\"V\\\""), std::string::npos) << saved;

  // A touch: cancelled, nothing bound.
  rebinder->TriggerRebind(Action("Call Night"), KeyBinding("Call Night"), -1, -1, Mode::Button);
  harness.StepSeconds(0.2f);
  input->scripted().BeginTouch(0, {100, 100});
  harness.Step(2);
  input->scripted().EndTouch(0);
  // Less than half a second has passed since the trigger, so it was the touch that ended the
  // listening and not the 3 s timeout.
  harness.StepSeconds(0.15f);
  EXPECT_FALSE(KeyRebinder::IsListening());
  EXPECT_EQ(Bound(KeyboardMap(), Action("Call Night")), "V");
}

TEST_F(KeyRebinderTest, AMouseRebindReplacesTheFirstMouseBindingOfThatActionAndPole) {
  eng::GameObject* rowObject = harness.scene().CreateGameObject("Row");
  auto* row = rowObject->AddComponent<ControlMapButton>();
  row->SetData(Action("Interact"), rebinder, Mode::Button);
  // The row must have found the mouse binding, or there would be nothing to replace.
  ASSERT_TRUE(row->mouseMap);
  row->OnApply();
  harness.StepSeconds(0.2f);
  // Button 1 is the right one. Interact was on the left button, so the result shows a replacement
  // and not the old binding.
  input->scripted().PressMouseButton(1);
  harness.Step(2);
  input->scripted().ReleaseMouseButton(1);
  harness.StepSeconds(0.2f);
  eng::ControllerMap* mouse = input->player().GetMap(ControllerType::Mouse, 0, 0, 0);
  EXPECT_EQ(Bound(mouse, Action("Interact")), "Right Mouse Button");
  // The new input came from the mouse, so the keyboard binding of the same action is left alone.
  EXPECT_EQ(Bound(KeyboardMap(), Action("Interact")), "Space");
}

// Loading the controls file (as at a controller's connection) replaces the player's maps while
// the tab is open: a row applied afterwards still replaces its binding instead of adding one.
TEST_F(KeyRebinderTest, ARowStillRebindsAfterTheMapsWereLoadedAgain) {
  eng::GameObject* g = harness.scene().CreateGameObject("Row");
  auto* row = g->AddComponent<ControlMapButton>();
  row->SetData(Action("Sprint"), rebinder, Mode::Button);
  ASSERT_TRUE(row->keyMap);
  ASSERT_TRUE(ControlConfigSaveLoad::SaveControlConfigToJson());
  // No pad is connected, so the 3 are the keyboard, mouse and touch maps.
  ASSERT_EQ(ControlConfigSaveLoad::LoadControlConfigFromJson(), 3);
  // The row still holds what it found before the load, while the player now has new map objects.
  row->OnApply();
  harness.StepSeconds(0.2f);
  input->scripted().TapKey(KeyCode::Q);
  harness.StepSeconds(0.3f);
  EXPECT_EQ(rebinder->KeyboardMap(), KeyboardMap());
  // Q must stand alone: a binding that was added rather than replaced would give "Left Shift,Q".
  EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Q");
}

TEST_F(KeyRebinderTest, ClosingTheTabWhileListeningRestoresAndSaves) {
  const int pad = input->scripted().ConnectPad("Pad");
  harness.Step();
  eng::Joystick* joystick = input->FindJoystick(pad);
  const float before = joystick->deadZone(eng::pad_element::kRightStickY);
  rebinder->TriggerRebind(Action("Sprint"), KeyBinding("Sprint"), -1, -1, Mode::Button);
  harness.StepSeconds(0.3f);
  // No frame runs between this and the checks, so switching the object off has to undo everything
  // at once: the maps, the dead zones and the file. Otherwise the player would be left without
  // working controls.
  rebinder->gameObject().SetActive(false);
  EXPECT_FALSE(KeyRebinder::IsListening());
  EXPECT_TRUE(KeyboardMap()->enabled());
  EXPECT_EQ(joystick->deadZone(eng::pad_element::kRightStickY), before);
  EXPECT_TRUE(eng::Files::Exists(SavePath(ControlConfigSaveLoad::SavePath)));
  // The closed tab no longer takes keys, even after more frames.
  input->scripted().TapKey(KeyCode::Q);
  harness.Step(3);
  EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Left Shift");
}

TEST_F(KeyRebinderTest, ThePickerTellsPadsApartById) {
  EXPECT_EQ(rebinder->ControllerOptions(),
            std::vector<std::string>{TextTranslator::Translate("Controls/No Controller")});
  // With no pad the picker still has one entry to show, but nothing is selected.
  EXPECT_EQ(rebinder->selectedJoystick(), -1);
  const int a = input->scripted().ConnectPad("Twin Pad");
  const int b = input->scripted().ConnectPad("Other Pad");
  const int c = input->scripted().ConnectPad("Twin Pad");
  harness.Step();
  EXPECT_EQ(rebinder->ControllerOptions(),
            (std::vector<std::string>{"Twin Pad #1", "Other Pad", "Twin Pad #2"}));
  // The ids stand in the same order as the options, so option 2 is the second twin.
  EXPECT_EQ(rebinder->registeredJoysticks(), (std::vector<int>{a, b, c}));
  rebinder->SelectControllerOption(2);
  EXPECT_EQ(rebinder->selectedJoystick(), c);
  EXPECT_EQ(rebinder->JoystickMap(), input->player().GetMap(ControllerType::Joystick, c, 0, 0));
  // The chosen pad stays chosen while another one leaves.
  input->scripted().DisconnectPad(a);
  harness.Step();
  // A name is numbered only while it occurs more than once, so the twin that stays loses its
  // number. It also moves from option 2 to option 1, which is why the selection is kept by id and
  // not by position.
  EXPECT_EQ(rebinder->ControllerOptions(), (std::vector<std::string>{"Other Pad", "Twin Pad"}));
  EXPECT_EQ(rebinder->selectedJoystick(), c);
}

TEST_F(KeyRebinderTest, RowsShowTheirPolesBindings) {
  eng::GameObject* g = harness.scene().CreateGameObject("Row");
  auto* row = g->AddComponent<ControlMapButton>();
  row->displayKeyboard = g->AddComponent<eng::Text>();
  eng::GameObject* g2 = harness.scene().CreateGameObject("Pad column");
  row->displayController = g2->AddComponent<eng::Text>();
  // The row picks the binding of its own pole, A here and D after the second SetData, which reuses
  // the same row.
  row->SetData(Action("Move Horizontal"), rebinder, Mode::Negative);
  EXPECT_EQ(row->Descriptor(), "Move Horizontal Negative");
  ASSERT_TRUE(row->keyMap);
  EXPECT_EQ(row->keyMap->elementIdentifierName, "A");
  // The false asks for the colour of the rebinding rows.
  EXPECT_EQ(row->displayKeyboard->text, InputActionGlyph::GetGlyphFromElementMap(&*row->keyMap, false));
  EXPECT_EQ(row->displayController->text, InputActionGlyph::kNoBinding);  // no pad
  ASSERT_TRUE(row->customMap);  // the touch column ignores the pole
  EXPECT_EQ(row->customMap->elementIdentifierName, "Stick X");
  row->SetData(Action("Move Horizontal"), rebinder, Mode::Positive);
  EXPECT_EQ(row->keyMap->elementIdentifierName, "D");
}

TEST_F(KeyRebinderTest, TheResetBringsBackTheDefaultsButNotTouch) {
  Rebind("Sprint", KeyCode::Q);
  eng::ControllerMap* touch = input->player().GetMap(ControllerType::Custom, 0, 0, 0);
  // Takes the touch binding away directly, so that a reset which did touch this map would bring
  // Jump back and be noticed.
  touch->DeleteElementMap(touch->ElementMapsWithAction(Action("Interact")).front()->id);
  rebinder->TriggerControlsReset();
  EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Left Shift");
  EXPECT_EQ(Bound(input->player().GetMap(ControllerType::Custom, 0, 0, 0), Action("Interact")), "");
  // The rebind above had already written the file with Q, so finding Left Shift shows that the
  // reset saves as well.
  std::string saved;
  eng::Files::ReadText(SavePath(ControlConfigSaveLoad::SavePath), saved);
  EXPECT_NE(saved.find("Left Shift"), std::string::npos);
}

TEST_F(KeyRebinderTest, FramesReadNoInputWhileListening) {
  eng::GameObject* g = harness.scene().CreateGameObject("Frame");
  auto* frame = g->AddComponent<UIFrame>();
  harness.Step();
  EXPECT_TRUE(frame->HandlesInput());
  rebinder->TriggerRebind(Action("Sprint"), KeyBinding("Sprint"), -1, -1, Mode::Button);
  // Holds from the trigger on, with no frame in between, so the key that is being bound cannot
  // also operate a menu.
  EXPECT_FALSE(frame->HandlesInput());
  // Outlasts the 3 s countdown and the tenth of a second after it.
  harness.StepSeconds(3.3f);
  EXPECT_TRUE(frame->HandlesInput());
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

// A rebind in one run is there in the next: the settings manager loads the controls file one
// frame after it is enabled.
TEST(KeyRebinderAcrossRuns, ARebindIsKeptAfterARestart) {
  // Lives outside the runs, so both engines use the same folder. It is the only thing carried from
  // one to the other.
  eng::ScopedSaveFolder save;
  // Each call starts a new engine and ends it, as a restart would. The objects are destroyed
  // before the harness goes, because the components work with the engine.
  auto run = [](auto&& body) {
    eng::EngineHarness harness;
    RegisterAllGameTypes(
        eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content").types());
    eng::InputSystem& input =
        eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    harness.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
    harness.Step(2);
    body(harness, input);
    harness.engine().scenes().DestroyEverything();
  };
  auto sprint = [](eng::InputSystem& input) {
    return test::ControlsTest::Bound(input.player().GetMap(ControllerType::Keyboard, 0, 0, 0),
                                     input.config().FindAction("Sprint")->id);
  };
  std::string before;
  run([&](eng::EngineHarness& harness, eng::InputSystem& input) {
    before = sprint(input);
    auto* rebinder = harness.scene().CreateGameObject("Controls")->AddComponent<KeyRebinder>();
    const eng::InputAction* action = input.config().FindAction("Sprint");
    // No frame runs after the component is added, so the rebinder must offer its keyboard map at
    // once.
    rebinder->TriggerRebind(action->id, rebinder->KeyboardMap()->ElementMapsWithAction(action->id)
                                            .front()->id, -1, -1, Mode::Button);
    harness.StepSeconds(0.2f);
    input.scripted().TapKey(KeyCode::K);
    harness.StepSeconds(0.3f);
    EXPECT_EQ(sprint(input), "K");
  });
  // If Sprint were on K by default, the second run would prove nothing.
  ASSERT_NE(before, "K");
  // This run binds nothing itself, so K can only come from the file the first one wrote.
  run([&](eng::EngineHarness&, eng::InputSystem& input) { EXPECT_EQ(sprint(input), "K"); });
}

}  // namespace
}  // namespace vostamar
