/*
 * Checks when an Equippable counts as unlocked and which text keys and tooltips it gives while
 * locked. Items are built in code and handed to a CatalogueWorld callback, which runs before the
 * managers wake. The tests then change a manager's level or a map record and ask the same item
 * again. Items take no manager as an argument but find the live instances themselves, so leaving
 * the world out tests the case without managers.
 */
#include "core/perk_system/equippable.h"

#include <gtest/gtest.h>

#include "engine/services/localization.h"
#include "engine/services/scoped_save_folder.h"
#include "tests/core/perk_system/perk_test_world.h"
#include "ui/balancing/balancing_parameter.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {
namespace {

using testing::CatalogueWorld;
using testing::MakeItem;
using testing::MakeLevel;
using Req = Equippable::UnlockRequirement;
using Map = Equippable::LevelName;

TEST(EquippableUnlock, MetaLevelRewardUnlocksOnReachingTheNextLevel) {
  auto reward = MakeItem("reward"), free = MakeItem("free");
  CatalogueWorld w([&](PerkManager& p, LevelProgressManager&) {
    p.metaLevels.resize(8);
    p.metaLevels[2].reward = reward;  // entry 3
    p.metaLevels[6].reward = reward;  // entry 7: the first one counts
  });
  // The lookup is keyed by address and keeps the lowest entry, 3 rather than 7. Reaching level 3
  // is not enough; the reward comes on completing that entry, at level 4.
  EXPECT_EQ(w.perks->metaLevelByPerk.at(reward.get()), 3);
  w.perks->level = 3;
  EXPECT_FALSE(reward->IsUnlocked());
  w.perks->level = 4;
  EXPECT_TRUE(reward->IsUnlocked());
  EXPECT_TRUE(free->IsUnlocked());  // rewarded by no entry
}

TEST(EquippableUnlock, CampaignItemFollowsTheMapRecord) {
  auto frost = MakeItem("frost", Req::CampaignProgress, Map::Frostsee);
  auto always = MakeItem("always", Req::CampaignProgress, Map::DefaultUnlocked);
  auto totend = MakeItem("totend", Req::CampaignProgress, Map::Totend);
  CatalogueWorld w([&](PerkManager&, LevelProgressManager& l) {
    l.levelInfos = {MakeLevel("Nordfels"), MakeLevel("Frostsee")};
  });
  EXPECT_TRUE(always->IsUnlocked());
  EXPECT_FALSE(frost->IsUnlocked());
  // Winning a different map must leave the item locked.
  w.levels->GetLevelDataForScene("Nordfels")->beatenBest = true;
  EXPECT_FALSE(frost->IsUnlocked());
  w.levels->GetLevelDataForScene("Frostsee")->beatenBest = true;
  EXPECT_TRUE(frost->IsUnlocked());
  // A map missing from the catalogue keeps its item locked, even with a won record.
  w.levels->GetLevelDataForScene("Totend")->beatenBest = true;
  EXPECT_FALSE(totend->IsUnlocked());
}

// No world is built here, so both instances are null. A meta item is then locked, unlike an
// unlisted one with a live manager, which is unlocked.
TEST(EquippableUnlock, WithoutManagersOnlyDefaultCampaignItemsAreUnlocked) {
  EXPECT_TRUE(MakeItem("a", Req::CampaignProgress)->IsUnlocked());
  EXPECT_FALSE(MakeItem("b", Req::CampaignProgress, Map::Nordfels)->IsUnlocked());
  EXPECT_FALSE(MakeItem("c")->IsUnlocked());
}

TEST(EquippableText, KeysAndLockedCues) {
  eng::ScopedSaveFolder folder;  // the language is read from the preferences
  auto reward = MakeItem("Royal Mint"), loose = MakeItem("Loose");
  auto wild = MakeItem("Wild", Req::CampaignProgress, Map::Wildbach);
  CatalogueWorld w([&](PerkManager& p, LevelProgressManager&) {
    p.metaLevels.resize(6);
    p.metaLevels[4].reward = reward;
  });
  EXPECT_EQ(reward->LOCIDENTIFIER_NAME(), "Equippable/Royal Mint");
  EXPECT_EQ(reward->LOCIDENTIFIER_DESCRIPTION(), "Equippable/Royal Mint Description");
  EXPECT_EQ(reward->LockedTooltipKey(), "Menu/Reach Level to Unlock Cue");
  // Index 4 is entry 5, and the player has to get past it, so the cue shows 6. The unlisted item
  // counts as entry 0 and shows 1.
  EXPECT_EQ(reward->LockedTooltipInsert(), "6");
  EXPECT_EQ(loose->LockedTooltipInsert(), "1");
  EXPECT_EQ(wild->LockedTooltipKey(), "Menu/Beat Map to Unlock Cue");
  EXPECT_EQ(wild->LockedTooltipInsert(), "Wildbach");
  EXPECT_EQ(wild->sortingValue(), 6);

  // The tables are shared by the whole process, so they are emptied before and after to keep terms
  // from leaking between tests.
  eng::Localization::Reset();
  eng::Localization::AddTable(
      "Key,English [en]\nMenu/Reach Level to Unlock Cue,Reach {LEVEL}.\n"
      "Menu/Beat Map to Unlock Cue,Beat {MAP}.\nMenu/Level,Level\nMap Name/Wildbach,Wild Brook\n",
      "terms.csv");
  auto* text = w.harness.scene().CreateGameObject("Text")->AddComponent<TextTranslator>();
  text->balancingParameters = std::make_shared<BalancingParameters>();
  // {LEVEL} becomes the Menu/Level term followed by the number 6 in its own style, with a
  // highlight around both.
  EXPECT_EQ(reward->GetLockedTooltip(),
            "Reach <style=Highlighted>Level <style=\"Body Numerals\">6</style></style>.");
  // The map's term fills {MAP}, so the player reads Wild Brook and not the raw insert Wildbach.
  EXPECT_EQ(wild->GetLockedTooltip(), "Beat <style=Highlighted>Wild Brook</style>.");
  eng::Localization::Reset();
}

TEST(EquippableText, LevelNamesAreSceneNames) {
  EXPECT_EQ(Equippable::LevelNameToSceneName(Map::Nordfels), "Nordfels");
  EXPECT_EQ(Equippable::LevelNameToSceneName(Map::Totend), "Totend");
  EXPECT_EQ(Equippable::LevelNameToSceneName(Map::DefaultUnlocked), "");
  // A value outside the enum has to give an empty name rather than read past the list of names.
  EXPECT_EQ(Equippable::LevelNameToSceneName(static_cast<Map>(42)), "");
}

}  // namespace
}  // namespace vostamar
