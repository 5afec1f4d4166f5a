#pragma once
// The tooltip panel beside the loadout grids (and the pause screen's): it describes the tile under
// the pointer, or else the selected one: a loadout item (its lock and unlock cue while locked), an
// enemy group of a night, a kind of the player's units or the gold forecast; with the colours of
// the tile, a count badge and, for units and enemies, the stat panel while the player's settings
// ask for it. Without the settings (a scene without the UI managers) no stats are shown and
// enemies keep their normal icon.
#include <string>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
class RoundedImage;
class Text;
}  // namespace eng

namespace vostamar {

class UIFrame;
class UIParentResizer;
class UnitStatsDisplayUI;
class VOUIEnemy;
class VOUIEquippable;
class VOUIIncomeDisplay;
class VOUIPlayerUnit;
class VostamarUIElement;
struct WaveEnemyInfo;

class PerkSelectionTooltipHelper : public eng::Behaviour {
 public:
  static constexpr const char* kLockedTerm = "Menu/Locked";
  static constexpr const char* kElitePrefixTerm = "Menu/Elite Prefix";

  eng::Ref<UIFrame> targetFrame;
  eng::Ref<eng::Text> selectionTitle, selectionDescription;
  eng::Ref<eng::Image> selectionIcon;
  eng::Ref<eng::RoundedImage> background;
  eng::Ref<eng::RoundedImage> eliteBackground;  ///< Optional.
  eng::Ref<UIParentResizer> sizer;              ///< Optional.
  bool disableOnNullSelect = false;           ///< Hide the panel over an element of no known kind.
  eng::Ref<eng::GameObject> tooltipParent;    ///< Optional: the panel's root.
  eng::Ref<eng::RoundedImage> enemyNumberBg;  ///< Optional: the count badge.
  eng::Ref<eng::Text> enemyNumberText;
  eng::Ref<UnitStatsDisplayUI> UnitStatsDisplay;  ///< Optional.
  // Run time: the element described (at most one is set).
  eng::Ref<VOUIEquippable> currentEquippableElement;
  eng::Ref<VOUIEnemy> currentEnemyElement;
  eng::Ref<VOUIPlayerUnit> currentPlayerUnitElement;
  eng::Ref<VOUIIncomeDisplay> currentIncomeDisplay;

  void OnSelection();
  void OnFocus();
  void UpdateTooltip();
  /// The enemy's icon, or its alternative icon while the arachnophobia setting is on.
  void SetEnemySprite(const WaveEnemyInfo& info);

  static void Describe(eng::Fields<PerkSelectionTooltipHelper>& f);
  const char* typeName() const override { return "PerkSelectionTooltipHelper"; }

 private:
  /// Makes `e` the current element when it is of a known kind; false otherwise.
  bool MakeCurrent(VostamarUIElement* e);
  void ShowParent(bool shown);
  void ShowStats(bool unitStats);
  void ShowBadge(bool shown, int count, const eng::Color& fill);
};

}  // namespace vostamar
