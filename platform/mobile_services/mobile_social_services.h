#pragma once
// The phone road to leaderboards and achievements: MobileSocialServices is the static entry every
// subsystem calls; it forwards to the AndroidSocialServices component when one is awake, which
// talks to the platform's game services (eng::GameServices: the local boards and achievements
// on the desktop). The game's board names (a level, a challenge, "Eternal Trials Season 4") map
// to the platform's boards here.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "platform/achievement_manager.h"

namespace eng {
struct UserProfile;
}

namespace vostamar {

struct LeaderboardScoreData {
  std::string Name;
  int64_t Score = 0;
  bool IsMe = false;
  int Rank = 0;
};

struct LeaderboardScores {
  bool HasOwnScore = false;
  std::vector<LeaderboardScoreData> ScoreDatas;
};

/// One platform board: the game's canonical name for it and its platform id (empty where the
/// build target has none).
struct LeaderboardHandle {
  std::string name;
  std::string platformId;
};

class AndroidSocialServices : public eng::Behaviour {
 public:
  static eng::Ref<AndroidSocialServices> instance;
  /// Raised whenever board rows or the player's rank have changed. A subscriber names itself as
  /// the owner: its listener goes with it.
  static inline eng::Event<> RefreshUIActions;
  int LastRequestedRankInFriends = 0;  ///< Rank from the last rank request; 0 until answered.
  /// The board the last rank request asked about (the rank belongs to it alone).
  std::string LastRequestedRankBoard;
  /// The result of the last board load whose scores arrived; none while a load runs or after a
  /// load of an unlisted board. Each load fills its own object; the slot shares it.
  std::shared_ptr<const LeaderboardScores> LastLoadedLeaderboardScores;

  const char* typeName() const override { return "AndroidSocialServices"; }
  void Awake() override;
  void OnDestroy() override;

  void UploadHighScore(int score, const std::string& leaderboardName);
  void DownloadFriendsHighScores(const std::string& leaderboardName);
  void LoadLeaderboard(const std::string& leaderboardName);
  bool ShowLeaderboard(const std::string& sceneName);
  void SetAchievement(Achievements achievement);
  void ResetAchievement(Achievements achievement);

  /// The board a game name leads to (names compare exactly); none, with the error logged, for
  /// an unlisted name.
  static std::optional<LeaderboardHandle> GetLeaderboard(const std::string& leaderboardName);
  /// The platform id of an achievement; none, with the error logged, outside the list.
  static std::optional<std::string> GetAchievement(Achievements achievement);
  static const eng::UserProfile* FindUser(const std::vector<eng::UserProfile>& users,
                                          const std::string& scoreUserID);
  /// A hook for a plug-in that reports the player's own score; nothing calls it here.
  void MyScoreFetched(const std::string& leaderboardid, int64_t score, const std::string& error);

 private:
  // Answers of the platform check this token: none reach a destroyed component.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  uint64_t loadGeneration_ = 0;  ///< The newest board load; older answers are dropped.
  uint64_t rankGeneration_ = 0;  ///< The newest rank request; older answers are dropped.
};

class MobileSocialServices {
 public:
  static void UploadHighScore(int score, const std::string& lederboardID);
  /// Subscribes `refreshUI` for as long as `subscriber` lives (callers subscribe once).
  static void OnLeaderboardDownloadCallbackComplete(const eng::Object* subscriber,
                                                    std::function<void()> refreshUI);
  /// The same subscription held by the caller: it ends when the connection goes (and skips a
  /// destroyed subscriber).
  [[nodiscard]] static eng::Connection ConnectLeaderboardDownloadCallback(
      const eng::Object* subscriber, std::function<void()> refreshUI);
  static void DownloadFriendsHighScores(const std::string& sceneName);
  static void LoadLeaderboard(const std::string& sceneName);
  static bool ShowLeaderboard(const std::string& sceneName);
  static int GetLastFriedRank();
  /// The rank of the last rank request when it asked about `leaderboardName`; 0 when it asked
  /// about another board, is unanswered or found no entry of the player's.
  static int GetLastFriendRankOn(const std::string& leaderboardName);
  static bool IsInitialized() { return true; }
  static std::shared_ptr<const LeaderboardScores> GetLastDownloadedLeaderboardEntires();
  static void SetAchievement(Achievements achievement);
  static void ResetAchievement(Achievements achievement);
};

}  // namespace vostamar
