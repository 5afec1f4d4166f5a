// The match save's typed store and its JSON form.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "core/save_load/match_save.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

enum class Tag { A = 0, B = 7, C = 39 };

// Each load names the type it wants through its out argument, and a load that fails must leave
// that argument as it was. Callers can therefore set a default first and ignore the result.
TEST(MatchSaveTest, TypedLoadsLeaveTheDefaultOnMismatch) {
  MatchSave s;
  s.AddValue("g_count", 5);
  s.AddValue("g_name", std::string("slot"));
  s.AddValue("g_flag", true);
  s.AddValue("g_xp", 2.5f);
  s.AddValue("g_levels", std::vector<int>{1, 2});
  s.AddValue("g_tags", MatchSave::TagArray{{0, 39}});

  // The start values differ from anything stored, so an overwrite shows: i goes from -1 to 5,
  // while f is still -1 after the refused load.
  int i = -1;
  float f = -1;
  EXPECT_TRUE(s.TryLoadValue("g_count", i));
  EXPECT_EQ(i, 5);
  EXPECT_FALSE(s.TryLoadValue("g_count", f));  // an int is not a float
  EXPECT_EQ(f, -1);
  EXPECT_FALSE(s.TryLoadValue("missing", i));
  EXPECT_EQ(i, 5);
  std::vector<int> ints;
  MatchSave::TagArray tags;
  EXPECT_TRUE(s.TryLoadValue("g_tags", ints));  // tags read as ints and ints as tags
  EXPECT_EQ(ints, (std::vector<int>{0, 39}));
  EXPECT_TRUE(s.TryLoadValue("g_levels", tags));
  EXPECT_EQ(tags.values, (std::vector<int>{1, 2}));
  // A key holds one value of one kind, so the string pushes out the int 5 and the int load that
  // succeeded above now fails.
  s.AddValue("g_count", std::string("now a string"));  // replaces across types
  EXPECT_FALSE(s.TryLoadValue("g_count", i));
}

TEST(MatchSaveTest, JsonMembersInOrderAndTagsTravelAsInts) {
  MatchSave s;
  s.etSeed = 12;
  s.highestScoreThisRun = 300;
  s.AddValue("a_tags", MatchSave::TagArray{{7}});
  s.AddValue("a_hp", 40);
  s.AddValue("a_empty", std::vector<int>{});
  // Moves the typed store into the per-kind lists that ToJson writes. The tests here call it
  // before ToJson whenever values were added with AddValue.
  s.ConvertObjectDataToStrings();
  // An ordered_json keeps members in the order of the text. The plain json type sorts them by
  // name, which would hide a change in the written order.
  auto j = nlohmann::ordered_json::parse(s.ToJson());
  std::vector<std::string> members;
  for (auto& [k, v] : j.items()) members.push_back(k);
  EXPECT_EQ(members,
            (std::vector<std::string>{
                "etSeed", "highestScoreThisRun", "runComplete", "hadRestarts", "currentLoadout",
                "stringsToSerialize", "intsToSerialize", "boolsToSerialize", "floatsToSerialize",
                "intArraysToSerialize", "tagArraysToSerialize", "currentLoadoutAsString"}));
  // Three values went in, but only a_tags lands in this list: a_hp is a single int and a_empty has
  // no elements.
  EXPECT_EQ(j["intArraysToSerialize"].size(), 1u);  // the empty array is skipped
  EXPECT_EQ(j["intArraysToSerialize"][0]["key"], "a_tags");
  EXPECT_TRUE(j["tagArraysToSerialize"].empty());
  EXPECT_EQ(s.ToJson().find('\n'), std::string::npos);  // one line
}

// A name with bytes that are not UTF-8 must not make the save throw and be lost.
TEST(MatchSaveTest, TextThatIsNotUtf8IsWrittenWithReplacements) {
  // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so both the key and the value need a
  // replacement here.
  MatchSave s;
  s.AddValue("guid\xff/name", std::string("a\xfe"));
  s.ConvertObjectDataToStrings();
  std::string json;
  ASSERT_NO_THROW(json = s.ToJson());
  std::string error;
  auto back = MatchSave::FromJson(json, error);
  ASSERT_TRUE(back) << error;
  ASSERT_TRUE(back->ConvertStringsToObjectData(error)) << error;
  std::string value;
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. The key changes along with
  // the value, so the entry is found under the replaced name.
  EXPECT_TRUE(back->TryLoadValue("guid\xEF\xBF\xBD/name", value));
  EXPECT_EQ(value, "a\xEF\xBF\xBD");
}

TEST(MatchSaveTest, RoundTripKeepsEveryKind) {
  MatchSave s;
  s.runComplete = true;
  // The inner quotes have to be escaped in the JSON and unescaped on the way back.
  s.AddValue("k_s", std::string("text \"quoted\""));
  s.AddValue("k_i", -3);
  s.AddValue("k_b", false);
  s.AddValue("k_f", 0.1f);
  s.AddValue("k_a", std::vector<int>{4, 5, 6});
  s.ConvertObjectDataToStrings();
  std::string error;
  auto back = MatchSave::FromJson(s.ToJson(), error);
  ASSERT_TRUE(back) << error;
  ASSERT_TRUE(back->ConvertStringsToObjectData(error)) << error;
  EXPECT_TRUE(back->runComplete);
  std::string str;
  // Each variable starts at something other than the saved value, so a load that reports success
  // without writing is caught.
  int i = 0;
  bool b = true;
  float f = 0;
  std::vector<int> a;
  EXPECT_TRUE(back->TryLoadValue("k_s", str));
  EXPECT_EQ(str, "text \"quoted\"");
  EXPECT_TRUE(back->TryLoadValue("k_i", i));
  EXPECT_EQ(i, -3);
  EXPECT_TRUE(back->TryLoadValue("k_b", b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(back->TryLoadValue("k_f", f));
  EXPECT_EQ(f, 0.1f);  // reads back to the same float
  EXPECT_TRUE(back->TryLoadValue("k_a", a));
  EXPECT_EQ(a, (std::vector<int>{4, 5, 6}));
}

TEST(MatchSaveTest, DuplicateKeyFailsAndLeavesTheStoreAlone) {
  MatchSave s;
  s.AddValue("kept", 1);
  // The lists are filled by hand because AddValue would replace the first x. Kinds share one set
  // of keys, so an int x and a float x clash although they sit in different lists.
  s.intsToSerialize = {{"x", 1}};
  s.floatsToSerialize = {{"x", 2.0f}};
  std::string error;
  EXPECT_FALSE(s.ConvertStringsToObjectData(error));
  EXPECT_NE(error.find("x"), std::string::npos);
  // The failure must be all or nothing: a conversion that cleared the store first would lose kept,
  // and one that added entries as it went would leave the int x behind.
  int kept = 0;
  EXPECT_TRUE(s.TryLoadValue("kept", kept));
  EXPECT_FALSE(s.Contains("x"));
}

TEST(MatchSaveTest, MalformedTextIsRefused) {
  std::string error;
  // In order: no text, a root that is no object, a list that is a number, an entry without a key,
  // a string where an int belongs, and broken syntax. The last two are float overflows: 1e400
  // exceeds even a double, while 1e300 fits a double but not a float, whose limit is about 3.4e38.
  for (const char* bad :
       {"", "[1,2]", "{\"intsToSerialize\": 5}", "{\"intsToSerialize\": [{\"value\": 1}]}",
        "{\"intsToSerialize\": [{\"key\": \"k\", \"value\": \"text\"}]}", "{broken",
        "{\"floatsToSerialize\": [{\"key\": \"k\", \"value\": 1e400}]}",
        "{\"floatsToSerialize\": [{\"key\": \"k\", \"value\": 1e300}]}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(MatchSave::FromJson(bad, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(MatchSaveTest, DeepNestingIsRefusedLikeATruncatedSave) {
  // Deep enough to overflow the stack if it were parsed into a value.
  std::string deep =
      "{\"intsToSerialize\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::string error;
  EXPECT_FALSE(MatchSave::FromJson(deep, error));
  // The brackets balance, so the text is not cut short, but an array is also the wrong kind of
  // entry. Checking the message proves that the depth limit refused it.
  EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST(MatchSaveTest, IntsBeyondTheIntRangeAreHeldAtTheEndWithAWarning) {
  eng::ScopedLogCapture log;
  std::string error;
  // 4294967297 is 2^32 + 1, so plain truncation to 32 bits would give 1 instead of the int
  // maximum. The value 1e12 is written as a floating number and must be held at the end as well.
  auto s = MatchSave::FromJson(
      R"({"highestScoreThisRun": 99999999999, "intsToSerialize": [)"
      R"({"key": "big", "value": 4294967297}, {"key": "low", "value": -3000000000},)"
      R"({"key": "ok", "value": -7}], "intArraysToSerialize": [{"key": "a", "value": [1, 1e12]}]})",
      error);
  ASSERT_TRUE(s) << error;
  ASSERT_TRUE(s->ConvertStringsToObjectData(error)) << error;
  EXPECT_EQ(s->highestScoreThisRun, std::numeric_limits<int>::max());
  int v = 0;
  ASSERT_TRUE(s->TryLoadValue("big", v));
  EXPECT_EQ(v, std::numeric_limits<int>::max());
  ASSERT_TRUE(s->TryLoadValue("low", v));
  EXPECT_EQ(v, std::numeric_limits<int>::min());
  ASSERT_TRUE(s->TryLoadValue("ok", v));
  EXPECT_EQ(v, -7);
  std::vector<int> a;
  ASSERT_TRUE(s->TryLoadValue("a", a));
  EXPECT_EQ(a, (std::vector<int>{1, std::numeric_limits<int>::max()}));
  // The warning carries the key and the number as it stood in the text, since the stored value no
  // longer shows it.
  EXPECT_TRUE(log.Contains("'big' (4294967297) is beyond the int range", eng::LogLevel::Warning));
}

}  // namespace
}  // namespace vostamar
