#pragma once
// The PC and console road to leaderboards and achievements: a platform backend behind
// IGameServices, found by GameServicesLocator. This build has no backend, so callers check for
// none and skip it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace vostamar::GameServices {

struct LeaderboardEntry {
  std::string username;
  int score = 0;
};

class IGameServices {
 public:
  virtual ~IGameServices() = default;
  virtual bool Initialized() const = 0;
  eng::Event<> OnLeaderboardDownloadComplete;
  eng::Event<> OnLeaderboardError;
  std::vector<LeaderboardEntry> LastDownloadedLeaderboardEntries;
  virtual std::string GetPersonaName() = 0;
  virtual void DownloadFriendsHighscores(const std::string& leaderboardTableName) = 0;
  virtual void UploadHighscore(int score, const std::string& leaderboardTableName) = 0;
  virtual void SetAchievement(const std::string& achievementName) = 0;
  virtual void ClearAchievement(const std::string& achievementName) = 0;
  virtual void StoreStats() = 0;
  virtual bool IsRunningOnSteamDeck() = 0;
};

class GameServicesLocator {
 public:
  /// The backend, resolved on first use; none in this build (warned once).
  static IGameServices* Instance();
  /// Forgets the resolution, so that the next Instance resolves again.
  static void Reset();
  /// Installs a backend as the resolved one (tests, and platforms that bring one).
  static void SetInstanceForTesting(std::unique_ptr<IGameServices> backend);

 private:
  static std::unique_ptr<IGameServices> CreateInstance();
  static inline std::unique_ptr<IGameServices> s_Instance;
  static inline bool s_Resolved = false;
};

}  // namespace vostamar::GameServices
