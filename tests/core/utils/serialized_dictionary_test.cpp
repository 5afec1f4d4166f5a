// The dictionary stored as parallel key and value lists.
#include "core/utils/serialized_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/engine.h"

namespace vostamar {
namespace {

using Dict = SerializedDictionary<std::string, float>;

// Checks a dictionary that keeps insertion order and is stored as two parallel lists.
// OnBeforeSerialize writes the live pairs into keyData and valueData, and OnAfterDeserialize
// rebuilds the pairs from them; most tests call these by hand. Pairs copies the entries in
// iteration order, so comparing its results checks the order too. The last test sends the
// dictionary through content JSON as a field of an asset.
std::vector<std::pair<std::string, float>> Pairs(const Dict& d) { return {d.begin(), d.end()}; }

TEST(SerializedDictionaryTest, StoringFillsTheListsInInsertionOrder) {
  Dict d;
  d.Set("zeta", 1);
  d.Set("alpha", 2);
  d.Set("zeta", 3);  // a replaced key keeps its place
  d.OnBeforeSerialize();
  EXPECT_EQ(d.keyData, (std::vector<std::string>{"zeta", "alpha"}));
  EXPECT_EQ(d.valueData, (std::vector<float>{3, 2}));
}

TEST(SerializedDictionaryTest, RestoringReadsPairsUpToTheShorterListAndLaterDuplicatesWin) {
  Dict d;
  // Restoring replaces the contents and does not merge, so this pair must be gone afterwards.
  d.Set("stale", 9);
  d.keyData = {"a", "b", "c"};
  // Three keys meet two values, so "c" has no partner and is dropped.
  d.valueData = {1, 2};
  d.OnAfterDeserialize();
  EXPECT_EQ(Pairs(d), (std::vector<std::pair<std::string, float>>{{"a", 1}, {"b", 2}}));
  d.keyData = {"a", "b", "a"};
  d.valueData = {1, 2, 3};
  d.OnAfterDeserialize();
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.at("a"), 3);
}

TEST(SerializedDictionaryTest, StoreThenRestoreGivesTheSamePairs) {
  Dict d;
  d["one"] = 1;
  d.Add("two", 2);
  // Add refuses a key that is already present, where Set would replace its value.
  EXPECT_FALSE(d.Add("two", 5));
  d.OnBeforeSerialize();
  Dict copy;
  copy.keyData = d.keyData;
  copy.valueData = d.valueData;
  copy.OnAfterDeserialize();
  EXPECT_EQ(Pairs(copy), Pairs(d));
}

TEST(SerializedDictionaryTest, OrdinaryDictionaryOperations) {
  Dict d;
  d.Set("a", 1);
  d.Set("b", 2);
  d.Set("c", 3);
  EXPECT_TRUE(d.Remove("a"));
  EXPECT_FALSE(d.Remove("a"));
  float v = 0;
  EXPECT_TRUE(d.TryGetValue("c", v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(d.TryGetValue("a", v));
  // A missing key is answered in three ways: TryGetValue returns false, Find returns null and at
  // throws.
  EXPECT_EQ(d.Find("zzz"), nullptr);
  EXPECT_THROW(d.at("zzz"), std::out_of_range);
  // The key was removed earlier, so it counts as new and goes to the end instead of back to its
  // first place.
  d.Set("a", 4);
  EXPECT_EQ(Pairs(d), (std::vector<std::pair<std::string, float>>{{"b", 2}, {"c", 3}, {"a", 4}}));
  d.Clear();
  EXPECT_TRUE(d.empty());
  EXPECT_FALSE(d.ContainsKey("b"));
}

}  // namespace
}  // namespace vostamar

// ---- Through content JSON ---------------------------------------------------------------------

namespace vostamar {
namespace {

class BalanceTable : public eng::Asset {
 public:
  StringFloatSerializableDictionary values;
  static void Describe(eng::Fields<BalanceTable>& f) { f.Field("values", &BalanceTable::values); }
  // Loading fills only the two lists, so the pairs have to be rebuilt here before anything can
  // look up a key.
  void OnLoaded() override { values.OnAfterDeserialize(); }
};

TEST(SerializedDictionaryContentTest, RoundTripThroughContentJson) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine());
  content.types().Asset<BalanceTable>("BalanceTable");
  auto table = std::dynamic_pointer_cast<BalanceTable>(content.AssetFromText(
      R"({"type": "BalanceTable", "fields": {"values": {"keyData": ["towerRange", "coinValue", "towerRange"],
          "valueData": ["12", "1", "14"]}}})",
      "assets/balance.json"));
  ASSERT_NE(table, nullptr);
  // towerRange is listed twice, with "12" and then "14", so three entries give two pairs and the
  // later value stays. The values are text, despite the type's name.
  EXPECT_EQ(table->values.Count(), 2);
  EXPECT_EQ(table->values.at("towerRange"), "14");

  table->values.Set("waveGap", "30");
  // Set changes the live pairs, so the lists must be written again before the asset is turned into
  // text. The three keys are then towerRange, coinValue and waveGap, without the loaded duplicate.
  table->values.OnBeforeSerialize();
  const std::string written = content.DebugString(*table);
  EXPECT_EQ(nlohmann::ordered_json::parse(written)["fields"]["values"]["keyData"].size(), 3u);
  auto again =
      std::dynamic_pointer_cast<BalanceTable>(content.AssetFromText(written, "assets/again.json"));
  ASSERT_NE(again, nullptr);
  using TextPairs = std::vector<std::pair<std::string, std::string>>;
  // towerRange keeps the place of its first entry although its value came from the third.
  const TextPairs expected = {{"towerRange", "14"}, {"coinValue", "1"}, {"waveGap", "30"}};
  EXPECT_EQ(TextPairs(again->values.begin(), again->values.end()), expected);
}

}  // namespace
}  // namespace vostamar
