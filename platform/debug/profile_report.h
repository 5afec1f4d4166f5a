#pragma once
// The player's profile as the game reads it, in plain lines, for a developer (and for tests run
// in a second process on the same save folder):
//
//   vostamar --headless --data-dir DIR --print-profile
//
//   level Nordfels: beaten, best 5120, quests 2/2
//   level Durststein: unlocked, best 0, quests 0/3
//   level Frostsee: locked
//   crowns 2/29
//   meta level 3, xp 140
//   item Bow: unlocked
//
// Levels in catalogue order, only those whose scene is in the build; items in catalogue order.
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace vostamar {

class ProfileReport {
 public:
  /// The lines of the profile held by the live managers (the level-progress and perk
  /// managers); a single line saying so when they are not there.
  static std::vector<std::string> Lines();
  /// From a start of the game (`StartGame` called): runs frames until the start-up has read the
  /// profile (the title is open), then gives its lines. False with the reason when it was not read in `seconds` of
  /// game time.
  static bool Read(eng::Engine& engine, std::vector<std::string>& lines, std::string& error,
                   float seconds = 30);
};

}  // namespace vostamar
