/*
 * Plays the score sequences after a won stage and a lost run as coroutines timed in real time,
 * because they set the time scale to 0 after fading in. Each PlayAnimation resets the flags and
 * hides the labels, then starts UnrollScores as a coroutine of its own and polls its handle. An
 * interact press, seen in the shared Update, stops that coroutine and raises a skip flag, on which
 * the final numbers are written at once. The defeat panel first takes the booked run results, and
 * after the scores it goes on to the highscore, the level and the experience bar.
 */
#include "waves/eternal_trials/eternal_trials_result_panels.h"

#include <algorithm>

#include "core/perk_system/perk_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "engine/ui/ui_animation.h"
#include "menus/end_of_match/end_of_match_score_ui_helper.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

namespace {

using eng::ShowIfSet;
using eng::SetTextIfSet;
using eng::TransformOfRef;
using eng::SetScaleIfSet;

std::string StageLine(int stage) {
  return "<style=Body Bold>" + TextTranslator::Translate("Menu/Stage") + "<style=Body Numerals> " +
         std::to_string(stage);
}

}  // namespace

// ---- Shared building blocks --------------------------------------------------------------------

EternalTrialsResultPanel::EternalTrialsResultPanel()
    : popShowCurve(eng::PopCurve()),
      bumpCurve(eng::BumpCurve()),
      scoreFillWiggle(eng::AnimationCurve({{0, 1, 0, 0}, {1, 1.03f, 0, 0}, {2, 1, 0, 0}})) {}

void EternalTrialsResultPanel::Describe(eng::Fields<EternalTrialsResultPanel>& f) {
  using P = EternalTrialsResultPanel;
  f.Field("parentObject", &P::parentObject);
  f.Field("dividerParent", &P::dividerParent);
  f.Field("continueButton", &P::continueButton);
  f.Field("stageDisplay", &P::stageDisplay);
  f.Field("baseScore", &P::baseScore);
  f.Field("baseScoreName", &P::baseScoreName);
  f.Field("overallScore", &P::overallScore);
  f.Field("popShowCurve", &P::popShowCurve);
  f.Field("bumpCurve", &P::bumpCurve);
  f.Field("scoreFillWiggle", &P::scoreFillWiggle);
  f.Field("audioSource", &P::audioSource);
  f.Field("defaultWaitStep", &P::defaultWaitStep);
  f.Field("minorWaitStep", &P::minorWaitStep);
  f.Field("animationStepA", &P::animationStepA);
  f.Field("animationStepB", &P::animationStepB);
}

void EternalTrialsResultPanel::Reset() { ShowIfSet(parentObject, false); }

bool EternalTrialsResultPanel::InteractPressed() {
  return eng::Input::player().GetButtonDown(kInteract);
}

std::shared_ptr<eng::AudioClip> EternalTrialsResultPanel::Clip(
    std::shared_ptr<eng::AudioClip> AudioSet::*clip) {
  const AudioSet* set = VostamarAudioManager::Sounds();
  // A null member pointer stands for no sound, which lets callers pass nullptr for a silent step.
  return set && clip ? set->*clip : nullptr;
}

// Does nothing when the source or the clip is missing, so a sequence never depends on its sounds.
void EternalTrialsResultPanel::PlayOnce(std::shared_ptr<eng::AudioClip> AudioSet::*clip,
                                        float volume) const {
  std::shared_ptr<eng::AudioClip> c = Clip(clip);
  if (eng::AudioSource* source = audioSource.get(); source && c) source->PlayOneShot(c, volume);
}

// Acts only while scores unroll. The stopped coroutine never reaches its own last lines, so the
// handle and the flag are cleared here for it. The empty handle ends the wait loop in
// PlayAnimation, and the skip flag tells that loop's caller why it ended.
void EternalTrialsResultPanel::Update() {
  if (!inScoreUnroll_ || !InteractPressed()) return;
  StopCoroutine(currentScoringAnimation_);
  currentScoringAnimation_ = {};
  // The count-up was given this source and may have been cut off halfway, so its sound is ended
  // too.
  if (eng::AudioSource* source = audioSource.get()) source->Stop();
  skipScoringAnimation_ = true;
  inScoreUnroll_ = false;
}

eng::Coroutine EternalTrialsResultPanel::PopShow(eng::Ref<eng::Transform> target,
                                                 std::shared_ptr<eng::AudioClip> AudioSet::*clip,
                                                 const eng::AnimationCurve& curve,
                                                 float duration) {
  PlayOnce(clip);
  co_await eng::ScaleByCurve(target, curve, duration);
}

// The pop runs in a coroutine of its own while this one waits only minorWaitStep, so the next step
// can begin before the pop has finished if animationStepB is longer.
eng::Coroutine EternalTrialsResultPanel::PopThenPause(
    eng::Ref<eng::Transform> target, std::shared_ptr<eng::AudioClip> AudioSet::*clip) {
  // The labels are hidden before the unroll, so each is switched on just before its pop.
  if (eng::Transform* t = target.get()) t->gameObject().SetActive(true);
  StartCoroutine(PopShow(target, clip, popShowCurve, animationStepB));
  co_await eng::WaitForSecondsRealtime(minorWaitStep);
}

eng::Coroutine EternalTrialsResultPanel::LockInBump() {
  PlayOnce(&AudioSet::pointLockInMajor, kLockInVolume);
  co_await eng::ScaleByCurve(TransformOfRef(overallScore), bumpCurve, kLockInTime);
}

void EternalTrialsResultPanel::ShowOverall(int value) { SetTextIfSet(overallScore, std::to_string(value)); }

eng::Coroutine EternalTrialsResultPanel::AddToOverall(int amount, float duration) {
  co_await CountUpOverallScore(audioSource, overallScore, overallScoreThisRound_,
                               animationNextScore_, amount, duration);
  // An amount of 0, such as no gold bonus, gets no bump and no lock-in sound.
  if (amount != 0) co_await LockInBump();
}

// Alpha rises from 0 with unscaled time. The loop ends before it writes a full 1, so that is set
// afterwards. With no group set the time still passes, which keeps the rest of the sequence in
// step.
eng::Coroutine EternalTrialsResultPanel::FadeIn(eng::Ref<eng::CanvasGroup> group) {
  for (float t = 0; t < kFadeTime;) {
    if (eng::CanvasGroup* g = group.get()) g->alpha = t / kFadeTime;
    co_await eng::NextFrame{};
    t += eng::Time::unscaledDeltaTime();
  }
  if (eng::CanvasGroup* g = group.get()) g->alpha = 1;
}

// Without a frame or a button the selection stays as it is.
void EternalTrialsResultPanel::SelectContinue(UIFrame* contextFrame) {
  if (contextFrame && continueButton) contextFrame->Select(continueButton.get());
}

// ---- Victory -----------------------------------------------------------------------------------

void EternalTrialsVictoryUI::Describe(eng::Fields<EternalTrialsVictoryUI>& f) {
  f.Base<EternalTrialsResultPanel>();
  f.Field("goldScore", &EternalTrialsVictoryUI::goldScore);
  f.Field("goldBonusName", &EternalTrialsVictoryUI::goldBonusName);
  f.Field("victoryDisplay", &EternalTrialsVictoryUI::victoryDisplay);
  f.Field("backgroundCG", &EternalTrialsVictoryUI::backgroundCG);
}

// Both parts come from the last match as held by the transition manager. Without a manager they
// count as 0, and the total then starts at the run's full score.
void EternalTrialsVictoryUI::CopyScoreParts() {
  SceneTransitionManager* t = SceneTransitionManager::instance.get();
  baseScoreThisRound_ = t ? t->ingameScoreFromLastMatch : 0;
  goldScoreThisRound_ = t ? t->goldBonusScoreFromLastMatch : 0;
  SetTextIfSet(baseScore, std::to_string(baseScoreThisRound_));
  SetTextIfSet(goldScore, std::to_string(goldScoreThisRound_));
}

eng::Coroutine EternalTrialsVictoryUI::PlayAnimation(UIFrame* contextFrame) {
  // Cleared first, so that a skip from an earlier showing does not cut this one short.
  inScoreUnroll_ = false;
  skipScoringAnimation_ = false;
  inAnimation_ = true;
  ShowIfSet(parentObject, true);
  SetTextIfSet(victoryDisplay, TextTranslator::Translate("Menu/Victory") + ".");
  SetTextIfSet(stageDisplay, StageLine(EternalTrialsRunManager::CurrentRun().stage));
  for (auto* t : {&baseScoreName, &baseScore, &goldBonusName, &goldScore}) ShowIfSet(*t, false);
  ShowIfSet(dividerParent, false);

  co_await FadeIn(backgroundCG);
  // Stopped only after the fade. The waits from here on must use real time, as scaled time no
  // longer advances.
  eng::Time::SetTimeScale(0);
  // Started separately and polled instead of awaited, so that Update can stop the unroll without
  // ending this coroutine, which still has to write the final state.
  currentScoringAnimation_ = StartCoroutine(UnrollScores());
  while (currentScoringAnimation_.running()) co_await eng::NextFrame{};
  if (skipScoringAnimation_) {
    CopyScoreParts();
    // The run's score is where the count-up would have ended, so a skipped and a played sequence
    // show the same total.
    overallScoreThisRound_ = animationNextScore_ = EternalTrialsRunManager::CurrentRun().score;
    ShowOverall(overallScoreThisRound_);
    ShowIfSet(dividerParent, true);
    SetScaleIfSet(TransformOfRef(dividerParent), 1);
    // Labels the unroll never reached are still hidden, and a bump cut off midway can leave the
    // total at an odd scale, so all are shown at scale 1.
    for (auto* t : {&baseScoreName, &baseScore, &goldBonusName, &goldScore, &overallScore}) {
      ShowIfSet(*t, true);
      SetScaleIfSet(TransformOfRef(*t), 1);
    }
    co_await LockInBump();
  }
  inAnimation_ = false;
  SelectContinue(contextFrame);
}

// Counts this stage's points onto what the run had before. With a run score of 900, a base score
// of 300 and a gold bonus of 100, the total starts at 500, goes to 800 and ends at 900. Parts
// larger than the run's score make it start at 0 instead of below.
eng::Coroutine EternalTrialsVictoryUI::UnrollScores() {
  inScoreUnroll_ = true;
  CopyScoreParts();
  // The run's score already holds this stage's parts.
  overallScoreThisRound_ = std::max(
      0, EternalTrialsRunManager::CurrentRun().score - baseScoreThisRound_ - goldScoreThisRound_);
  animationNextScore_ = overallScoreThisRound_;
  ShowOverall(overallScoreThisRound_);

  ShowIfSet(dividerParent, true);
  // Not awaited, so the divider pops in together with the first label.
  StartCoroutine(PopShow(TransformOfRef(dividerParent), &AudioSet::pointScreenBuildB, popShowCurve,
                         animationStepB));
  co_await PopThenPause(TransformOfRef(baseScoreName), nullptr);
  co_await PopThenPause(TransformOfRef(baseScore), nullptr);
  co_await AddToOverall(baseScoreThisRound_, animationStepA);
  co_await PopThenPause(TransformOfRef(goldBonusName), &AudioSet::pointScreenBuildC);
  co_await PopThenPause(TransformOfRef(goldScore), &AudioSet::pointScreenBuildA);
  co_await AddToOverall(goldScoreThisRound_, animationStepA);
  // Closes the time in which interact means skip, so a later press is not taken for one.
  inScoreUnroll_ = false;
  currentScoringAnimation_ = {};
}

// ---- Defeat ------------------------------------------------------------------------------------

EternalTrialsDefeatUI::EternalTrialsDefeatUI()
    : weaponBG(0.85f, 0.36f, 0.30f, 1),
      perkBG(0.33f, 0.55f, 0.86f, 1),
      mutatorBG(0.62f, 0.36f, 0.80f, 1),
      perkpointBG(0.95f, 0.78f, 0.30f, 1),
      buildingUpgradeBG(0.36f, 0.70f, 0.42f, 1),
      trophyBG(0.93f, 0.62f, 0.20f, 1) {}

void EternalTrialsDefeatUI::Describe(eng::Fields<EternalTrialsDefeatUI>& f) {
  using D = EternalTrialsDefeatUI;
  f.Base<EternalTrialsResultPanel>();
  f.Field("mainFrameCG", &D::mainFrameCG);
  f.Field("frame", &D::frame);
  f.Field("stageBonus", &D::stageBonus);
  f.Field("bestScore", &D::bestScore);
  f.Field("levelDisplay", &D::levelDisplay);
  f.Field("xpDisplay", &D::xpDisplay);
  f.Field("levelUpLevelDisplay", &D::levelUpLevelDisplay);
  f.Field("levelUpRewardDescription", &D::levelUpRewardDescription);
  f.Field("defeatDisplay", &D::defeatDisplay);
  f.Field("stageBonusName", &D::stageBonusName);
  f.Field("newHighscoreIndicator", &D::newHighscoreIndicator);
  f.Field("progressionBarParent", &D::progressionBarParent);
  f.Field("regularMaxLevel", &D::regularMaxLevel);
  f.Field("rewardWaitIndicator", &D::rewardWaitIndicator);
  f.Field("progressionBarORMaxLevelParent", &D::progressionBarORMaxLevelParent);
  f.Field("progressionBarOnly", &D::progressionBarOnly);
  f.Field("nextPerk", &D::nextPerk);
  f.Field("xpFill", &D::xpFill);
  f.Field("nextUnlockIcon", &D::nextUnlockIcon);
  f.Field("nextunlockBG", &D::nextunlockBG);
  f.Field("levelUpRewardIcon", &D::levelUpRewardIcon);
  f.Field("levelUpRewardBg", &D::levelUpRewardBg);
  f.Field("rewardWaitFill", &D::rewardWaitFill);
  f.Field("weaponBG", &D::weaponBG);
  f.Field("perkBG", &D::perkBG);
  f.Field("mutatorBG", &D::mutatorBG);
  f.Field("perkpointBG", &D::perkpointBG);
  f.Field("buildingUpgradeBG", &D::buildingUpgradeBG);
  f.Field("trophyBG", &D::trophyBG);
  f.Field("rewardAcceptButton", &D::rewardAcceptButton);
  f.Field("rewardFrame", &D::rewardFrame);
  f.Field("timeToFillUpABar", &D::timeToFillUpABar);
  f.Field("waitAfterReward", &D::waitAfterReward);
}

// Null and unlisted kinds give white. The trophy is an ordinary perk type told apart only by its
// displayName, so renaming that item would give it the perk colour.
eng::Color EternalTrialsDefeatUI::GetColorForEquippable(const Equippable* item) const {
  if (!item) return eng::Color::White();
  if (dynamic_cast<const EquippableWeapon*>(item)) return weaponBG;
  if (dynamic_cast<const EquippablePerk*>(item))
    return item->displayName == "Trophy" ? trophyBG : perkBG;
  if (dynamic_cast<const PerkPoint*>(item)) return perkpointBG;
  if (dynamic_cast<const EquippableMutation*>(item)) return mutatorBG;
  if (dynamic_cast<const EquippableBuildingUpgrade*>(item)) return buildingUpgradeBG;
  return eng::Color::White();
}

// A panel disabled in mid-sequence would otherwise go on counting as animating.
void EternalTrialsDefeatUI::OnDisable() { inAnimation_ = false; }

// Fetches what the defeat sequence shows. Level and experience are the values from before the run,
// because the bar replays the gain from there, with runScore_ as the amount to fill in.
void EternalTrialsDefeatUI::ApplyRunResults() {
  std::optional<EternalTrialsRunBooking> booking = EternalTrialsRunManager::TakeLastBooking();
  // The run is booked here only when no earlier booking is left to take, so this panel does not
  // book it a second time.
  if (!booking) {
    eng::Log::Warning("Eternal Trials defeat: the run was not booked yet; booking it now.", this);
    booking = EternalTrialsRunManager::BookCompletedRun(EternalTrialsRunManager::CurrentRun());
  }
  runScore_ = booking->runScore;
  newHighscore_ = booking->newHighscore;
  bestScoreToDisplay_ = booking->bestScore;
  animationLevel_ = booking->levelBefore;
  animationXp_ = booking->xpBefore;
}

// The base score is the whole run's score, not just the last stage's. The best score comes from
// ApplyRunResults, which therefore has to run first.
void EternalTrialsDefeatUI::CopyScoreParts() {
  const EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  baseScoreThisRound_ = run.score;
  stageBonusThisRound_ = run.StageBonusScore();
  SetTextIfSet(baseScore, std::to_string(baseScoreThisRound_));
  SetTextIfSet(stageBonus, std::to_string(stageBonusThisRound_));
  SetTextIfSet(bestScore, std::to_string(bestScoreToDisplay_));
}

eng::Coroutine EternalTrialsDefeatUI::PlayAnimation(UIFrame* contextFrame) {
  skipScoringAnimation_ = false;
  inScoreUnroll_ = false;
  inAnimation_ = true;
  ShowIfSet(parentObject, true);
  co_await MainSequence();
  SelectContinue(contextFrame);
}

eng::Coroutine EternalTrialsDefeatUI::MainSequence() {
  SetTextIfSet(defeatDisplay, TextTranslator::Translate("Menu/Defeat") + ".");
  // One higher than the stored stage: a stored 2 reads as 3 here, while the victory panel shows
  // the stored number itself.
  SetTextIfSet(stageDisplay, StageLine(EternalTrialsRunManager::CurrentRun().stage + 1));
  for (auto* t : {&baseScoreName, &baseScore, &stageBonusName, &stageBonus, &levelDisplay})
    ShowIfSet(*t, false);
  for (auto* g : {&dividerParent, &progressionBarORMaxLevelParent, &newHighscoreIndicator,
                  &regularMaxLevel})
    ShowIfSet(*g, false);
  ShowIfSet(progressionBarParent, true);

  co_await FadeIn(mainFrameCG);
  eng::Time::SetTimeScale(0);
  // Must come before the unroll, which writes the best score, and before the highscore and level
  // steps, which read the other results.
  ApplyRunResults();
  currentScoringAnimation_ = StartCoroutine(UnrollScores());
  while (currentScoringAnimation_.running()) co_await eng::NextFrame{};
  if (skipScoringAnimation_) {
    CopyScoreParts();
    // The total starts at 0 on this panel, so a base of 1200 and a bonus of 300 end at 1500.
    overallScoreThisRound_ = animationNextScore_ = baseScoreThisRound_ + stageBonusThisRound_;
    ShowOverall(overallScoreThisRound_);
    ShowIfSet(newHighscoreIndicator, newHighscore_);
    ShowIfSet(dividerParent, true);
    SetScaleIfSet(TransformOfRef(dividerParent), 1);
    for (auto* t : {&baseScoreName, &baseScore, &stageBonusName, &stageBonus, &overallScore}) {
      ShowIfSet(*t, true);
      SetScaleIfSet(TransformOfRef(*t), 1);
    }
    co_await LockInBump();
  }

  // Played and skipped unrolls both arrive here. A skip covers only the scores; the highscore and
  // level steps still run in full.
  if (newHighscore_) {
    ShowIfSet(newHighscoreIndicator, true);
    co_await PopShow(TransformOfRef(newHighscoreIndicator), &AudioSet::newHighscore, popShowCurve,
                     0.5f);
    co_await eng::WaitForSecondsRealtime(minorWaitStep);
  } else {
    ShowIfSet(newHighscoreIndicator, false);
  }

  PerkManager* perks = PerkManager::instance();
  const MetaLevel m = perks ? perks->GetMetaLevelForLevel(animationLevel_) : MetaLevel();
  // Level and bar are written with the values from before the run while still hidden, so they
  // appear with the old progress and then fill.
  ShowLevel(m);
  ShowBar(m.requiredXp);
  ShowIfSet(levelDisplay, true);
  StartCoroutine(PopShow(TransformOfRef(levelDisplay), &AudioSet::pointScreenBuildB, popShowCurve,
                         animationStepB));
  co_await eng::WaitForSecondsRealtime(minorWaitStep);
  ShowIfSet(progressionBarORMaxLevelParent, true);
  StartCoroutine(PopShow(TransformOfRef(progressionBarORMaxLevelParent), &AudioSet::pointScreenBuildC,
                         popShowCurve, animationStepB));
  co_await eng::WaitForSecondsRealtime(defaultWaitStep);

  inAnimation_ = true;
  ShowBar(m.requiredXp);
  co_await FillUpXPBar();
  inAnimation_ = false;
}

// Unlike on the victory panel the total begins at 0, since the base score is already the whole
// run: 1200 and 300 count up to 1200, then 1500.
eng::Coroutine EternalTrialsDefeatUI::UnrollScores() {
  inScoreUnroll_ = true;
  CopyScoreParts();
  overallScoreThisRound_ = animationNextScore_ = 0;
  ShowOverall(0);
  ShowIfSet(dividerParent, true);
  StartCoroutine(PopShow(TransformOfRef(dividerParent), &AudioSet::pointScreenBuildB, popShowCurve,
                         animationStepB));
  co_await PopThenPause(TransformOfRef(baseScoreName), nullptr);
  co_await PopThenPause(TransformOfRef(baseScore), nullptr);
  co_await AddToOverall(baseScoreThisRound_, animationStepA);
  co_await PopThenPause(TransformOfRef(stageBonusName), &AudioSet::pointScreenBuildC);
  co_await PopThenPause(TransformOfRef(stageBonus), &AudioSet::pointScreenBuildA);
  co_await AddToOverall(stageBonusThisRound_, animationStepA);
  inScoreUnroll_ = false;
  currentScoringAnimation_ = {};
}

// The icon comes from m but the number from animationLevel_, so callers must have both on the same
// level. A level without a reward gets a white background.
void EternalTrialsDefeatUI::ShowLevel(const MetaLevel& m) {
  ShowEquippableIcon(nextUnlockIcon.get(), m.reward.get());
  if (eng::Graphic* bg = nextunlockBG.get()) bg->color = GetColorForEquippable(m.reward.get());
  SetTextIfSet(levelDisplay, TextTranslator::Translate("Menu/Level") + " <style=\"Body Numerals\">" +
                          std::to_string(animationLevel_));
}

// 30 of 120 shows as "30 / 120" with a quarter of the bar filled; the casts keep the division from
// truncating to 0. A requirement of zero or less shows a full bar and avoids dividing by it.
void EternalTrialsDefeatUI::ShowBar(int required) {
  SetTextIfSet(xpDisplay, std::to_string(animationXp_) + " / " + std::to_string(required));
  if (eng::Image* fill = xpFill.get())
    fill->SetFillAmount(required > 0 ? eng::Clamp01(static_cast<float>(animationXp_) /
                                                    static_cast<float>(required))
                                     : 1.0f);
}

// Returns whether the reward frame really became the active one; the caller waits for the popup
// only then. Kinds without a title of their own, perk points among them, use the perk title.
bool EternalTrialsDefeatUI::ShowReward(const Equippable& item) {
  std::string title = "Menu/New Perk";
  if (dynamic_cast<const EquippableWeapon*>(&item))
    title = "Menu/New Weapon";
  else if (dynamic_cast<const EquippableMutation*>(&item))
    title = "Menu/New Mutator";
  else if (dynamic_cast<const EquippableBuildingUpgrade*>(&item))
    title = "Menu/New Upgrade";
  SetTextIfSet(levelUpLevelDisplay, TextTranslator::Translate(title));
  ShowEquippableIcon(levelUpRewardIcon.get(), &item);
  if (eng::Graphic* bg = levelUpRewardBg.get()) bg->color = GetColorForEquippable(&item);
  SetTextIfSet(levelUpRewardDescription,
        "<style=\"Header\"><size=35>" + TextTranslator::Translate(item.LOCIDENTIFIER_NAME()) +
            "</style><style=\"Body Light\"><size=25>\n" +
            TextTranslator::Translate(item.LOCIDENTIFIER_DESCRIPTION()));
  ++rewardsShown_;
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!frames || !frames->levelUpRewardFrame) {
    eng::Log::Warning("Eternal Trials defeat: no reward frame to show '" + item.displayName +
                          "' in.",
                      this);
    return false;
  }
  UIFrameManager::ShowLevelUpReward();
  // Read back from the manager, because asking for the frame does not prove that it opened.
  return frames->ActiveFrame() == frames->levelUpRewardFrame.get();
}

// Pours runScore_ into the bar level by level; only the shown values move. With 80 of 100 filled,
// 150 points left and a next requirement of 200, 20 points complete the level and the other 130
// end as 130 of 200. A level change stops the fill for its reward and the wait.
eng::Coroutine EternalTrialsDefeatUI::FillUpXPBar() {
  PerkManager* perks = PerkManager::instance();
  if (!perks) co_return;
  int left = runScore_;
  MetaLevel m = perks->GetMetaLevelForLevel(animationLevel_);
  // Points per second, chosen so that a full bar takes timeToFillUpABar seconds whatever its
  // requirement: 500 points in 2 seconds make 250. The lower bound prevents a division by zero.
  float speed = static_cast<float>(m.requiredXp) / std::max(timeToFillUpABar, 1e-3f);
  // Kept as a float so that fractions add up: at half a point per frame, whole steps alone would
  // lose the progress.
  float fillPosition = static_cast<float>(animationXp_);
  if (eng::AudioSource* source = audioSource.get()) {
    source->clip = Clip(&AudioSet::pointFill);
    source->loop = true;
  }
  float wiggle = 0;
  // A requirement of zero or less ends the fill even with points left; otherwise every pass would
  // count as another level gained.
  while (left > 0 && m.requiredXp > 0) {
    // Reaching a level stops the source, so the fill sound is started again here when the bar
    // moves on.
    if (eng::AudioSource* source = audioSource.get();
        source && source->clip && !source->isPlaying())
      source->Play();
    const float dt = eng::Time::unscaledDeltaTime();
    // Ten curve units a second, so the default wiggle curve, two units long, takes 0.2 seconds.
    wiggle += dt * 10;
    SetScaleIfSet(TransformOfRef(progressionBarOnly), scoreFillWiggle.Evaluate(wiggle));
    // Experience at or above the requirement (a changed table) leaves no room, never less.
    const int room = std::max(m.requiredXp - animationXp_, 0);
    int step;
    if (InteractPressed()) {
      // A press spends everything left, but the clamp below holds it to the current level. It
      // either fills the bar, which resets fillPosition, or uses up the points, which ends the
      // loop, so fillPosition needs no update here.
      step = left;
    } else {
      fillPosition += speed * dt;
      step = eng::RoundToInt(fillPosition) - animationXp_;
    }
    // Limited by both the room and the points left, so the bar does not overshoot and left ends at
    // exactly 0. With room for 20 and 150 left, a press moves 20.
    step = std::clamp(step, 0, std::min(room, left));
    animationXp_ += step;
    left -= step;
    ShowBar(m.requiredXp);

    if (animationXp_ >= m.requiredXp) {
      if (eng::AudioSource* source = audioSource.get()) source->Stop();
      // The accept button gives way to the wait indicator until the wait below is over.
      ShowIfSet(rewardAcceptButton, false);
      ShowIfSet(rewardWaitIndicator, true);
      PlayOnce(&AudioSet::levelUp);
      StartCoroutine(PopShow(TransformOfRef(nextPerk), nullptr, bumpCurve, 0.5f));
      co_await eng::WaitForSecondsRealtime(0.5f);
      // The reward belongs to the level just completed, so it has to be shown before m is replaced
      // by the next one.
      const bool popUp = m.reward && ShowReward(*m.reward);
      // Nothing is lost by starting at 0, since points beyond the requirement were never added and
      // are still in left.
      animationXp_ = 0;
      fillPosition = 0;
      ++animationLevel_;
      // Fetched anew because half a second has passed; if the manager is gone by now, the fill
      // ends here.
      if ((perks = PerkManager::instance()) == nullptr) co_return;
      m = perks->GetMetaLevelForLevel(animationLevel_);
      if (waitAfterReward > 0) {
        float timer = 0;
        for (bool first = true;; first = false) {
          timer += eng::Time::unscaledDeltaTime();
          if (eng::Image* fill = rewardWaitFill.get())
            fill->SetFillAmount(eng::Clamp01(timer / waitAfterReward));
          // The first pass ignores interact, so a press made in the frame the wait begins does not
          // end it at once.
          if (timer >= waitAfterReward || (!first && InteractPressed())) break;
          co_await eng::NextFrame{};
        }
      }
      ShowIfSet(rewardAcceptButton, true);
      ShowIfSet(rewardWaitIndicator, false);
      if (UIFrame* reward = rewardFrame.get(); reward && rewardAcceptButton)
        reward->Select(rewardAcceptButton.get());
      if (popUp) {
        // Holds the fill until the defeat frame can be used again, and only if the popup really
        // opened. A missing frame also ends the wait, so the sequence cannot hang on it.
        co_await eng::WaitUntil([this] {
          UIFrame* f = frame.get();
          return !f || f->Interactable();
        });
      }
      // The new level may need a different amount, so the speed is worked out again: twice the
      // requirement fills twice as fast.
      speed = static_cast<float>(m.requiredXp) / std::max(timeToFillUpABar, 1e-3f);
      ShowLevel(m);
      ShowBar(m.requiredXp);
      // Set again in case the time scale was changed while the reward was up.
      eng::Time::SetTimeScale(0);
    }
    co_await eng::NextFrame{};
  }
  // The wiggle can stop at any point of its curve, so the bar is put back to its normal size.
  SetScaleIfSet(TransformOfRef(progressionBarOnly), 1);
  if (eng::AudioSource* source = audioSource.get()) {
    source->Stop();
    // The same source also serves the score count-up, so the loop set for the fill is taken back.
    source->loop = false;
  }
  StartCoroutine(PopShow(TransformOfRef(progressionBarParent), &AudioSet::pointLockInMinor, bumpCurve,
                         animationStepB));
  co_await eng::WaitForSecondsRealtime(minorWaitStep);
}

}  // namespace vostamar
