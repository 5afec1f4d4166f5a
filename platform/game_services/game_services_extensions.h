#pragma once
// Helpers over leaderboard rows of a platform backend.
#include <vector>

#include "platform/game_services/game_services_locator.h"

namespace vostamar::GameServices {

class GameServicesExtensions {
 public:
  /// One entry per user name: the highest score (the first on a tie), in the order of each
  /// name's first occurrence.
  static std::vector<LeaderboardEntry> RemoveDuplicates(
      const std::vector<LeaderboardEntry>& leaderboardEntries);
};

}  // namespace vostamar::GameServices
