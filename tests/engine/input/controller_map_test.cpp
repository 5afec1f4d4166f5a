/*
 * Checks how controller maps turn into JSON and back, how names in authored JSON become ids, and
 * when two bindings claim the same element. The tests build bindings by hand or parse text, always
 * against the action table from MakeTestInput, because FromJson needs a config to resolve actions
 * and categories. Success returns a map; failure returns null and fills the error string when one
 * is given. A map is taken whole or not at all.
 */
#include "engine/input/controller_map.h"

#include <gtest/gtest.h>

#include "tests/engine/input/input_fixture.h"

namespace eng::test {
namespace {

// Goes through text in both directions and compares field by field. The values differ from one
// another on purpose (category 1, disabled, a negative pole, a modifier), so a field dropped on
// export or import shows up.
TEST(ControllerMap, ExportThenImportGivesTheSameMap) {
  auto input = MakeTestInput();
  const InputConfig& config = input->config();
  ControllerMap map(ControllerType::Keyboard, 1, 0);
  map.SetEnabled(false);
  ActionElementMap b;
  b.actionId = 0;
  b.elementIdentifierId = static_cast<int>(KeyCode::A);
  b.axisContribution = Pole::Negative;
  b.modifierKeys = {KeyCode::LeftShift};
  // The keyboard is passed along so that the new binding can get its element name, which is
  // compared after the import.
  map.AddElementMap(b, &input->keyboard());
  b = {};
  b.actionId = 3;
  b.elementIdentifierId = static_cast<int>(KeyCode::Space);
  map.AddElementMap(b, &input->keyboard());

  std::string error;
  auto back = ControllerMap::FromJson(map.ToJsonString(config), ControllerType::Keyboard, config,
                                      &input->keyboard(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->categoryId(), 1);
  EXPECT_FALSE(back->enabled());
  // ASSERT rather than EXPECT, since the loop below indexes two entries.
  ASSERT_EQ(back->bindings().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // Entries are compared by index, so the order of bindings has to survive too.
    EXPECT_TRUE(back->bindings()[i].SameBindingAs(map.bindings()[i])) << i;
    EXPECT_EQ(back->bindings()[i].elementIdentifierName, map.bindings()[i].elementIdentifierName);
  }
  EXPECT_EQ(back->bindings()[0].keyCode, KeyCode::A);

  // Axis halves and pads survive too (names resolved against the standard pad layout).
  ControllerMap pad(ControllerType::Joystick, 0, 0);
  ActionElementMap h;
  h.actionId = 0;
  h.elementType = ControllerElementType::Axis;
  h.elementIdentifierId = pad_element::kRightStickX;
  h.axisRange = AxisRange::Negative;
  h.invert = true;
  // No controller is passed here, and the name checked below still comes out.
  pad.AddElementMap(h);
  // The name belongs to the half and not to the whole axis: a negative range on Right Stick X
  // reads as the left direction.
  EXPECT_EQ(pad.bindings()[0].elementIdentifierName, "Right Stick Left");
  auto padBack =
      ControllerMap::FromJson(pad.ToJsonString(config), ControllerType::Joystick, config, nullptr, &error);
  ASSERT_TRUE(padBack) << error;
  EXPECT_TRUE(padBack->bindings()[0].SameBindingAs(pad.bindings()[0]));
}

// Hand-written maps may name actions and elements instead of giving ids. "Zoom" resolves to id 5
// in the test table, and no controller is passed, so mouse names have to resolve without one.
TEST(ControllerMap, AuthoredNamesResolveToIds) {
  auto input = MakeTestInput();
  std::string error;
  auto map = ControllerMap::FromJson(R"({"controllerType": 1, "bindings": [
      {"action": "Zoom", "element": "Mouse Wheel Down"},
      {"action": "Interact", "element": "Right Mouse Button"}]})",
                                     ControllerType::Mouse, input->config(), nullptr, &error);
  ASSERT_TRUE(map) << error;
  const auto& b = map->bindings();
  EXPECT_EQ(b[0].actionId, 5);
  // One name sets three fields: "Mouse Wheel Down" becomes the wheel element, of type axis,
  // limited to its negative half.
  EXPECT_EQ(b[0].elementType, ControllerElementType::Axis);
  EXPECT_EQ(b[0].elementIdentifierId, mouse_element::kWheel);
  EXPECT_EQ(b[0].axisRange, AxisRange::Negative);
  EXPECT_EQ(b[1].elementIdentifierId, mouse_element::kRightButton);
}

TEST(ControllerMap, MalformedMapsAreRefusedWhole) {
  auto input = MakeTestInput();
  // The entries go from broken text, through wrong shapes and unknown names, to values that do not
  // fit their field, such as 1e40 for an int id or an axis type on a key. In the one before last a
  // valid binding precedes the bad one, and the valid one must not be kept.
  const char* bad[] = {
      "",
      "{\"controllerType\": 0, \"bindings\": [",                              // truncated
      "[1, 2]",                                                             // not an object
      "{\"controllerType\": 1, \"bindings\": []}",                          // another kind
      "{\"controllerType\": 0, \"categoryId\": 7}",                         // unknown category
      "{\"controllerType\": 0, \"bindings\": {}}",                          // not a list
      "{\"bindings\": [{\"actionId\": 99, \"element\": \"A\"}]}",           // unknown action
      "{\"bindings\": [{\"action\": \"Sprint\", \"element\": \"Hyper\"}]}", // unknown key
      "{\"bindings\": [{\"action\": \"Sprint\"}]}",                         // no element
      "{\"bindings\": [{\"action\": \"Sprint\", \"elementIdentifierId\": 1e40}]}",
      "{\"bindings\": [{\"action\": \"Sprint\", \"element\": \"A\", \"axisContribution\": \"Up\"}]}",
      "{\"bindings\": [{\"action\": \"Sprint\", \"element\": \"A\", \"axisContribution\": \"Negative\"}]}",
      "{\"bindings\": [{\"action\": \"Sprint\", \"element\": \"A\", \"modifierKeys\": [\"Nope\"]}]}",
      "{\"bindings\": [{\"action\": \"Sprint\", \"element\": \"A\", \"elementType\": \"Axis\"}]}",
      "{\"bindings\": [{\"action\": \"Sprint\", \"element\": \"A\"}, 7]}",   // one bad entry
      "\x01\xff\xfe garbage",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_EQ(ControllerMap::FromJson(text, ControllerType::Keyboard, input->config(),
                                      &input->keyboard(), &error),
              nullptr)
        << text;
    // Each refusal also has to give a reason, so that a caller has something to log.
    EXPECT_FALSE(error.empty()) << text;
  }
  // Deep nesting is refused without a crash.
  std::string deep = "{\"bindings\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}";
  // Null is passed for the error string, so the refusal has to work without a place to write the
  // reason.
  EXPECT_EQ(ControllerMap::FromJson(deep, ControllerType::Keyboard, input->config(), nullptr,
                                    nullptr),
            nullptr);
}

// Two bindings conflict when they would react to the same physical input. The steps below change
// one part at a time: the id, the modifiers, then the axis range.
TEST(ControllerMap, SameElementIsTheConflictTest) {
  ActionElementMap a, b;
  a.elementIdentifierId = b.elementIdentifierId = 5;
  EXPECT_TRUE(a.SameElementAs(b));
  b.modifierKeys = {KeyCode::LeftAlt};
  // Modifiers count as part of the element, so a key alone and the same key with Left Alt can
  // serve different actions.
  EXPECT_FALSE(a.SameElementAs(b));
  a.modifierKeys = {KeyCode::LeftAlt};
  EXPECT_TRUE(a.SameElementAs(b));
  a.elementType = b.elementType = ControllerElementType::Axis;
  a.axisRange = AxisRange::Positive;
  b.axisRange = AxisRange::Negative;
  EXPECT_FALSE(a.SameElementAs(b));  // the two halves of a stick are two elements
  b.axisRange = AxisRange::Full;
  // A full axis contains both halves, so it conflicts with the positive half even though the
  // ranges are not equal.
  EXPECT_TRUE(a.SameElementAs(b));
}

}  // namespace
}  // namespace eng::test
