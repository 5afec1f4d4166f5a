/*
 * Checks the parts of the highscore table that need no widgets: which board to ask for, what a
 * list of scores turns into, and how one row is written. The functions are static and return plain
 * values, so the tests call them directly. The board name depends on static fields and on the
 * levels of the current world, which is why that test resets the statics when it ends.
 */
#include "progression/highscore_table.h"

#include <gtest/gtest.h>

#include "core/levels/level_info.h"
#include "engine/core/scene.h"
#include "engine/ui/rich_text.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "progression/level_select/level_interactor.h"
#include "tests/core/perk_system/perk_test_world.h"

namespace vostamar {
namespace {

// Each step adds a source that outranks the one before: nothing, the current scene's level, the
// level last used, then the trials flag. The order matters because earlier sources stay set.
TEST(HighscoreTable, BoardName) {
  struct Reset {
    ~Reset() {
      HighscoreTable::ETERNAL_TRIALS = false;
      LevelInteractor::lastActiveLevelInfo = nullptr;
    }
  } reset;
  EXPECT_EQ(HighscoreTable::ResolveLeaderboardName(), "");  // no level at all
  testing::CatalogueWorld w([](PerkManager&, LevelProgressManager& l) {
    l.levelInfos = {testing::MakeLevel("Test"), testing::MakeLevel("Frostsee")};
  });
  EXPECT_EQ(HighscoreTable::ResolveLeaderboardName(), "Test");  // the current scene's level
  LevelInteractor::lastActiveLevelInfo = w.levels->levelInfos[1];
  EXPECT_EQ(HighscoreTable::ResolveLeaderboardName(), "Frostsee");
  HighscoreTable::ETERNAL_TRIALS = true;
  EXPECT_EQ(HighscoreTable::ResolveLeaderboardName(), "Eternal Trials Season 4");
}

// Row i is named p followed by i, scores 100 - i and has rank i + 1; row 0 is the player. ownScore
// sets the list's flag alone, so a list without the player must also clear IsMe on row 0.
LeaderboardScores Rows(int n, bool ownScore = true) {
  LeaderboardScores r;
  r.HasOwnScore = ownScore;
  for (int i = 0; i < n; ++i) {
    std::string name = "p";
    name += std::to_string(i);
    r.ScoreDatas.push_back({name, 100 - i, i == 0, i + 1});
  }
  return r;
}

TEST(HighscoreTable, FillRowsAndNotices) {
  const LeaderboardScores many = Rows(25);
  struct Case {
    int rowObjects;
    size_t shown;
  };
  // The count is the smallest of the scores, the row objects and 20: 25 scores give 20 rows for 30
  // objects and 5 for 5.
  for (Case c : {Case{30, 20}, Case{5, 5}, Case{0, 0}}) {
    const HighscoreTableFill f = HighscoreTable::Fill(&many, c.rowObjects);
    EXPECT_EQ(f.rows.size(), c.shown) << c.rowObjects;
    EXPECT_FALSE(f.noScore || f.noFriends || f.loading || f.notConnected);
  }
  const HighscoreTableFill f = HighscoreTable::Fill(&many, 30);
  EXPECT_TRUE(f.rows[0].highlight);
  EXPECT_EQ(f.rows[0].rank, "1.");
  EXPECT_EQ(f.rows[1].username, "p1");
  EXPECT_EQ(f.rows[1].score, "99");
  EXPECT_FALSE(f.rows[1].highlight);

  const LeaderboardScores mine = Rows(1);
  const HighscoreTableFill alone = HighscoreTable::Fill(&mine, 30);
  EXPECT_TRUE(alone.noFriends);
  EXPECT_FALSE(alone.noScore);
  ASSERT_EQ(alone.rows.size(), 1u);
  EXPECT_TRUE(alone.rows[0].highlight);

  LeaderboardScores someoneElse = Rows(1, false);
  someoneElse.ScoreDatas[0].IsMe = false;
  const HighscoreTableFill other = HighscoreTable::Fill(&someoneElse, 30);
  EXPECT_FALSE(other.noFriends);
  EXPECT_TRUE(other.noScore);

  const LeaderboardScores empty;
  // A missing list must read like an empty one. The cast gives both entries one type, which the
  // braced list needs.
  for (const LeaderboardScores* r : {&empty, static_cast<const LeaderboardScores*>(nullptr)}) {
    const HighscoreTableFill none = HighscoreTable::Fill(r, 30);
    EXPECT_TRUE(none.noScore && none.noFriends);
    EXPECT_TRUE(none.rows.empty());
  }
}

TEST(HighscoreTable, RowShowsNamesAsWrittenAndClampsScores) {
  for (const char* name : {"<size=400>x", "a<b>c</b>", "<", "<<style=\"Header\">>"}) {
    const ScoreTagState row = HighscoreTable::SetNameAndScore(name, 1, 1, false);
    const auto runs = eng::RichText::Parse(row.username, &eng::TextStyleSheet::Default());
    std::string shown;
    // The row is parsed as the label would parse it. The joined text must equal the name, and no
    // run may carry a size or bold style taken from it.
    for (const auto& run : runs) {
      shown += run.text;
      EXPECT_EQ(run.sizePixels, 0);
      EXPECT_FALSE(run.bold);
    }
    EXPECT_EQ(shown, name);
  }
  struct Case {
    int64_t score;
    const char* shown;
  };
  // 2 to the power of 40 does not fit in 32 bits. Cutting it down would give 0, so the limits show
  // that it is clamped.
  for (Case c : {Case{int64_t{1} << 40, "2147483647"}, Case{-(int64_t{1} << 40), "-2147483648"},
                 Case{2646, "2646"}})
    EXPECT_EQ(HighscoreTable::SetNameAndScore("x", c.score, 3, true).score, c.shown);
}

}  // namespace
}  // namespace vostamar
