// The local game services: answers come later, ranks for everyone and among friends, the best
// score kept across a restart, achievements, sign-in, and damaged or hostile files.
#include "engine/platform/game_services.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/cloud_save.h"
#include "engine/platform/platform_services.h"
#include "engine/services/files.h"
#include "engine/services/scoped_save_folder.h"

namespace {

using eng::LeaderboardScope;
using eng::LocalGameServices;

class GameServicesTest : public ::testing::Test {
 protected:
  void TearDown() override { eng::PlatformServices::DropPosted(); }
  std::string Folder() const { return LocalGameServices::FolderFor(save.path()); }
  std::unique_ptr<LocalGameServices> Make() { return std::make_unique<LocalGameServices>(Folder()); }
  std::vector<eng::LeaderboardScore> Scores(eng::GameServices& s, const std::string& board,
                                            LeaderboardScope scope) {
    std::optional<std::vector<eng::LeaderboardScore>> got;
    s.LoadScores(board, scope, [&](std::vector<eng::LeaderboardScore> v) { got = std::move(v); });
    EXPECT_FALSE(got.has_value());  // never inside the call
    h.Step();
    EXPECT_TRUE(got.has_value());
    return got.value_or(std::vector<eng::LeaderboardScore>{});
  }
  static std::vector<std::string> Ids(const std::vector<eng::LeaderboardScore>& v) {
    std::vector<std::string> out;
    for (auto& s : v) out.push_back(s.userId + "#" + std::to_string(s.rank));
    return out;
  }
  eng::ScopedSaveFolder save;
  eng::EngineHarness h;
};

TEST_F(GameServicesTest, RanksForEveryoneAndAmongFriendsSurviveARestart) {
  {
    auto s = Make();
    s->PutEntry("Nordfels", {"ana", "Ana", 900, true});
    s->PutEntry("Nordfels", {"bo", "Bo", 700, false});
    s->PutEntry("Nordfels", {"cy", "Cy", 300, true});
    bool ok = false;
    s->SubmitScore("Nordfels", 500, [&](bool r) { ok = r; });
    s->SubmitScore("Nordfels", 400);  // lower: the best stays
    h.Step();
    EXPECT_TRUE(ok);
  }
  auto s = Make();  // a new run reads the files
  EXPECT_EQ(Ids(Scores(*s, "Nordfels", LeaderboardScope::Everyone)),
            (std::vector<std::string>{"ana#1", "bo#2", "local-player#3", "cy#4"}));
  EXPECT_EQ(Ids(Scores(*s, "Nordfels", LeaderboardScope::Friends)),
            (std::vector<std::string>{"ana#1", "local-player#2", "cy#3"}));
  EXPECT_TRUE(Scores(*s, "Unknown board", LeaderboardScope::Everyone).empty());
  // A better score moves the player up; an equal score of another player stays in front.
  s->SubmitScore("Nordfels", 700);
  EXPECT_EQ(Ids(Scores(*s, "Nordfels", LeaderboardScope::Everyone)),
            (std::vector<std::string>{"ana#1", "bo#2", "local-player#3", "cy#4"}));
  s->SubmitScore("Nordfels", 701);
  EXPECT_EQ(Ids(Scores(*s, "Nordfels", LeaderboardScope::Everyone))[1], "local-player#2");
  std::vector<eng::UserProfile> users;
  s->LoadUsers({"cy", "nobody", "local-player"}, [&](std::vector<eng::UserProfile> u) { users = u; });
  h.Step();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].userName, "Cy");
  EXPECT_EQ(users[1].userName, "Player");
  std::string why;
  EXPECT_FALSE(s->ShowLeaderboardOverlay("Nordfels", &why));
  EXPECT_FALSE(why.empty());
}

TEST_F(GameServicesTest, AchievementsAndSignInState) {
  auto s = Make();
  std::vector<bool> answers;
  auto note = [&](bool ok) { answers.push_back(ok); };
  s->IncrementAchievement("NORDFELS_BEATEN", 0, note);
  s->IncrementAchievement("NORDFELS_BEATEN", 60, note);
  s->IncrementAchievement("NORDFELS_BEATEN", 60, note);  // capped at 100
  s->IncrementAchievement("NORDFELS_BEATEN", -5, note);
  s->IncrementAchievement("", 100, note);
  h.Step();
  EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(s->achievementProgress("NORDFELS_BEATEN"), 100);
  EXPECT_EQ(s->achievementProgress("TUTORIAL"), 0);

  std::vector<bool> changes;
  auto c = s->signInChanged.Connect([&](bool in) { changes.push_back(in); });
  s->SignOut();
  EXPECT_FALSE(s->signedIn());
  EXPECT_EQ(s->playerId(), "");
  answers.clear();
  eng::ScopedLogCapture log;
  s->SubmitScore("Nordfels", 10, note);
  s->IncrementAchievement("TUTORIAL", 100, note);
  h.Step();
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  {
    auto again = Make();  // signing out is kept
    EXPECT_FALSE(again->signedIn());
    EXPECT_EQ(again->achievementProgress("NORDFELS_BEATEN"), 100);
  }
  s->SignIn();
  h.Step();
  EXPECT_TRUE(s->signedIn());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  EXPECT_EQ(&s->cloud(), &eng::CloudSave::Instance());
}

TEST_F(GameServicesTest, DamagedAndHostileFilesStartEmptyAndAreKept) {
  ASSERT_TRUE(eng::Files::WriteText(eng::Files::Join(Folder(), "achievements.json"), "{\"achievements\": [1,"));
  ASSERT_TRUE(eng::Files::WriteText(
      eng::Files::Join(Folder(), "leaderboards.json"),
      R"({"boards": {"Nordfels": [
           {"id": "ok", "name": "Ok", "score": 5},
           {"id": "huge", "score": 99999999999999999999},
           {"id": "frac", "score": 1.5},
           {"id": "", "score": 3},
           {"name": "no id", "score": 3},
           "not an entry",
           {"id": "ok", "score": 50}],
         "Broken": 7}})"));
  eng::ScopedLogCapture log;
  auto s = Make();
  EXPECT_TRUE(log.Contains("achievements.json is not valid JSON", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("7 leaderboard entries of the wrong shape", eng::LogLevel::Warning));
  EXPECT_EQ(eng::Files::ListFiles(Folder(), "achievements.json.corrupt_*").size(), 1u);
  EXPECT_EQ(Ids(Scores(*s, "Nordfels", LeaderboardScope::Everyone)), (std::vector<std::string>{"ok#1"}));
  // The damaged part starts empty and is written anew on the next change.
  s->IncrementAchievement("X", 100);
  h.Step();
  EXPECT_EQ(Make()->achievementProgress("X"), 100);
}

}  // namespace
