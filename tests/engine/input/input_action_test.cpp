/*
 * Checks that an action table in JSON becomes an InputConfig that can be searched by name or id,
 * and that a broken table yields nothing but an error message. The good case reads the table
 * shared by the input tests, so editing that table changes the numbers expected here.
 */
#include "engine/input/input_action.h"

#include <gtest/gtest.h>

#include "tests/engine/input/input_fixture.h"

namespace eng::test {
namespace {

TEST(InputConfig, ReadsTheTable) {
  std::string error;
  auto c = InputConfig::FromJson(kTestTable, &error);
  ASSERT_TRUE(c) << error;
  const InputAction* up = c->FindAction("Menu Up");
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->id, 4);
  EXPECT_EQ(c->FindActionCategory(up->categoryId)->name, "UI");
  EXPECT_FLOAT_EQ(up->repeatDelay, 0.25f);
  EXPECT_FLOAT_EQ(c->FindAction("Sprint")->repeatDelay, 0.5f);  // the table's default
  EXPECT_EQ(c->FindAction(0)->type, InputActionType::Axis);
  EXPECT_EQ(c->ActionIds(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Actions 0, 3 and 5 belong to "Gameplay Always", which has category id 0.
  EXPECT_EQ(c->ActionsInCategory(0).size(), 3u);
  EXPECT_EQ(c->FindMapCategory("Extra No Glyphs")->id, 1);
}

TEST(InputConfig, RefusesMalformedTables) {
  // Beyond syntax and shape, the rules are: a name is required, ids are not negative and fit in an
  // int, ids and names are unique, types and categories must be known, and a repeat rate is not
  // negative.
  const char* bad[] = {
      "{",
      "{\"actions\": 3}",
      "{\"actions\": [{\"id\": 0}]}",
      "{\"actions\": [{\"id\": -1, \"name\": \"A\"}]}",
      "{\"actions\": [{\"id\": 0, \"name\": \"A\"}, {\"id\": 0, \"name\": \"B\"}]}",
      "{\"actions\": [{\"id\": 0, \"name\": \"A\"}, {\"id\": 1, \"name\": \"A\"}]}",
      "{\"actions\": [{\"id\": 0, \"name\": \"A\", \"type\": \"Trigger\"}]}",
      "{\"actions\": [{\"id\": 0, \"name\": \"A\", \"category\": \"Nope\"}]}",
      "{\"actions\": [{\"id\": 0, \"name\": \"A\", \"repeatRate\": -1}]}",
      "{\"actions\": [{\"id\": 99999999999, \"name\": \"A\"}]}",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(InputConfig::FromJson(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace eng::test
