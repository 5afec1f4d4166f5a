#pragma once
// A simpler Classic end screen that runs by itself when its scene starts: a score panel, then an
// experience bar that trickles the match's experience in with a reward panel for each level
// reached, then a last press that stores, uploads and saves the result and goes to the level
// select. Every step after the score panel waits for "Interact". It runs on scaled time, so it
// stands still while the time scale is 0, and its level and reward texts are not translated.
//
// The experience (the total, less the match save's best of the run when one is loaded) is
// written to the profile, level-ups included, before the match save's best is raised and before
// the first panel waits: closing the game at any panel keeps it. The bar then trickles a copy.
#include <string>

#include "core/perk_system/equippable.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace vostamar {

class GraphDrawer;
class PerkManager;

class AfterMatchUIManager : public eng::Behaviour {
 public:
  // Score panel.
  eng::Ref<eng::GameObject> scoreScreenUI;
  eng::Ref<eng::Text> ingameHighscore, goldBonus, mutationBonus, totalScore;
  eng::Ref<eng::GameObject> newPersonalBest;
  // Graph panel (shown by EnableGraphsUI only).
  eng::Ref<eng::GameObject> graphs;
  eng::Ref<GraphDrawer> graphDrawerA, graphDrawerB;
  // Level panel.
  eng::Ref<eng::GameObject> levelingProgressUI;
  eng::Ref<eng::Text> currentLevelTxt1;
  eng::Ref<eng::RectTransform> levelingBarBack, levelingBarFront;
  eng::Ref<eng::Text> xpDisplay;
  eng::Ref<eng::Image> rewardPreview1;
  // Reward panel.
  eng::Ref<eng::GameObject> rewardDisplayUI;
  eng::Ref<eng::Text> currentLevelTxt2;
  eng::Ref<eng::Image> rewardPreview2;
  eng::Ref<eng::Text> itemName, itemDescription;
  eng::Ref<eng::GameObject> maxLevelReachedUI;

  // Timing, seconds of scaled time.
  float timeToFillUpABar = 5;  ///< One whole level trickles in this time, whatever its size.
  float waitAtBeginning = 0.25f;
  float waitAfterFillingUpABar = 0.25f;
  float waitBeforeYouCanInteract = 0.25f;

  static constexpr const char* kInteract = "Interact";

  void DisableAllUI();
  void EnableScoreUI();
  void EnableLevelingProgressUI();
  void EnableRewardDisplayUI();
  void EnableMaxLevelReachedUI();
  /// Hides every panel and shows the graphs, drawn from the record of the level just played.
  void EnableGraphsUI();
  /// "xp / required" and the bar for the shown level and experience.
  void UpdateLevelingBar();
  /// The bar's front fills from the left: scale (p, 1, 1), moved so its left edge stays put.
  void SetLevelingParPercentage(float p);

  // Read by tests: the level and experience the bar shows (the profile holds the final ones),
  // the experience this screen gave, and whether the last step has gone to the level select.
  int shownLevel() const { return shownLevel_; }
  int shownXp() const { return shownXp_; }
  int experienceGiven() const { return experienceGiven_; }
  int experienceLeft() const { return toGive_; }
  bool finished() const { return finished_; }

  void Start() override;
  static void Describe(eng::Fields<AfterMatchUIManager>& f);
  const char* typeName() const override { return "AfterMatchUIManager"; }

 private:
  eng::Coroutine ShowRewards();
  /// The shown level's step. Without one the max-level panel waits for "Interact" and the
  /// screen goes to the level select (`finished`): the sequence ends there.
  eng::Coroutine SelectNextMetaLevel();
  eng::Coroutine WaitForInteract();
  /// Books the experience into the profile and saves it; the shown values stay the old ones.
  void BookExperience(int experience);
  void StoreUploadAndSave();
  void ShowLevelTexts();
  int RequiredXp() const;

  MetaLevel nextMetaLevel;
  bool hasNextMetaLevel_ = false;
  int shownLevel_ = 1, shownXp_ = 0;
  int experienceGiven_ = 0, toGive_ = 0;
  bool finished_ = false;
};

}  // namespace vostamar
