#pragma once
// The leaderboard widgets: HighscoreTable, the table frame (the platform's own board screen when
// it opens, else up to 20 rows of the downloaded board with its notices), HighscorePreviewUI, the
// level frame's best score and rank among friends, and ScoreTag, one row. The rules (which board,
// what the rows and notices show) are plain functions the widgets copy onto their objects.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class LevelInfo;
struct LeaderboardScores;

/// What one row shows.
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

class ScoreTag : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> highlight;
  eng::Ref<eng::Text> rank, username, score;

  /// Shows the row; a 64-bit score is clamped to the 32-bit range.
  void SetNameAndScore(const std::string& name, int64_t score, int rank, bool isPlayer);
  /// What a row shows for these values.
  static ScoreTagState StateFor(const std::string& name, int64_t score, int rank, bool isPlayer);

  static void Describe(eng::Fields<ScoreTag>& f);
  const char* typeName() const override { return "ScoreTag"; }
};

class HighscoreTable : public eng::Behaviour {
 public:
  /// The board of the Eternal Trials mode.
  static constexpr const char* kEternalTrialsBoard = "Eternal Trials Season 4";
  /// Rows a table fills at most, whatever number of row objects it has.
  static constexpr int kMaxRows = 20;

  /// The next table shows the Eternal Trials board; set by the trials preview, cleared by a level
  /// preview.
  static inline bool ETERNAL_TRIALS = false;

  std::vector<eng::Ref<ScoreTag>> scoreTags;  ///< The rows in use (run-time).
  std::string currentHighscoreTableToCall;    ///< The board last set up (run-time).
  eng::Ref<eng::Transform> scoreTagParent;    ///< Its children are the rows.
  eng::Ref<eng::GameObject> loading, notConnectedToSteam, noScore, noFriends;
  eng::Ref<eng::Text> levelTitle;
  bool subscribedToSteamManager = false;  ///< Run-time.

  /// "Eternal Trials Season 4" while ETERNAL_TRIALS is set; else the scene of the last level the
  /// player looked at, else the level of the current scene; empty when there is no level.
  static std::string ResolveLeaderboardName();
  /// The title for a level: its name, and its subtitle on a smaller second line.
  static std::string TitleFor(const LevelInfo& level);

  /// The rows a table with `rowObjects` row objects takes.
  static int RowCount(int rowObjects);
  /// The notices and rows for `result` (none: nothing downloaded) with `rowObjects` row objects.
  static HighscoreTableFill Fill(const LeaderboardScores* result, int rowObjects);

  void OnEnable() override;
  void UpdateLevelTitle();
  void SetAndDownloadHighscoreTable(const std::string& highscoreTableName);
  void RefreshUI();

  static void Describe(eng::Fields<HighscoreTable>& f);
  const char* typeName() const override { return "HighscoreTable"; }

 private:
  void ShowNoBoard();
  eng::Connection refresh_;  ///< The download callback; ends with the component.
};

class HighscorePreviewUI : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> highscore, friendsRank;
  bool subscribedToSteamManager = false;  ///< Run-time.
  std::string lightTextCue = "<style=Body Light>";

  /// "-" for a best of 0, else the number.
  static std::string BestText(int highscoreBest);
  /// "#3" for rank 3; "-" for 0 (not known).
  static std::string RankText(int rank);

  void OnEnable() override;
  void RefreshUI();

  static void Describe(eng::Fields<HighscorePreviewUI>& f);
  const char* typeName() const override { return "HighscorePreviewUI"; }

 private:
  eng::Connection refresh_;  ///< The download callback; ends with the component.
};

}  // namespace vostamar
