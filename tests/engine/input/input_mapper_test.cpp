/*
 * Exercises interactive rebinding: a mapper is started for one action, pole and map, then waits
 * for the player to press something. Scripted input is set first, and the next Sample hands it to
 * the listening mapper, which edits the map, asks the conflict callback, times out or stops. Tests
 * therefore follow the order Start, scripted input, Step, check. The fixture shares one input
 * system, its keyboard map and a clock that the tests move by hand.
 */
#include "engine/input/input_mapper.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/input/input_fixture.h"

namespace eng::test {
namespace {

// Each test starts with four bindings on the keyboard map: D and A for the two directions, Space
// for Interact and Left Shift for Sprint. The map pointer comes from the player of `input`, so it
// must be fetched again whenever `input` is replaced.
class MapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input = MakeTestInput();
    AddDefault(*input, ControllerType::Keyboard, R"({"controllerType": 0, "bindings": [
      {"action": "Move Horizontal", "element": "D"},
      {"action": "Move Horizontal", "element": "A", "axisContribution": "Negative"},
      {"action": "Interact", "element": "Space"},
      {"action": "Sprint", "element": "Left Shift"}]})");
    keyboardMap = input->player().GetMap(ControllerType::Keyboard, 0, 0, 0);
    ASSERT_NE(keyboardMap, nullptr);
  }
  // Sample takes an absolute time, so the clock is moved on first and the new total is passed.
  void Step(double dt = 0.1) { input->Sample(now += dt); }
  // Looks the binding up afresh on each call, giving the first one for the action or null when it
  // has none. Tests keep the id and not the pointer, since edits to the map may move its bindings.
  const ActionElementMap* Binding(const char* action) {
    auto list = keyboardMap->ElementMapsWithAction(input->config().FindAction(action)->id);
    return list.empty() ? nullptr : list.front();
  }

  std::unique_ptr<InputSystem> input;
  ControllerMap* keyboardMap = nullptr;
  double now = 0;
};

TEST_F(MapperTest, ListensAndReplacesTheGivenBinding) {
  InputMapper mapper(input.get());
  int mapped = 0;
  mapper.onMapped = [&](const InputMapper::MappedEvent& e) {
    ++mapped;
    EXPECT_EQ(e.binding.elementIdentifierName, "Q");
    EXPECT_EQ(e.map, keyboardMap);
  };
  const int sprintBinding = Binding("Sprint")->id;
  // The fields are the action id (3 is Sprint), the pole, the map to edit and the binding to
  // replace. Other tests pass -1 as the last one to add a binding.
  ASSERT_TRUE(mapper.Start({3, Pole::Positive, keyboardMap, sprintBinding}));
  // A sample without any input must leave the mapper waiting.
  Step();
  EXPECT_TRUE(mapper.isListening());
  input->scripted().TapKey(KeyCode::Q);
  Step();
  EXPECT_EQ(mapped, 1);
  EXPECT_EQ(mapper.status(), InputMapper::Status::Mapped);
  EXPECT_EQ(Binding("Sprint")->id, sprintBinding);  // replaced in place
  EXPECT_EQ(Binding("Sprint")->keyCode, KeyCode::Q);
  // A new press shows that the changed map drives the action, not only that its data changed. The
  // tap before it went to the mapper.
  input->scripted().PressKey(KeyCode::Q);
  Step();
  EXPECT_TRUE(input->player().GetButtonDown("Sprint"));
}

// Sprint asks for Space, which Interact already holds. Add lets both have it, Replace takes it
// from Interact, and Cancel leaves both as they were.
TEST_F(MapperTest, ConflictsGoToTheCallback) {
  struct Case {
    InputMapper::ConflictResponse response;
    bool interactKeepsSpace, sprintGetsSpace;
  };
  const Case cases[] = {{InputMapper::ConflictResponse::Add, true, true},
                        {InputMapper::ConflictResponse::Replace, false, true},
                        {InputMapper::ConflictResponse::Cancel, true, false}};
  for (auto& c : cases) {
    // Builds a new input system for each case, because the Replace case removes Interact's binding
    // and would spoil the next one. The mapper of the previous round is already gone by then.
    SetUp();
    InputMapper mapper(input.get());
    int calls = 0;
    mapper.onConflict = [&](const InputMapper::ConflictCheck& check) {
      ++calls;
      EXPECT_EQ(check.conflicts.size(), 1u);
      EXPECT_EQ(check.conflicts[0].actionId, 1);  // Interact holds Space
      EXPECT_EQ(check.candidate.actionId, 3);
      return c.response;
    };
    ASSERT_TRUE(mapper.Start({3, Pole::Positive, keyboardMap, Binding("Sprint")->id}));
    input->scripted().TapKey(KeyCode::Space);
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Binding("Interact") != nullptr, c.interactKeepsSpace);
    EXPECT_EQ(Binding("Sprint")->keyCode == KeyCode::Space, c.sprintGetsSpace);
    // Whatever the answer, one captured key ends the listen.
    EXPECT_FALSE(mapper.isListening());
  }
}

// The callback may edit the map while the mapper is in the middle of its conflict check. Here D
// belongs to both Move Horizontal and Interact; the callback removes the first and then answers
// Add, so Interact and Sprint share the key.
TEST_F(MapperTest, TheCallbackMayDeleteSomeConflictsAndKeepOthers) {
  InputMapper mapper(input.get());
  mapper.onConflict = [&](const InputMapper::ConflictCheck& check) {
    for (auto& b : check.conflicts)
      if (b.actionId == 0) keyboardMap->DeleteElementMap(b.id);  // Move Horizontal loses D
    return InputMapper::ConflictResponse::Add;
  };
  ActionElementMap interactOnD;
  interactOnD.actionId = 1;
  interactOnD.elementIdentifierId = static_cast<int>(KeyCode::D);
  keyboardMap->AddElementMap(interactOnD, &input->keyboard());
  ASSERT_TRUE(mapper.Start({3, Pole::Positive, keyboardMap, -1}));
  input->scripted().TapKey(KeyCode::D);
  Step();
  // The binding serves as the search key here: every binding on the same element is returned,
  // whatever its action.
  auto onD = keyboardMap->ElementMapsWithElement(interactOnD);
  ASSERT_EQ(onD.size(), 2u);
  EXPECT_EQ(onD[0]->actionId, 1);  // Interact kept it
  EXPECT_EQ(onD[1]->actionId, 3);  // Sprint added
}

TEST_F(MapperTest, TimesOutAndCanBeStopped) {
  InputMapper mapper(input.get());
  int timedOut = 0, stopped = 0;
  mapper.onTimedOut = [&] { ++timedOut; };
  mapper.onStopped = [&] { ++stopped; };
  ASSERT_TRUE(mapper.Start({0, Pole::Negative, keyboardMap, Binding("Move Horizontal")->id}));
  // The full three seconds are there right after Start, before any sample has run.
  EXPECT_FLOAT_EQ(mapper.remainingTime(), 3);
  Step(1.25);
  EXPECT_NEAR(mapper.remainingTime(), 1.75, 1e-6);
  Step(1.25);
  EXPECT_TRUE(mapper.isListening());
  // The steps add up to 1.25 + 1.25 + 0.5 = 3. These values are exact in binary, so the limit is
  // reached without rounding trouble.
  Step(0.5);
  EXPECT_EQ(mapper.status(), InputMapper::Status::TimedOut);
  EXPECT_EQ(timedOut, 1);
  // A timeout raises both callbacks, so code that listens only for the stop still learns that the
  // listen ended.
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(mapper.remainingTime(), 0);
  // Nothing changed.
  EXPECT_EQ(keyboardMap->bindings().size(), 4u);

  ASSERT_TRUE(mapper.Start({0, Pole::Negative, keyboardMap, -1}));
  // Stopped before the next sample, so the J tapped afterwards must not be bound.
  mapper.Stop();
  input->scripted().TapKey(KeyCode::J);
  Step();
  EXPECT_EQ(mapper.status(), InputMapper::Status::Stopped);
  EXPECT_EQ(keyboardMap->bindings().size(), 4u);
  EXPECT_EQ(stopped, 2);
}

TEST_F(MapperTest, PadsBindStickHalvesToThePoleAsked) {
  int pad = input->scripted().ConnectPad();
  auto padMap = std::make_unique<ControllerMap>(ControllerType::Joystick, 0, 0);
  ControllerMap* map = input->player().AddMap(*input->FindJoystick(pad), std::move(padMap));
  InputMapper mapper(input.get());
  // The pole comes from the request and the half from the stick. They happen to match here, as the
  // stick is pushed left for the negative pole.
  ASSERT_TRUE(mapper.Start({0, Pole::Negative, map, -1}));
  input->scripted().SetPadAxis(pad, pad_element::kRightStickX, -0.3f);  // not far enough
  Step();
  EXPECT_TRUE(mapper.isListening());
  input->scripted().SetPadAxis(pad, pad_element::kRightStickX, -0.9f);
  Step();
  ASSERT_EQ(map->bindings().size(), 1u);
  const auto& b = map->bindings()[0];
  EXPECT_EQ(b.elementIdentifierName, "Right Stick Left");
  EXPECT_EQ(b.axisContribution, Pole::Negative);
  // The sample that captured the stick came before the binding existed in the map; one more is
  // needed for the action to read it.
  Step();
  EXPECT_LT(input->player().GetAxis("Move Horizontal"), -0.8f);
  // A raised dead zone (the controls tab's 0.75) keeps a half-pushed stick from binding.
  input->FindJoystick(pad)->SetDeadZone(pad_element::kLeftStickY, 0.75f);
  // The right stick is centred first, or its -0.9 could be captured by the next listen in place of
  // the left stick.
  input->scripted().SetPadAxis(pad, pad_element::kRightStickX, 0);
  ASSERT_TRUE(mapper.Start({1, Pole::Positive, map, -1}));
  input->scripted().SetPadAxis(pad, pad_element::kLeftStickY, 0.8f);
  Step();
  // A push of 0.8 lies just past the dead zone of 0.75 and still does not bind; the full push
  // below does.
  EXPECT_TRUE(mapper.isListening());
  input->scripted().SetPadAxis(pad, pad_element::kLeftStickY, 1);
  Step();
  EXPECT_EQ(map->bindings().back().elementIdentifierName, "Left Stick Up");
  // A pad that goes away while listening ends the listen.
  ASSERT_TRUE(mapper.Start({2, Pole::Positive, map, -1}));
  input->scripted().DisconnectPad(pad);
  Step();
  EXPECT_EQ(mapper.status(), InputMapper::Status::Stopped);
}

// Start checks its request at once and returns false: the first map was never added to the player,
// and the second request names action 42, which the table does not have.
TEST_F(MapperTest, RefusesAMapThePlayerDoesNotHold) {
  ControllerMap loose(ControllerType::Keyboard, 0, 0);
  InputMapper mapper(input.get());
  ScopedLogCapture log;
  EXPECT_FALSE(mapper.Start({0, Pole::Positive, &loose, -1}));
  EXPECT_FALSE(mapper.Start({42, Pole::Positive, keyboardMap, -1}));
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// The mapper is built on a raw pointer to the input system, so it has to notice when that system
// is destroyed. Both queries and a new Start must then fail quietly instead of following the old
// pointer.
TEST_F(MapperTest, AMapperMayOutliveItsInputSystem) {
  auto mapper = std::make_unique<InputMapper>(input.get());
  ASSERT_TRUE(mapper->Start({3, Pole::Positive, keyboardMap, -1}));
  input.reset();  // a component's mapper freed after the engine's modules
  EXPECT_FALSE(mapper->isListening());
  ScopedLogCapture log;
  // The map is null because keyboardMap points into the input system that was just destroyed.
  EXPECT_FALSE(mapper->Start({3, Pole::Positive, nullptr, -1}));
  // Destroying the mapper after its system is part of the test, since the destructor must cope
  // with the missing system as well.
  mapper.reset();
}

}  // namespace
}  // namespace eng::test
