#pragma once
// The pause screen's three grids: the loadout the player brought, a night's enemies (with a tile
// for the night's difficulty boost and one for the gold forecast of the dawn after it) and a
// summary of the player's units; the previewed night's title; and the pad and key navigation
// between the grids and the menu buttons. The tiles live until the next Refresh.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class RectTransform;
class Text;
}  // namespace eng

namespace vostamar {

class UIFrame;
class VOUITextButton;
class VostamarUIElement;
struct WaveInfo;

class PauseUILoadoutHelper : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> frame;  ///< The pause frame.
  eng::Ref<VostamarUIElement> topmostButton, botmostButton, nightButton, rightMostElement;
  eng::Ref<VostamarUIElement> continueElement, settingsElement, RestartElement, backToMenuElement;
  eng::Ref<VOUITextButton> nightButtonElement;   ///< The night title button.
  eng::Ref<VOUITextButton> playerButtonElement;  ///< The units / loadout switch.
  eng::Ref<VostamarUIElement> belowNightButton;  ///< Reached from the night title downwards.
  eng::Ref<VostamarUIElement> abovePlayerButton; ///< Reached from the switch upwards.
  eng::Ref<eng::RectTransform> loadoutGroup, enemyPreview, unitsPreview;  ///< The grids.
  eng::Template equippableTileTemplate;  ///< A VOUIEquippable tile.
  eng::Template enemyTileTemplate;       ///< A VOUIEnemy tile.
  eng::Template playerUnitTileTemplate;  ///< A VOUIPlayerUnit tile.
  eng::Template incomeTileTemplate;      ///< A VOUIIncomeDisplay tile.
  eng::Ref<eng::Text> nightPreviewText;  ///< The previewed night's title.
  std::string difficultySprite;          ///< Icon of the difficulty-boost tile (a sprite path).
  int maxRows = 2;                       ///< Not read: the navigation assumes two rows.

  // -- Run-time state --
  std::vector<eng::Ref<VostamarUIElement>> loadoutGrid, enemyGrid, playerGrid;
  int currentPreviewWavenumber = 1;  ///< The previewed night, 0-based.
  int currentTrueWaveNumver = 1;     ///< The night under way (by day: the coming one), 0-based.

  /// Rebuilds every grid (only while a level is being played).
  void Refresh();
  /// Steps the previewed night by `direction` (+1 or -1), within the level's nights.
  void CycleNightPreview(int direction);
  /// The selection left the night preview: the preview returns to the true night.
  void OnFrameSelectionChange();
  void RefreshOnlyEnemyPreview();
  void RefreshOnlyPlayerPreview();
  void AssignNavigationTargets();
  /// Links the tiles of a two-row grid filled column by column, and the neighbours around it.
  static void CalculateGridNavigation(const std::vector<VostamarUIElement*>& grid,
                                      VostamarUIElement* botElement, VostamarUIElement* topElement,
                                      VostamarUIElement* rightElement, bool isTopMostGrid,
                                      bool isBotMostGrid, bool isRightMost,
                                      VostamarUIElement* topmostButtonForBottomGrid = nullptr,
                                      VostamarUIElement* botmostButtonForTopGrid = nullptr);
  /// Destroys the children of `parent`, last first, each switched off and detached first.
  static void ClearChildren(eng::RectTransform* parent);
  /// The boost tile's count: one step per tenth above 1, halves to even.
  static int DifficultyBoostSteps(float difficultyMulti);
  /// "+ h% <health>\n+ d% <damage>" for a night's boost (the damage is half the health).
  static std::string DifficultyBoostDescription(float difficultyMulti, const std::string& health,
                                                const std::string& damage);
  /// The previewed night's title.
  static std::string NightTitle(const std::string& term, const WaveInfo& wave, bool trueNight,
                                int trueWaveIndex);

  void OnEnable() override;
  static void Describe(eng::Fields<PauseUILoadoutHelper>& f);
  const char* typeName() const override { return "PauseUILoadoutHelper"; }

 private:
  VostamarUIElement* AddTile(const eng::Template& tile, eng::RectTransform* parent,
                             std::vector<eng::Ref<VostamarUIElement>>& grid);
};

}  // namespace vostamar
