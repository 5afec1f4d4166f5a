// The phone services on the platform's game services: the board names, loads and ranks with
// answers in any order, subscribers that go away, achievements outside the list.
#include "platform/mobile_services/mobile_social_services.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/platform/fake_game_services.h"

namespace vostamar {
namespace {

// Puts the phone services on a fake platform service and checks what passes between them. Board
// names are first resolved to platform ids; uploads and loads then reach the fake, which records
// scores at once but holds each load's answer until the test calls it. That lets the tests answer
// late, out of order or after the component is gone. The results are read back through static
// getters, and subscribers count the refreshes.
struct BoardWorld {
  BoardWorld() {
    auto fake = std::make_unique<test::FakeGameServices>();
    // Taken before the move below empties the pointer; the tests keep using the fake through this
    // raw pointer.
    games = fake.get();
    eng::GameServices::SetInstance(std::move(fake));
    phone = h.scene().CreateGameObject("Services")->AddComponent<AndroidSocialServices>();
  }
  // The destructor body runs before the members go, so the service is withdrawn while the engine
  // and its scene still exist.
  ~BoardWorld() { eng::GameServices::SetInstance(nullptr); }
  eng::EngineHarness h;
  // Not owned: the fake is handed to GameServices and is valid only until the destructor resets
  // the instance.
  test::FakeGameServices* games = nullptr;
  AndroidSocialServices* phone = nullptr;
};

TEST(Leaderboards, FortyNineNamesLeadToFortyBoards) {
  const char* maps[] = {"Nordfels", "Durststein", "Frostsee", "Uferwind", "Sturmklamm",
                        "Wildbach", "Moorweg",    "Freifort", "Totend"};
  std::vector<std::string> names;
  // Nine maps give 18 names; Derorad(Adiruriv) makes 19, the four maps with three MM boards 31,
  // and the 18 single names below 49.
  for (std::string m : maps) {
    names.push_back(m);
    // The friends' names are in lower case throughout: "Nordfels_friends" is among the refused
    // names below.
    std::string lower = m;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(lower + "_friends");
  }
  names.push_back("Derorad(Adiruriv)");
  for (std::string m : {"Freifort", "Moorweg", "Totend", "Wildbach"})
    for (std::string s : {" MM1", " MM2", " MM3"}) names.push_back(m + s);
  for (const char* c :
       {"Durststein Gold Puzzle", "Durststein Speedrun", "Durststein Tower Defense",
        "Frostsee Boss Rush", "Frostsee Bowling Challenge", "Frostsee The Great Wall",
        "Nordfels Bow Micro", "Nordfels Commander", "Nordfels Siege",
        "Sturmklamm Just The Way They Are", "Sturmklamm One Man Army",
        "Sturmklamm Shrine Challenge", "Uferwind Defense Puzzle", "Uferwind Hero Commander",
        "Uferwind Lightning Staff Challenge", "frostsee_lightspear", "totend_bloodwand",
        "Eternal Trials Season 4"})
    names.push_back(c);
  ASSERT_EQ(names.size(), 49u);
  std::set<std::string> boards;
  for (const std::string& n : names) {
    auto b = AndroidSocialServices::GetLeaderboard(n);
    ASSERT_TRUE(b) << n;
    boards.insert(b->platformId);
  }
  // The nine friends' names share their map's board, so 49 names less 9 leaves 40.
  EXPECT_EQ(boards.size(), 40u);
  EXPECT_EQ(AndroidSocialServices::GetLeaderboard("nordfels_friends")->platformId,
            AndroidSocialServices::GetLeaderboard("Nordfels")->platformId);
  eng::ScopedLogCapture log;
  // The lookup is exact: other case, a space in place of the underscore, or a suffix the map does
  // not have finds no board, and the error repeats the name as given.
  for (const char* unlisted : {"NORDFELS", "Nordfels_friends", "Derorad(Adiruriv)_friends",
                               "frostsee lightspear", "", "Nordfels MM1"}) {
    EXPECT_FALSE(AndroidSocialServices::GetLeaderboard(unlisted)) << unlisted;
    EXPECT_TRUE(
        log.Contains(std::string("Leaderboard ") + unlisted + " not found.", eng::LogLevel::Error));
  }
}

TEST(Leaderboards, UploadsGoOnlyToListedBoards) {
  BoardWorld w;
  eng::ScopedLogCapture log;
  // The friends' name is resolved before sending, so the platform sees the id "Nordfels"; the next
  // name resolves to nothing and must send nothing, which leaves one submission.
  MobileSocialServices::UploadHighScore(830, "nordfels_friends");
  MobileSocialServices::UploadHighScore(5, "frostsee lightspear");
  ASSERT_EQ(w.games->submitted.size(), 1u);
  EXPECT_EQ(w.games->submitted[0], (std::pair<std::string, int64_t>{"Nordfels", 830}));
  // The fake's overlay is closed by default, so this returns false and its error text must end up
  // in the log.
  EXPECT_FALSE(MobileSocialServices::ShowLeaderboard("Nordfels"));
  EXPECT_TRUE(
      log.Contains("Native leaderboard overlay for Nordfels (Nordfels) failed: no overlay here",
                   eng::LogLevel::Error));
}

TEST(Leaderboards, ALoadFillsItsOwnResultAndALaterLoadSupersedesIt) {
  BoardWorld w;
  w.games->users = {{"me", "Me"}, {"a", "Ann"}};
  int refreshes = 0;
  eng::GameObject* table = w.h.scene().CreateGameObject("table");
  // The table object owns the subscription: destroying it further down must end the callbacks.
  MobileSocialServices::OnLeaderboardDownloadCallbackComplete(table, [&] { ++refreshes; });

  // Both requests stay open, since the fake only stores their callbacks: index 0 is Nordfels,
  // index 1 Frostsee.
  MobileSocialServices::LoadLeaderboard("Nordfels");
  MobileSocialServices::LoadLeaderboard("Frostsee");
  ASSERT_EQ(w.games->scoreLoads.size(), 2u);
  // With no answer yet there is no result, as opposed to a result with no rows.
  EXPECT_EQ(MobileSocialServices::GetLastDownloadedLeaderboardEntires(), nullptr);
  // The newer load answers first; the older one's late answer is dropped, not shown.
  w.games->scoreLoads[1].done({{"a", 50, 1}, {"ghost", 40, 2}, {"me", 30, 3}});
  auto shown = MobileSocialServices::GetLastDownloadedLeaderboardEntires();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->HasOwnScore);
  ASSERT_EQ(shown->ScoreDatas.size(), 2u);  // the score without a profile is skipped
  EXPECT_EQ(shown->ScoreDatas[0].Name, "Ann");
  // The rank is the one the service gave. Dropping the second row does not move the third up to
  // rank 2.
  EXPECT_EQ(shown->ScoreDatas[1].Rank, 3);
  EXPECT_TRUE(shown->ScoreDatas[1].IsMe);
  w.games->scoreLoads[0].done({{"a", 999, 1}});
  // The same object as before, and still one refresh: a superseded answer neither replaces the
  // result nor wakes the screens.
  EXPECT_EQ(MobileSocialServices::GetLastDownloadedLeaderboardEntires(), shown);
  EXPECT_EQ(refreshes, 1);

  // No profile known: no rows, and the own score is still seen.
  w.games->users.clear();
  MobileSocialServices::LoadLeaderboard("Totend");
  w.games->scoreLoads.back().done({{"me", 10, 1}});
  shown = MobileSocialServices::GetLastDownloadedLeaderboardEntires();
  ASSERT_TRUE(shown);
  // The own score is recognised by the player's id in the raw scores, before rows without a
  // profile are dropped.
  EXPECT_TRUE(shown->HasOwnScore);
  EXPECT_TRUE(shown->ScoreDatas.empty());

  // A subscriber that is gone is called no more.
  eng::Destroy(table);
  w.h.Step();
  const int before = refreshes;
  // This call notifies subscribers at once, even before an answer, so a callback still attached
  // would raise the count here.
  MobileSocialServices::DownloadFriendsHighScores("Totend");
  EXPECT_EQ(refreshes, before);
}

TEST(Leaderboards, TheRankIsClearedAtOnceAndSetWhenTheAnswerHasThePlayer) {
  BoardWorld w;
  int refreshes = 0;
  MobileSocialServices::OnLeaderboardDownloadCallbackComplete(w.phone, [&] { ++refreshes; });
  // A stale rank is planted so that the 0 below can only come from the request clearing it.
  w.phone->LastRequestedRankInFriends = 9;
  MobileSocialServices::DownloadFriendsHighScores("Nordfels");
  EXPECT_EQ(MobileSocialServices::GetLastFriedRank(), 0);
  // One refresh for the clearing; the answer brings the second, even though it holds no rank for
  // the player.
  EXPECT_EQ(refreshes, 1);
  w.games->scoreLoads.back().done({{"a", 50, 1}});  // the player is not on the board
  EXPECT_EQ(MobileSocialServices::GetLastFriedRank(), 0);
  EXPECT_EQ(refreshes, 2);
  MobileSocialServices::DownloadFriendsHighScores("Nordfels");
  w.games->scoreLoads.back().done({{"a", 50, 1}, {"me", 20, 4}});
  // The rank is read from the player's own row, not from its position: the row is second but
  // carries rank 4.
  EXPECT_EQ(MobileSocialServices::GetLastFriedRank(), 4);
  // Unlisted: no request, but the rank is still cleared and the screens told.
  eng::ScopedLogCapture log;
  const size_t loads = w.games->scoreLoads.size();
  MobileSocialServices::DownloadFriendsHighScores("nowhere");
  EXPECT_EQ(w.games->scoreLoads.size(), loads);
  EXPECT_EQ(MobileSocialServices::GetLastFriedRank(), 0);
  // An answer that reaches a destroyed component does nothing.
  MobileSocialServices::DownloadFriendsHighScores("Totend");
  // Moved out so that the callback can still be called once the component that asked is destroyed.
  auto pending = std::move(w.games->scoreLoads.back().done);
  eng::Destroy(&w.phone->gameObject());
  w.h.Step();
  // The answer does contain the player, so a live component would store a rank. There is nothing
  // to compare afterwards; the test passes if the call returns normally.
  pending({{"me", 1, 1}});
}

TEST(Achievements, AValueOutsideTheListIsLoggedNotThrown) {
  BoardWorld w;
  eng::ScopedLogCapture log;
  // A cast can make an enum value that no entry covers; the lookup returns empty for it, and
  // setting one only logs an error and sends nothing.
  EXPECT_FALSE(AndroidSocialServices::GetAchievement(static_cast<Achievements>(34)));
  EXPECT_NO_THROW(MobileSocialServices::SetAchievement(static_cast<Achievements>(-1)));
  EXPECT_TRUE(w.games->increments.empty());
  EXPECT_TRUE(log.Contains("argument 'achievement'", eng::LogLevel::Error));
  MobileSocialServices::SetAchievement(Achievements::CROWNS_50);
  // Unlocked() counts only steps of 100 percent or more, so the achievement must be raised in full
  // by one call.
  EXPECT_EQ(w.games->Unlocked(), std::vector<std::string>{"CROWNS_50"});
  EXPECT_TRUE(log.Contains("Try set AchievementCROWNS_50"));
  EXPECT_TRUE(log.Contains("Set Achievement CROWNS_50 True"));
}

}  // namespace
}  // namespace vostamar
