/*
 * Collects the sites of the map and serves the pre-level menu with its tooltip and play button.
 * Awake publishes the instance, and Start fills the two site lists and hides the tooltip. The
 * openedLevel field alone decides whether the menu counts as open and which level
 * PlayButtonPressed starts; nothing in these methods changes it.
 */
#include "progression/level_select/level_select_manager.h"

#include "core/levels/level_info.h"
#include "core/local_gamestate.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "progression/level_select/bonus_level_interactor.h"
#include "progression/level_select/level_interactor.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {

eng::Ref<LevelSelectManager> LevelSelectManager::instance;

void LevelSelectManager::Describe(eng::Fields<LevelSelectManager>& f) {
  f.Field("tooltipObject", &LevelSelectManager::tooltipObject);
  f.Field("tooltipImage", &LevelSelectManager::tooltipImage);
  f.Field("tooltipTitle", &LevelSelectManager::tooltipTitle);
  f.Field("tooltipDescription", &LevelSelectManager::tooltipDescription);
  f.Field("levelSelectedCanvas", &LevelSelectManager::levelSelectedCanvas);
  f.Field("camMain", &LevelSelectManager::camMain);
  f.Field("openedLevel", &LevelSelectManager::openedLevel);
}

// The manager that wakes last takes the place of an earlier one without a check.
void LevelSelectManager::Awake() { instance = this; }

bool LevelSelectManager::PreLevelMenuIsOpen() const { return static_cast<bool>(openedLevel); }

void LevelSelectManager::Start() {
  // Cleared first so that running Start again would not list a site twice. Only sites in this
  // object's own hierarchy are found.
  levelInteractors.clear();
  bonusLevelInteractors.clear();
  for (LevelInteractor* l : GetComponentsInChildren<LevelInteractor>(true))
    levelInteractors.emplace_back(l);
  for (BonusLevelInteractor* b : GetComponentsInChildren<BonusLevelInteractor>(true))
    bonusLevelInteractors.emplace_back(b);
  if (eng::GameObject* tip = tooltipObject.get()) tip->SetActive(false);
}

void LevelSelectManager::ShowTooltip(const std::shared_ptr<Equippable>& eq) {
  // The shared pointer keeps the item alive while its tooltip shows; passing null releases it and
  // hides the tooltip.
  showingTooltipFor = eq;
  if (eng::GameObject* tip = tooltipObject.get()) tip->SetActive(static_cast<bool>(eq));
  if (!eq) return;
  if (eng::Image* image = tooltipImage.get()) image->sprite = LoadTileSprite(eq->icon);
  // The item's own texts, as written: the menu shows no translation.
  if (eng::Text* title = tooltipTitle.get()) title->SetText(eq->displayName);
  if (eng::Text* text = tooltipDescription.get()) text->SetText(eq->description);
  eng::GameObject* tip = tooltipObject.get();
  eng::RectTransform* rect = tip ? tip->GetComponent<eng::RectTransform>() : nullptr;
  if (!rect) return;
  // Screen pixels are divided by the root canvas's scale to get canvas units: at a scale of 2, a
  // mouse at (800, 600) puts the tooltip at (400, 300). The position is taken once per call, so
  // the tooltip does not follow the mouse by itself.
  float pixelsPerUnit = 1;
  if (eng::Canvas* canvas = levelSelectedCanvas.get())
    if (canvas->rootCanvas()) pixelsPerUnit = canvas->rootCanvas()->scaleFactor();
  // A scale of zero or less falls back to 1, which also rules out a division by zero.
  if (pixelsPerUnit <= 0) pixelsPerUnit = 1;
  rect->SetAnchoredPosition(eng::Input::mousePosition() / pixelsPerUnit);
}

void LevelSelectManager::PlayButtonPressed() {
  LevelInteractor* level = openedLevel.get();
  // An opened site without level data is treated like no open level.
  if (!level || !level->levelInfo) return;
  const std::shared_ptr<LevelInfo>& info = level->levelInfo;
  // A copy: the loadout must never alias the level's authored list.
  if (info->HasFixedLoadout())
    if (PerkManager* perks = PerkManager::instance())
      perks->currentlyEquipped.assign(info->fixedLoadout.begin(), info->fixedLoadout.end());
  // The mode of a Trials match played before would otherwise carry into this level.
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!transitions) {
    eng::Log::Error("No SceneTransitionManager to start the level.", this);
    return;
  }
  // The transition comes last, so the loadout and the game mode are already set when the scene
  // change begins.
  transitions->TransitionFromLevelSelectToLevel(info->sceneName);
}

}  // namespace vostamar
