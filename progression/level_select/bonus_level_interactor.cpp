/*
 * Runs one map site that stands for a whole group of levels: quest progress is summed over the
 * group, while the name and the level record come from a single base level. Start caches the
 * managers and the record, hides both panels and paints the site; from then on focusing toggles
 * the panels, and an interaction publishes the selection in two static fields before a pop-up or
 * the bonus frame opens. Whether the site is playable is worked out at every query, but the looks
 * and the counter change only when UpdateVisualsOnStart runs.
 */
#include "progression/level_select/bonus_level_interactor.h"

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "progression/level_select/level_select_manager.h"
#include "progression/level_select/site_panels.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

eng::Ref<BonusLevelInteractor> BonusLevelInteractor::lastSelected;

// The managers and myLevelData are left out because Start fills them at run time.
void BonusLevelInteractor::Describe(eng::Fields<BonusLevelInteractor>& f) {
  f.Field("focusPanel", &BonusLevelInteractor::focusPanel);
  f.Field("cantBePlayedPanel", &BonusLevelInteractor::cantBePlayedPanel);
  f.Field("cantBePlayedCue", &BonusLevelInteractor::cantBePlayedCue);
  f.Field("lockedLevelVisuals", &BonusLevelInteractor::lockedLevelVisuals);
  f.Field("unlockedLevelVisuals", &BonusLevelInteractor::unlockedLevelVisuals);
  f.Field("beatenLevelVisuals", &BonusLevelInteractor::beatenLevelVisuals);
  f.Field("questsComplete", &BonusLevelInteractor::questsComplete);
  f.Field("challengeName", &BonusLevelInteractor::challengeName);
  f.Field("levelName", &BonusLevelInteractor::levelName);
  f.Field("levelsToPick", &BonusLevelInteractor::levelsToPick);
  f.Field("baseLevelInfo", &BonusLevelInteractor::baseLevelInfo);
  f.Field("levelToBeatToUnlock", &BonusLevelInteractor::levelToBeatToUnlock);
  f.Field("allQuestComplete", &BonusLevelInteractor::allQuestComplete);
  f.Field("notAllQuestComplete", &BonusLevelInteractor::notAllQuestComplete);
}

// A site without a level to beat is open from the beginning.
bool BonusLevelInteractor::CanBePlayed() const {
  return !levelToBeatToUnlock || levelToBeatToUnlock->Beaten();
}

std::string BonusLevelInteractor::CanNotBePlayedReason() const {
  // This return is also the null guard: CanBePlayed() is false only when levelToBeatToUnlock is
  // set, so the dereference below has a target.
  if (CanBePlayed()) return {};
  return TextTranslator::TranslateAndInsertMapName("Menu/Beat Map to Unlock Cue",
                                                   levelToBeatToUnlock->displayName, true);
}

// Empty entries in levelsToPick are skipped. Modes at 2 of 3 and 1 of 3 beside one empty entry
// make the site count 3 of 6.
int BonusLevelInteractor::QuestsComplete() const {
  int n = 0;
  for (const auto& level : levelsToPick)
    if (level) n += level->QuestsComplete();
  return n;
}

// Skips the same empty entries as QuestsComplete, so both sums cover the same modes and can be
// compared.
int BonusLevelInteractor::QuestsTotal() const {
  int n = 0;
  for (const auto& level : levelsToPick)
    if (level) n += level->QuestsTotal();
  return n;
}

std::string BonusLevelInteractor::GenerateCueText() const {
  return SiteCueText(CanBePlayed(), CanNotBePlayedReason(), baseLevelInfo.get());
}

std::string BonusLevelInteractor::ReturnTooltip() {
  return SiteTooltip(CanBePlayed());
}

void BonusLevelInteractor::Focus(PlayerInteraction* player) {
  (void)player;
  ShowSiteFocus(CanBePlayed(), GenerateCueText(), focusPanel, cantBePlayedPanel, cantBePlayedCue);
  if (eng::Text* subtitle = challengeName.get())
    subtitle->SetText(TextTranslator::Translate("Menu/Bonus Modes"));
}

void BonusLevelInteractor::Unfocus(PlayerInteraction* player) {
  (void)player;
  HideSitePanels(focusPanel, cantBePlayedPanel);
}

void BonusLevelInteractor::InteractionBegin(PlayerInteraction* player) {
  (void)player;
  if (!CanBePlayed()) return;
  // Both statics are written before the pop-up is tried, so they name this site even when the
  // pop-up takes the place of the frame.
  lastSelected = this;
  lastActiveLevelInfo = baseLevelInfo;
  // Calling an empty std::function throws, hence the test before the call. A true answer ends the
  // interaction, so one press does not open the pop-up and the frame together.
  if (popMiniModes && popMiniModes()) return;
  UIFrameManager::TryOpenBonusLevelSelect();
}

void BonusLevelInteractor::Start() {
  levelSelectManager = gameObject().GetComponentInParent<LevelSelectManager>(true);
  levelProgressManager = LevelProgressManager::instance();
  if (LevelProgressManager* levels = levelProgressManager.get(); levels && baseLevelInfo)
    myLevelData = levels->GetLevelDataForScene(baseLevelInfo->sceneName);
  HideSitePanels(focusPanel, cantBePlayedPanel);
  UpdateVisualsOnStart();
}

void BonusLevelInteractor::UpdateVisualsOnStart() {
  // All three looks go off first, so whatever the scene had switched on, only the one chosen at
  // the end remains.
  eng::ShowIfSet(lockedLevelVisuals, false);
  eng::ShowIfSet(unlockedLevelVisuals, false);
  eng::ShowIfSet(beatenLevelVisuals, false);
  eng::Text* counter = questsComplete.get();
  eng::GameObject* badge = nullptr;
  if (counter && counter->transform().parent())
    badge = &counter->transform().parent()->gameObject();
  // The badge comes back only in the playable branch below, so a locked site keeps it hidden.
  if (badge) badge->SetActive(false);
  const int done = QuestsComplete(), total = QuestsTotal();
  if (counter) {
    counter->SetText(std::to_string(done) + "/" + std::to_string(total));
    // 3 of 5 reads "3/5" in the notAllQuestComplete colour; equal counts take the other colour,
    // and so does 0 of 0.
    counter->color = done < total ? notAllQuestComplete : allQuestComplete;
  }
  if (eng::Text* name = levelName.get(); name && baseLevelInfo)
    name->SetText(baseLevelInfo->LocalizedDisplayName());
  if (eng::Text* subtitle = challengeName.get())
    subtitle->SetText(TextTranslator::Translate("Menu/Bonus Modes"));
  if (CanBePlayed()) {
    if (badge) badge->SetActive(true);
    // The beaten look depends on the quests here and not on the base level having been beaten: one
    // open quest in any mode keeps the unlocked look.
    eng::ShowIfSet(done < total ? unlockedLevelVisuals : beatenLevelVisuals, true);
  } else {
    eng::ShowIfSet(lockedLevelVisuals, true);
  }
}

}  // namespace vostamar
