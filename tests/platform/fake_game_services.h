#pragma once
// A platform's game services for tests: records what the game asks, and answers loads when the
// test says so (in any order), as a real service answers later.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/game_services.h"

namespace vostamar::test {

class FakeGameServices : public eng::GameServices {
 public:
  bool signedIn() const override { return true; }
  std::string playerId() const override { return "me"; }
  std::string playerName() const override { return "Me"; }
  void SignIn(std::function<void(bool)> done = {}) override {
    if (done) done(true);
  }
  void SignOut() override {}
  void SubmitScore(const std::string& board, int64_t score,
                   std::function<void(bool)> done = {}) override {
    submitted.emplace_back(board, score);
    if (done) done(true);
  }
  void LoadScores(const std::string& board, eng::LeaderboardScope,
                  std::function<void(std::vector<eng::LeaderboardScore>)> done) override {
    scoreLoads.push_back({board, std::move(done)});
  }
  void LoadUsers(const std::vector<std::string>& ids,
                 std::function<void(std::vector<eng::UserProfile>)> done) override {
    std::vector<eng::UserProfile> found;
    for (const std::string& id : ids)
      for (const eng::UserProfile& u : users)
        if (u.id == id) found.push_back(u);
    done(found);
  }
  bool ShowLeaderboardOverlay(const std::string& board, std::string* error) override {
    if (overlayOpens) {
      overlays.push_back(board);
      return true;
    }
    if (error) *error = "no overlay here";
    return false;
  }
  void IncrementAchievement(const std::string& id, double percent,
                            std::function<void(bool)> done = {}) override {
    increments.emplace_back(id, percent);
    if (done) done(true);
  }
  double achievementProgress(const std::string&) const override { return 0; }

  /// The ids raised to 100 %, in order, repeats kept.
  std::vector<std::string> Unlocked() const {
    std::vector<std::string> out;
    for (const auto& [id, percent] : increments)
      if (percent >= 100) out.push_back(id);
    return out;
  }

  struct PendingLoad {
    std::string board;
    std::function<void(std::vector<eng::LeaderboardScore>)> done;
  };
  std::vector<PendingLoad> scoreLoads;
  std::vector<eng::UserProfile> users;
  std::vector<std::pair<std::string, int64_t>> submitted;
  std::vector<std::pair<std::string, double>> increments;
  bool overlayOpens = false;          ///< The platform's own board screen opens.
  std::vector<std::string> overlays;  ///< The boards whose screen opened.
};

}  // namespace vostamar::test
