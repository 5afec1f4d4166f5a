#pragma once
// One level's site on the level-select map. The hero walks up to it: a playable level shows its
// focus panel and opens the level frame on "Interact"; a locked one shows why it is locked and
// ignores the button. The site shows one of three looks (locked, unlocked, beaten), its quest
// counter and, in its reward-building row, one building for each share of the quests done; the
// buildings earned since the last visit rise one after another.
#include <memory>
#include <string>

#include "economy/interactor_base.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class LevelInfo;
class LevelProgressManager;
class LevelSelectManager;
struct LevelData;

/// How many reward buildings a visit shows: `shownAtOnce` stand from the start, `upTo` stand
/// once the rising sequence ends; `stored` is the count of completed quests to remember.
struct RewardBuildings {
  int shownAtOnce = 0;
  int upTo = 0;
  int stored = 0;
};

/// The reward buildings of a level with `done` of `total` quests complete and `n` buildings,
/// `stored` quests having been complete at the last visit. No quests give no building; the
/// stored count (read from the profile) is held to 0..total and both counts to 0..n.
RewardBuildings CountRewardBuildings(int done, int total, int n, int stored);

class LevelInteractor : public InteractorBase {
 public:
  static constexpr float kRewardDelay = 0.75f;     ///< Seconds before the first new building.
  static constexpr float kRewardInterval = 0.5f;   ///< Seconds between new buildings.
  static constexpr const char* kNotEnoughForUpTo =
      "Not enough children in the rewardBuildingsParent to satisfy enabledBuildingsUpTo";
  static constexpr const char* kNotEnoughForShown =
      "Not enough children in the rewardBuildingsParent to satisfy enabledBuildings";

  /// The level whose frame was opened last; none until one is. Never cleared here.
  static inline std::shared_ptr<LevelInfo> lastActiveLevelInfo;

  eng::Ref<LevelSelectManager> levelSelectManager;      ///< The map's manager (run time).
  eng::Ref<LevelProgressManager> levelProgressManager;  ///< Cached at start (run time).
  std::shared_ptr<LevelData> myLevelData;               ///< The level's record (run time).
  eng::Ref<eng::GameObject> focusPanel;         ///< Shown while focused and playable.
  eng::Ref<eng::GameObject> cantBePlayedPanel;  ///< Shown while focused and locked.
  eng::Ref<eng::Text> cantBePlayedCue;          ///< The reason on that panel.
  eng::Ref<eng::GameObject> lockedLevelVisuals;
  eng::Ref<eng::GameObject> unlockedLevelVisuals;  ///< Also where the hero returns to.
  eng::Ref<eng::GameObject> beatenLevelVisuals;
  eng::Ref<eng::Transform> rewardBuildingsParent;  ///< Its children, in order, are the rewards.
  eng::Ref<eng::Text> questsComplete;  ///< The "done/total" counter; its parent is the badge.
  eng::Ref<eng::Text> challengeName;   ///< Subtitle line; optional.
  eng::Ref<eng::Text> levelName;       ///< The level's name over the site; optional.
  eng::Color allQuestComplete{0.96f, 0.80f, 0.30f, 1};
  eng::Color notAllQuestComplete{0.92f, 0.92f, 0.92f, 1};
  std::shared_ptr<LevelInfo> levelInfo;

  static void Describe(eng::Fields<LevelInteractor>& f);

  /// Where the hero stands after coming back from this level (before the map's offset).
  glm::vec3 PlayerTeleportPosition() const;
  /// No unlock requirement, or it is beaten.
  bool CanBePlayed() const;
  /// Empty when playable; else "Menu/Beat Map to Unlock Cue" with the required map's name.
  std::string CanNotBePlayedReason() const;
  /// "done/total" of the level's quests.
  std::string QuestsBeatenString() const;
  std::string GenerateCueText() const;
  /// Shows the look, counter and reward buildings for the record as it stands now.
  void UpdateVisualsOnStart();
  /// Shows the first `shownAtOnce` reward buildings at once and raises the rest up to `upTo`
  /// one by one (kRewardDelay after any scene change's curtain has lifted, then every
  /// kRewardInterval, scaled time); a row with too few
  /// buildings for either count is warned about and shows none.
  void ShowRewardBuildings(int shownAtOnce, int upTo);

  std::string ReturnTooltip() override;
  void InteractionBegin(PlayerInteraction* player) override;
  void Focus(PlayerInteraction* player) override;
  void Unfocus(PlayerInteraction* player) override;

  void Start() override;
  const char* typeName() const override { return "LevelInteractor"; }

 private:
  eng::Coroutine RewardSequence(int shownAtOnce, int upTo);
};

}  // namespace vostamar
