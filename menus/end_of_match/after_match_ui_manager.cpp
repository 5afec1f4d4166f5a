/*
 * Runs the self-starting end screen as one coroutine, ShowRewards, launched from Start. The
 * match's experience goes into PerkManager and the profile first; after that the panels read only
 * the copies in shownLevel_, shownXp_ and toGive_, so the animation cannot change what was saved.
 * SelectNextMetaLevel has to run before ShowLevelTexts, because it fills nextMetaLevel for the
 * shown level. The sequence ends either on the max-level panel or in StoreUploadAndSave, and both
 * set finished_ before asking for the level select.
 */
#include "menus/end_of_match/after_match_ui_manager.h"

#include <algorithm>
#include <cmath>

#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "engine/ui/rect_transform.h"
#include "menus/end_of_match/end_of_match_score_ui_helper.h"
#include "menus/end_of_match/graph_drawer.h"
#include "platform/challege_servise.h"
#include "platform/game_services/game_services_locator.h"
#include "platform/mobile_services/mobile_social_services.h"

namespace vostamar {
namespace {

using eng::ShowIfSet;
using eng::SetTextIfSet;

SceneTransitionManager* Transitions() { return SceneTransitionManager::instance.get(); }
std::string ComingFrom() {
  const SceneTransitionManager* t = Transitions();
  return t ? t->comingFromGameplayScene : std::string();
}
std::string PlusNumber(int value) {
  std::string text = "+";
  text += std::to_string(value);
  return text;
}
void ToLevelSelect() {
  if (SceneTransitionManager* t = Transitions()) t->TransitionFromEndScreenToLevelSelect();
}

}  // namespace

// Pairs text names with the panel refs, the timings and the panel switches. The run state, such as
// shownLevel_ and toGive_, stays out because ShowRewards sets it at run time.
void AfterMatchUIManager::Describe(eng::Fields<AfterMatchUIManager>& f) {
  using M = AfterMatchUIManager;
  f.Field("scoreScreenUI", &M::scoreScreenUI);
  f.Field("ingameHighscore", &M::ingameHighscore);
  f.Field("goldBonus", &M::goldBonus);
  f.Field("mutationBonus", &M::mutationBonus);
  f.Field("totalScore", &M::totalScore);
  f.Field("newPersonalBest", &M::newPersonalBest);
  f.Field("graphs", &M::graphs);
  f.Field("graphDrawerA", &M::graphDrawerA);
  f.Field("graphDrawerB", &M::graphDrawerB);
  f.Field("levelingProgressUI", &M::levelingProgressUI);
  f.Field("currentLevelTxt1", &M::currentLevelTxt1);
  f.Field("levelingBarBack", &M::levelingBarBack);
  f.Field("levelingBarFront", &M::levelingBarFront);
  f.Field("xpDisplay", &M::xpDisplay);
  f.Field("rewardPreview1", &M::rewardPreview1);
  f.Field("rewardDisplayUI", &M::rewardDisplayUI);
  f.Field("currentLevelTxt2", &M::currentLevelTxt2);
  f.Field("rewardPreview2", &M::rewardPreview2);
  f.Field("itemName", &M::itemName);
  f.Field("itemDescription", &M::itemDescription);
  f.Field("maxLevelReachedUI", &M::maxLevelReachedUI);
  f.Field("timeToFillUpABar", &M::timeToFillUpABar);
  f.Field("waitAtBeginning", &M::waitAtBeginning);
  f.Field("waitAfterFillingUpABar", &M::waitAfterFillingUpABar);
  f.Field("waitBeforeYouCanInteract", &M::waitBeforeYouCanInteract);
  f.Method("DisableAllUI", &M::DisableAllUI);
  f.Method("EnableScoreUI", &M::EnableScoreUI);
  f.Method("EnableLevelingProgressUI", &M::EnableLevelingProgressUI);
  f.Method("EnableRewardDisplayUI", &M::EnableRewardDisplayUI);
  f.Method("EnableMaxLevelReachedUI", &M::EnableMaxLevelReachedUI);
  f.Method("EnableGraphsUI", &M::EnableGraphsUI);
}

// ---- Panels ----------------------------------------------------------------------------------

void AfterMatchUIManager::DisableAllUI() {
  // The list holds addresses, so the loop reads the member refs themselves. A new panel has to
  // join this list, or the Enable methods would leave it on screen beside the next one.
  for (const auto* panel :
       {&scoreScreenUI, &levelingProgressUI, &rewardDisplayUI, &maxLevelReachedUI, &graphs})
    ShowIfSet(*panel, false);
}
void AfterMatchUIManager::EnableScoreUI() {
  DisableAllUI();
  ShowIfSet(scoreScreenUI, true);
}
void AfterMatchUIManager::EnableLevelingProgressUI() {
  DisableAllUI();
  ShowIfSet(levelingProgressUI, true);
}
void AfterMatchUIManager::EnableRewardDisplayUI() {
  DisableAllUI();
  ShowIfSet(rewardDisplayUI, true);
}
void AfterMatchUIManager::EnableMaxLevelReachedUI() {
  DisableAllUI();
  ShowIfSet(maxLevelReachedUI, true);
}
void AfterMatchUIManager::EnableGraphsUI() {
  DisableAllUI();
  ShowIfSet(graphs, true);
  // Both drawers get the same scene name, which is empty without a transition manager.
  const std::string scene = ComingFrom();
  for (GraphDrawer* graph : {graphDrawerA.get(), graphDrawerB.get()})
    if (graph) graph->Generate(scene);
}

// ---- Bar -------------------------------------------------------------------------------------

int AfterMatchUIManager::RequiredXp() const {
  // Asks for the shown level, not perks->level, which BookExperience may already have raised past
  // it.
  PerkManager* perks = PerkManager::instance();
  // The manager counts a non-positive table entry as 1, so the trickle always ends a level.
  return perks ? perks->RequiredXpToLeaveLevel(shownLevel_) : std::max(1, nextMetaLevel.requiredXp);
}

void AfterMatchUIManager::UpdateLevelingBar() {
  // At least 1 on either path, so the division below is defined. With 30 of 120 experience the bar
  // gets 0.25.
  const int required = RequiredXp();
  SetTextIfSet(xpDisplay, std::to_string(shownXp_) + " / " + std::to_string(required));
  SetLevelingParPercentage(static_cast<float>(shownXp_) / static_cast<float>(required));
}

void AfterMatchUIManager::SetLevelingParPercentage(float p) {
  eng::RectTransform* front = levelingBarFront.get();
  if (!front) return;
  const eng::RectTransform* back = levelingBarBack.get();
  // The unscaled width places the bar. With w 200 and p 0.25 the front is 50 wide and centred at
  // 25 - 100 = -75, so it spans -100 to -50 and its left edge stays at -w/2. At p 1 the offset is
  // 0.
  const float w = back ? back->width() : front->width();
  front->transform().SetLocalScale({p, 1, 1});
  front->SetAnchoredPosition({w * p * 0.5f - w * 0.5f, front->anchoredPosition().y});
}

// Needs nextMetaLevel to belong to shownLevel_ already. A level without a reward hides the preview
// icon.
void AfterMatchUIManager::ShowLevelTexts() {
  SetTextIfSet(currentLevelTxt1, "Level " + std::to_string(shownLevel_));
  ShowEquippableIcon(rewardPreview1.get(), nextMetaLevel.reward.get());
}

// ---- Sequence --------------------------------------------------------------------------------

void AfterMatchUIManager::Start() { StartCoroutine(ShowRewards()); }

eng::Coroutine AfterMatchUIManager::WaitForInteract() {
  // A press of the frame the wait began in counts for the step before, not for this one.
  do co_await eng::NextFrame{};
  while (!eng::Input::player().GetButtonDown(kInteract));
}

void AfterMatchUIManager::BookExperience(int experience) {
  PerkManager* perks = PerkManager::instance();
  SaveLoadManager* profile = SaveLoadManager::instance();
  // With no experience to add, nothing is saved here; the save in BookMatchResult still follows at
  // the last step.
  if (!perks || experience <= 0) return;
  perks->AddXpAndLevelUp(experience);
  // A failed save is only logged. The level-ups stay in the perk manager, and the later profile
  // save gets another try at them.
  if (!profile || !profile->SaveGame())
    eng::Log::Error("After match: the experience could not be saved.", this);
}

eng::Coroutine AfterMatchUIManager::ShowRewards() {
  SceneTransitionManager* t = Transitions();
  const int total = t ? t->totalScoreFromLastMatch : 0;
  // A replay from a match save pays only the part of the score above that run's best. The
  // experience is in the saved profile before the match save's best rises and before any panel
  // waits; the bar below shows a copy that starts from the values before the match.
  int experience = std::max(0, total);
  // With a total of 900 and a run's best of 600 this pays 300; a total of 500 would give -100 and
  // pays 0.
  if (const MatchSave* save = MatchSaveLoadHandler::CurrentSave())
    experience = std::max(0, total - save->highestScoreThisRun);
  experienceGiven_ = experience;
  // Copied before BookExperience raises the manager's values; taken afterwards, the bar would
  // start where it should end. Without a perk manager the defaults of level 1 and 0 experience
  // stand.
  if (const PerkManager* perks = PerkManager::instance()) {
    shownLevel_ = perks->level;
    shownXp_ = perks->xp;
  }
  BookExperience(experience);
  MatchSaveLoadHandler::SubmitScoreAndSave(total);

  SetTextIfSet(ingameHighscore, std::to_string(t ? t->ingameScoreFromLastMatch : 0));
  SetTextIfSet(goldBonus, PlusNumber(t ? t->goldBonusScoreFromLastMatch : 0));
  SetTextIfSet(mutationBonus, PlusNumber(t ? t->mutatorBonusScoreFromLastMatch : 0));
  SetTextIfSet(totalScore, std::to_string(total));
  EnableScoreUI();
  ShowIfSet(newPersonalBest, t && t->totalScoreFromLastMatchIsNewPersonalRecord);
  co_await eng::WaitForSeconds(waitAtBeginning);
  co_await WaitForInteract();

  toGive_ = experience;
  co_await SelectNextMetaLevel();
  // True here when there was no perk manager: the max-level panel has already asked for the level
  // select, and going on would book the match and ask again.
  if (finished_) co_return;
  ShowLevelTexts();
  EnableLevelingProgressUI();
  UpdateLevelingBar();
  co_await eng::WaitForSeconds(waitAtBeginning);

  int required = RequiredXp();
  // Experience per second for this level: 500 in 5 seconds gives 100. The lower limit keeps a fill
  // time of zero or less from dividing by zero.
  float speed = static_cast<float>(required) / std::max(timeToFillUpABar, 1e-3f);
  // Carries the fraction of a point from frame to frame. At 1.6 points a frame the first step is 1
  // with 0.6 kept, the next is 2 (from 2.2) with 0.2 kept; dropping the fraction would slow the
  // bar.
  double store = 0;
  while (toGive_ > 0) {
    co_await eng::NextFrame{};
    store += static_cast<double>(speed) * eng::Time::deltaTime();
    const double whole = std::floor(store);
    store -= whole;
    // Compared as a double before the cast, so only a value below toGive_ is ever converted to
    // int, even after a very long frame.
    const int step = whole >= toGive_ ? toGive_ : static_cast<int>(whole);
    toGive_ -= step;
    shownXp_ += step;
    UpdateLevelingBar();
    // A step that uses up toGive_ and also reaches the requirement still passes on to the reward
    // below, since the loop condition is tested only afterwards.
    if (shownXp_ < required) continue;

    co_await eng::WaitForSeconds(waitAfterFillingUpABar);
    if (const Equippable* reward = nextMetaLevel.reward.get()) {
      // shownLevel_ still holds the level being left until the reward panel is done, hence the +
      // 1.
      SetTextIfSet(currentLevelTxt2, "Level " + std::to_string(shownLevel_ + 1));
      ShowEquippableIcon(rewardPreview2.get(), reward);
      SetTextIfSet(itemName, reward->displayName);
      SetTextIfSet(itemDescription, reward->description);
      EnableRewardDisplayUI();
      co_await eng::WaitForSeconds(waitBeforeYouCanInteract);
      co_await WaitForInteract();
    } else {
      eng::Log::Warning("After match: level " + std::to_string(shownLevel_ + 1) +
                            " has no reward to show.",
                        this);
    }
    // Uses the requirement of the level being left, so it has to come before required is read
    // again. 103 shown against 100 leaves 3.
    shownXp_ -= required;  // the surplus counts towards the next level
    ++shownLevel_;
    // Refreshes nextMetaLevel for the raised level; the texts and the icon below depend on it.
    co_await SelectNextMetaLevel();
    if (finished_) co_return;
    required = RequiredXp();
    speed = static_cast<float>(required) / std::max(timeToFillUpABar, 1e-3f);
    ShowLevelTexts();
    EnableLevelingProgressUI();
    UpdateLevelingBar();
  }

  // Reached directly when the match gave no experience: the level panel is then shown unchanged
  // and one press ends the screen.
  co_await WaitForInteract();
  StoreUploadAndSave();
}

// With a perk manager this finishes without waiting. Otherwise it plays the max-level ending
// itself, so each caller must check finished_ afterwards.
eng::Coroutine AfterMatchUIManager::SelectNextMetaLevel() {
  PerkManager* perks = PerkManager::instance();
  // The table never runs out (past its end every level gives the trophy), so only a missing
  // perk manager leaves no next level.
  hasNextMetaLevel_ = perks != nullptr;
  if (perks) {
    // Looks up the shown level, since the manager's own level may already be the final one.
    nextMetaLevel = perks->GetMetaLevelForLevel(shownLevel_);
    co_return;
  }
  nextMetaLevel = MetaLevel();
  EnableMaxLevelReachedUI();
  co_await eng::WaitForSeconds(waitBeforeYouCanInteract);
  co_await WaitForInteract();
  finished_ = true;
  ToLevelSelect();
}

void AfterMatchUIManager::StoreUploadAndSave() {
  const std::string scene = ComingFrom();
  const SceneTransitionManager* t = Transitions();
  const int total = t ? t->totalScoreFromLastMatch : 0;
  // Saves the profile a second time, now with the level's record; the experience went in earlier
  // through BookExperience. A failure only changes the log line, and the screen is left either
  // way.
  const bool saved = BookMatchResult(scene, total);
  std::string line = "After match: ";
  line += std::to_string(experienceGiven_);
  line += " experience gained, ";
  line += saved ? "the profile saved." : "the profile NOT saved.";
  eng::Log::Info(line, this);
  finished_ = true;
  ToLevelSelect();
}

}  // namespace vostamar
