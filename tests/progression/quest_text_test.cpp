/*
 * Checks the pure functions that turn quests, level records and progress numbers into display
 * state: the quest line, the small quest tag, the menu's list of tags and the overall progress
 * box. Most tests pass plain values and compare the returned structs, so no widgets are needed.
 * The last one reads the same progress from the managers, before and after the level list is
 * filled. Texts are compared as localization keys where the expected string shows a key.
 */
#include "progression/quest_text.h"

#include <gtest/gtest.h>

#include "core/levels/level_data.h"
#include "core/perk_system/equippable.h"
#include "engine/ui/rich_text.h"
#include "tests/core/perk_system/perk_test_world.h"

namespace vostamar {
namespace {

using T = Quest::EType;

// Styles as the game's sheet names them, so a completed line's tags must still resolve.
eng::TextStyleSheet Sheet() {
  // Each style pairs its opening and closing tags. The names must match those in the expected line
  // text below, or parsing could not resolve them.
  eng::TextStyleSheet sheet;
  sheet.Add("Body Bold Italic", {"<b><i>", "</i></b>"});
  sheet.Add("Body Light", {"<color=#D9D4CC>", "</color>"});
  return sheet;
}

TEST(QuestLine, LetterKindAndCompletion) {
  auto sword = std::make_shared<EquippableWeapon>();
  sword->icon = "icons/sword.png";
  auto interest = std::make_shared<EquippablePerk>();
  auto rat = std::make_shared<EquippableMutation>();
  QuestConditionColors colors;
  struct Case {
    Quest quest;
    int index;
    std::string letter;
    std::string key;
    bool items;
    std::string number;
  };
  // The letter follows the index: 0 gives A, 3 gives D and 7 gives H. The row with index 8 expects
  // no letter.
  const Case cases[] = {
      {{T::BeatTheLevel, {}, 0, {}}, 0, "A.", "Quests/Achieve Victory", false, ""},
      {{T::BeatTheLevelWith, {sword, interest, rat}, 0, {}},
       7,
       "H.",
       "Quests/Achieve Victory With",
       true,
       ""},
      {{T::AchieveScoreOf, {}, 3500, {}}, 8, "", "Quests/Achieve Score", false, "3500"},
      {{T::BeatTheLevelWithout, {}, 0, {rat}}, 3, "D.", "Quests/Achieve Victory Without", true, ""},
  };
  const eng::TextStyleSheet sheet = Sheet();
  for (const Case& c : cases) {
    const QuestLineState open = quest_text::Line(c.quest, c.index, false, colors);
    // The space after the letter stays even when the letter is empty.
    EXPECT_EQ(open.text, "<style=\"Body Bold Italic\">" + c.letter + " <style=\"Body Light\">" + c.key)
        << c.key;
    EXPECT_EQ(open.showItems, c.items) << c.key;
    EXPECT_EQ(open.showNumber, !c.number.empty()) << c.key;
    EXPECT_EQ(open.number, c.number) << c.key;
    EXPECT_EQ(open.opacity, 1.f);
    EXPECT_FALSE(open.strikethrough);

    // The same quest and index again, now completed: the line fades to a tenth of its opacity, is
    // struck through and has its words upper-cased.
    const QuestLineState done = quest_text::Line(c.quest, c.index, true, colors);
    EXPECT_FLOAT_EQ(done.opacity, 0.1f);
    EXPECT_TRUE(done.strikethrough);
    // The style tags stay as written; only the words are upper-cased.
    EXPECT_EQ(done.text, "<style=\"Body Bold Italic\">" + c.letter + " <style=\"Body Light\">" +
                             quest_text::UpperCaseOutsideTags(c.key));
    // Same styles and runs as the open line, only the text upper-cased.
    const auto a = eng::RichText::Parse(open.text, &sheet);
    // Parsing both lines with the same sheet shows whether upper-casing damaged a tag: a style
    // name in capitals would no longer match the sheet.
    const auto b = eng::RichText::Parse(done.text, &sheet);
    // The loop below pairs the runs by index, so unequal counts must stop the test here.
    ASSERT_EQ(a.size(), b.size()) << done.text;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_TRUE(a[i].SameLooks(b[i])) << done.text;
      EXPECT_EQ(quest_text::UpperCaseOutsideTags(a[i].text), b[i].text);
      // A tag that failed to parse would be left in the visible text, starting with its bracket.
      EXPECT_EQ(b[i].text.find('<'), std::string::npos) << "markup shown: " << b[i].text;
    }
  }
  // The items keep the order of the requirement, and the background colour follows the item's
  // type: weapon, perk, then mutation.
  const QuestLineState with = quest_text::Line(cases[1].quest, 1, false, colors);
  ASSERT_EQ(with.items.size(), 3u);
  EXPECT_EQ(with.items[0].icon, "icons/sword.png");
  EXPECT_EQ(with.items[0].background, colors.weaponBgColor);
  EXPECT_EQ(with.items[1].background, colors.perkBgColor);
  EXPECT_EQ(with.items[2].background, colors.mutatorBgColor);
}

TEST(QuestLine, UpperCaseLeavesTagsAlone) {
  // Letters beyond ASCII are raised too, so ä becomes Ä, while ß has no single-letter capital here
  // and stays.
  EXPECT_EQ(quest_text::UpperCaseOutsideTags("<style=\"Body Light\">gewinne mit ä, ß <b>x</b>"),
            "<style=\"Body Light\">GEWINNE MIT Ä, ß <b>X</b>");
  // A lone bracket opens no tag, so the b after it is still raised.
  EXPECT_EQ(quest_text::UpperCaseOutsideTags("a < b"), "A < B");
}

TEST(QuestTag, StateByKind) {
  auto p = std::make_shared<EquippablePerk>(), q = std::make_shared<EquippablePerk>(),
       r = std::make_shared<EquippablePerk>(), s = std::make_shared<EquippablePerk>();
  // The record starts with no wins, so the first quest is open; the win added further down
  // completes the second.
  LevelData record;
  const Quest without{T::BeatTheLevelWithout, {}, 0, {p, q, r, s}};
  QuestTagState tag = quest_text::Tag(&without, &record);
  EXPECT_TRUE(tag.visible);
  EXPECT_FALSE(tag.complete);
  EXPECT_EQ(tag.description, "Win without:");
  EXPECT_EQ(tag.icons[0], p);
  EXPECT_EQ(tag.icons[1], q);
  EXPECT_EQ(tag.icons[2], r);  // the fourth item is not shown
  EXPECT_EQ(tag.crossedOut, (std::array<bool, 3>{true, true, true}));
  EXPECT_FALSE(tag.showGoalNumber);

  const Quest with{T::BeatTheLevelWith, {p}, 0, {}};
  record.levelHasBeenBeatenWith = {{p}};
  tag = quest_text::Tag(&with, &record);
  EXPECT_TRUE(tag.complete);
  EXPECT_EQ(tag.description, "Win with:");
  EXPECT_EQ(tag.icons[0], p);
  // With one required item the remaining icon slots stay null, and nothing is crossed out.
  EXPECT_EQ(tag.icons[1], nullptr);
  EXPECT_EQ(tag.crossedOut, (std::array<bool, 3>{}));

  const Quest score{T::AchieveScoreOf, {}, 3500, {}};
  tag = quest_text::Tag(&score, &record);
  EXPECT_EQ(tag.description, "Achieve score:");
  EXPECT_TRUE(tag.showGoalNumber);
  EXPECT_EQ(tag.goalNumber, "3500");

  // A missing quest hides the tag just as a missing record does.
  EXPECT_EQ(quest_text::Tag(&score, nullptr).visible, false);  // no record hides
  EXPECT_EQ(quest_text::Tag(nullptr, &record).visible, false);

  const std::vector<Quest> quests = {Quest{T::BeatTheLevel, {}, 0, {}}, score};
  // Three tags are asked for but there are two quests, so the last is filled in as a hidden one.
  const auto menu = quest_text::Menu(&record, quests, 3);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].description, "Achieve a victory.");
  EXPECT_EQ(menu[1].goalNumber, "3500");
  EXPECT_FALSE(menu[2].visible);
}

TEST(QuestOverallProgress, CrownsLevelAndTrophies) {
  // The arguments are completed quests, total quests, player level and the level that trophies are
  // counted against. Level 12 against 10 gives one trophy, not two, because level 11 still gives
  // none.
  QuestOverallProgressState s = quest_text::OverallProgress(2, 4, 12, 10);
  EXPECT_FALSE(s.retryNextFrame);
  EXPECT_EQ(s.questDisplay, "2<font=PTSerif-Bold SDF>/</font>4");
  EXPECT_EQ(s.levelDisplay, "Menu/Level <style=\"Body Numerals\">12");
  EXPECT_EQ(s.trophies, 1);
  EXPECT_TRUE(s.showTrophies);
  EXPECT_EQ(s.trophyDisplay, "1");
  EXPECT_EQ(s.backgroundHeight, 120);

  s = quest_text::OverallProgress(2, 4, 11, 10);
  EXPECT_EQ(s.trophies, 0);
  EXPECT_FALSE(s.showTrophies);
  // Without trophies the box shrinks from 120 to 89.
  EXPECT_EQ(s.backgroundHeight, 89);

  // No level list yet: the count fails, the display says so and tries again next frame.
  s = quest_text::OverallProgress(-1, -1, 3, 10);
  EXPECT_TRUE(s.retryNextFrame);
  EXPECT_EQ(s.questDisplay, "Unknown Error");
}

TEST(QuestOverallProgress, FromTheManagersOnceTheLevelListIsThere) {
  testing::CatalogueWorld w;
  w.perks->level = 3;
  QuestOverallProgressState s = quest_text::OverallProgress(w.levels, *w.perks);
  // The level list is still empty here, which gives the same error state as the negative counts in
  // the test above.
  EXPECT_TRUE(s.retryNextFrame);
  EXPECT_EQ(s.questDisplay, "Unknown Error");
  // Filling the list is enough to end the retry. The level's two quests are not counted, as its
  // scene is not in the build, so the display reads 0 of 0 instead of an error.
  w.levels->levelInfos = {testing::MakeLevel("Nowhere", 2)};
  s = quest_text::OverallProgress(w.levels, *w.perks);
  EXPECT_FALSE(s.retryNextFrame);
  EXPECT_EQ(s.questDisplay, "0<font=PTSerif-Bold SDF>/</font>0");  // the scene is not built
  EXPECT_EQ(s.levelDisplay, "Menu/Level <style=\"Body Numerals\">3");
}

}  // namespace
}  // namespace vostamar
