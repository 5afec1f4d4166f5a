#pragma once
// The groups of the level-select map's mouse menu: a group builds one icon for each unlocked
// item of its kind (and a locked icon for each locked one, or the chosen level's fixed loadout),
// and keeps at most its selectable amount of them selected, in the loadout, dropping the oldest.
// An icon is clicked to toggle it; the play button starts the opened level.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace vostamar {

class Equippable;
class LevelSelectManager;
class PerkManager;
class PerkSelectionItem;

class PerkSelectionGroup : public eng::Behaviour {
 public:
  enum class Type { Weapons = 0, Perks = 1, Mutations = 2, FixedLoadout = 3 };

  eng::Template perkItemTemplate;    ///< An item icon (a PerkSelectionItem).
  eng::Template lockedItemTemplate;  ///< A locked icon.
  Type type = Type::Weapons;
  eng::Ref<PerkManager> perkManager;  ///< Run time.
  int selectableAmount = 10000;
  std::vector<eng::Ref<PerkSelectionItem>> selectedInMyGroup;  ///< In the order selected.
  eng::Ref<eng::Text> headerText;
  std::string selectNone = "No perks unlocked yet.";
  std::string selectOne = "Select one perk.";
  std::string selectMulti = "Select <n> perks.";
  bool canDeselectPerks = true;
  eng::Color textColorNormal{1, 1, 1, 1};
  eng::Color textColorWarning{1, 0, 0, 1};
  int unlockedPerks = 0;  ///< Run time.

  static void Describe(eng::Fields<PerkSelectionGroup>& f);

  /// Rebuilds the icons and the header from the items as they stand.
  void UpdateVisuals();
  /// Toggles an icon into or out of the group and the loadout.
  void SelectPerk(PerkSelectionItem* selectedPerk);
  /// The icons built by the last rebuild, in order.
  const std::vector<eng::Ref<PerkSelectionItem>>& Items() const { return items_; }

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "PerkSelectionGroup"; }

 private:
  std::vector<eng::Ref<PerkSelectionItem>> items_;
};

class PerkSelectionItem : public eng::Behaviour,
                          public eng::IPointerEnterHandler,
                          public eng::IPointerExitHandler {
 public:
  eng::Ref<LevelSelectManager> levelSelectManager;  ///< Run time.
  eng::Ref<eng::GameObject> selectedMarker;         ///< Shown while selected.
  eng::Ref<PerkSelectionGroup> perkSelectionGroup;  ///< Run time.
  eng::Color colorBasic{1, 1, 1, 1};                ///< The image's colour (run time).
  eng::Ref<eng::Image> image;
  eng::Color hoverColor{1, 0.9f, 0.6f, 1};
  bool mouseIsOver = false;
  std::shared_ptr<Equippable> equippable;

  static void Describe(eng::Fields<PerkSelectionItem>& f);

  bool Selected() const;
  void SetSelected(bool value);
  const std::shared_ptr<vostamar::Equippable>& Item() const { return equippable; }
  void Initialize(std::shared_ptr<vostamar::Equippable> item);
  /// A left click while the pointer is over it.
  void Click();

  void OnPointerEnter(eng::PointerEventData& eventData) override;
  void OnPointerExit(eng::PointerEventData& eventData) override;
  void Update() override;
  const char* typeName() const override { return "PerkSelectionItem"; }
};

class PlayLevelButton : public eng::Behaviour,
                        public eng::IPointerEnterHandler,
                        public eng::IPointerExitHandler {
 public:
  bool mouseIsOver = false;
  eng::Color colorBasic{1, 1, 1, 1};  ///< Run time.
  eng::Ref<eng::Image> image;
  eng::Color hoverColor{1, 0.9f, 0.6f, 1};

  static void Describe(eng::Fields<PlayLevelButton>& f);
  void OnPointerEnter(eng::PointerEventData& eventData) override;
  void OnPointerExit(eng::PointerEventData& eventData) override;
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "PlayLevelButton"; }
};

}  // namespace vostamar
