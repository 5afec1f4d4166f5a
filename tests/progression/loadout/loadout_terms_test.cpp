// The loadout frames' words in both languages: every weapon, perk and mutator names and
// describes itself, and the frames' own terms exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_start.h"
#include "core/perk_system/equippable.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/services/localization.h"

namespace vostamar {
namespace {

// Loads the content's localization and checks that text keys give non-empty text in English and in
// German. The fixture loads the texts before a test and resets them after it, because the
// localization is static state that outlives the fixture. Both tests hand their keys to
// ExpectBoth: one takes them from the item files on disk, the other from a fixed list of menu
// keys.
class LoadoutTerms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(eng::Localization::Load(VOSTAMAR_SOURCE_DIR "/content/localization"));
  }
  void TearDown() override {
    eng::Localization::SetSource("");  // the content's terms stay with this test
    eng::Localization::Reset();
  }
  // Expects rather than asserts, so a key without English text is still looked up in German and
  // both gaps are reported.
  static void ExpectBoth(const std::string& key) {
    for (const char* language : {"English", "German"})
      EXPECT_FALSE(eng::Localization::TextIn(key, language).empty()) << key << " in " << language;
  }
};

TEST_F(LoadoutTerms, EveryItemOfTheGridsHasItsNameAndDescription) {
  eng::Engine engine;
  eng::Content& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  int items = 0;
  for (const char* folder : {"weapons", "perks", "mutators"}) {
    const std::filesystem::path dir =
        std::filesystem::path(VOSTAMAR_SOURCE_DIR "/content/assets/items") / folder;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
      auto item = content.Load<Equippable>("assets/items/" + std::string(folder) + "/" +
                                           file.path().filename().string());
      // A file that does not load ends the test here, since the next lines read the item's keys
      // through this pointer.
      ASSERT_TRUE(item) << file.path();
      ExpectBoth(item->LOCIDENTIFIER_NAME());
      ExpectBoth(item->LOCIDENTIFIER_DESCRIPTION());
      ++items;
    }
  }
  // With empty folders the loops would check nothing and still pass; this count prevents that.
  EXPECT_GT(items, 0);
}

TEST_F(LoadoutTerms, TheFramesOwnTerms) {
  for (const char* key :
       {"Menu/Perks", "Menu/Mutator Bonus Preview", "Menu/Locked", "Menu/Elite Prefix",
        "Menu/Fixed Loadout Warning", "Menu/Quests", "Menu/Eternal Trials Loadout Balance",
        "Menu/Play", "Menu/Back", "Menu/Beat Map to Unlock Cue", "Menu/Reach Level to Unlock Cue"})
    ExpectBoth(key);
}

}  // namespace
}  // namespace vostamar
