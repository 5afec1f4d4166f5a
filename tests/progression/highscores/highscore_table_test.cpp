/*
 * Checks the highscore table and the small preview, first as plain functions and then as widgets.
 * The widget tests run on a fake platform service that records each request for a board and
 * answers when the test tells it to. Enabling a table picks the board and starts a download, and
 * the answer then fills rows and sets the notices. Because the answer comes later, the tests also
 * cover a table that is gone by then, a platform that shows its own board, and a table with no
 * board at all.
 */
#include "progression/highscores/highscore_table.h"

#include <gtest/gtest.h>

#include "core/levels/level_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/game_services.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "progression/level_select/level_interactor.h"
#include "tests/core/perk_system/perk_test_world.h"
#include "tests/platform/fake_game_services.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

// The guard is declared before the world, so it runs after the world is gone and also when a check
// ends the test early. The names are tried from weakest source to strongest, with the weaker ones
// left set.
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

// Scores fall by one from 100 while ranks rise from 1, so row 1 is p1 with 99 points and rank 2.
// Row 0 is marked as the player whatever ownScore says.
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
  // No notice is raised in these cases, not even with zero row objects: notices follow the scores,
  // not the rows that fit.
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

  // A list holding the player alone still fills its row, along with the notice about friends.
  const LeaderboardScores mine = Rows(1);
  const HighscoreTableFill alone = HighscoreTable::Fill(&mine, 30);
  EXPECT_TRUE(alone.noFriends);
  EXPECT_FALSE(alone.noScore);
  ASSERT_EQ(alone.rows.size(), 1u);
  EXPECT_TRUE(alone.rows[0].highlight);

  // One row again, but someone else's. It counts as a friend's score, so the notice changes to the
  // one about the player's missing score.
  LeaderboardScores someoneElse = Rows(1, false);
  someoneElse.ScoreDatas[0].IsMe = false;
  const HighscoreTableFill other = HighscoreTable::Fill(&someoneElse, 30);
  EXPECT_FALSE(other.noFriends);
  EXPECT_TRUE(other.noScore);

  const LeaderboardScores empty;
  // An empty list and no list at all give the same result: both notices and no rows.
  for (const LeaderboardScores* r : {&empty, static_cast<const LeaderboardScores*>(nullptr)}) {
    const HighscoreTableFill none = HighscoreTable::Fill(r, 30);
    EXPECT_TRUE(none.noScore && none.noFriends);
    EXPECT_TRUE(none.rows.empty());
  }
}

// Player names come from outside and may contain markup. Parsing the finished row must give back
// the name letter for letter, with no tag taking effect.
TEST(HighscoreTable, RowShowsNamesAsWrittenAndClampsScores) {
  for (const char* name : {"<size=400>x", "a<b>c</b>", "<", "<<style=\"Header\">>"}) {
    const ScoreTagState row = ScoreTag::StateFor(name, 1, 1, false);
    const auto runs = eng::RichText::Parse(row.username, &eng::TextStyleSheet::Default());
    std::string shown;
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
  // 2 to the power of 40 is over the 32-bit limit in both directions and stops at it, while 2646
  // passes through unchanged.
  for (Case c : {Case{int64_t{1} << 40, "2147483647"}, Case{-(int64_t{1} << 40), "-2147483648"},
                 Case{2646, "2646"}})
    EXPECT_EQ(ScoreTag::StateFor("x", c.score, 3, true).score, c.shown);
}


// --- The widgets on a small frame: a table with row objects and notices, a preview, the
// services on a fake platform. ---

eng::Text* AddLabel(eng::GameObject& parent, const std::string& name) {
  eng::GameObject* go = eng::CreateGameObject(name, &parent.transform());
  return go->AddComponent<eng::Text>();
}

// A world with two levels and a fake service with three users, one of whose names contains markup.
// The raw pointer games stays usable because the service registry keeps the fake until TearDown.
class HighscoreWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<test::FakeGameServices>();
    games = fake.get();
    games->users = {{"me", "Me"}, {"a", "Ann"}, {"b", "<b>Bo</b>"}};
    // The fake is put in place before the world and the social services component are made, so
    // they find it from the start.
    eng::GameServices::SetInstance(std::move(fake));
    world = std::make_unique<testing::CatalogueWorld>([](PerkManager&, LevelProgressManager& l) {
      l.levelInfos = {testing::MakeLevel("Frostsee"), testing::MakeLevel("Nordfels")};
    });
    phone = Scene().CreateGameObject("Services")->AddComponent<AndroidSocialServices>();
  }
  void TearDown() override {
    // The world goes first, so its components are destroyed while the fake service still exists.
    world.reset();
    eng::GameServices::SetInstance(nullptr);
    HighscoreTable::ETERNAL_TRIALS = false;
    LevelInteractor::lastActiveLevelInfo = nullptr;
  }
  eng::Scene& Scene() { return world->harness.scene(); }
  void Step() { world->harness.Step(); }

  /// A table with `rowObjects` rows under its parent, made inactive so a test enables it.
  HighscoreTable* MakeTable(int rowObjects) {
    eng::GameObject* go = Scene().CreateGameObject("Table");
    // Inactive before the component is added: enabling starts the download, and the rows and
    // notices have to be assigned by then.
    go->SetActive(false);
    auto* table = go->AddComponent<HighscoreTable>();
    eng::GameObject* rows = eng::CreateGameObject("Rows", &go->transform());
    table->scoreTagParent = &rows->transform();
    for (int i = 0; i < rowObjects; ++i) {
      eng::GameObject* row = eng::CreateGameObject("Row", &rows->transform());
      auto* tag = row->AddComponent<ScoreTag>();
      tag->highlight = eng::CreateGameObject("Highlight", &row->transform());
      tag->rank = AddLabel(*row, "Rank");
      tag->username = AddLabel(*row, "Name");
      tag->score = AddLabel(*row, "Score");
    }
    table->loading = eng::CreateGameObject("Loading", &go->transform());
    table->notConnectedToSteam = eng::CreateGameObject("NotConnected", &go->transform());
    table->noScore = eng::CreateGameObject("NoScore", &go->transform());
    table->noFriends = eng::CreateGameObject("NoFriends", &go->transform());
    table->levelTitle = AddLabel(*go, "Title");
    return table;
  }
  /// Shown rows among the first 20 row objects (the ones a table uses).
  static int RowsShown(const HighscoreTable& t) {
    int n = 0;
    const auto& rows = t.scoreTagParent->children();
    // Rows are counted by their own switch, so the result does not depend on whether the table
    // above them is active.
    for (size_t i = 0; i < rows.size() && i < 20; ++i) n += rows[i]->gameObject().activeSelf();
    return n;
  }
  static bool Shown(const eng::Ref<eng::GameObject>& o) { return o->activeSelf(); }
  /// Answers the newest board load with `n` scores, the player's at `mine` (-1: not on it).
  void Answer(int n, int mine) {
    // A failed assert here leaves this helper only; the calling test goes on.
    ASSERT_FALSE(games->scoreLoads.empty());
    std::vector<eng::LeaderboardScore> scores;
    for (int i = 0; i < n; ++i)
      scores.push_back({i == mine ? "me" : (i % 2 ? "a" : "b"), 1000 - i, i + 1});
    // The answer is delivered inside this call, so callers can check the rows straight afterwards
    // without stepping a frame. For 5 scores with the player at 2, the users are b, a, me, a, b
    // with scores 1000 down to 996.
    games->scoreLoads.back().done(scores);
  }

  std::unique_ptr<testing::CatalogueWorld> world;
  test::FakeGameServices* games = nullptr;
  AndroidSocialServices* phone = nullptr;
};

// The cases cover more scores than the 20-row limit, more scores than row objects, the player
// alone, a list without the player, and an empty list. Each is checked twice, while loading and
// after the answer.
TEST_F(HighscoreWidgets, TheTableFillsAtMostItsRowsAndHighlightsThePlayer) {
  struct Case {
    int rowObjects, scores, mine, shown;
    bool noScore, noFriends;
  };
  for (Case c : {Case{30, 30, 2, 20, false, false}, Case{5, 30, 2, 5, false, false},
                 Case{30, 1, 0, 1, false, true}, Case{30, 3, -1, 3, true, false},
                 Case{30, 0, -1, 0, true, true}}) {
    LevelInteractor::lastActiveLevelInfo = world->levels->levelInfos[0];
    HighscoreTable* table = MakeTable(c.rowObjects);
    table->gameObject().SetActive(true);
    ASSERT_EQ(games->scoreLoads.back().board, "Frostsee") << c.rowObjects;
    // Before the answer arrives the table shows the loading sign and hides its rows, which were
    // created active.
    EXPECT_TRUE(Shown(table->loading));
    EXPECT_EQ(RowsShown(*table), 0);
    Answer(c.scores, c.mine);
    EXPECT_EQ(RowsShown(*table), c.shown) << c.rowObjects << " " << c.scores;
    EXPECT_FALSE(Shown(table->loading) || Shown(table->notConnectedToSteam));
    EXPECT_EQ(Shown(table->noScore), c.noScore) << c.scores;
    EXPECT_EQ(Shown(table->noFriends), c.noFriends) << c.scores;
    if (c.mine >= 0) {
      // Rows follow the order of the answer, so the player's index is also the child's index.
      // Index 2 must show rank 3, written as "3.".
      auto* own = table->scoreTagParent->GetChild(c.mine)->gameObject().GetComponent<ScoreTag>();
      EXPECT_TRUE(own->highlight->activeSelf());
      EXPECT_EQ(own->rank->text, std::to_string(c.mine + 1) + ".");
      EXPECT_EQ(own->username->text, "Me");
    }
    if (c.shown > 0) {
      auto* first = table->scoreTagParent->GetChild(0)->gameObject().GetComponent<ScoreTag>();
      EXPECT_EQ(first->score->text, "1000");
      if (c.mine != 0) {
        EXPECT_FALSE(first->highlight->activeSelf());
      }
    }
    // Removed, with a frame to finish, so the next case starts with a single table listening.
    eng::Destroy(&table->gameObject());
    Step();
  }
}

// There is little to compare here; the test is about two calls that must not reach the destroyed
// table. The toggle in between would expose a second subscription left behind by the first enable.
TEST_F(HighscoreWidgets, ATableThatIsGoneHearsNoLaterDownload) {
  LevelInteractor::lastActiveLevelInfo = world->levels->levelInfos[0];
  HighscoreTable* table = MakeTable(3);
  table->gameObject().SetActive(true);
  // Enabled twice: one subscription, one fill per download.
  table->gameObject().SetActive(false);
  table->gameObject().SetActive(true);
  eng::Destroy(&table->gameObject());
  Step();
  Answer(3, 0);  // a destroyed table must not be touched (asan sees it)
  // Starting a download also notifies listeners, before an answer comes, so this tries the other
  // way into a table that is gone.
  MobileSocialServices::DownloadFriendsHighScores("Frostsee");
  SUCCEED();
}

// When the platform opens its own board, the game has nothing to draw: the request is recorded as
// an overlay and no scores are loaded. The open frame is closed one frame later.
TEST_F(HighscoreWidgets, ThePlatformsOwnBoardClosesTheFrameOnTheNextFrameAndFillsNothing) {
  games->overlayOpens = true;
  LevelInteractor::lastActiveLevelInfo = world->levels->levelInfos[0];
  eng::GameObject* ui = Scene().CreateGameObject("UI");
  // The frame object is added while the manager is inactive, so it is already a child when the
  // manager starts.
  ui->SetActive(false);
  auto* frames = ui->AddComponent<UIFrameManager>();
  eng::GameObject* frameObject = eng::CreateGameObject("Level", &ui->transform());
  auto* frame = frameObject->AddComponent<UIFrame>();
  ui->SetActive(true);
  Step();
  frames->ChangeActiveFrame(frame);
  Step();
  // The frame must really be open here, or the null found at the end would prove nothing.
  ASSERT_EQ(frames->ActiveFrame(), frame);

  HighscoreTable* table = MakeTable(5);
  table->gameObject().SetActive(true);
  EXPECT_EQ(games->overlays, std::vector<std::string>{"Frostsee"});
  EXPECT_TRUE(games->scoreLoads.empty());
  EXPECT_EQ(frames->ActiveFrame(), frame);  // not inside the enable
  Step();
  EXPECT_EQ(frames->ActiveFrame(), nullptr);
  EXPECT_EQ(RowsShown(*table), 5);  // untouched: the authored rows, never filled
  // The table never collected its row components, so the download path was not entered.
  EXPECT_EQ(table->scoreTags.size(), 0u);
}

// The title is the level's name, with the subtitle on a second line when the level asks for one.
// The last case keeps that same level and sets the trials flag, which replaces both the title and
// the board.
TEST_F(HighscoreWidgets, TheTitleNamesTheLevelOrTheTrials) {
  auto& levels = world->levels->levelInfos;
  levels[1]->useSubtitle = true;
  struct Case {
    std::shared_ptr<LevelInfo> level;
    bool trials;
    std::string title;
  };
  // The expected texts are built with the same lookups the game uses, so the test does not depend
  // on the wording of a language.
  const std::string frost = levels[0]->LocalizedDisplayName();
  const std::string nord = levels[1]->LocalizedDisplayName() +
                           "\n<size=20><style=Subheader>" + levels[1]->displaySubtitle() +
                           "</size></style>";
  for (const Case& c : {Case{levels[0], false, frost}, Case{levels[1], false, nord},
                        Case{levels[1], true, TextTranslator::Translate("Menu/Eternal Trials")}}) {
    LevelInteractor::lastActiveLevelInfo = c.level;
    HighscoreTable::ETERNAL_TRIALS = c.trials;
    HighscoreTable* table = MakeTable(1);
    table->gameObject().SetActive(true);
    EXPECT_EQ(table->levelTitle->text, c.title);
    EXPECT_EQ(games->scoreLoads.back().board, c.trials ? "Eternal Trials Season 4" : c.level->sceneName);
    eng::Destroy(&table->gameObject());
    Step();
  }
  // With an empty subtitle the second case would pass without showing that the subtitle text is
  // there.
  EXPECT_FALSE(levels[1]->displaySubtitle().empty());
}

// The same table is filled, switched off and switched on again with nothing to ask for. Its four
// old rows must go, since they belong to another level's board.
TEST_F(HighscoreWidgets, ATableWithNoBoardHidesTheRowsOfTheLastOne) {
  LevelInteractor::lastActiveLevelInfo = world->levels->levelInfos[0];
  HighscoreTable* table = MakeTable(4);
  table->gameObject().SetActive(true);
  Answer(4, 1);
  ASSERT_EQ(RowsShown(*table), 4);
  table->gameObject().SetActive(false);

  // Leave for a scene with no level and no site used.
  LevelInteractor::lastActiveLevelInfo = nullptr;
  // Clearing the last used level is not enough: the board name would fall back to the current
  // scene's level, so the list is emptied too.
  world->levels->levelInfos.clear();
  const size_t loads = games->scoreLoads.size();
  eng::ScopedLogCapture log;
  table->gameObject().SetActive(true);
  EXPECT_EQ(RowsShown(*table), 0);
  EXPECT_TRUE(Shown(table->noScore));
  // Unlike an empty answer, which raises both notices, a missing board raises the one about the
  // score alone.
  EXPECT_FALSE(Shown(table->loading) || Shown(table->noFriends));
  // No request may go out under an empty name; the count from before the enable shows that none
  // did.
  EXPECT_EQ(games->scoreLoads.size(), loads);
  EXPECT_TRUE(log.Contains("The highscore table has no level to show the board of.",
                           eng::LogLevel::Warning));
}

// The preview writes the player's best at once from saved level data, while the friends' rank
// waits for a download. It takes the last used level only: the world has levels from the start,
// yet with none used it shows dashes, where the table would fall back to the scene's level.
TEST_F(HighscoreWidgets, ThePreviewShowsBestAndRankAndClearsTheTrialsFlag) {
  eng::GameObject* go = Scene().CreateGameObject("Preview");
  go->SetActive(false);
  auto* preview = go->AddComponent<HighscorePreviewUI>();
  preview->highscore = AddLabel(*go, "Best");
  preview->friendsRank = AddLabel(*go, "Rank");
  const std::string cue = "<style=Body Light>";
  const std::string best = TextTranslator::Translate("Menu/Highscore") + ": " + cue;
  const std::string rank = TextTranslator::Translate("Menu/Friends Rank") + ": " + cue;

  // No site used yet: "-" twice, no download, and it says why.
  HighscoreTable::ETERNAL_TRIALS = true;
  {
    eng::ScopedLogCapture log;
    go->SetActive(true);
    EXPECT_TRUE(log.Contains("The highscore preview has no level: no site was used yet.",
                             eng::LogLevel::Info));
  }
  // Enabling the preview clears the flag even when there is no level to show; left set, it would
  // send the next table to the trials board.
  EXPECT_FALSE(HighscoreTable::ETERNAL_TRIALS);
  EXPECT_EQ(preview->highscore->text, best + "-");
  EXPECT_EQ(preview->friendsRank->text, rank + "-");
  EXPECT_TRUE(games->scoreLoads.empty());
  go->SetActive(false);

  struct Case {
    int highscoreBest;
    std::string shown;
  };
  // A best of 0 counts as no score and is shown as a dash; 4200 is printed as it is. Enabling
  // again must pick up the changed value.
  for (const Case& c : {Case{0, "-"}, Case{4200, "4200"}}) {
    LevelInteractor::lastActiveLevelInfo = world->levels->levelInfos[1];
    world->levels->GetLevelDataForScene("Nordfels")->highscoreBest = c.highscoreBest;
    go->SetActive(true);
    EXPECT_EQ(preview->highscore->text, best + c.shown);
    ASSERT_FALSE(games->scoreLoads.empty());
    EXPECT_EQ(games->scoreLoads.back().board, "Nordfels");
    go->SetActive(false);
  }

  // This enable starts a new download, and Answer replies to the newest one. The requests from the
  // two cases above stay unanswered.
  go->SetActive(true);
  Answer(5, 2);  // the player third among friends
  EXPECT_EQ(preview->friendsRank->text, rank + "#3");
  // The rank of #3 belongs to the previous answer, so it has to disappear when a new download
  // starts and not when its scores arrive.
  MobileSocialServices::DownloadFriendsHighScores("Nordfels");  // the rank is cleared at once
  EXPECT_EQ(preview->friendsRank->text, rank + "-");
}

}  // namespace
}  // namespace vostamar
