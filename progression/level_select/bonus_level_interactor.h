#pragma once
// The bonus-modes site of the level-select map: one site for a group of small modes. It counts
// the crowns of all its modes together and, on "Interact", opens the bonus frame listing them
// (after the one-time explanation pop-up, the first time).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/interactor_base.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class LevelInfo;
class LevelProgressManager;
class LevelSelectManager;
struct LevelData;

class BonusLevelInteractor : public InteractorBase {
 public:
  /// The site used last; reads as none once its map is gone.
  static eng::Ref<BonusLevelInteractor> lastSelected;
  /// The group's level of the site used last.
  static inline std::shared_ptr<LevelInfo> lastActiveLevelInfo;
  /// Shows the bonus modes' one-time pop-up and answers true when it opened one; set by the
  /// menus while their pop-up helper lives, none otherwise.
  static inline std::function<bool()> popMiniModes;

  eng::Ref<LevelSelectManager> levelSelectManager;      ///< Run time.
  eng::Ref<LevelProgressManager> levelProgressManager;  ///< Run time.
  std::shared_ptr<LevelData> myLevelData;               ///< The group level's record (run time).
  eng::Ref<eng::GameObject> focusPanel;
  eng::Ref<eng::GameObject> cantBePlayedPanel;
  eng::Ref<eng::Text> cantBePlayedCue;
  eng::Ref<eng::GameObject> lockedLevelVisuals;
  eng::Ref<eng::GameObject> unlockedLevelVisuals;
  eng::Ref<eng::GameObject> beatenLevelVisuals;
  eng::Ref<eng::Text> questsComplete;  ///< The summed counter; its parent is the badge.
  eng::Ref<eng::Text> challengeName;   ///< Subtitle line ("Menu/Bonus Modes"); optional.
  eng::Ref<eng::Text> levelName;       ///< The group's name over the site; optional.
  std::vector<std::shared_ptr<LevelInfo>> levelsToPick;  ///< The bonus modes.
  std::shared_ptr<LevelInfo> baseLevelInfo;              ///< The level standing for the group.
  std::shared_ptr<LevelInfo> levelToBeatToUnlock;        ///< Optional.
  eng::Color allQuestComplete{0.96f, 0.80f, 0.30f, 1};
  eng::Color notAllQuestComplete{0.92f, 0.92f, 0.92f, 1};

  static void Describe(eng::Fields<BonusLevelInteractor>& f);

  bool CanBePlayed() const;
  std::string CanNotBePlayedReason() const;
  /// Completed and total quests summed over the modes.
  int QuestsComplete() const;
  int QuestsTotal() const;
  std::string GenerateCueText() const;
  void UpdateVisualsOnStart();

  std::string ReturnTooltip() override;
  void InteractionBegin(PlayerInteraction* player) override;
  void Focus(PlayerInteraction* player) override;
  void Unfocus(PlayerInteraction* player) override;

  void Start() override;
  const char* typeName() const override { return "BonusLevelInteractor"; }
};

}  // namespace vostamar
