#pragma once
// The player's progress record of one level: the current (or last) match, and the best values.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"

namespace vostamar {

class Equippable;

struct LevelData {
  using Loadout = std::vector<std::shared_ptr<Equippable>>;

  int questsCompleteWhenLastVisitingMap =
      0;                                  ///< Crowns counted when the level select last showed it.
  bool beaten = false;                    ///< The current or last match was won.
  int highscore = 0;                      ///< The current or last match's score.
  std::vector<int> dayToDayScore;         ///< Running score after each night, after a leading 0.
  std::vector<int> dayToDayNetworth;      ///< Net worth at each dawn of the current match.
  bool beatenBest = false;                ///< The level was ever won.
  int highscoreBest = 0;                  ///< The best score.
  std::vector<int> dayToDayScoreBest;     ///< dayToDayScore of the best match.
  std::vector<int> dayToDayNetworthBest;  ///< dayToDayNetworth of the best match.
  std::vector<Loadout> levelHasBeenBeatenWith;  ///< Every winning loadout, one per win.

  static void Describe(eng::Fields<LevelData>& f);

  /// Folds the current run into the best values and starts a fresh run; at the end of a won
  /// match it also records the equipped loadout. A second call finds a reset run.
  void SaveScoreAndStatsToBestIfBest(bool endOfMatch);
};

}  // namespace vostamar
