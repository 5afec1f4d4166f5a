#pragma once
// The Eternal Trials result panels the end-of-match screen plays in its frame, both on unscaled
// time over the frozen game, with "Interact" skipping the counting to the final numbers:
// - EternalTrialsVictoryUI after a won stage: the stage's score and gold bonus count into the
//   run's score;
// - EternalTrialsDefeatUI after the lost stage that ends the run: the run's score and its stage
//   bonus count into the overall score, then the experience bar fills level by level with a
//   reward pop-up at each level gained. The run was booked (best, experience, upload, profile)
//   when it was marked complete; the panel shows that booking.
#include <memory>
#include <string>

#include "core/perk_system/equippable.h"
#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "ui/ui_frame.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace eng {
class AudioClip;
class AudioSource;
class CanvasGroup;
class GameObject;
class Graphic;
class Image;
class Player;
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class AudioSet;
class PerkManager;

/// What both panels share: the score rows, the overall number and the pops, bumps, lock-in and
/// count-up they are built from.
class EternalTrialsResultPanel : public IUIAnimationSequence {
 public:
  static constexpr float kFadeTime = 0.25f;
  static constexpr float kLockInTime = 0.5f;
  static constexpr float kLockInVolume = 0.85f;
  static constexpr const char* kInteract = "Interact";

  eng::Ref<eng::GameObject> parentObject;  ///< The panel.
  eng::Ref<eng::GameObject> dividerParent;
  eng::Ref<VostamarUIElement> continueButton;
  eng::Ref<eng::Text> stageDisplay, baseScore, baseScoreName, overallScore;
  eng::AnimationCurve popShowCurve, bumpCurve, scoreFillWiggle;
  eng::Ref<eng::AudioSource> audioSource;
  float defaultWaitStep = 0.5f;
  float minorWaitStep = 0.25f;
  float animationStepA = 1.5f;  ///< Counting one part.
  float animationStepB = 0.5f;  ///< A pop or bump.

  EternalTrialsResultPanel();

  /// Hides the panel.
  void Reset() override;
  /// "Interact" while the numbers count: they are filled in at once.
  void Update() override;

  bool inScoreUnroll() const { return inScoreUnroll_; }
  bool inAnimation() const { return inAnimation_; }
  bool skipped() const { return skipScoringAnimation_; }
  int overallScoreThisRound() const { return overallScoreThisRound_; }

  static void Describe(eng::Fields<EternalTrialsResultPanel>& f);

 protected:
  static bool InteractPressed();
  void PlayOnce(std::shared_ptr<eng::AudioClip> AudioSet::*clip, float volume = 1) const;
  static std::shared_ptr<eng::AudioClip> Clip(std::shared_ptr<eng::AudioClip> AudioSet::*clip);
  /// Plays the clip once and scales `target` by the curve over `duration`; scale 1 at the end.
  eng::Coroutine PopShow(eng::Ref<eng::Transform> target,
                         std::shared_ptr<eng::AudioClip> AudioSet::*clip,
                         const eng::AnimationCurve& curve, float duration);
  /// Shows `target`, starts its pop (with `clip`) and waits the minor step.
  eng::Coroutine PopThenPause(eng::Ref<eng::Transform> target,
                              std::shared_ptr<eng::AudioClip> AudioSet::*clip);
  eng::Coroutine LockInBump();
  eng::Coroutine AddToOverall(int amount, float duration);
  eng::Coroutine FadeIn(eng::Ref<eng::CanvasGroup> group);
  void ShowOverall(int value);
  void SelectContinue(UIFrame* contextFrame);

  bool inScoreUnroll_ = false, inAnimation_ = false, skipScoringAnimation_ = false;
  int baseScoreThisRound_ = 0, overallScoreThisRound_ = 0, animationNextScore_ = 0;
  eng::CoroutineHandle currentScoringAnimation_;
};

class EternalTrialsVictoryUI : public EternalTrialsResultPanel {
 public:
  eng::Ref<eng::Text> goldScore, goldBonusName, victoryDisplay;
  eng::Ref<eng::CanvasGroup> backgroundCG;

  eng::Coroutine PlayAnimation(UIFrame* contextFrame) override;

  static void Describe(eng::Fields<EternalTrialsVictoryUI>& f);
  const char* typeName() const override { return "EternalTrialsVictoryUI"; }

 private:
  eng::Coroutine UnrollScores();
  void CopyScoreParts();
  int goldScoreThisRound_ = 0;
};

class EternalTrialsDefeatUI : public EternalTrialsResultPanel {
 public:
  eng::Ref<eng::CanvasGroup> mainFrameCG;
  eng::Ref<UIFrame> frame;  ///< The end-of-match frame (interactable again once a pop-up closed).
  eng::Ref<eng::Text> stageBonus, bestScore, levelDisplay, xpDisplay, levelUpLevelDisplay,
      levelUpRewardDescription, defeatDisplay, stageBonusName;
  eng::Ref<eng::GameObject> newHighscoreIndicator, progressionBarParent, regularMaxLevel,
      rewardWaitIndicator, progressionBarORMaxLevelParent, progressionBarOnly, nextPerk;
  eng::Ref<eng::Image> xpFill, nextUnlockIcon, levelUpRewardIcon, rewardWaitFill;
  eng::Ref<eng::Graphic> nextunlockBG, levelUpRewardBg;
  eng::Color weaponBG, perkBG, mutatorBG, perkpointBG, buildingUpgradeBG, trophyBG;
  eng::Ref<VostamarUIElement> rewardAcceptButton;
  eng::Ref<UIFrame> rewardFrame;  ///< The reward pop-up.
  float timeToFillUpABar = 3;     ///< One whole bar, seconds.
  float waitAfterReward = 2;

  EternalTrialsDefeatUI();

  eng::Coroutine PlayAnimation(UIFrame* contextFrame) override;
  /// Takes the booking made when the run was marked complete (books the run now only when it
  /// was not booked, a panel played without a defeat).
  void ApplyRunResults();
  /// The background colour of an item's kind (white for none).
  eng::Color GetColorForEquippable(const Equippable* item) const;

  // Read by tests.
  int runScore() const { return runScore_; }
  bool newHighscore() const { return newHighscore_; }
  int animationLevel() const { return animationLevel_; }
  int animationXp() const { return animationXp_; }
  int rewardsShown() const { return rewardsShown_; }

  void OnDisable() override;
  static void Describe(eng::Fields<EternalTrialsDefeatUI>& f);
  const char* typeName() const override { return "EternalTrialsDefeatUI"; }

 private:
  eng::Coroutine MainSequence();
  eng::Coroutine UnrollScores();
  eng::Coroutine FillUpXPBar();
  void CopyScoreParts();
  void ShowLevel(const MetaLevel& m);
  void ShowBar(int required);
  bool ShowReward(const Equippable& item);

  int stageBonusThisRound_ = 0, runScore_ = 0, bestScoreToDisplay_ = 0;
  bool newHighscore_ = false;
  int animationLevel_ = 1, animationXp_ = 0;
  int rewardsShown_ = 0;
};

}  // namespace vostamar
