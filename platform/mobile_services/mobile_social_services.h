#pragma once
// The phone road to leaderboards and achievements: MobileSocialServices is the static entry every
// subsystem calls; it forwards to the AndroidSocialServices component when one is awake.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "platform/achievement_manager.h"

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

/// The phone services component. Unlocks are kept in memory and logged until a service package
/// or the desktop stand-in behind it takes them.
class AndroidSocialServices : public eng::Behaviour {
 public:
  static eng::Ref<AndroidSocialServices> instance;
  /// Raised whenever board rows or the player's rank have changed.
  static inline eng::Event<> RefreshUIActions;
  int LastRequestedRankInFriends = 0;  ///< Rank from the last rank request; 0 until answered.
  const LeaderboardScores* LastLoadedLeaderboardScores = nullptr;  ///< None while none is loaded.
  std::vector<Achievements> unlockedAchievements;  ///< Unlocks of this run, in order, repeats kept.

  const char* typeName() const override { return "AndroidSocialServices"; }
  void Awake() override;

  virtual void UploadHighScore(int score, const std::string& leaderboardName);
  virtual void DownloadFriendsHighScores(const std::string& leaderboardName);
  virtual void LoadLeaderboard(const std::string& leaderboardName);
  virtual bool ShowLeaderboard(const std::string& sceneName);
  virtual void SetAchievement(Achievements achievement);
  virtual void ResetAchievement(Achievements achievement);
};

class MobileSocialServices {
 public:
  static void UploadHighScore(int score, const std::string& lederboardID);
  /// Subscribes for good (callers subscribe once).
  static void OnLeaderboardDownloadCallbackComplete(std::function<void()> refreshUI);
  static void DownloadFriendsHighScores(const std::string& sceneName);
  static void LoadLeaderboard(const std::string& sceneName);
  static bool ShowLeaderboard(const std::string& sceneName);
  static int GetLastFriedRank();
  static bool IsInitialized() { return true; }
  static const LeaderboardScores* GetLastDownloadedLeaderboardEntires();
  static void SetAchievement(Achievements achievement);
  static void ResetAchievement(Achievements achievement);
};

}  // namespace vostamar
