/*
 * Paints one level's site from its LevelInfo and its record, and handles the hero walking up,
 * leaving and interacting. Start first rules out sites without a level or a scene, then caches the
 * managers and the record, and only then calls UpdateVisualsOnStart, which needs the record for
 * the achievements and the reward count. That method passes the result of CountRewardBuildings on
 * to RewardSequence, a coroutine that raises the new buildings over time after the call has
 * returned.
 */
#include "progression/level_select/level_interactor.h"

#include <algorithm>
#include <cmath>

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "platform/achievement_manager.h"
#include "progression/level_select/level_select_manager.h"
#include "progression/level_select/site_panels.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

// The number of buildings is the share of quests done, rounded down. With 2 of 3 quests, 5
// buildings and 1 quest stored, upTo is floor(3.33) = 3 and shownAtOnce is floor(1.67) = 1, so the
// second and third buildings rise.
RewardBuildings CountRewardBuildings(int done, int total, int n, int stored) {
  RewardBuildings r;
  n = std::max(n, 0);
  // This has to come before the clamps and divisions: a total of 0 would divide by zero, and a
  // negative one would give std::clamp a lower bound above its upper bound, which is undefined.
  if (total <= 0) return r;  // no quests: no building, and nothing to remember
  done = std::clamp(done, 0, total);
  stored = std::clamp(stored, 0, total);
  const float share = static_cast<float>(done) / static_cast<float>(total);
  const int upTo = static_cast<int>(std::floor(share * static_cast<float>(n)));
  const int before = static_cast<int>(
      std::floor(static_cast<float>(n) * static_cast<float>(stored) / static_cast<float>(total)));
  r.upTo = std::clamp(upTo, 0, n);
  // The minimum matters when fewer quests are done than were stored: 1 done, 4 stored, 4 in total
  // and 4 buildings give 1 for both counts, so nothing rises and shownAtOnce stays within upTo.
  r.shownAtOnce = std::clamp(std::min(before, upTo), 0, n);
  // The current count is remembered even when it is lower than the stored one, so buildings lost
  // and earned again rise again.
  r.stored = done;
  return r;
}

void LevelInteractor::Describe(eng::Fields<LevelInteractor>& f) {
  f.Field("focusPanel", &LevelInteractor::focusPanel);
  f.Field("cantBePlayedPanel", &LevelInteractor::cantBePlayedPanel);
  f.Field("cantBePlayedCue", &LevelInteractor::cantBePlayedCue);
  f.Field("lockedLevelVisuals", &LevelInteractor::lockedLevelVisuals);
  f.Field("unlockedLevelVisuals", &LevelInteractor::unlockedLevelVisuals);
  f.Field("beatenLevelVisuals", &LevelInteractor::beatenLevelVisuals);
  f.Field("rewardBuildingsParent", &LevelInteractor::rewardBuildingsParent);
  f.Field("questsComplete", &LevelInteractor::questsComplete);
  f.Field("challengeName", &LevelInteractor::challengeName);
  f.Field("levelName", &LevelInteractor::levelName);
  f.Field("allQuestComplete", &LevelInteractor::allQuestComplete);
  f.Field("notAllQuestComplete", &LevelInteractor::notAllQuestComplete);
  f.Field("levelInfo", &LevelInteractor::levelInfo);
}

// Falls back to the site's own position when no unlocked look is assigned. The look's position is
// used whether or not that look is the one showing.
glm::vec3 LevelInteractor::PlayerTeleportPosition() const {
  const eng::GameObject* look = unlockedLevelVisuals.get();
  return look ? look->transform().position() : transform().position();
}

bool LevelInteractor::CanBePlayed() const {
  return levelInfo && levelInfo->Unlocked();
}

std::string LevelInteractor::CanNotBePlayedReason() const {
  // A site without a level is not playable, yet it has no reason to give either, so an empty text
  // alone does not mean that the level can be played.
  if (CanBePlayed() || !levelInfo) return {};
  const std::shared_ptr<LevelInfo>& required = levelInfo->unlockRequirement;
  return TextTranslator::TranslateAndInsertMapName("Menu/Beat Map to Unlock Cue",
                                                   required ? required->displayName : "", true);
}

std::string LevelInteractor::QuestsBeatenString() const {
  if (!levelInfo) return "0/0";
  return std::to_string(levelInfo->QuestsComplete()) + "/" +
         std::to_string(levelInfo->QuestsTotal());
}

std::string LevelInteractor::GenerateCueText() const {
  return SiteCueText(CanBePlayed(), CanNotBePlayedReason(), levelInfo.get());
}

std::string LevelInteractor::ReturnTooltip() {
  return SiteTooltip(CanBePlayed());
}

void LevelInteractor::Focus(PlayerInteraction* player) {
  (void)player;
  ShowSiteFocus(CanBePlayed(), GenerateCueText(), focusPanel, cantBePlayedPanel, cantBePlayedCue);
  if (eng::Text* subtitle = challengeName.get(); subtitle && levelInfo)
    subtitle->SetText(levelInfo->displaySubtitle());
}

void LevelInteractor::Unfocus(PlayerInteraction* player) {
  (void)player;
  HideSitePanels(focusPanel, cantBePlayedPanel);
}

void LevelInteractor::InteractionBegin(PlayerInteraction* player) {
  (void)player;
  if (!CanBePlayed()) return;
  // Set before the frame is asked to open, so the choice is in place by then. A press on a locked
  // site returns earlier and leaves the previous level remembered.
  lastActiveLevelInfo = levelInfo;
  UIFrameManager::TryOpenLevelSelect();
}

void LevelInteractor::Start() {
  if (!levelInfo) {
    eng::Log::Error("A level site has no level: hidden.", this);
    gameObject().SetActive(false);
    return;
  }
  // Levels whose scene the build does not hold do not appear.
  if (!LevelProgressManager::SceneExists(levelInfo->sceneName)) {
    // Returning here also skips UpdateVisualsOnStart, so a hidden site reports no achievements and
    // leaves its record untouched.
    gameObject().SetActive(false);
    return;
  }
  levelSelectManager = gameObject().GetComponentInParent<LevelSelectManager>(true);
  levelProgressManager = LevelProgressManager::instance();
  if (LevelProgressManager* levels = levelProgressManager.get())
    myLevelData = levels->GetLevelDataForScene(levelInfo->sceneName);
  HideSitePanels(focusPanel, cantBePlayedPanel);
  UpdateVisualsOnStart();
}

void LevelInteractor::UpdateVisualsOnStart() {
  // This method is public, so it cannot rely on the check in Start.
  if (!levelInfo) return;
  eng::ShowIfSet(lockedLevelVisuals, false);
  eng::ShowIfSet(unlockedLevelVisuals, false);
  eng::ShowIfSet(beatenLevelVisuals, false);
  eng::Text* counter = questsComplete.get();
  eng::GameObject* badge = nullptr;
  if (counter && counter->transform().parent())
    badge = &counter->transform().parent()->gameObject();
  if (badge) badge->SetActive(false);
  if (counter) counter->SetText(QuestsBeatenString());
  if (eng::Text* name = levelName.get()) name->SetText(levelInfo->LocalizedDisplayName());

  const int done = levelInfo->QuestsComplete();
  const int total = levelInfo->QuestsTotal();
  // Both achievement calls are repeated whenever the visuals are refreshed, not just at the moment
  // when the last quest or the level is beaten.
  if (done == total) AchievementManager::LevelAllQuestsComplete(levelInfo->sceneName);
  if (myLevelData && myLevelData->beatenBest) AchievementManager::LevelBeaten(levelInfo->sceneName);
  if (counter) counter->color = done < total ? notAllQuestComplete : allQuestComplete;

  if (eng::Transform* parent = rewardBuildingsParent.get()) {
    // The old count must be read before the record is overwritten below. A second refresh then
    // finds stored equal to done and has no newly earned quests to show. Without a record the
    // count is 0, so every earned building rises anew.
    const int stored = myLevelData ? myLevelData->questsCompleteWhenLastVisitingMap : 0;
    const RewardBuildings rewards = CountRewardBuildings(done, total, parent->childCount(), stored);
    if (myLevelData) myLevelData->questsCompleteWhenLastVisitingMap = rewards.stored;
    ShowRewardBuildings(rewards.shownAtOnce, rewards.upTo);
  }

  if (eng::Text* subtitle = challengeName.get()) subtitle->SetText(levelInfo->displaySubtitle());
  if (CanBePlayed()) {
    // A level without quests (the first-run island, the modes) earns no crowns: no "0/0".
    if (badge) badge->SetActive(total > 0);
    // Beating the level is enough for the beaten look, even with quests still open; those show
    // only in the counter and its colour.
    eng::ShowIfSet(levelInfo->Beaten() ? beatenLevelVisuals : unlockedLevelVisuals, true);
  } else {
    eng::ShowIfSet(lockedLevelVisuals, true);
  }
}

void LevelInteractor::ShowRewardBuildings(int shownAtOnce, int upTo) {
  StartCoroutine(RewardSequence(shownAtOnce, upTo));
}

eng::Coroutine LevelInteractor::RewardSequence(int shownAtOnce, int upTo) {
  eng::Transform* parent = rewardBuildingsParent.get();
  if (!parent) co_return;
  const int n = parent->childCount();
  // Both counts are checked before any child is touched, which keeps the indices used below within
  // the row. A failed check leaves the row as it was.
  if (n < upTo) {
    eng::Log::Warning(kNotEnoughForUpTo, this);
    co_return;
  }
  if (n < shownAtOnce) {
    eng::Log::Warning(kNotEnoughForShown, this);
    co_return;
  }
  for (int i = 0; i < n; ++i) parent->GetChild(i)->gameObject().SetActive(false);
  for (int i = 0; i < shownAtOnce; ++i) parent->GetChild(i)->gameObject().SetActive(true);
  // The new buildings rise where the player can see them: after the curtain of the scene
  // change has lifted.
  co_await eng::WaitWhile([] {
    // The manager is looked up at each poll because it may change or go away during the wait; none
    // counts as no transition running.
    const SceneTransitionManager* t = SceneTransitionManager::instance.get();
    return t && t->sceneTransitionIsRunning;
  });
  co_await eng::WaitForSeconds(kRewardDelay);
  for (int i = shownAtOnce; i < upTo; ++i) {
    // The row is read through its Ref again after each wait, since it may have been destroyed
    // meanwhile; the raw `parent` from above could then dangle.
    eng::Transform* building = rewardBuildingsParent ? rewardBuildingsParent->GetChild(i) : nullptr;
    if (!building) co_return;
    building->gameObject().SetActive(true);
    // A building's first child is its effect. It is switched on only for buildings that rise, not
    // for those shown at once.
    if (eng::Transform* effect = building->GetChild(0)) effect->gameObject().SetActive(true);
    // With shownAtOnce 1 and upTo 3, the buildings at index 1 and 2 appear about 0.75 and 1.25
    // seconds after the wait for the curtain ends.
    co_await eng::WaitForSeconds(kRewardInterval);
  }
}

}  // namespace vostamar
