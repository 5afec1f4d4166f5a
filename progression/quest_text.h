#pragma once
// What the quest widgets show, decided without widgets: the quest line of the loadout frame, the
// quest tags of the level select and the overall progress display. The widgets copy these states
// onto their labels, icons and groups.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/color.h"
#include "progression/quest.h"

namespace vostamar {

class Equippable;
class LevelProgressManager;
class PerkManager;

/// The background colours of a quest line's item icons, by the item's kind.
struct QuestConditionColors {
  eng::Color weaponBgColor{0.55f, 0.27f, 0.20f, 1};
  eng::Color perkBgColor{0.20f, 0.36f, 0.55f, 1};
  eng::Color mutatorBgColor{0.42f, 0.24f, 0.52f, 1};
};

/// One item icon of a quest line.
struct QuestConditionEquippableState {
  std::shared_ptr<Equippable> item;
  std::string icon;       ///< The item's icon path.
  eng::Color background;  ///< The colour of the item's kind.
};

/// One quest line (QuestEntry.Init).
struct QuestLineState {
  std::string text;                   ///< Rich text of `questText`.
  bool showItems = false;             ///< `equippableConditionsParent` shown.
  bool showNumber = false;            ///< `numericalCondition` shown.
  std::string number;                 ///< Text of `numericalCondition`.
  std::vector<QuestConditionEquippableState> items;  ///< One icon per required item, in order.
  float opacity = 1;                  ///< The line group's opacity: 0.1 when completed.
  bool strikethrough = false;         ///< The label's font style is strikethrough.
};

/// The tag of one quest (QuestTagUI.UpdateVisualization).
struct QuestTagState {
  static constexpr const char* kCompleteLevel = "Achieve a victory.";
  static constexpr const char* kAchieveScoreOf = "Achieve score:";
  static constexpr const char* kWinWith = "Win with:";
  static constexpr const char* kWinWithout = "Win without:";

  bool visible = false;   ///< Hidden without a quest or a record.
  bool complete = false;  ///< `completeImage` takes `completeColor`, else `incompleteColor`.
  std::string description;
  std::array<std::shared_ptr<Equippable>, 3> icons{};  ///< Shown where not null.
  std::array<bool, 3> crossedOut{};
  bool showGoalNumber = false;
  std::string goalNumber;
};

/// The texts of the overall progress display (QuestOverallProgressDisplay.UpdateData).
struct QuestOverallProgressState {
  static constexpr float kDefaultBackgroundHeight = 89;
  static constexpr float kWithTrophyBackgroundHeight = 120;

  /// The crown count failed ("Unknown Error" shown); the display retries on the next frame and
  /// leaves the rest of the fields as they were.
  bool retryNextFrame = false;
  std::string questDisplay;  ///< "achieved<font=PTSerif-Bold SDF>/</font>available".
  std::string levelDisplay;  ///< "Menu/Level" translated, then " <style="Body Numerals">" level.
  int trophies = 0;          ///< Levels beyond the last authored meta level.
  bool showTrophies = false;  ///< `trophyDisplay`, `trophyImage`, `trophyParent` shown.
  std::string trophyDisplay;
  float backgroundHeight = kDefaultBackgroundHeight;
};

namespace quest_text {

/// "A." to "H." for index 0 to 7; empty beyond.
std::string Letter(int index);
/// The untranslated "Quests/..." key of a kind; empty for an unknown kind.
std::string_view KindKey(Quest::EType type);
/// The text with everything outside markup tags upper-cased (ASCII and the German letters);
/// the tags stay as written so the styles they name still apply.
std::string UpperCaseOutsideTags(std::string_view markup);

QuestLineState Line(const Quest& quest, int index, bool completed,
                    const QuestConditionColors& colors = {});
QuestTagState Tag(const Quest* quest, const LevelData* record);
/// The tags of a menu with `childCount` children: tag i shows quest i, the rest are given nothing.
std::vector<QuestTagState> Menu(const LevelData* record, const std::vector<Quest>& quests,
                                int childCount);
/// The display's texts from the crown counts (negative: the count failed) and the player's level.
QuestOverallProgressState OverallProgress(int crownsAchieved, int crownsAvailable, int level,
                                          int metaLevelCount);
/// The same from the running managers; without a level-progress manager the crowns are not
/// touched (empty `questDisplay`).
QuestOverallProgressState OverallProgress(const LevelProgressManager* levels,
                                          const PerkManager& perks);

}  // namespace quest_text
}  // namespace vostamar
