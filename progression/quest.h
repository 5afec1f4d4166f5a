#pragma once
// A quest of a level: completion is decided each time from the level's record, never stored.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"

namespace vostamar {

class Equippable;
struct LevelData;

struct Quest {
  enum class EType {
    BeatTheLevel = 0,
    BeatTheLevelWith = 1,
    AchieveScoreOf = 2,
    BeatTheLevelWithout = 3
  };
  using Items = std::vector<std::shared_ptr<Equippable>>;

  EType questType = EType::BeatTheLevel;  ///< The kind of quest. Default BeatTheLevel.
  Items beatTheLevelWith;     ///< Items the winning loadout must hold (BeatTheLevelWith).
  int achieveScoreOf = 0;     ///< Score to reach (AchieveScoreOf). Default 0.
  Items beatTheLevelWithout;  ///< Items the winning loadout must not hold (BeatTheLevelWithout).

  static void Describe(eng::Fields<Quest>& f);

  bool IsBeatLevelWith() const { return questType == EType::BeatTheLevelWith; }
  bool IsAchieveScoreOf() const { return questType == EType::AchieveScoreOf; }
  bool IsBeatLevelWithout() const { return questType == EType::BeatTheLevelWithout; }

  /// Whether the quest is complete on that record.
  bool CheckBeaten(const LevelData& myLevelData) const;
  /// True when any item of `checkList` is in `mainList`.
  static bool ContainsAnyItemsFromList(const Items& mainList, const Items& checkList);
};

}  // namespace vostamar
