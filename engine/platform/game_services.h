#pragma once
// The platform's game services: sign-in state, leaderboards, achievements and the cloud
// variables. Game code reaches them through GameServices::Instance(); answers come through
// callbacks on the main thread, never inside the call that asked (a later PreUpdate), as they
// would from a real service. This build's service is LocalGameServices: everything kept in
// files of the folder "game_services" inside the save folder (a folder, so a progress reset,
// which moves the save folder's files aside, keeps the boards), the local player always known.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace eng {

class CloudSave;

struct LeaderboardScore {
  std::string userId;
  int64_t value = 0;
  int rank = 0;  ///< 1 for the best score of the scope.
};

struct UserProfile {
  std::string id;
  std::string userName;
};

enum class LeaderboardScope {
  Everyone,  ///< Every score of the board, ranked among all.
  Friends,   ///< The player's and the friends' scores, ranked among them.
};

class GameServices {
 public:
  virtual ~GameServices() = default;

  // Sign-in.
  virtual bool signedIn() const = 0;
  /// The signed-in player's id; empty while signed out.
  virtual std::string playerId() const = 0;
  virtual std::string playerName() const = 0;
  virtual void SignIn(std::function<void(bool signedIn)> done = {}) = 0;
  virtual void SignOut() = 0;
  /// Raised when the sign-in state changes (true: signed in).
  Event<bool> signInChanged;

  // Leaderboards, by the board's platform id.
  /// Submits a score; the board keeps each player's best. `done(false)` while signed out or for
  /// a board id that is empty.
  virtual void SubmitScore(const std::string& board, int64_t score,
                           std::function<void(bool ok)> done = {}) = 0;
  /// The board's scores in rank order (an unknown board answers none).
  virtual void LoadScores(const std::string& board, LeaderboardScope scope,
                          std::function<void(std::vector<LeaderboardScore>)> done) = 0;
  /// The profiles of the ids the service knows, in the order asked; unknown ids are left out.
  virtual void LoadUsers(const std::vector<std::string>& ids,
                         std::function<void(std::vector<UserProfile>)> done) = 0;
  /// Opens the platform's own screen for one board. False with the reason where there is none.
  virtual bool ShowLeaderboardOverlay(const std::string& board, std::string* error) = 0;

  // Achievements, by the achievement's platform id.
  /// Adds `percent` (0..100) of progress; 100 in all unlocks it. `done(false)` while signed out
  /// or for a percent that is negative or not a number.
  virtual void IncrementAchievement(const std::string& id, double percent,
                                    std::function<void(bool ok)> done = {}) = 0;
  /// 0..100; 0 for an achievement never touched.
  virtual double achievementProgress(const std::string& id) const = 0;

  /// The cloud variables (kept by the cloud save).
  CloudSave& cloud();

  /// The process-wide service (LocalGameServices on the current save folder by default).
  static GameServices& Instance();
  static void SetInstance(std::unique_ptr<GameServices> service);
};

/// The local stand-in: "game_services/player.json", "leaderboards.json" and "achievements.json"
/// under its folder, each written atomically on change. A damaged file is renamed to
/// "<name>.corrupt_<time>" (kept, logged) and its part starts empty; entries of the wrong shape
/// are skipped with a warning.
class LocalGameServices : public GameServices {
 public:
  static constexpr const char* kFolderName = "game_services";
  /// Files larger than this are treated as damaged.
  static constexpr size_t kMaxFileBytes = 4u << 20;
  /// Entries kept per board (best first).
  static constexpr size_t kMaxEntriesPerBoard = 10000;

  /// Reads the files of `folder` (made on the first write).
  explicit LocalGameServices(std::string folder);
  /// The folder for a save folder.
  static std::string FolderFor(const std::string& saveFolder);

  bool signedIn() const override { return signedIn_; }
  std::string playerId() const override { return signedIn_ ? playerId_ : std::string(); }
  std::string playerName() const override { return playerName_; }
  void SignIn(std::function<void(bool)> done = {}) override;
  void SignOut() override;

  void SubmitScore(const std::string& board, int64_t score,
                   std::function<void(bool)> done = {}) override;
  void LoadScores(const std::string& board, LeaderboardScope scope,
                  std::function<void(std::vector<LeaderboardScore>)> done) override;
  void LoadUsers(const std::vector<std::string>& ids,
                 std::function<void(std::vector<UserProfile>)> done) override;
  bool ShowLeaderboardOverlay(const std::string& board, std::string* error) override;

  void IncrementAchievement(const std::string& id, double percent,
                            std::function<void(bool)> done = {}) override;
  double achievementProgress(const std::string& id) const override;

  const std::string& folder() const { return folder_; }

  struct Entry {
    std::string userId;
    std::string userName;
    int64_t score = 0;
    bool isFriend = false;  ///< A friend of the local player (entries made by hand or tests).
  };
  /// Adds or replaces another player's entry (developer tools and tests stand in for the
  /// service's other players with these).
  void PutEntry(const std::string& board, Entry entry);

 private:
  void Load();
  bool SavePlayer() const;
  bool SaveBoards() const;
  bool SaveAchievements() const;
  std::string folder_;
  std::string playerId_ = "local-player";
  std::string playerName_ = "Player";
  bool signedIn_ = true;
  std::map<std::string, std::vector<Entry>> boards_;  ///< Best first; ties keep arrival order.
  std::map<std::string, double> achievements_;
  std::shared_ptr<int> token_ = std::make_shared<int>(0);  ///< Answers check it still lives.
};

}  // namespace eng
