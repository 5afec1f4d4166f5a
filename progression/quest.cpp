/*
 * Judges a quest against a level's record: the beaten flag, the best score, or the loadouts the
 * level was won with. CheckBeaten picks the test by quest type. For the two loadout kinds it also
 * rejects wins that hold an item from the perk manager's disqualifying list, using
 * ContainsAnyItemsFromList.
 */
#include "progression/quest.h"

#include <algorithm>

#include "core/levels/level_data.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"

namespace vostamar {

void Quest::Describe(eng::Fields<Quest>& f) {
  f.Field("questType", &Quest::questType);
  f.Field("beatTheLevelWith", &Quest::beatTheLevelWith);
  f.Field("achieveScoreOf", &Quest::achieveScoreOf);
  f.Field("beatTheLevelWithout", &Quest::beatTheLevelWithout);
}

// Compares pointers, not contents. Null entries in checkList are skipped, and an empty checkList
// gives false.
bool Quest::ContainsAnyItemsFromList(const Items& mainList, const Items& checkList) {
  for (const auto& item : checkList)
    if (item && std::find(mainList.begin(), mainList.end(), item) != mainList.end()) return true;
  return false;
}

bool Quest::CheckBeaten(const LevelData& data) const {
  static const Items kNone;
  PerkManager* pm = PerkManager::instance();
  const Items& disqualifying = pm ? pm->countQuestsAsIncompleteWith : kNone;
  switch (questType) {
    case EType::BeatTheLevel:
      return data.beatenBest;
    case EType::AchieveScoreOf:
      return data.highscoreBest >= achieveScoreOf;
    case EType::BeatTheLevelWith: {
      // A requirement that did not load makes the quest unreachable.
      for (const auto& item : beatTheLevelWith)
        if (!item) return false;
      // One win must satisfy the quest alone: for required A and B, the wins {A} and {B} do not
      // add up.
      for (const Items& won : data.levelHasBeenBeatenWith) {
        const bool anyItem =
            std::any_of(won.begin(), won.end(), [](const auto& item) { return item != nullptr; });
        // A win without a single non-null item is passed over, even when nothing is required.
        if (!anyItem || ContainsAnyItemsFromList(won, disqualifying)) continue;
        // Every distinct required item must be in the loadout; repeats on either side count once.
        const bool holdsAll =
            std::all_of(beatTheLevelWith.begin(), beatTheLevelWith.end(), [&](const auto& item) {
              return std::find(won.begin(), won.end(), item) != won.end();
            });
        if (holdsAll) return true;
      }
      return false;
    }
    case EType::BeatTheLevelWithout:
      for (const auto& item : beatTheLevelWithout)
        if (!item) return false;
      // Here an empty loadout does count, since it holds no forbidden item.
      for (const Items& won : data.levelHasBeenBeatenWith)
        if (!ContainsAnyItemsFromList(won, beatTheLevelWithout) &&
            !ContainsAnyItemsFromList(won, disqualifying))
          return true;
      return false;
  }
  return false;
}

}  // namespace vostamar
