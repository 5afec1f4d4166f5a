/*
 * Shows quests and overall progress on the level select's widgets. QuestMenu hands each child tag
 * its quest or null, and QuestTagUI asks quest_text::Tag what to show. QuestOverallProgressDisplay
 * works apart from them: enabling it leads to UpdateData, which reads the managers through
 * quest_text::OverallProgress and tries again a frame later if that fails. Its retrying_ flag
 * marks a pending retry so that no second one is started.
 */
#include "progression/quest_menu.h"

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "progression/quest_text.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {

namespace {
void Show(eng::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

void QuestTagUI::Describe(eng::Fields<QuestTagUI>& f) {
  f.Field("completeImage", &QuestTagUI::completeImage);
  f.Field("completeColor", &QuestTagUI::completeColor);
  f.Field("incompleteColor", &QuestTagUI::incompleteColor);
  f.Field("description", &QuestTagUI::description);
  f.Field("icon1", &QuestTagUI::icon1);
  f.Field("crossedOut1", &QuestTagUI::crossedOut1);
  f.Field("icon2", &QuestTagUI::icon2);
  f.Field("crossedOut2", &QuestTagUI::crossedOut2);
  f.Field("icon3", &QuestTagUI::icon3);
  f.Field("crossedOut3", &QuestTagUI::crossedOut3);
  f.Field("goalNumber", &QuestTagUI::goalNumber);
  f.Field("completeLevel", &QuestTagUI::completeLevel);
  f.Field("achieveScoreOf", &QuestTagUI::achieveScoreOf);
  f.Field("winWith", &QuestTagUI::winWith);
  f.Field("winWithout", &QuestTagUI::winWithout);
}

void QuestTagUI::UpdateVisualization(const Quest* quest, const LevelData* levelData) {
  const QuestTagState tag = quest_text::Tag(quest, levelData);
  // Set before the early return, so a hidden tag comes back once a later call gives it both a
  // quest and a record.
  gameObject().SetActive(tag.visible);
  if (!tag.visible) return;
  if (eng::Image* image = completeImage.get())
    image->color = tag.complete ? completeColor : incompleteColor;
  const std::array<eng::Image*, 3> icons{icon1.get(), icon2.get(), icon3.get()};
  const std::array<eng::GameObject*, 3> crosses{crossedOut1.get(), crossedOut2.get(),
                                                crossedOut3.get()};
  // Slots match items by position: with two items the third icon and cross are hidden, and a null
  // item hides its own slot without shifting the others.
  for (size_t i = 0; i < icons.size(); ++i) {
    if (icons[i]) {
      icons[i]->gameObject().SetActive(static_cast<bool>(tag.icons[i]));
      if (tag.icons[i]) icons[i]->sprite = LoadTileSprite(tag.icons[i]->icon);
    }
    // Tag raises all three crossedOut flags for a "without" quest, so the item test keeps crosses
    // off empty slots.
    Show(crosses[i], tag.crossedOut[i] && tag.icons[i]);
  }
  if (eng::Text* goal = goalNumber.get()) {
    goal->gameObject().SetActive(tag.showGoalNumber);
    // Written even while hidden; goalNumber is empty for the other quest kinds, so no old score
    // lingers.
    goal->SetText(tag.goalNumber);
  }
  if (eng::Text* text = description.get()) {
    // The quest is not null here, because a tag is visible only with one. The wording comes from
    // this widget's own strings, not from tag.description.
    switch (quest->questType) {
      case Quest::EType::BeatTheLevel: text->SetText(completeLevel); break;
      case Quest::EType::BeatTheLevelWith: text->SetText(winWith); break;
      case Quest::EType::AchieveScoreOf: text->SetText(achieveScoreOf); break;
      case Quest::EType::BeatTheLevelWithout: text->SetText(winWithout); break;
    }
  }
}

// There are no fields to describe: the tags are found among the transform's children.
void QuestMenu::Describe(eng::Fields<QuestMenu>& f) { (void)f; }

void QuestMenu::UpdateVisualization(const LevelData* levelData, const std::vector<Quest>& quests) {
  eng::Transform& t = transform();
  // A child without a QuestTagUI still uses up its index, and the quest at that index is not
  // shown.
  for (int i = 0; i < t.childCount(); ++i) {
    QuestTagUI* tag = t.GetChild(i)->gameObject().GetComponent<QuestTagUI>();
    if (!tag) continue;
    tag->UpdateVisualization(i < static_cast<int>(quests.size()) ? &quests[i] : nullptr, levelData);
  }
}

void QuestOverallProgressDisplay::Describe(eng::Fields<QuestOverallProgressDisplay>& f) {
  f.Field("questDisplay", &QuestOverallProgressDisplay::questDisplay);
  f.Field("levelDisplay", &QuestOverallProgressDisplay::levelDisplay);
  f.Field("trophyDisplay", &QuestOverallProgressDisplay::trophyDisplay);
  f.Field("trophyParent", &QuestOverallProgressDisplay::trophyParent);
  f.Field("trophyImage", &QuestOverallProgressDisplay::trophyImage);
  f.Field("backgroundRect", &QuestOverallProgressDisplay::backgroundRect);
  f.Field("defaultBackgroundHeight", &QuestOverallProgressDisplay::defaultBackgroundHeight);
  f.Field("withTrophyBackgroundHeight", &QuestOverallProgressDisplay::withTrophyBackgroundHeight);
}

void QuestOverallProgressDisplay::Start() { perkManager = PerkManager::instance(); }

void QuestOverallProgressDisplay::OnEnable() {
  // Without a progress manager the first refresh waits one frame. It then runs whether or not the
  // manager has appeared.
  if (LevelProgressManager::instance())
    UpdateData();
  else if (!retrying_)
    StartCoroutine(RetryNextFrame());
}

eng::Coroutine QuestOverallProgressDisplay::RetryNextFrame() {
  retrying_ = true;
  co_await eng::NextFrame();
  // Cleared before UpdateData so that another failure can start the next retry; if it were still
  // set, the retries would stop after one.
  retrying_ = false;
  UpdateData();
}

void QuestOverallProgressDisplay::UpdateData() {
  // Looked up again so that a call made before Start, or before the manager existed, can still
  // succeed.
  if (!perkManager) perkManager = PerkManager::instance();
  const PerkManager* perks = perkManager.get();
  if (!perks) {
    if (!retrying_) StartCoroutine(RetryNextFrame());
    return;
  }
  const QuestOverallProgressState s =
      quest_text::OverallProgress(LevelProgressManager::instance(), *perks);
  // An empty text means there was no progress manager. The crown label then keeps what it had,
  // while the level and trophies below are still refreshed.
  if (eng::Text* crowns = questDisplay.get(); crowns && !s.questDisplay.empty())
    crowns->SetText(s.questDisplay);
  // The error text is already on the crown label; returning here keeps the last level and trophy
  // values on screen.
  if (s.retryNextFrame) {
    if (!retrying_) StartCoroutine(RetryNextFrame());
    return;
  }
  if (eng::Text* level = levelDisplay.get()) level->SetText(s.levelDisplay);
  if (eng::RectTransform* rect = backgroundRect.get()) {
    glm::vec2 size = rect->sizeDelta();
    // Only the height changes, and it comes from this widget's two fields rather than from
    // s.backgroundHeight.
    size.y = s.showTrophies ? withTrophyBackgroundHeight : defaultBackgroundHeight;
    rect->SetSizeDelta(size);
  }
  if (eng::Text* trophies = trophyDisplay.get()) {
    trophies->gameObject().SetActive(s.showTrophies);
    if (s.showTrophies) trophies->SetText(s.trophyDisplay);
  }
  Show(trophyImage.get(), s.showTrophies);
  Show(trophyParent.get(), s.showTrophies);
}

}  // namespace vostamar
