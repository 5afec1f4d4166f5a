/*
 * Works out a leaderboard's name and turns a downloaded result into plain display values, without
 * touching any widget. Fill sets the notices, limits the row count through RowCount and formats
 * each entry with SetNameAndScore.
 */
#include "progression/highscore_table.h"

#include <algorithm>
#include <limits>

#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "engine/ui/rich_text.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "progression/level_select/level_interactor.h"

namespace vostamar {

std::string HighscoreTable::ResolveLeaderboardName() {
  if (ETERNAL_TRIALS) return kEternalTrialsBoard;
  if (LevelInteractor::lastActiveLevelInfo) return LevelInteractor::lastActiveLevelInfo->sceneName;
  if (LevelProgressManager* levels = LevelProgressManager::instance())
    if (auto info = levels->GetLevelInfoFromCurrentSceneName()) return info->sceneName;
  return {};
}

// Negative counts become 0, so the cast to size_t in Fill cannot wrap to a huge number.
int HighscoreTable::RowCount(int rowObjects) { return std::clamp(rowObjects, 0, kMaxRows); }

ScoreTagState HighscoreTable::SetNameAndScore(const std::string& name, int64_t score, int rank,
                                              bool isPlayer) {
  ScoreTagState row;
  row.highlight = isPlayer;
  row.rank = std::to_string(rank) + ".";
  row.username = eng::RichText::Escape(name);
  // A score of 3000000000 is shown as 2147483647 instead of wrapping to a negative number.
  const int64_t clamped = std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
  row.score = std::to_string(static_cast<int32_t>(clamped));
  return row;
}

HighscoreTableFill HighscoreTable::Fill(const LeaderboardScores* result, int rowObjects) {
  HighscoreTableFill fill;
  if (!result || result->ScoreDatas.empty()) {
    fill.noScore = true;
    fill.noFriends = true;
    return fill;
  }
  fill.noScore = !result->HasOwnScore;
  // A single entry that is the player's own means no friend is on the board.
  fill.noFriends = result->ScoreDatas.size() == 1 && result->ScoreDatas.front().IsMe;
  // With 30 scores, 25 row objects give 20 rows and 8 row objects give 8.
  const size_t rows = static_cast<size_t>(RowCount(rowObjects));
  for (size_t i = 0; i < result->ScoreDatas.size() && i < rows; ++i) {
    const LeaderboardScoreData& d = result->ScoreDatas[i];
    fill.rows.push_back(SetNameAndScore(d.Name, d.Score, d.Rank, d.IsMe));
  }
  return fill;
}

}  // namespace vostamar
