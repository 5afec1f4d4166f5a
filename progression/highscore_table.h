#pragma once
// The rules of the leaderboard table without its widgets: which board a table shows, and what its
// rows and notices show for a downloaded result. The table frame copies these onto its rows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vostamar {

class LevelInfo;
struct LeaderboardScores;

/// One row of the table (ScoreTag.SetNameAndScore).
struct ScoreTagState {
  bool highlight = false;  ///< The player's own row.
  std::string rank;        ///< Rank and ".".
  std::string username;    ///< Rich text that shows the name as written.
  std::string score;
};

/// What the table shows for one result (RefreshUI).
struct HighscoreTableFill {
  bool loading = false;
  bool notConnected = false;
  bool noScore = false;
  bool noFriends = false;
  std::vector<ScoreTagState> rows;  ///< The rows shown, from the first; the rest are hidden.
};

class HighscoreTable {
 public:
  /// The board of the Eternal Trials mode.
  static constexpr const char* kEternalTrialsBoard = "Eternal Trials Season 4";
  /// Rows a table fills at most, whatever number of row objects it has.
  static constexpr int kMaxRows = 20;

  /// The next table shows the Eternal Trials board; set by the trials preview, cleared by a level
  /// preview.
  static inline bool ETERNAL_TRIALS = false;

  /// "Eternal Trials Season 4" while ETERNAL_TRIALS is set; else the scene of the last level the
  /// player looked at, else the level of the current scene; empty when there is no level.
  static std::string ResolveLeaderboardName();

  /// The rows a table with `rowObjects` row objects takes.
  static int RowCount(int rowObjects);
  /// The notices and rows for `result` (none: nothing downloaded) with `rowObjects` row objects.
  static HighscoreTableFill Fill(const LeaderboardScores* result, int rowObjects);
  /// One row; a 64-bit score is clamped to the 32-bit range.
  static ScoreTagState SetNameAndScore(const std::string& name, int64_t score, int rank,
                                       bool isPlayer);
};

}  // namespace vostamar
