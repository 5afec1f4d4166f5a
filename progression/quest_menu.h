#pragma once
// The quest widgets of the level select: a quest tag (one quest: done or not, what it asks,
// the items it names, the score it wants), the menu of tags of one level, and the overall
// progress display (crowns, the player's level, trophies). Their texts come from quest_text.h.
#include <string>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "progression/quest.h"

namespace eng {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace vostamar {

class PerkManager;
struct LevelData;

class QuestTagUI : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> completeImage;
  eng::Color completeColor{0.96f, 0.80f, 0.30f, 1};
  eng::Color incompleteColor{0.35f, 0.38f, 0.45f, 1};
  eng::Ref<eng::Text> description;
  eng::Ref<eng::Image> icon1, icon2, icon3;
  eng::Ref<eng::GameObject> crossedOut1, crossedOut2, crossedOut3;
  eng::Ref<eng::Text> goalNumber;
  std::string completeLevel = "Achieve a victory.";
  std::string achieveScoreOf = "Achieve score:";
  std::string winWith = "Win with:";
  std::string winWithout = "Win without:";

  static void Describe(eng::Fields<QuestTagUI>& f);
  /// Shows the quest on the record; hidden without either.
  void UpdateVisualization(const Quest* quest, const LevelData* levelData);
  const char* typeName() const override { return "QuestTagUI"; }
};

class QuestMenu : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<QuestMenu>& f);
  /// Child i shows quest i; the children beyond the quests are hidden.
  void UpdateVisualization(const LevelData* levelData, const std::vector<Quest>& quests);
  const char* typeName() const override { return "QuestMenu"; }
};

class QuestOverallProgressDisplay : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> questDisplay;
  eng::Ref<eng::Text> levelDisplay;
  eng::Ref<eng::Text> trophyDisplay;
  eng::Ref<eng::GameObject> trophyParent;
  eng::Ref<eng::GameObject> trophyImage;
  eng::Ref<eng::RectTransform> backgroundRect;
  float defaultBackgroundHeight = 89;
  float withTrophyBackgroundHeight = 120;
  eng::Ref<PerkManager> perkManager;  ///< Taken at start (run time).

  static void Describe(eng::Fields<QuestOverallProgressDisplay>& f);
  /// Refreshes the texts; retried on the next frame while the perks are unknown or the crown
  /// count fails.
  void UpdateData();

  void Start() override;
  void OnEnable() override;
  const char* typeName() const override { return "QuestOverallProgressDisplay"; }

 private:
  eng::Coroutine RetryNextFrame();
  bool retrying_ = false;
};

}  // namespace vostamar
