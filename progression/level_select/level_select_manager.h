#pragma once
// The level-select map's manager: it knows the map's level and bonus sites, and runs the
// mouse-driven pre-level menu (groups of item icons to click into the loadout, a hover tooltip
// and a play button) for the level it is open for (`openedLevel`, set by the scene's authoring).
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class Canvas;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace vostamar {

class BonusLevelInteractor;
class Equippable;
class LevelInteractor;

class LevelSelectManager : public eng::Behaviour {
 public:
  /// Set when the component wakes; reads as none once its scene is gone.
  static eng::Ref<LevelSelectManager> instance;

  std::vector<eng::Ref<LevelInteractor>> levelInteractors;            ///< Found at start.
  std::vector<eng::Ref<BonusLevelInteractor>> bonusLevelInteractors;  ///< Found at start.
  eng::Ref<eng::GameObject> tooltipObject;
  eng::Ref<eng::Image> tooltipImage;
  eng::Ref<eng::Text> tooltipTitle;
  eng::Ref<eng::Text> tooltipDescription;
  std::shared_ptr<Equippable> showingTooltipFor;  ///< The item whose tooltip shows (run time).
  eng::Ref<eng::Canvas> levelSelectedCanvas;
  eng::Ref<eng::Camera> camMain;
  eng::Ref<LevelInteractor> openedLevel;  ///< The level the menu is open for; none: closed.

  static void Describe(eng::Fields<LevelSelectManager>& f);

  bool PreLevelMenuIsOpen() const;
  const std::shared_ptr<Equippable>& ShowingTooltipFor() const { return showingTooltipFor; }
  /// Shows the hover tooltip of an item (its icon, name and description as written) at the
  /// mouse, or hides it for none.
  void ShowTooltip(const std::shared_ptr<Equippable>& eq);
  /// Starts the opened level in the Classic mode (its fixed loadout, when it has one, becomes
  /// the loadout); nothing while no level is open.
  void PlayButtonPressed();

  void Awake() override;
  void Start() override;
  const char* typeName() const override { return "LevelSelectManager"; }
};

}  // namespace vostamar
