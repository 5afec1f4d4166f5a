/*
 * Checks that ParseJsonText reports bad input through its return value and error text instead of
 * throwing, for both the plain and the ordered json type, and that the nesting and number limits
 * apply to real structure, not to the contents of strings.
 */
#include "engine/services/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace eng::test {
namespace {

// Balanced arrays, so depth is the only ground for refusal: Nested(2) is [[]].
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonText, HostileTextIsRefusedWithItsPositionAndNeverThrows) {
  struct Case {
    std::string text;
    std::string error;  // a part of the expected message
  };
  const Case cases[] = {
      {Nested(100000), "line 1, column 257: nested deeper than 256 levels"},
      {std::string(100000, '{'), "nested deeper than 256"},
      {"{\"a\": 1,\n \"b\": 1e400}", "line 2, column 7: number '1e400' is beyond the range"},
      {"[-1e400]", "number '-1e400'"},
      {"[1" + std::string(400, '0') + "]", "beyond the range of a double"},
      {"{\"a\": 12", "line 1"},                 // truncated
      {"\x93\xff\x01{]\"", "line 1"},            // random bytes
      {"[\"\xc3\x28\"]", "invalid string"},       // invalid UTF-8
      {"", "line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    // Starts non-null, so the null check below proves that a refused text clears the old value.
    nlohmann::json j = 5;
    std::string error;
    EXPECT_FALSE(ParseJsonText(c.text, j, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(j.is_null());
    nlohmann::ordered_json o;
    EXPECT_FALSE(ParseJsonText(c.text, o, error));
  }
}

TEST(JsonText, TheDepthLimitCountsOnlyStructureOutsideStrings) {
  nlohmann::json j;
  std::string error;
  EXPECT_TRUE(ParseJsonText(Nested(kMaxJsonDepth), j, error)) << error;
  EXPECT_FALSE(ParseJsonText(Nested(kMaxJsonDepth + 1), j, error));
  // Brackets, quotes and exponents inside strings are text, not structure or numbers.
  const std::string quoted = "{\"k\": \"" + std::string(1000, '[') + "\\\" 1e400\", \"n\": 1e300}";
  ASSERT_TRUE(ParseJsonText(quoted, j, error)) << error;
  // 1000 brackets, one quote (its backslash is only the escape) and the six characters of " 1e400"
  // make 1007.
  EXPECT_EQ(j["k"].get<std::string>().size(), 1007u);
  EXPECT_DOUBLE_EQ(j["n"].get<double>(), 1e300);
}

}  // namespace
}  // namespace eng::test
