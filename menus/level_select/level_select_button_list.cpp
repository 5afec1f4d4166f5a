/*
 * Builds a column of buttons, one for each catalogued level whose scene is built, and starts the
 * level whose button is applied. BuildButtons appends to levels_, buttons_ and applied_ together,
 * so one index means the same level in all three, and Play receives that index from the button's
 * connection. Play hands over to the pre-level loadout frame when it can and otherwise enters the
 * level itself. Update opens the list's frame whenever the level select has no active frame.
 */
#include "menus/level_select/level_select_button_list.h"

#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "progression/level_interactor.h"
#include "progression/loadout/loadout_ui_helper.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"

namespace vostamar {

void LevelSelectButtonList::Describe(eng::Fields<LevelSelectButtonList>& f) {
  f.Field("frame", &LevelSelectButtonList::frame);
  f.Field("buttonTemplate", &LevelSelectButtonList::buttonTemplate);
  f.Field("buttonParent", &LevelSelectButtonList::buttonParent);
  f.Field("buttonSpacing", &LevelSelectButtonList::buttonSpacing);
}

bool LevelSelectButtonList::SceneIsBuilt(const std::string& sceneName) const {
  eng::Engine* e = engine();
  // A missing engine or an empty scene name counts as not built, so such a level gets no button.
  return e && !sceneName.empty() && e->scenes().SceneIsBuilt(sceneName);
}

VOUITextButton* LevelSelectButtonList::Button(int index) const {
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index].get() : nullptr;
}

void LevelSelectButtonList::Start() { BuildButtons(); }

// The handlers capture this component, so their connections are let go along with it.
void LevelSelectButtonList::OnDestroy() { applied_.clear(); }

void LevelSelectButtonList::BuildButtons() {
  LevelProgressManager* catalogue = LevelProgressManager::instance();
  if (!catalogue) {
    eng::Log::Error("The level select has no level catalogue: no buttons.", this);
    return;
  }
  if (!buttonTemplate.valid() || !buttonParent) {
    eng::Log::Error("The level select's button template or column is not set.", this);
    return;
  }
  for (const auto& info : catalogue->levelInfos) {
    if (!info || !SceneIsBuilt(info->sceneName)) continue;
    eng::GameObject* made = eng::Instantiate(buttonTemplate, &buttonParent->transform());
    VOUITextButton* button = made ? made->GetComponentInChildren<VOUITextButton>(true) : nullptr;
    if (!button) {
      // Every level uses the same template, so the first failure ends the build instead of logging
      // the same error for each level.
      eng::Log::Error("The level select's button template has no text button.", this);
      if (made) eng::Destroy(made);
      return;
    }
    made->SetName("Level Button " + info->sceneName);
    // Taken from the list's size, not from the catalogue position: if the second of three levels
    // is skipped, the third gets index 1.
    const int index = static_cast<int>(levels_.size());
    levels_.push_back(info);
    buttons_.emplace_back(button);
    button->SetOriginalString(info->LocalizedDisplayName());
    // The index is captured by value because the local variable is gone after this pass of the
    // loop.
    applied_.push_back(button->onApply.Connect(this, [this, index] { Play(index); }));
  }
  const int n = static_cast<int>(buttons_.size());
  if (n == 0) eng::Log::Warning("The level select offers no level: no level scene is built.", this);
  for (int i = 0; i < n; ++i) {
    // Centres the column on 0: three buttons with a spacing of 50 get y = 50, 0 and -50, in
    // catalogue order from the top.
    if (auto* rect = buttons_[i]->GetComponent<eng::RectTransform>())
      rect->SetAnchoredPosition({0, ((n - 1) * 0.5f - i) * buttonSpacing});
    // Navigation wraps around. Adding n keeps the index from going negative: for i = 0 of 3, (0 +
    // 3 - 1) % 3 = 2, the last button. A single button links to itself.
    buttons_[i]->topNav = buttons_[(i + n - 1) % n];
    buttons_[i]->botNav = buttons_[(i + 1) % n];
  }
  if (UIFrame* f = frame.get()) {
    // The buttons were created at run time, so the frame has to gather its elements again to
    // include them.
    f->RefetchManagedElements();
    if (n > 0) f->firstSelected = buttons_[0];
  }
}

void LevelSelectButtonList::Play(int index) {
  if (index < 0 || index >= static_cast<int>(levels_.size())) return;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!transitions) {
    eng::Log::Error("No SceneTransitionManager to start the level.", this);
    return;
  }
  const std::shared_ptr<LevelInfo>& info = levels_[index];
  LevelInteractor::lastActiveLevelInfo = info;
  // The level's own match save becomes current: an unfinished one is continued; none, a won one
  // or a level that ignores saves starts afresh. No other level's save stays current, so a level
  // without saves (the first-run island) never writes over another's.
  MatchSaveLoadHandler::TryLoadRun(info->sceneName);
  const MatchSave* saved = MatchSaveLoadHandler::CurrentSave();
  MatchSaveLoadHandler::OverwriteCurrentSave = !saved || saved->runComplete || info->ignoreSaves;
  // The pre-level loadout frame takes it from here: its Play enters the level.
  UIFrameManager* frames = UIFrameManager::instance.get();
  // The loadout is tried only when the manager and its perk frame exist. If it does not open,
  // control falls through to the direct start below.
  if (frames && frames->perkSelectFrame && LoadoutUIHelper::OpenPreLevelLoadout(info)) return;
  eng::Log::Warning("No pre-level loadout frame: the level starts with the loadout as it is.",
                    this);
  // On this path the level's fixed loadout has to be equipped here, before the transition. A level
  // without one keeps the perks already equipped.
  if (info->HasFixedLoadout())
    if (PerkManager* perks = PerkManager::instance()) perks->currentlyEquipped = info->fixedLoadout;
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
  transitions->TransitionFromLevelSelectToLevel(info->sceneName);
}

void LevelSelectButtonList::Update() {
  UIFrameManager* frames = UIFrameManager::instance.get();
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  // Checked every frame, so the list returns after another frame closes. An active frame is never
  // replaced, and a list without buttons never opens.
  if (!frame || !frames || frames->ActiveFrame() || buttons_.empty()) return;
  // While a transition runs, or in a scene state other than the level select, the list stays
  // closed. With no transition manager this test is skipped and the frame opens.
  if (transitions &&
      (transitions->sceneTransitionIsRunning ||
       transitions->currentSceneState != SceneTransitionManager::SceneState::LevelSelect))
    return;
  frames->ChangeActiveFrame(frame.get());
}

}  // namespace vostamar
