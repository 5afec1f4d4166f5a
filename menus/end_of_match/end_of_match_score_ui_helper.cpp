/*
 * Plays the end-of-match screen: OnActivate opens a victory or defeat banner, then
 * ActivateAnimation hands over to the Classic or Eternal Trials sequence. In Classic, UnrollScores
 * counts the score parts up while Update may cut it short, and then come campaign rewards, the
 * experience bar and CloseSequence, which books the result and shows the buttons. The game's time
 * scale is 0 for most of this, so waits and animations use unscaled time. The gained experience is
 * saved before the bar moves, then taken back in memory and added again step by step by
 * FillUpXPBar. BookMatchResult and ShowEquippableIcon also serve the AfterMatchUIManager screen.
 */
#include "menus/end_of_match/end_of_match_score_ui_helper.h"

#include <algorithm>

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/services/files.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_animation.h"
#include "menus/end_of_match/graph_drawer.h"
#include "platform/achievement_manager.h"
#include "platform/challege_servise.h"
#include "platform/game_services/game_services_locator.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {
namespace {

using eng::ShowIfSet;
using eng::SetTextIfSet;
using eng::TransformOfRef;
using eng::SetScaleIfSet;

const AudioSet* Sounds() { return VostamarAudioManager::Sounds(); }
// Takes a pointer to member so that callers name a sound without checking for a missing audio set.
// The result may be null, which PlayOnce accepts.
std::shared_ptr<eng::AudioClip> Clip(std::shared_ptr<eng::AudioClip> AudioSet::*member) {
  const AudioSet* set = Sounds();
  return set ? set->*member : nullptr;
}
std::shared_ptr<eng::Sprite> IconOf(const Equippable* item) {
  eng::Content* content = eng::Content::Current();
  if (!item || item->icon.empty() || !content) return nullptr;
  // Tested before loading, so an item whose icon file is absent ends up with a hidden icon instead
  // of a load attempt.
  if (!eng::Files::Exists(content->ResolvePath(item->icon))) return nullptr;
  return content->Load<eng::Sprite>(item->icon);
}

void SetIcon(const eng::Ref<eng::Image>& image, const Equippable* item) {
  ShowEquippableIcon(image.get(), item);
}

}  // namespace

// Holds source, label, shown and target by reference across frames, so they must outlive the
// coroutine. target jumps ahead at the start while shown keeps the old sum until the end: from
// 1000 with an amount of 250, target is 1250 at once and shown becomes 1250 only after the count.
eng::Coroutine CountUpOverallScore(const eng::Ref<eng::AudioSource>& source,
                                   const eng::Ref<eng::Text>& label, int& shown, int& target,
                                   int amount, float duration) {
  // An empty part makes no sound and no count, just a pause that keeps the rhythm of the rows.
  if (amount == 0) {
    co_await eng::WaitForSecondsRealtime(EndOfMatchScoreUIHelper::kZeroPartPause);
    co_return;
  }
  if (eng::AudioSource* s = source.get()) {
    s->clip = Clip(&AudioSet::pointFill);
    s->loop = true;
    if (s->clip) s->Play();
  }
  target += amount;
  // A duration of zero or less skips the loop, so the division inside never sees it.
  for (float elapsed = 0; elapsed < duration;) {
    SetTextIfSet(label, std::to_string(eng::CountUpValue(shown, target, elapsed / duration)));
    co_await eng::NextFrame{};
    elapsed += eng::Time::unscaledDeltaTime();
  }
  // The loop ends without drawing the full fraction, so the exact sum is written here. It is also
  // the starting point of the next part.
  shown = target;
  SetTextIfSet(label, std::to_string(shown));
  if (eng::AudioSource* s = source.get()) {
    // Ends the looping fill sound, which would otherwise run on into the next row.
    s->Stop();
    s->loop = false;
  }
}

// Books a finished match: the level's record, the score uploads and the challenge check come
// first, the profile save last, so that the save includes the updated record. Returns false when
// there is no profile manager or its save fails; a missing service is skipped.
bool BookMatchResult(const std::string& scene, int total) {
  if (LevelProgressManager* levels = LevelProgressManager::instance())
    if (auto record = levels->GetLevelDataForScene(scene))
      record->SaveScoreAndStatsToBestIfBest(true);
  MobileSocialServices::UploadHighScore(total, scene);
  PerkManager* perks = PerkManager::instance();
  if (ChallegeServise* challenges = ChallegeServise::instance.get())
    challenges->CheckForChallengeCompletion(
        scene, total, perks ? perks->currentlyEquipped : std::vector<PerkManager::ItemRef>{});
  if (GameServices::IGameServices* services = GameServices::GameServicesLocator::Instance())
    services->UploadHighscore(total, scene);
  SaveLoadManager* profile = SaveLoadManager::instance();
  return profile && profile->SaveGame();
}

void ShowEquippableIcon(eng::Image* icon, const Equippable* item) {
  if (!icon) return;
  std::shared_ptr<eng::Sprite> sprite = IconOf(item);
  // An image without a sprite is switched off rather than left blank. The test has to come before
  // the move below, which empties the pointer.
  icon->SetEnabled(sprite != nullptr);
  icon->SetSprite(std::move(sprite));
}

EndOfMatchScoreUIHelper::EndOfMatchScoreUIHelper()
    : weaponBG(0.85f, 0.36f, 0.30f, 1),
      perkBG(0.33f, 0.55f, 0.86f, 1),
      mutatorBG(0.62f, 0.36f, 0.80f, 1),
      perkpointBG(0.95f, 0.78f, 0.30f, 1),
      buildingUpgradeBG(0.36f, 0.70f, 0.42f, 1),
      trophyBG(0.93f, 0.62f, 0.20f, 1),
      popShowCurve(eng::PopCurve()),
      bumpCurve(eng::BumpCurve()),
      scoreFillWiggle(eng::AnimationCurve({{0, 1, 0, 0}, {1, 1.03f, 0, 0}, {2, 1, 0, 0}})) {}

// Registers the panel refs, colours, curves and timings by name, and OnActivate with the button
// handlers as named methods. Run state such as inAnimation_ and rewardFrameOpen_ is not
// registered.
void EndOfMatchScoreUIHelper::Describe(eng::Fields<EndOfMatchScoreUIHelper>& f) {
  using H = EndOfMatchScoreUIHelper;
  f.Field("preFrameParent", &H::preFrameParent);
  f.Field("preFrameVictory", &H::preFrameVictory);
  f.Field("preFrameDefeat", &H::preFrameDefeat);
  f.Field("preFrameMask", &H::preFrameMask);
  f.Field("preFrameMaskTargetHeight", &H::preFrameMaskTargetHeight);
  f.Field("preFrameCG", &H::preFrameCG);
  f.Field("preFrameMaskACCurve", &H::preFrameMaskACCurve);
  f.Field("preFrameAnimationTime", &H::preFrameAnimationTime);
  f.Field("preFrameWaittime", &H::preFrameWaittime);
  f.Field("mainFrameParent", &H::mainFrameParent);
  f.Field("mainFrameCG", &H::mainFrameCG);
  f.Field("baseScore", &H::baseScore);
  f.Field("goldScore", &H::goldScore);
  f.Field("mutatorScore", &H::mutatorScore);
  f.Field("noRetriesScore", &H::noRetriesScore);
  f.Field("overallScore", &H::overallScore);
  f.Field("bestScore", &H::bestScore);
  f.Field("levelDisplay", &H::levelDisplay);
  f.Field("xpDisplay", &H::xpDisplay);
  f.Field("levelUpLevelDisplay", &H::levelUpLevelDisplay);
  f.Field("levelUpRewardDescription", &H::levelUpRewardDescription);
  f.Field("victoryDisplay", &H::victoryDisplay);
  f.Field("defeatDisplay", &H::defeatDisplay);
  f.Field("baseScoreName", &H::baseScoreName);
  f.Field("goldBonusName", &H::goldBonusName);
  f.Field("MutatorBonusName", &H::MutatorBonusName);
  f.Field("noRetryBonusName", &H::noRetryBonusName);
  f.Field("victoryParent", &H::victoryParent);
  f.Field("defeatParent", &H::defeatParent);
  f.Field("newHighscoreIndicator", &H::newHighscoreIndicator);
  f.Field("progressionBarParent", &H::progressionBarParent);
  f.Field("regularMaxLevel", &H::regularMaxLevel);
  f.Field("rewardWaitIndicator", &H::rewardWaitIndicator);
  f.Field("skipButton", &H::skipButton);
  f.Field("victoryButtonsClassic", &H::victoryButtonsClassic);
  f.Field("defeatButtonsClassic", &H::defeatButtonsClassic);
  f.Field("victoryButtonsET", &H::victoryButtonsET);
  f.Field("defeatButtonsET", &H::defeatButtonsET);
  f.Field("dividerParent", &H::dividerParent);
  f.Field("progressionBarORMaxLevelParent", &H::progressionBarORMaxLevelParent);
  f.Field("progressionBarOnly", &H::progressionBarOnly);
  f.Field("nextPerk", &H::nextPerk);
  f.Field("xpFill", &H::xpFill);
  f.Field("nextUnlockIcon", &H::nextUnlockIcon);
  f.Field("nextunlockBG", &H::nextunlockBG);
  f.Field("levelUpRewardIcon", &H::levelUpRewardIcon);
  f.Field("levelUpRewardBg", &H::levelUpRewardBg);
  f.Field("rewardWaitFill", &H::rewardWaitFill);
  f.Field("weaponBG", &H::weaponBG);
  f.Field("perkBG", &H::perkBG);
  f.Field("mutatorBG", &H::mutatorBG);
  f.Field("perkpointBG", &H::perkpointBG);
  f.Field("buildingUpgradeBG", &H::buildingUpgradeBG);
  f.Field("trophyBG", &H::trophyBG);
  f.Field("victoryClassicSelectedButton", &H::victoryClassicSelectedButton);
  f.Field("defeatClassicSelectedButton", &H::defeatClassicSelectedButton);
  f.Field("victoryETSelectedButton", &H::victoryETSelectedButton);
  f.Field("defeatETSelectedButton", &H::defeatETSelectedButton);
  f.Field("rewardAcceptButton", &H::rewardAcceptButton);
  f.Field("rewardFrame", &H::rewardFrame);
  f.Field("popShowCurve", &H::popShowCurve);
  f.Field("bumpCurve", &H::bumpCurve);
  f.Field("scoreFillWiggle", &H::scoreFillWiggle);
  f.Field("eternalTrialsVictory", &H::eternalTrialsVictory);
  f.Field("eternalTrialsDefeat", &H::eternalTrialsDefeat);
  f.Field("audioSource", &H::audioSource);
  f.Field("graphDrawerA", &H::graphDrawerA);
  f.Field("graphDrawerB", &H::graphDrawerB);
  f.Field("timeToFillUpABar", &H::timeToFillUpABar);
  f.Field("waitAfterReward", &H::waitAfterReward);
  f.Field("waitWhenMaxLevelAlreadyReached", &H::waitWhenMaxLevelAlreadyReached);
  f.Field("defaultWaitStep", &H::defaultWaitStep);
  f.Field("minorWaitStep", &H::minorWaitStep);
  f.Field("animationStepA", &H::animationStepA);
  f.Field("animationStepB", &H::animationStepB);
  f.Method("OnActivate", &H::OnActivate);
  f.Method("OnContinue", &H::OnContinue);
  f.Method("OnTryAgain", &H::OnTryAgain);
  f.Method("OnTryAgainET", &H::OnTryAgainET);
  f.Method("OnContinueET", &H::OnContinueET);
  f.Method("ToMenuET", &H::ToMenuET);
}

// ---- Helpers -------------------------------------------------------------------------------

bool EndOfMatchScoreUIHelper::InteractPressed() {
  return eng::Input::player().GetButtonDown("Interact");
}

// A missing LocalGamestate counts as not won, so neither campaign rewards nor the completion of
// the run are granted without one.
bool EndOfMatchScoreUIHelper::Victory() const {
  LocalGamestate* state = LocalGamestate::instance.get();
  return state && state->currentState == LocalGamestate::State::AfterMatchVictory;
}

void EndOfMatchScoreUIHelper::PlayOnce(const std::shared_ptr<eng::AudioClip>& clip,
                                       float volume) const {
  // An unset source or a null clip plays nothing, so callers pass the result of Clip unchecked.
  if (eng::AudioSource* source = audioSource.get(); source && clip)
    source->PlayOneShot(clip, volume);
}

// Follows the live perks->level, which FillUpXPBar raises, so a kept result is out of date after
// every level-up. It is at least 1, which the bar's division relies on.
int EndOfMatchScoreUIHelper::RequiredXp() const {
  PerkManager* perks = PerkManager::instance();
  // The manager counts a non-positive table entry as 1, so a level always ends.
  return perks ? perks->RequiredXpToLeaveLevel(perks->level) : std::max(1, nextMetaLevel.requiredXp);
}

eng::Color EndOfMatchScoreUIHelper::GetColorForEquippable(const Equippable* item) const {
  if (!item) return eng::Color::White();
  if (dynamic_cast<const EquippableWeapon*>(item)) return weaponBG;
  if (dynamic_cast<const EquippablePerk*>(item))
    return item->displayName == "Trophy" ? trophyBG : perkBG;
  if (dynamic_cast<const PerkPoint*>(item)) return perkpointBG;
  if (dynamic_cast<const EquippableMutation*>(item)) return mutatorBG;
  if (dynamic_cast<const EquippableBuildingUpgrade*>(item)) return buildingUpgradeBG;
  return eng::Color::White();
}

// ---- Activation and banner -----------------------------------------------------------------

void EndOfMatchScoreUIHelper::OnActivate() {
  LocalGamestate* state = LocalGamestate::instance.get();
  // A second activation in the same match only stops time again; the scores and rewards are not
  // played or booked twice.
  if (state && state->endScreenShownThisMatch) {
    eng::Time::SetTimeScale(0);
    return;
  }
  // Also covers the case without a LocalGamestate, where the flag above cannot be kept.
  if (inAnimation_) return;
  if (state) state->endScreenShownThisMatch = true;
  skipScoringAnimation_ = false;
  inScoreUnroll_ = false;
  inAnimation_ = true;
  // Needed later by PresentReward, which waits on this frame, and by CloseSequence, which selects
  // a button in it.
  frame_ = GetComponent<UIFrame>();
  // Both sequences are reset, whichever of them is going to play.
  if (IUIAnimationSequence* seq = eternalTrialsVictory.get()) seq->Reset();
  if (IUIAnimationSequence* seq = eternalTrialsDefeat.get()) seq->Reset();

  ShowIfSet(mainFrameParent, false);
  ShowIfSet(preFrameParent, true);
  // Height and alpha start at 0 so that the banner is not seen fully open before ActivateAnimation
  // grows it.
  if (eng::RectTransform* mask = preFrameMask.get())
    mask->SetSizeDelta({mask->sizeDelta().x, 0});
  if (eng::CanvasGroup* cg = preFrameCG.get()) cg->alpha = 0;
  const bool victory = Victory();
  ShowIfSet(preFrameVictory, victory);
  ShowIfSet(preFrameDefeat, !victory);
  PlayOnce(Clip(victory ? &AudioSet::victory : &AudioSet::defeat));
  StartCoroutine(ActivateAnimation());
}

// Opens the banner, awaits the sequence of the selected game mode and clears inAnimation_ when
// that is done.
eng::Coroutine EndOfMatchScoreUIHelper::ActivateAnimation() {
  float elapsed = 0;
  while (elapsed < preFrameAnimationTime) {
    elapsed += eng::Time::unscaledDeltaTime();
    const float t =
        preFrameAnimationTime > 0 ? eng::Clamp01(elapsed / preFrameAnimationTime) : 0.0f;
    // The height takes the curve clamped to 0..1, the alpha takes it as it is. With a target
    // height of 400, a curve value of 0.5 gives 200, and an overshoot of 1.1 still stops at 400.
    const float a = preFrameMaskACCurve.Evaluate(t);
    if (eng::RectTransform* mask = preFrameMask.get())
      mask->SetSizeDelta({mask->sizeDelta().x, eng::Clamp01(a) * preFrameMaskTargetHeight});
    if (eng::CanvasGroup* cg = preFrameCG.get()) cg->alpha = a;
    co_await eng::NextFrame{};
  }
  // Sets the end state exactly, whatever the curve ends on. It is also what opens the banner when
  // the animation time is 0 and the loop never runs.
  if (eng::RectTransform* mask = preFrameMask.get())
    mask->SetSizeDelta({mask->sizeDelta().x, preFrameMaskTargetHeight});
  if (eng::CanvasGroup* cg = preFrameCG.get()) cg->alpha = 1;
  ShowIfSet(skipButton, true);
  if (LocalGamestate::SelectedGameMode() == LocalGamestate::GameMode::Classic) {
    co_await ClassicModeAnimationSequence();
  } else {
    const bool victory = Victory();
    IUIAnimationSequence* seq = victory ? eternalTrialsVictory.get() : eternalTrialsDefeat.get();
    if (seq) {
      // The banner stands as long as before the Classic panel, then gives way to the run's.
      co_await eng::WaitForSecondsRealtime(preFrameWaittime);
      ShowIfSet(preFrameParent, false);
      co_await seq->PlayAnimation(frame_.get());
    } else {
      eng::Log::Warning(std::string("End of match: no Eternal Trials ") +
                            (victory ? "victory" : "defeat") + " sequence; skipped.",
                        this);
    }
  }
  inAnimation_ = false;
}

// ---- Classic ---------------------------------------------------------------------------------

eng::Coroutine EndOfMatchScoreUIHelper::ClassicModeAnimationSequence() {
  // Prepares the hidden panel, fades it in, unrolls the scores, then pays rewards and experience.
  // The order matters from the experience step on, because each save relies on the one before it.
  SetTextIfSet(victoryDisplay, TextTranslator::Translate("Menu/Victory") + ".");
  SetTextIfSet(defeatDisplay, TextTranslator::Translate("Menu/Defeat") + ".");
  LocalGamestate* state = LocalGamestate::instance.get();
  const bool defeat = state && state->currentState == LocalGamestate::State::AfterMatchDefeat;
  ShowIfSet(defeatParent, defeat);
  ShowIfSet(victoryParent, !defeat);
  // Whatever the unroll or the later steps reveal is hidden first. overallScore is not in the
  // list: it stays visible and UnrollScores resets it to 0.
  for (auto* t : {&baseScoreName, &goldBonusName, &MutatorBonusName, &noRetryBonusName,
                  &baseScore, &goldScore, &mutatorScore, &noRetriesScore, &levelDisplay})
    ShowIfSet(*t, false);
  for (auto* g : {&dividerParent, &progressionBarORMaxLevelParent, &newHighscoreIndicator,
                  &victoryButtonsClassic, &defeatButtonsClassic, &victoryButtonsET,
                  &defeatButtonsET, &regularMaxLevel})
    ShowIfSet(*g, false);
  ShowIfSet(progressionBarParent, true);
  // Drawn while the main panel is still hidden behind the banner.
  DrawGraphs();
  co_await eng::WaitForSecondsRealtime(preFrameWaittime);

  if (eng::CanvasGroup* cg = mainFrameCG.get()) cg->alpha = 0;
  ShowIfSet(mainFrameParent, true);
  for (float elapsed = 0;;) {
    // Tested before the alpha is set, so the fraction stays below 1 inside the loop and the line
    // after it sets the full value.
    if (elapsed >= kMainPanelFadeTime) break;
    if (eng::CanvasGroup* cg = mainFrameCG.get()) cg->alpha = elapsed / kMainPanelFadeTime;
    co_await eng::NextFrame{};
    elapsed += eng::Time::unscaledDeltaTime();
  }
  if (eng::CanvasGroup* cg = mainFrameCG.get()) cg->alpha = 1;
  ShowIfSet(preFrameParent, false);
  // From here scaled time stands still. A step added below has to use realtime waits or the
  // unscaled delta, or it would never finish.
  eng::Time::SetTimeScale(0);
  // Started as a coroutine of its own instead of being awaited, so that Update can stop it through
  // the handle while this sequence lives on and continues after it.
  currentScoringAnimation_ = StartCoroutine(UnrollScores());
  while (currentScoringAnimation_.running()) co_await eng::NextFrame{};
  // The flag is read only after the unroll has ended, so the final figures are not overwritten by
  // a count still in progress.
  if (skipScoringAnimation_) SkipUnrollScores();

  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  const bool record = transitions && transitions->totalScoreFromLastMatchIsNewPersonalRecord;
  if (record) {
    ShowIfSet(newHighscoreIndicator, true);
    co_await PopShowTransform(TransformOfRef(newHighscoreIndicator), Clip(&AudioSet::newHighscore),
                              popShowCurve, 0.5f);
    co_await eng::WaitForSecondsRealtime(minorWaitStep);
  } else {
    ShowIfSet(newHighscoreIndicator, false);
  }
  // Runs before the match is booked, because it pays only for a level that is not yet marked as
  // beaten.
  if (Victory()) co_await ShowCampaignLevelBeatenRewards();

  // A replay from a match save pays only the part of the score above that run's best.
  const int total = transitions ? transitions->totalScoreFromLastMatch : 0;
  int experience = std::max(0, total);
  if (const MatchSave* save = MatchSaveLoadHandler::CurrentSave())
    experience = std::max(0, total - save->highestScoreThisRun);
  experienceGiven_ = experience;
  // Has to precede SubmitScoreAndSave, which raises the match save's best. In the other order,
  // closing the game between the two would lose the experience: the next total less the raised
  // best would no longer include it.
  SaveExperienceFirst(experience);
  MatchSaveLoadHandler::SubmitScoreAndSave(total);

  // SaveExperienceFirst has put the old level back by now, so this finds the reward the bar is
  // about to fill towards.
  GetNextMetaLevel();
  if (hasNextMetaLevel_) {
    ShowNextUnlock();
    UpdateLevelingBar();
  }
  WriteLevelDisplay();
  ShowIfSet(levelDisplay, true);
  // Not awaited: the pop plays while the sequence goes on with its own, separately set wait.
  StartCoroutine(PopShowTransform(TransformOfRef(levelDisplay), Clip(&AudioSet::pointScreenBuildB),
                                  popShowCurve, animationStepB));
  co_await eng::WaitForSecondsRealtime(minorWaitStep);
  ShowIfSet(progressionBarORMaxLevelParent, true);
  StartCoroutine(PopShowTransform(TransformOfRef(progressionBarORMaxLevelParent),
                                  Clip(&AudioSet::pointScreenBuildC), popShowCurve,
                                  animationStepB));
  co_await eng::WaitForSecondsRealtime(defaultWaitStep);

  // Set again in case OnDisable has cleared it since OnActivate.
  inAnimation_ = true;
  // Without a perk manager there is no bar to fill, so the max-level notice stands for a fixed
  // time instead.
  if (hasNextMetaLevel_) {
    UpdateLevelingBar();
    co_await FillUpXPBar(experience);
  } else {
    co_await eng::WaitForSecondsRealtime(waitWhenMaxLevelAlreadyReached);
  }
  CloseSequence();
}

void EndOfMatchScoreUIHelper::DrawGraphs() {
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  const std::string scene = transitions ? transitions->comingFromGameplayScene : std::string();
  for (GraphDrawer* graph : {graphDrawerA.get(), graphDrawerB.get()})
    if (graph) graph->Generate(scene);
}

// Stores the final values, then rewinds memory. At level 3 with 80 of 100 experience and 50
// gained, the profile gets level 4 with 30, while memory returns to 3 and 80 for FillUpXPBar to
// climb again. Until the bar is done the live values lag behind the stored ones, so a profile save
// in between would store the older ones.
void EndOfMatchScoreUIHelper::SaveExperienceFirst(int experience) {
  PerkManager* perks = PerkManager::instance();
  SaveLoadManager* profile = SaveLoadManager::instance();
  if (!perks || !profile || experience <= 0) return;
  // The profile is written with the level and experience the bar will end on; the bar then
  // fills from the values before the match.
  const int xp = perks->xp, level = perks->level;
  perks->AddXpAndLevelUp(experience);
  if (!profile->SaveGame()) eng::Log::Error("End of match: the experience could not be saved.", this);
  // Put back even when the save failed; the bar then adds the experience again and CloseSequence
  // saves once more.
  perks->xp = xp;
  perks->level = level;
}

void EndOfMatchScoreUIHelper::CloseSequence() {
  inAnimation_ = false;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  const std::string scene = transitions ? transitions->comingFromGameplayScene : std::string();
  const int total = transitions ? transitions->totalScoreFromLastMatch : 0;
  // Called after the bar, so the live level and experience have caught up with the stored ones
  // before this saves them again.
  const bool saved = BookMatchResult(scene, total);
  // Only now, with the win in the profile, may the match save say the match is over.
  if (Victory()) MatchSaveLoadHandler::MarkRunCompleteAndSave();
  eng::Log::Info("End of match: " + std::to_string(experienceGiven_) + " experience gained, " +
                     (saved ? "the profile saved." : "the profile NOT saved."),
                 this);

  ShowIfSet(skipButton, false);
  const bool et = LocalGamestate::SelectedGameMode() == LocalGamestate::GameMode::EternalTrial;
  LocalGamestate* state = LocalGamestate::instance.get();
  const bool defeat = state && state->currentState == LocalGamestate::State::AfterMatchDefeat;
  // Group and button are picked by the same two tests, outcome and mode. A change to one choice
  // has to be made in the other, or the selection would land on a button of a hidden group.
  const eng::Ref<eng::GameObject>& group =
      defeat ? (et ? defeatButtonsET : defeatButtonsClassic)
             : (et ? victoryButtonsET : victoryButtonsClassic);
  const eng::Ref<VostamarUIElement>& button =
      defeat ? (et ? defeatETSelectedButton : defeatClassicSelectedButton)
             : (et ? victoryETSelectedButton : victoryClassicSelectedButton);
  ShowIfSet(group, true);
  if (UIFrame* f = frame_.get(); f && button) f->Select(button.get());
}

// ---- Score unroll ----------------------------------------------------------------------------

void EndOfMatchScoreUIHelper::CopyScoreParts() {
  // Both the unroll and its skip start here, so they show the same parts. The texts are written
  // while their labels may still be hidden, and each part is 0 without a transition manager.
  SceneTransitionManager* t = SceneTransitionManager::instance.get();
  baseScoreThisRound_ = t ? t->ingameScoreFromLastMatch : 0;
  goldScoreThisRound_ = t ? t->goldBonusScoreFromLastMatch : 0;
  mutatorScoreThisRound_ = t ? t->mutatorBonusScoreFromLastMatch : 0;
  noRetryScoreThisRound_ = t ? t->noRetryBonusScoreFromLastMatch : 0;
  SetTextIfSet(baseScore, std::to_string(baseScoreThisRound_));
  SetTextIfSet(goldScore, std::to_string(goldScoreThisRound_));
  SetTextIfSet(mutatorScore, std::to_string(mutatorScoreThisRound_));
  SetTextIfSet(noRetriesScore, std::to_string(noRetryScoreThisRound_));
  // Without a record of the level the best score reads 0.
  const auto& record = t ? t->levelDataFromLastMatch : nullptr;
  SetTextIfSet(bestScore, std::to_string(record ? record->highscoreBest : 0));
}

eng::Coroutine EndOfMatchScoreUIHelper::UnrollScores() {
  // Lets Update accept a press as a skip from here on.
  inScoreUnroll_ = true;
  CopyScoreParts();
  // The target and the shown sum must start equal, since each part adds to the target alone. Parts
  // of 1000, 200, 0 and 50 move it to 1000, 1200, 1200 and 1250.
  animationNextScore_ = 0;
  overallScoreThisRound_ = 0;
  SetTextIfSet(overallScore, "0");

  ShowIfSet(dividerParent, true);
  StartCoroutine(PopShowTransform(TransformOfRef(dividerParent), Clip(&AudioSet::pointScreenBuildB),
                                  popShowCurve, animationStepB));
  ShowIfSet(baseScoreName, true);
  StartCoroutine(PopShowTransform(TransformOfRef(baseScoreName), nullptr, popShowCurve,
                                  animationStepB));
  co_await eng::WaitForSecondsRealtime(minorWaitStep);
  ShowIfSet(baseScore, true);
  StartCoroutine(PopShowTransform(TransformOfRef(baseScore), nullptr, popShowCurve, animationStepB));
  co_await eng::WaitForSecondsRealtime(minorWaitStep);
  // Awaited, unlike the pops, so that one part has finished counting before the next row appears.
  co_await AddToOverallScore(baseScoreThisRound_, animationStepA);

  // Points at the member refs instead of copying them. The array lives in the coroutine and so
  // survives the waits in the loop.
  struct Row {
    eng::Ref<eng::Text>* caption;
    eng::Ref<eng::Text>* value;
    int part;
  };
  // The order here is the order in which the bonuses appear and are added.
  const Row rows[] = {{&goldBonusName, &goldScore, goldScoreThisRound_},
                      {&MutatorBonusName, &mutatorScore, mutatorScoreThisRound_},
                      {&noRetryBonusName, &noRetriesScore, noRetryScoreThisRound_}};
  for (const Row& row : rows) {
    ShowIfSet(*row.caption, true);
    StartCoroutine(PopShowTransform(TransformOfRef(*row.caption), Clip(&AudioSet::pointScreenBuildC),
                                    popShowCurve, animationStepB));
    co_await eng::WaitForSecondsRealtime(minorWaitStep);
    ShowIfSet(*row.value, true);
    StartCoroutine(PopShowTransform(TransformOfRef(*row.value), Clip(&AudioSet::pointScreenBuildA),
                                    popShowCurve, animationStepB));
    co_await eng::WaitForSecondsRealtime(minorWaitStep);
    co_await AddToOverallScore(row.part, animationStepA);
  }
  currentScoringAnimation_ = {};
}

void EndOfMatchScoreUIHelper::Update() {
  // Turns a press during the unroll into a skip. It only stops the coroutine and leaves a flag;
  // the waiting Classic sequence then writes the final figures through SkipUnrollScores.
  if (!inScoreUnroll_ || !InteractPressed()) return;
  StopCoroutine(currentScoringAnimation_);
  // The emptied handle ends the wait loop in ClassicModeAnimationSequence.
  currentScoringAnimation_ = {};
  // The stopped count can no longer silence its own looping fill sound, so that happens here.
  if (eng::AudioSource* source = audioSource.get()) source->Stop();
  skipScoringAnimation_ = true;
  inScoreUnroll_ = false;
}

void EndOfMatchScoreUIHelper::SkipUnrollScores() {
  CopyScoreParts();
  SceneTransitionManager* t = SceneTransitionManager::instance.get();
  // Takes the finished total directly instead of adding up the parts, since the count may have
  // been cut off anywhere.
  overallScoreThisRound_ = t ? t->totalScoreFromLastMatch : 0;
  // Both counters end equal, as they do after a full unroll.
  animationNextScore_ = overallScoreThisRound_;
  SetTextIfSet(overallScore, std::to_string(overallScoreThisRound_));
  ShowIfSet(newHighscoreIndicator, t && t->totalScoreFromLastMatchIsNewPersonalRecord);
  ShowIfSet(dividerParent, true);
  SetScaleIfSet(TransformOfRef(dividerParent), 1);
  for (auto* text : {&baseScoreName, &goldBonusName, &MutatorBonusName, &noRetryBonusName,
                     &baseScore, &goldScore, &mutatorScore, &noRetriesScore}) {
    // Rows the unroll had not reached are still hidden, and one caught in its pop may have a
    // partial scale, so both are set.
    ShowIfSet(*text, true);
    SetScaleIfSet(TransformOfRef(*text), 1);
  }
  // A bump cut off halfway could leave the sum enlarged; the new bump below starts from the normal
  // size.
  SetScaleIfSet(TransformOfRef(overallScore), 1);
  StartCoroutine(LockInScoreBump(kBumpTime));
}

eng::Coroutine EndOfMatchScoreUIHelper::AddToOverallScore(int scoreToAdd, float animTime) {
  // Passes members by reference, which stay valid for as long as this component does.
  co_await CountUpOverallScore(audioSource, overallScore, overallScoreThisRound_,
                               animationNextScore_, scoreToAdd, animTime);
  // An empty part changes nothing in the sum, so there is nothing to stress.
  if (scoreToAdd != 0) co_await LockInScoreBump(kBumpTime);
}

eng::Coroutine EndOfMatchScoreUIHelper::LockInScoreBump(float animTime) {
  PlayOnce(Clip(&AudioSet::pointLockInMajor), kLockInVolume);
  co_await eng::ScaleByCurve(TransformOfRef(overallScore), bumpCurve, animTime);
}

// The target and the clip are taken by value because most callers do not await this and their
// temporaries are gone by the next frame. The curve is only a reference, so it has to be a member
// such as popShowCurve, never a temporary.
eng::Coroutine EndOfMatchScoreUIHelper::PopShowTransform(eng::Ref<eng::Transform> target,
                                                         std::shared_ptr<eng::AudioClip> clip,
                                                         const eng::AnimationCurve& curve,
                                                         float animTime) {
  PlayOnce(clip);
  co_await eng::ScaleByCurve(target, curve, animTime);
}

// Like PopShowTransform but always with bumpCurve. Callers that have already played a sound pass a
// null clip.
eng::Coroutine EndOfMatchScoreUIHelper::Bump(float animTime, eng::Ref<eng::Transform> target,
                                             std::shared_ptr<eng::AudioClip> clip) {
  PlayOnce(clip);
  co_await eng::ScaleByCurve(target, bumpCurve, animTime);
}

// ---- Rewards and experience --------------------------------------------------------------------

eng::Coroutine EndOfMatchScoreUIHelper::ShowCampaignLevelBeatenRewards() {
  LevelProgressManager* levels = LevelProgressManager::instance();
  PerkManager* perks = PerkManager::instance();
  if (!levels || !perks) co_return;
  std::shared_ptr<LevelInfo> info = levels->GetLevelInfoFromCurrentSceneName();
  std::shared_ptr<LevelData> data = levels->GetLevelDataForActiveScene();
  if (!info) co_return;
  // Collected before the first wait, so that no iterator into allEquippables is held across frames
  // while pop-ups are open.
  std::vector<PerkManager::ItemRef> rewards;
  for (const PerkManager::ItemRef& item : perks->allEquippables) {
    // Building upgrades are never presented here, even when campaign progress unlocks them.
    if (!item || dynamic_cast<const EquippableBuildingUpgrade*>(item.get())) continue;
    // An item counts when its required level, turned into a scene name, equals this level's
    // displayName, the level uses no subtitle and beatenBest is still false. CloseSequence books
    // the match later, so beatenBest is read as it stood before that. Without level data nothing
    // qualifies.
    if (item->UnlockIsCampaignProgress() &&
        Equippable::LevelNameToSceneName(item->requiredBeatenLevel) == info->displayName &&
        !info->useSubtitle && data && !data->beatenBest)
      rewards.push_back(item);
  }
  for (const PerkManager::ItemRef& item : rewards) {
    if (eng::AudioSource* source = audioSource.get()) source->Stop();
    ShowIfSet(rewardAcceptButton, false);
    ShowIfSet(rewardWaitIndicator, true);
    PlayOnce(Clip(&AudioSet::levelUp));
    // The bump runs beside a wait of the same length, so the pop-up opens as the bump ends.
    StartCoroutine(Bump(kBumpTime, TransformOfRef(victoryDisplay), nullptr));
    co_await eng::WaitForSecondsRealtime(kBumpTime);
    // Has to be set before PresentReward, which reads it to decide whether there is a pop-up to
    // wait for.
    rewardFrameOpen_ = EnableRewardDisplayUI(*item);
    co_await PresentReward();
  }
}

// Moves the live experience from the values before the match up to those the profile already
// holds. In each frame the same step is added to perks->xp and taken from left, so nothing is lost
// or paid twice, however the bar is hurried.
eng::Coroutine EndOfMatchScoreUIHelper::FillUpXPBar(int xp) {
  PerkManager* perks = PerkManager::instance();
  if (!perks) co_return;
  int left = xp;
  int required = RequiredXp();
  float speed = static_cast<float>(required) / std::max(timeToFillUpABar, 1e-3f);
  // Tracks the bar's position with its fraction, while perks->xp follows as a whole number.
  float fillPosition = static_cast<float>(perks->xp);
  if (eng::AudioSource* source = audioSource.get()) {
    source->clip = Clip(&AudioSet::pointFill);
    source->loop = true;
  }
  float wiggle = 0;
  while (left > 0 && hasNextMetaLevel_) {
    // Fetched again in each round, because the manager may have gone during the wait.
    if ((perks = PerkManager::instance()) == nullptr) co_return;
    // Starts the fill sound, and starts it again after a level-up has stopped it.
    if (eng::AudioSource* source = audioSource.get(); source && source->clip && !source->isPlaying())
      source->Play();
    const float dt = eng::Time::unscaledDeltaTime();
    wiggle += dt * 10;
    SetScaleIfSet(TransformOfRef(progressionBarOnly), scoreFillWiggle.Evaluate(wiggle));
    // A loaded experience at or above the requirement leaves no room: the level is reached with
    // a step of 0, never a negative one.
    const int room = std::max(0, required - perks->xp);
    int step;
    if (InteractPressed()) {
      // A press fills to the end of this level or of the experience, whichever is nearer, so each
      // level needs its own press. fillPosition may lag behind here: it is set anew on a level-up,
      // and otherwise the loop is over.
      step = std::min(room, left);
    } else {
      // At 600 experience in 3 seconds and frames of 0.016 seconds it gains 3.2 a frame. From 0
      // the positions 3.2, 6.4 and 9.6 round to 3, 6 and 10, giving steps of 3, 3 and 4.
      fillPosition += speed * dt;
      step = std::min({room, left, eng::RoundToInt(fillPosition) - perks->xp});
    }
    step = std::max(0, step);
    perks->xp += step;
    left -= step;
    UpdateLevelingBar();

    // Handled in the same round as the step, so a level reached with the very last point still
    // gives its reward.
    if (perks->xp >= required) {
      if (eng::AudioSource* source = audioSource.get()) source->Stop();
      ShowIfSet(rewardAcceptButton, false);
      ShowIfSet(rewardWaitIndicator, true);
      PlayOnce(Clip(&AudioSet::levelUp));
      StartCoroutine(Bump(kBumpTime, TransformOfRef(nextPerk), nullptr));
      co_await eng::WaitForSecondsRealtime(kBumpTime);
      if ((perks = PerkManager::instance()) == nullptr) co_return;
      // Kept aside because GetNextMetaLevel below replaces nextMetaLevel before the reward is
      // shown.
      const std::shared_ptr<Equippable> reward = nextMetaLevel.reward;
      // A step never passes the requirement, so this normally leaves 0. Only experience loaded
      // above it leaves more: 130 against 100 carries 30 over.
      perks->xp = std::max(0, perks->xp - required);
      fillPosition = static_cast<float>(perks->xp);
      // Raised before GetNextMetaLevel, which reads the live level.
      ++perks->level;
      GetNextMetaLevel();
      if (reward) {
        rewardFrameOpen_ = EnableRewardDisplayUI(*reward);
        co_await PresentReward();
      } else {
        eng::Log::Warning("End of match: level " + std::to_string(perks->level) +
                              " has no reward to show.",
                          this);
        ShowIfSet(rewardWaitIndicator, false);
      }
      // The display is renewed only after the reward has been dealt with, so the bar stays full
      // behind the pop-up. required and speed belong to the old level and have to be read again.
      if (hasNextMetaLevel_) {
        required = RequiredXp();
        speed = static_cast<float>(required) / std::max(timeToFillUpABar, 1e-3f);
        WriteLevelDisplay();
        ShowNextUnlock();
        UpdateLevelingBar();
      }
      eng::Time::SetTimeScale(0);
    }
    co_await eng::NextFrame{};
  }
  // The wiggle can stop anywhere between 1 and 1.03, so the size is put back.
  SetScaleIfSet(TransformOfRef(progressionBarOnly), 1);
  if (eng::AudioSource* source = audioSource.get()) {
    source->Stop();
    source->loop = false;
  }
  StartCoroutine(Bump(animationStepB, TransformOfRef(progressionBarParent),
                      Clip(&AudioSet::pointLockInMinor)));
  co_await eng::WaitForSecondsRealtime(minorWaitStep);
}

eng::Coroutine EndOfMatchScoreUIHelper::PresentReward() {
  // A wait of zero or less skips the timer and with it the division by waitAfterReward.
  if (waitAfterReward > 0) {
    float timer = 0;
    // A press is ignored in the first round, so one made in the frame that opened the reward does
    // not cut its own wait short.
    for (bool first = true;; first = false) {
      timer += eng::Time::unscaledDeltaTime();
      // With a wait of 2 seconds the indicator is a quarter full after 0.5.
      if (eng::Image* fill = rewardWaitFill.get())
        fill->SetFillAmount(eng::Clamp01(timer / waitAfterReward));
      if (timer >= waitAfterReward || (!first && InteractPressed())) break;
      co_await eng::NextFrame{};
    }
  }
  // Callers hide the button before opening the reward, so it can be accepted only once the wait is
  // over.
  ShowIfSet(rewardAcceptButton, true);
  ShowIfSet(rewardWaitIndicator, false);
  if (UIFrame* reward = rewardFrame.get(); reward && rewardAcceptButton)
    reward->Select(rewardAcceptButton.get());
  // Without a reward pop-up there is nothing to close: the sequence goes straight on.
  if (rewardFrameOpen_) {
    // The pop-up counts as closed when this screen's own frame is interactable again; without a
    // frame the wait ends at once.
    co_await eng::WaitUntil([this] {
      UIFrame* f = frame_.get();
      return !f || f->Interactable();
    });
  }
  // Cleared so that the next reward cannot inherit an open state.
  rewardFrameOpen_ = false;
  // Keeps the game stopped whatever the change of frames did to the time scale.
  eng::Time::SetTimeScale(0);
}

// Fills in the reward pop-up and opens it. Returns true only when that frame is really the active
// one, since PresentReward would otherwise wait for a pop-up that is not there.
bool EndOfMatchScoreUIHelper::EnableRewardDisplayUI(const Equippable& item) {
  // The default also covers perk points and the trophy, which have no title of their own.
  std::string title = "Menu/New Perk";
  if (dynamic_cast<const EquippableWeapon*>(&item))
    title = "Menu/New Weapon";
  else if (dynamic_cast<const EquippableMutation*>(&item))
    title = "Menu/New Mutator";
  else if (dynamic_cast<const EquippableBuildingUpgrade*>(&item))
    title = "Menu/New Upgrade";
  SetTextIfSet(levelUpLevelDisplay, TextTranslator::Translate(title));
  SetIcon(levelUpRewardIcon, &item);
  if (eng::Graphic* bg = levelUpRewardBg.get()) bg->color = GetColorForEquippable(&item);
  SetTextIfSet(levelUpRewardDescription,
        "<style=\"Header\"><size=35>" + TextTranslator::Translate(item.LOCIDENTIFIER_NAME()) +
            "</style><style=\"Body Light\"><size=25>\n" +
            TextTranslator::Translate(item.LOCIDENTIFIER_DESCRIPTION()));
  UIFrameManager* frames = UIFrameManager::instance.get();
  // Null when either the manager or its frame is missing, so the return below also protects the
  // use of frames after it.
  UIFrame* reward = frames ? frames->levelUpRewardFrame.get() : nullptr;
  if (!reward) {
    eng::Log::Warning("End of match: no reward frame to show '" + item.displayName + "' in.",
                      this);
    return false;
  }
  UIFrameManager::ShowLevelUpReward();
  return frames->ActiveFrame() == reward;
}

// Has to be called again after every change of perks->level. Clearing hasNextMetaLevel_ also ends
// the loop in FillUpXPBar.
void EndOfMatchScoreUIHelper::GetNextMetaLevel() {
  PerkManager* perks = PerkManager::instance();
  // The table never runs out (past its end every level gives the trophy), so only a missing
  // perk manager leaves no next level.
  hasNextMetaLevel_ = perks != nullptr;
  if (perks) {
    nextMetaLevel = perks->NextMetaLevel();
  } else {
    // Emptied so that RequiredXp and ShowNextUnlock do not go on using the previous level's entry.
    nextMetaLevel = MetaLevel();
    EnableMaxLevelReachedUI();
  }
}

void EndOfMatchScoreUIHelper::EnableMaxLevelReachedUI() {
  // The notice takes the place of the bar, which the Classic sequence had switched on.
  ShowIfSet(progressionBarParent, false);
  ShowIfSet(regularMaxLevel, true);
  AchievementManager::UnlockAchievement(Achievements::MAXLEVEL_REACHED);
}

void EndOfMatchScoreUIHelper::UpdateLevelingBar() {
  PerkManager* perks = PerkManager::instance();
  const int xp = perks ? perks->xp : 0;
  // Never below 1, so the division is defined; 45 of 180 fills a quarter.
  const int required = RequiredXp();
  SetTextIfSet(xpDisplay, std::to_string(xp) + " / " + std::to_string(required));
  if (eng::Image* fill = xpFill.get())
    fill->SetFillAmount(static_cast<float>(xp) / static_cast<float>(required));
}

void EndOfMatchScoreUIHelper::WriteLevelDisplay() {
  PerkManager* perks = PerkManager::instance();
  // Reads the live level, so FillUpXPBar calls this after raising it. Without a perk manager it
  // shows level 1.
  SetTextIfSet(levelDisplay, TextTranslator::Translate("Menu/Level") + " <style=\"Body Numerals\">" +
                          std::to_string(perks ? perks->level : 1));
}

void EndOfMatchScoreUIHelper::ShowNextUnlock() {
  // May be null for a level without a reward; the icon is then hidden and the background turns
  // white.
  const Equippable* reward = nextMetaLevel.reward.get();
  SetIcon(nextUnlockIcon, reward);
  if (eng::Graphic* bg = nextunlockBG.get()) bg->color = GetColorForEquippable(reward);
}

// Lets a later OnActivate pass its guard, though endScreenShownThisMatch still prevents a replay
// in the same match.
void EndOfMatchScoreUIHelper::OnDisable() { inAnimation_ = false; }

// ---- Buttons -----------------------------------------------------------------------------------

void EndOfMatchScoreUIHelper::OnContinue() {
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get())
    t->TransitionFromEndScreenToLevelSelect();
}

void EndOfMatchScoreUIHelper::OnTryAgain() {
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get()) t->RestartCurrentLevel();
}

void EndOfMatchScoreUIHelper::OnTryAgainET() {
  // The new run is created before the loadout screen opens. OnContinueET opens the same screen and
  // leaves the run as it is.
  EternalTrialsRunManager::CreateFreshRun();
  UIFrameManager::OpenEternalTrialsLoadoutPick();
}

void EndOfMatchScoreUIHelper::OnContinueET() { UIFrameManager::OpenEternalTrialsLoadoutPick(); }

// Leaves by the same transition as the Classic continue button.
void EndOfMatchScoreUIHelper::ToMenuET() { OnContinue(); }

}  // namespace vostamar
