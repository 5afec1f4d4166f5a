/*
 * Fills the pause screen's grids with tiles and links them for pad and key movement. OnEnable
 * picks the night to preview, Refresh rebuilds the grids, and CycleNightPreview and
 * OnFrameSelectionChange rebuild just the enemy grid. A rebuild empties the grid's list and the
 * parent's children, then AddTile instantiates templates and records the new tiles in that list.
 * AssignNavigationTargets reads those lists, so it has to run after a rebuild; otherwise buttons
 * and neighbouring grids would still point at the tiles that were replaced.
 */
#include "menus/pause/pause_ui_loadout_helper.h"

#include <algorithm>
#include <cmath>

#include "core/day_night_cycle.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/services/localization.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "menus/markers/screen_marker_icon.h"
#include "menus/pause/player_units_info.h"
#include "ui/ui_frame.h"
#include "ui/voui_buttons.h"
#include "ui/voui_data_tiles.h"
#include "waves/enemy_spawner.h"
#include "waves/wave.h"

namespace vostamar {

namespace {

using Nav = VostamarUIElement;

// Overwrites all four links, null ones included, so a tile keeps no neighbour from an earlier
// layout.
void Link(Nav* e, Nav* up, Nav* down, Nav* left, Nav* right) {
  e->topNav = up;
  e->botNav = down;
  e->leftNav = left;
  e->rightNav = right;
}

// Drops references that no longer resolve, so the index arithmetic of the navigation runs over
// existing tiles only. The raw pointers are meant for immediate use, as the next rebuild destroys
// the tiles.
std::vector<Nav*> Live(const std::vector<eng::Ref<Nav>>& grid) {
  std::vector<Nav*> out;
  for (const auto& r : grid)
    if (Nav* e = r.get()) out.push_back(e);
  return out;
}

// Null for an empty grid, which lets AssignNavigationTargets fall back to a button instead.
Nav* First(const std::vector<Nav*>& g) { return g.empty() ? nullptr : g.front(); }

// Rounds to the nearest whole number, halves to even.
long RoundHalfEven(double v) { return std::lrint(v); }

// Without a day-night cycle this counts as day.
bool IsNight() {
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  return cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night;
}

// The wave's summary names its enemies by their templates; their icons and texts are those of
// each template's marker icon, as the next night's screen markers show them.
void FillFromMarkers(WaveInfo& info, int waveIndex) {
  // An index outside the spawner's waves leaves the info as it came. That can happen by day, when
  // OnEnable previews the wave after the current one: with 10 waves, index 10 is already past the
  // end.
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  if (!spawner || waveIndex < 0 || waveIndex >= spawner->WaveCount()) return;
  FillEnemyInfoFromMarkers(info, spawner->waves[static_cast<size_t>(waveIndex)]);
}

}  // namespace

// Binds members to names for the content system. The strings are separate from the C++
// identifiers, so renaming a member does not rename its binding. The grids and the two night
// numbers are left out because OnEnable and the refresh methods set them at run time.
void PauseUILoadoutHelper::Describe(eng::Fields<PauseUILoadoutHelper>& f) {
  f.Field("frame", &PauseUILoadoutHelper::frame);
  f.Field("topmostButton", &PauseUILoadoutHelper::topmostButton);
  f.Field("botmostButton", &PauseUILoadoutHelper::botmostButton);
  f.Field("nightButton", &PauseUILoadoutHelper::nightButton);
  f.Field("rightMostElement", &PauseUILoadoutHelper::rightMostElement);
  f.Field("continueElement", &PauseUILoadoutHelper::continueElement);
  f.Field("settingsElement", &PauseUILoadoutHelper::settingsElement);
  f.Field("RestartElement", &PauseUILoadoutHelper::RestartElement);
  f.Field("backToMenuElement", &PauseUILoadoutHelper::backToMenuElement);
  f.Field("nightButtonElement", &PauseUILoadoutHelper::nightButtonElement);
  f.Field("playerButtonElement", &PauseUILoadoutHelper::playerButtonElement);
  f.Field("belowNightButton", &PauseUILoadoutHelper::belowNightButton);
  f.Field("abovePlayerButton", &PauseUILoadoutHelper::abovePlayerButton);
  f.Field("loadoutGroup", &PauseUILoadoutHelper::loadoutGroup);
  f.Field("enemyPreview", &PauseUILoadoutHelper::enemyPreview);
  f.Field("unitsPreview", &PauseUILoadoutHelper::unitsPreview);
  f.Field("equippableTileTemplate", &PauseUILoadoutHelper::equippableTileTemplate);
  f.Field("enemyTileTemplate", &PauseUILoadoutHelper::enemyTileTemplate);
  f.Field("playerUnitTileTemplate", &PauseUILoadoutHelper::playerUnitTileTemplate);
  f.Field("incomeTileTemplate", &PauseUILoadoutHelper::incomeTileTemplate);
  f.Field("nightPreviewText", &PauseUILoadoutHelper::nightPreviewText);
  f.Field("difficultySprite", &PauseUILoadoutHelper::difficultySprite);
  f.Field("maxRows", &PauseUILoadoutHelper::maxRows);
  f.Method("Refresh", &PauseUILoadoutHelper::Refresh);
  f.Method("OnFrameSelectionChange", &PauseUILoadoutHelper::OnFrameSelectionChange);
}

// Enabling the screen discards a preview the player had cycled to, since both numbers are set
// together.
void PauseUILoadoutHelper::OnEnable() {
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  if (!spawner) {
    currentPreviewWavenumber = currentTrueWaveNumver = 1;
  } else {
    // At night the wave under way is shown, by day the one to come: with Wavenumber() at 3, night
    // gives 3 and day gives 4.
    const int w = spawner->Wavenumber();
    currentPreviewWavenumber = currentTrueWaveNumver = IsNight() ? w : w + 1;
  }
  if (VOUITextButton* b = nightButtonElement.get()) b->botNav = belowNightButton;
  if (VOUITextButton* b = playerButtonElement.get()) b->topNav = abovePlayerButton;
}

// Does nothing outside a running level, so the old tiles and links stay in that case.
void PauseUILoadoutHelper::Refresh() {
  const SceneTransitionManager* scenes = SceneTransitionManager::instance.get();
  if (!scenes || scenes->currentSceneState != SceneTransitionManager::SceneState::InGame) return;
  // The list is cleared together with the children it refers to, so it does not hold tiles about
  // to be destroyed.
  loadoutGrid.clear();
  ClearChildren(loadoutGroup.get());
  if (const PerkManager* perks = PerkManager::instance()) {
    // Sorting into three lists puts weapons first, then perks, then mutators, while each group
    // keeps its equipped order. An item goes to the first type it matches, and one that matches
    // none gets no tile.
    std::vector<std::shared_ptr<Equippable>> weapons, perkItems, mutators;
    for (const auto& item : perks->currentlyEquipped) {
      if (!item) continue;
      if (dynamic_cast<const EquippableWeapon*>(item.get()))
        weapons.push_back(item);
      else if (dynamic_cast<const EquippableMutation*>(item.get()))
        mutators.push_back(item);
      else if (dynamic_cast<const EquippablePerk*>(item.get()))
        perkItems.push_back(item);
    }
    for (const auto* group : {&weapons, &perkItems, &mutators})
      for (const auto& item : *group)
        if (Nav* tile = AddTile(equippableTileTemplate, loadoutGroup.get(), loadoutGrid))
          if (auto* e = dynamic_cast<VOUIEquippable*>(tile)) e->SetDataSimple(item);
  }
  RefreshOnlyEnemyPreview();
  RefreshOnlyPlayerPreview();
  // Comes last because it needs the tiles of all three grids: the enemy grid links down to the
  // first unit tile, and both link right to the first loadout tile.
  AssignNavigationTargets();
}

// Returns null when the parent or template is unset, or when the new object has no navigable
// element. In the last case the object stays under the parent but is not recorded in the grid.
// Callers cast the result with dynamic_cast, which passes null through, so their one check covers
// a failed tile and a tile of another type.
Nav* PauseUILoadoutHelper::AddTile(const eng::Template& tile, eng::RectTransform* parent,
                                   std::vector<eng::Ref<Nav>>& grid) {
  if (!parent || !tile) return nullptr;
  eng::GameObject* go = eng::Instantiate(tile, &parent->transform());
  Nav* e = go ? go->GetComponent<Nav>() : nullptr;
  if (e) grid.emplace_back(e);
  return e;
}

// Rounding absorbs the float error of values such as 1.1. A multiplier of 1.5 gives 5 steps, and
// 1.25 gives 2.5, which rounds to the even 2.
int PauseUILoadoutHelper::DifficultyBoostSteps(float difficultyMulti) {
  return static_cast<int>(RoundHalfEven((static_cast<double>(difficultyMulti) - 1.0) / 0.1));
}

std::string PauseUILoadoutHelper::DifficultyBoostDescription(float difficultyMulti,
                                                             const std::string& health,
                                                             const std::string& damage) {
  // For 1.25 the boost is 0.25: health shows 25%, and damage is 12.5, which rounds to the even
  // 12%.
  const double boost = static_cast<double>(difficultyMulti) - 1.0;
  return "+ " + std::to_string(RoundHalfEven(boost * 100)) + "% " + health + "\n+ " +
         std::to_string(RoundHalfEven(boost * 50)) + "% " + damage;
}

// The previewed number is printed as the wave info holds it, while trueWaveIndex is 0-based and
// gets 1 added. Without the style tags, wave 7 of 20 reads "7/20" on the true night and "7(5)/20"
// when trueWaveIndex is 4.
std::string PauseUILoadoutHelper::NightTitle(const std::string& term, const WaveInfo& wave,
                                             bool trueNight, int trueWaveIndex) {
  const std::string n = "<style=Body Numerals>";
  if (trueNight)
    return term + ": " + n + std::to_string(wave.waveNumber) + "</style>/" + n +
           std::to_string(wave.outOfWaves);
  return term + ": " + n + std::to_string(wave.waveNumber) + "</style>(" + n +
         std::to_string(trueWaveIndex + 1) + "</style>)" + n + "</style>/" + n +
         std::to_string(wave.outOfWaves);
}

// Rebuilds tiles and title but not the links, so a caller has to run AssignNavigationTargets
// afterwards, as the callers here do.
void PauseUILoadoutHelper::RefreshOnlyEnemyPreview() {
  eng::RectTransform* preview = enemyPreview.get();
  eng::Text* title = nightPreviewText.get();
  if (!EnemySpawner::instance) {
    if (preview) preview->gameObject().SetActive(false);
    if (title) title->gameObject().SetActive(false);
    return;
  }
  if (preview) preview->gameObject().SetActive(true);
  if (title) title->gameObject().SetActive(true);
  // The info is fetched first because the marker step fills in icons and texts on the enemies it
  // already lists.
  WaveInfo wave = EnemySpawner::GetWaveInfoByNumber(currentPreviewWavenumber);
  FillFromMarkers(wave, currentPreviewWavenumber);
  enemyGrid.clear();
  ClearChildren(preview);
  for (const WaveEnemyInfo& enemy : wave.enemies)
    if (auto* tile = dynamic_cast<VOUIEnemy*>(AddTile(enemyTileTemplate, preview, enemyGrid)))
      tile->SetDataSimple(enemy);
  // A multiplier of exactly 1 means no boost and no tile. The boost borrows the enemy tile by
  // posing as an enemy entry, with the step count in place of the enemy count.
  if (wave.difficultyMulti != 1) {
    WaveEnemyInfo boost;
    boost.enemyIcon = difficultySprite;
    boost.enemyCount = DifficultyBoostSteps(wave.difficultyMulti);
    boost.enemyName = eng::Localization::GetTranslation("Menu/DifficultyBoost", true, 0, true, false);
    boost.enemyDescription = DifficultyBoostDescription(
        wave.difficultyMulti,
        eng::Localization::GetTranslation("Menu/AdditionalHealth", true, 0, true, false),
        eng::Localization::GetTranslation("Menu/AdditionalDamage", true, 0, true, false));
    if (auto* tile = dynamic_cast<VOUIEnemy*>(AddTile(enemyTileTemplate, preview, enemyGrid)))
      tile->SetDataSimple(boost);
  }
  // The income tile goes into enemyGrid too, so it can be reached by navigation and counts as part
  // of the night preview in OnFrameSelectionChange.
  if (auto* income = dynamic_cast<VOUIIncomeDisplay*>(AddTile(incomeTileTemplate, preview, enemyGrid)))
    income->UpdateData(currentPreviewWavenumber);
  if (title)
    title->SetText(NightTitle(eng::Localization::GetTranslation("Menu/Night", true, 0, true, false),
                              wave, currentPreviewWavenumber == currentTrueWaveNumver,
                              currentTrueWaveNumver));
}

void PauseUILoadoutHelper::CycleNightPreview(int direction) {
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  // With 10 waves the last index is 9. The inner maximum keeps an empty wave list from giving -1
  // as the upper bound.
  const int last = spawner ? std::max(0, spawner->WaveCount() - 1) : 0;
  // Clamps rather than wraps: at index 0 a step of -1 stays at 0, and at the last index a step of
  // +1 stays there.
  currentPreviewWavenumber = std::min(std::max(0, currentPreviewWavenumber + direction), last);
  RefreshOnlyEnemyPreview();
  AssignNavigationTargets();
}

// The early return spares a rebuild on ordinary selection changes. While another night is
// previewed, the night button and the tiles in enemyGrid hold the preview; any other selection, or
// none, resets it. The test has to come before the rebuild, which destroys the tiles it compares
// against.
void PauseUILoadoutHelper::OnFrameSelectionChange() {
  if (currentPreviewWavenumber == currentTrueWaveNumver) return;
  const UIFrame* f = frame.get();
  const Nav* selected = f ? f->CurrentSelection() : nullptr;
  if (selected && selected == nightButton.get()) return;
  for (const auto& tile : enemyGrid)
    if (selected && tile.get() == selected) return;
  currentPreviewWavenumber = currentTrueWaveNumver;
  RefreshOnlyEnemyPreview();
  AssignNavigationTargets();
}

// An unset panel or template leaves everything as it is, while a level without a PlayerUnitsInfo
// hides the panel.
void PauseUILoadoutHelper::RefreshOnlyPlayerPreview() {
  eng::RectTransform* preview = unitsPreview.get();
  if (!preview || !playerUnitTileTemplate) return;
  PlayerUnitsInfo* info = PlayerUnitsInfo::instance.get();
  if (!info) {
    preview->gameObject().SetActive(false);
    return;
  }
  preview->gameObject().SetActive(true);
  playerGrid.clear();
  ClearChildren(preview);
  for (const UnitInfo& unit : info->GetUnitsInfo().Units)
    if (auto* tile = dynamic_cast<VOUIPlayerUnit*>(AddTile(playerUnitTileTemplate, preview, playerGrid)))
      tile->SetDataSimple(unit);
}

// Vertically the order is bottom button, enemies, units, top button, closing into a loop. An empty
// grid is bridged by the next element: without units, the enemies' lower row leads straight to the
// top button.
void PauseUILoadoutHelper::AssignNavigationTargets() {
  const std::vector<Nav*> enemies = Live(enemyGrid), players = Live(playerGrid),
                          loadout = Live(loadoutGrid);
  Nav* top = topmostButton.get();
  Nav* bottom = botmostButton.get();
  // Moving right out of the enemy or unit grid enters the loadout at its first tile, or reaches
  // rightMostElement when nothing is equipped.
  Nav* right = First(loadout) ? First(loadout) : rightMostElement.get();
  CalculateGridNavigation(enemies, First(players) ? First(players) : top, bottom, right, true,
                          false, false, top, bottom);
  CalculateGridNavigation(players, top, First(enemies) ? First(enemies) : bottom, right, false,
                          true, false, top, bottom);
  // The loadout has no right neighbour, so its right edge wraps to the first column, and its
  // upper, lower and left edges all lead to the top button.
  CalculateGridNavigation(loadout, top, top, nullptr, false, false, true, top, bottom);
  if (Nav* first = First(loadout))
    for (Nav* button : {continueElement.get(), settingsElement.get(), RestartElement.get(),
                        backToMenuElement.get()})
      if (button) button->rightNav = first;
}

// Tile k sits in row k % 2 and column k / 2, so k + 1 is the tile below an upper one and k + 2 the
// tile to the right. Five tiles form the rows 0 2 4 and 1 3. An empty grid links nothing and
// leaves the outer buttons as they were.
void PauseUILoadoutHelper::CalculateGridNavigation(const std::vector<Nav*>& grid, Nav* botElement,
                                                   Nav* topElement, Nav* rightElement,
                                                   bool isTopMostGrid, bool isBotMostGrid,
                                                   bool isRightMost, Nav* topmostButton,
                                                   Nav* botmostButton) {
  const int n = static_cast<int>(grid.size());
  if (n == 0) return;
  const int columns = (n + 1) / 2;
  // Out-of-range indexes give null, which lets the cases below test for a neighbour simply by
  // asking for it.
  auto at = [&](int k) -> Nav* { return k >= 0 && k < n ? grid[static_cast<size_t>(k)] : nullptr; };
  for (int k = 0; k < n; ++k) {
    const int row = k % 2, column = k / 2;
    Nav *up = nullptr, *down = nullptr, *left = nullptr, *right = nullptr;
    if (row == 0) {
      up = topElement;
      down = at(k + 1);
      // With an odd count the last tile has nothing beneath it, so down goes to the lower tile of
      // the previous column: from 4 to 3 in a grid of five. A single tile leaves the grid at once.
      if (k == n - 1) down = columns == 1 ? botElement : at(k - 1);
    } else {
      up = at(k - 1);
      down = botElement;
    }
    if (columns == 1) {
      right = rightElement;
      left = isRightMost ? topElement : nullptr;
    } else {
      if (column > 0) {
        left = at(k - 2);
      } else if (n % 2 == 0) {
        // With an even count the first column wraps to the same row of the last one: with six
        // tiles, 0 goes to 4 and 1 goes to 5.
        left = isRightMost ? topElement : at(n - 2 + row);
      } else if (row == 0) {
        left = isRightMost ? topElement : at(n - 1);
      } else if (at(k + 2)) {
        left = isRightMost ? topElement : at(k + 2);
      }
      // The last column leaves the grid to the right or, with no right element, wraps to the start
      // of its row. The lower row of an odd grid ends one column earlier and does the same there,
      // as tile 3 of five does.
      if (column == columns - 1)
        right = rightElement ? rightElement : at(row);
      else if (at(k + 2))
        right = at(k + 2);
      else
        right = rightElement ? rightElement : at(row);
    }
    Link(grid[static_cast<size_t>(k)], up, down, left, right);
  }
  if (isTopMostGrid && botmostButton) botmostButton->botNav = grid.front();
  // Going up from the top button lands on the last tile of the lower row. Five tiles make three
  // columns, so the index is 2 * 3 - 3 = 3; with four tiles it is n - 1, also 3.
  if (isBotMostGrid && topmostButton)
    topmostButton->topNav = (n % 2 == 1 && columns > 1) ? at(2 * columns - 3) : at(n - 1);
}

void PauseUILoadoutHelper::ClearChildren(eng::RectTransform* parent) {
  if (!parent) return;
  // Works on a copy, because detaching a child changes the parent's own list during the loop.
  const std::vector<eng::Transform*> children = parent->transform().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    eng::GameObject& child = (*it)->gameObject();
    // Hiding and detaching take the old tile out of the panel before new ones are added, whenever
    // the destruction itself takes effect.
    child.SetActive(false);
    (*it)->SetParent(nullptr);
    eng::Destroy(&child);
  }
}

}  // namespace vostamar
