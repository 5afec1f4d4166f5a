#pragma once
// When each achievement is unlocked; the unlock goes to the phone services and, when one is
// present and ready, to the PC or console backend.
#include <string>
#include <string_view>

namespace vostamar {

enum class Achievements : int {
  START_TUTORIAL = 0,
  COMPLETE_TUTORIAL = 1,
  NORDFELS_BEATEN = 2,
  NORDFELS_QUESTSCOMPLETE = 3,
  DURSTSTEIN_BEATEN = 4,
  DURSTSTEIN_QUESTSCOMPLETE = 5,
  FROSTSEE_BEATEN = 6,
  FROSTSEE_QUESTSCOMPLETE = 7,
  MAXLEVEL_REACHED = 8,
  UFERWIND_BEATEN = 9,
  UFERWIND_QUESTSCOMPLETE = 10,
  ET_STAGE_1 = 11,
  ET_STAGE_2 = 12,
  ET_STAGE_3 = 13,
  ET_STAGE_4 = 14,
  ET_STAGE_5 = 15,
  ET_STAGE_6 = 16,
  ET_STAGE_7 = 17,
  STURMKLAMM_BEATEN = 18,
  STURMKLAMM_QUESTSCOMPLETE = 19,
  CROWNS_5 = 20,
  CROWNS_10 = 21,
  CROWNS_20 = 22,
  CROWNS_30 = 23,
  WILDBACH_BEATEN = 24,
  WILDBACH_QUESTSCOMPLETE = 25,
  MOORWEG_BEATEN = 26,
  MOORWEG_QUESTSCOMPLETE = 27,
  FREIFORT_BEATEN = 28,
  FREIFORT_QUESTSCOMPLETE = 29,
  TOTEND_BEATEN = 30,
  TOTEND_QUESTSCOMPLETE = 31,
  CROWNS_40 = 32,
  CROWNS_50 = 33,
};
constexpr int kAchievementCount = 34;

/// "NORDFELS_BEATEN" for Achievements::NORDFELS_BEATEN; empty for values outside the list.
std::string_view AchievementName(Achievements a);

class AchievementManager {
 public:
  static constexpr const char* kTutorialScene = "Derorad(Adiruriv)";

  static void UnlockAchievement(Achievements achievement);
  static void LevelBeaten(const std::string& scene);
  static void LevelAllQuestsComplete(const std::string& scene);
  static void GiveCrownsAchievement(int crownsAchieved);
  static void UnlockEternalTrialsAchievementForBeating(int stage);
  /// A development aid: clears every achievement, in value order, on the PC or console backend
  /// when one exists (the phone services keep theirs). Only while the game runs.
  static void ResetAllAchievements();
};

}  // namespace vostamar
