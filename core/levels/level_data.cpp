/*
 * Keeps one level's run values beside its best values and names both for serialisation. Folding a
 * run copies score and histories together, then empties the run for the next match.
 */
#include "core/levels/level_data.h"

#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"

namespace vostamar {

void LevelData::Describe(eng::Fields<LevelData>& f) {
  f.Field("questsCompleteWhenLastVisitingMap", &LevelData::questsCompleteWhenLastVisitingMap);
  f.Field("beaten", &LevelData::beaten);
  f.Field("highscore", &LevelData::highscore);
  f.Field("dayToDayScore", &LevelData::dayToDayScore);
  f.Field("dayToDayNetworth", &LevelData::dayToDayNetworth);
  f.Field("beatenBest", &LevelData::beatenBest);
  f.Field("highscoreBest", &LevelData::highscoreBest);
  f.Field("dayToDayScoreBest", &LevelData::dayToDayScoreBest);
  f.Field("dayToDayNetworthBest", &LevelData::dayToDayNetworthBest);
  f.Field("levelHasBeenBeatenWith", &LevelData::levelHasBeenBeatenWith);
}

void LevelData::SaveScoreAndStatsToBestIfBest(bool endOfMatch) {
  if (beaten) beatenBest = true;
  // Strictly greater, so a tie keeps the older histories: 500 against a best of 500 changes
  // nothing.
  if (highscore > highscoreBest) {
    highscoreBest = highscore;
    dayToDayScoreBest = dayToDayScore;
    dayToDayNetworthBest = dayToDayNetworth;
  }
  // Must run before beaten is cleared below; without a perk manager the win is still recorded,
  // with an empty loadout.
  if (endOfMatch && beaten) {
    PerkManager* pm = PerkManager::instance();
    levelHasBeenBeatenWith.push_back(pm ? pm->currentlyEquipped : Loadout{});
  }
  beaten = false;
  highscore = 0;
  dayToDayScore = {0};
  dayToDayNetworth.clear();
}

}  // namespace vostamar
