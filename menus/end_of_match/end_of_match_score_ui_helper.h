#pragma once
// The end-of-match screen, for both game modes. When its frame opens at the end of a match it
// plays one sequence on unscaled time over the frozen game: a victory or defeat banner unfolds;
// then in Classic mode the four score parts count one after another into the total (Interact
// skips to the final numbers), a new-highscore marker pops in, the first win of a campaign
// level hands out its rewards, and the experience bar fills with the match's score, handing
// out each level's reward in a pop-up; last the result is stored, uploaded and saved and the
// buttons that lead on appear. In Eternal Trials mode the run's own result sequence plays in
// place of the score panel.
//
// In Classic mode the panel's graphs are drawn from the level's record as the panel opens, before
// the close folds the last run into the best values.
//
// The experience is written to the profile before the match save's best score is raised, so
// a game closed during the animation keeps it; the profile is written again at the close.
#include <memory>
#include <string>

#include "core/perk_system/equippable.h"
#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
class AudioClip;
class AudioSource;
class CanvasGroup;
class GameObject;
class Graphic;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class GraphDrawer;
class IUIAnimationSequence;
class PerkManager;
class UIFrame;
class VostamarUIElement;

/// Shows an item's icon in `icon`; an item without one (or none) hides the image, so its badge
/// shows its colour alone.
void ShowEquippableIcon(eng::Image* icon, const Equippable* item);
/// Books the match just played on `scene` as the end screens close: its record keeps the best
/// score and stats, the score goes to the boards and the challenges, and the profile is saved.
/// Answers whether the profile could be saved.
bool BookMatchResult(const std::string& scene, int total);
/// Counts the overall score label up by `amount` over `duration` (unscaled time) with the fill
/// sound looping on `source`: from `shown` to `target + amount`, and both end at the new value.
/// A zero part only pauses a moment. The end screens' parts each add this way.
eng::Coroutine CountUpOverallScore(const eng::Ref<eng::AudioSource>& source,
                                   const eng::Ref<eng::Text>& label, int& shown, int& target,
                                   int amount, float duration);

class EndOfMatchScoreUIHelper : public eng::Behaviour {
 public:
  // Banner.
  eng::Ref<eng::GameObject> preFrameParent, preFrameVictory, preFrameDefeat;
  eng::Ref<eng::RectTransform> preFrameMask;  ///< Its height unfolds to the target.
  float preFrameMaskTargetHeight = 220;       ///< Unfolded height. Default 220.
  eng::Ref<eng::CanvasGroup> preFrameCG;      ///< The banner's opacity.
  /// Normalised time to unfold amount. Default an ease from 0 to 1.
  eng::AnimationCurve preFrameMaskACCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float preFrameAnimationTime = 0.75f;  ///< Unfold time, seconds. Default 0.75.
  float preFrameWaittime = 1;           ///< The banner stands this long first. Default 1.

  // Main panel.
  eng::Ref<eng::GameObject> mainFrameParent;
  eng::Ref<eng::CanvasGroup> mainFrameCG;
  eng::Ref<eng::Text> baseScore, goldScore, mutatorScore, noRetriesScore, overallScore, bestScore;
  eng::Ref<eng::Text> levelDisplay, xpDisplay, levelUpLevelDisplay, levelUpRewardDescription;
  eng::Ref<eng::Text> victoryDisplay, defeatDisplay;
  eng::Ref<eng::Text> baseScoreName, goldBonusName, MutatorBonusName, noRetryBonusName;
  eng::Ref<eng::GameObject> victoryParent, defeatParent, newHighscoreIndicator;
  eng::Ref<eng::GameObject> progressionBarParent;  ///< The experience bar block.
  eng::Ref<eng::GameObject> regularMaxLevel;       ///< Shown in place of the bar at max level.
  eng::Ref<eng::GameObject> rewardWaitIndicator, skipButton;
  eng::Ref<eng::GameObject> victoryButtonsClassic, defeatButtonsClassic;
  eng::Ref<eng::GameObject> victoryButtonsET, defeatButtonsET;
  eng::Ref<eng::GameObject> dividerParent, progressionBarORMaxLevelParent;
  eng::Ref<eng::GameObject> progressionBarOnly;  ///< The bar itself; wiggles while filling.
  eng::Ref<eng::GameObject> nextPerk;            ///< The next-reward badge.
  eng::Ref<eng::Image> xpFill, nextUnlockIcon, levelUpRewardIcon, rewardWaitFill;
  /// Backgrounds tinted with the colour of the item's kind (any graphic).
  eng::Ref<eng::Graphic> nextunlockBG, levelUpRewardBg;
  eng::Color weaponBG, perkBG, mutatorBG, perkpointBG, buildingUpgradeBG, trophyBG;
  eng::Ref<VostamarUIElement> victoryClassicSelectedButton, defeatClassicSelectedButton;
  eng::Ref<VostamarUIElement> victoryETSelectedButton, defeatETSelectedButton;
  eng::Ref<VostamarUIElement> rewardAcceptButton;
  eng::Ref<UIFrame> rewardFrame;  ///< The reward pop-up; none: rewards are shown without it.
  eng::AnimationCurve popShowCurve;     ///< Scale of a popping element. Default 0 > 1.15 > 1.
  eng::AnimationCurve bumpCurve;        ///< Scale of a bump. Default 1 > 1.12 > 1.
  eng::AnimationCurve scoreFillWiggle;  ///< Scale of the bar while it fills (time x 10).
  eng::Ref<IUIAnimationSequence> eternalTrialsVictory, eternalTrialsDefeat;
  eng::Ref<eng::AudioSource> audioSource;  ///< The screen's own source; none: silent.
  /// The Classic panel's graphs (score and net worth); either may be none.
  eng::Ref<GraphDrawer> graphDrawerA, graphDrawerB;

  // Timing, seconds of unscaled time.
  float timeToFillUpABar = 3;  ///< One whole level fills in this time, whatever its size.
  float waitAfterReward = 2;
  float waitWhenMaxLevelAlreadyReached = 0.5f;
  float defaultWaitStep = 0.5f;
  float minorWaitStep = 0.25f;
  float animationStepA = 1.5f;  ///< Counting one score part.
  float animationStepB = 0.5f;  ///< A pop or bump.

  /// Seconds a score part of 0 stands in place of its counting.
  static constexpr float kZeroPartPause = 0.15f;
  /// Seconds of the lock-in bump and of the reward bumps.
  static constexpr float kBumpTime = 0.5f;
  static constexpr float kMainPanelFadeTime = 0.25f;
  static constexpr float kLockInVolume = 0.85f;

  EndOfMatchScoreUIHelper();

  /// Bound to the frame's activation: starts the sequence once per match; later activations in
  /// the same match only freeze time again.
  void OnActivate();
  void OnContinue();
  void OnTryAgain();
  void OnTryAgainET();
  void OnContinueET();
  void ToMenuET();

  /// The background colour of an item's kind (white for none or an unknown kind).
  eng::Color GetColorForEquippable(const Equippable* item) const;

  // Read by tests and the debugger.
  bool inAnimation() const { return inAnimation_; }
  bool inScoreUnroll() const { return inScoreUnroll_; }
  int overallScoreThisRound() const { return overallScoreThisRound_; }
  /// Experience the last Classic sequence gave (after the match save's best was taken off).
  int experienceGiven() const { return experienceGiven_; }

  void Update() override;
  void OnDisable() override;
  static void Describe(eng::Fields<EndOfMatchScoreUIHelper>& f);
  const char* typeName() const override { return "EndOfMatchScoreUIHelper"; }

 private:
  eng::Coroutine ActivateAnimation();
  eng::Coroutine ClassicModeAnimationSequence();
  eng::Coroutine UnrollScores();
  eng::Coroutine AddToOverallScore(int scoreToAdd, float animTime);
  eng::Coroutine LockInScoreBump(float animTime);
  eng::Coroutine ShowCampaignLevelBeatenRewards();
  eng::Coroutine FillUpXPBar(int xp);
  eng::Coroutine PresentReward();
  eng::Coroutine PopShowTransform(eng::Ref<eng::Transform> target,
                                  std::shared_ptr<eng::AudioClip> clip,
                                  const eng::AnimationCurve& curve, float animTime);
  eng::Coroutine Bump(float animTime, eng::Ref<eng::Transform> target,
                      std::shared_ptr<eng::AudioClip> clip);

  void SkipUnrollScores();
  /// Draws the graphs from the record of the level just played (its last run still unfolded).
  void DrawGraphs();
  void GetNextMetaLevel();
  void EnableMaxLevelReachedUI();
  void UpdateLevelingBar();
  /// Fills the reward pop-up and opens it; false when no reward frame opened.
  bool EnableRewardDisplayUI(const Equippable& item);
  void CopyScoreParts();
  void WriteLevelDisplay();
  void ShowNextUnlock();
  /// Saves the profile with the experience of this match, before anything else is written.
  void SaveExperienceFirst(int experience);
  void CloseSequence();
  int RequiredXp() const;
  bool Victory() const;
  static bool InteractPressed();
  void PlayOnce(const std::shared_ptr<eng::AudioClip>& clip, float volume = 1) const;

  MetaLevel nextMetaLevel;
  bool hasNextMetaLevel_ = false;
  eng::Ref<UIFrame> frame_;
  bool inAnimation_ = false, inScoreUnroll_ = false, skipScoringAnimation_ = false;
  bool rewardFrameOpen_ = false;
  int baseScoreThisRound_ = 0, goldScoreThisRound_ = 0, mutatorScoreThisRound_ = 0;
  int noRetryScoreThisRound_ = 0, overallScoreThisRound_ = 0, animationNextScore_ = 0;
  int experienceGiven_ = 0;
  eng::CoroutineHandle currentScoringAnimation_;
};

}  // namespace vostamar
