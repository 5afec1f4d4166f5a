/*
 * Merges rows in one pass, using a map from each user name to its index in the result.
 */
#include "platform/game_services/game_services_extensions.h"

#include <string>
#include <unordered_map>

namespace vostamar::GameServices {

std::vector<LeaderboardEntry> GameServicesExtensions::RemoveDuplicates(
    const std::vector<LeaderboardEntry>& leaderboardEntries) {
  std::vector<LeaderboardEntry> out;
  std::unordered_map<std::string, size_t> at;
  for (const LeaderboardEntry& e : leaderboardEntries) {
    auto [it, fresh] = at.try_emplace(e.username, out.size());
    // Rows A 5, B 7, A 9 give A 9, B 7.
    if (fresh)
      out.push_back(e);
    else if (e.score > out[it->second].score)
      out[it->second].score = e.score;
  }
  return out;
}

}  // namespace vostamar::GameServices
