#pragma once
// The upgrade choice frame's content: a grid of branch tiles (one per offered choice, 4 to a
// row below five choices, else 3) with wrapping navigation, the title and description of the
// tile under the cursor (the slot's texts, or the locked ones), and apply, which hands the tile's
// branch back to the choice manager and closes the frame. The frame itself (keys, pad, pointer)
// drives the three handlers through its events: activation, focus/selection change and apply.
// The tile index under the cursor is published for the range preview, kept across openings.
//
// ChoiceUI is a simpler tile that shows one choice with its name, tooltip and icon.
#include <string>
#include <vector>

#include "economy/choice.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class GridLayoutGroup;
class Image;
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class UIFrame;
class VOUIUpgradeChoice;

class ChoiceUIFrameHelper : public eng::Behaviour {
 public:
  static constexpr const char* kLockedDescriptionKey = "Menu/Locked Choice Mini Mode Description";
  static constexpr const char* kLockedTitleKey = "Menu/Locked";

  /// The tiles a move leads to from a tile; -1 where the grid has none (up and down in one row).
  struct Neighbours {
    int left = -1, right = -1, up = -1, down = -1;
  };
  /// Tiles per row: 4 for fewer than 5 choices, else 3.
  static int ColumnsFor(int tileCount) { return tileCount < 5 ? 4 : 3; }
  /// Left and right wrap along the tiles; up and down (only with more than one row) go a row
  /// back or on, wrapping to the other end of the list.
  static Neighbours Navigation(int index, int tileCount, int columns);

  /// Index of the tile last under the cursor, in this or an earlier opening (the range preview
  /// reads it as the branch to show); 0 before any.
  static inline int currentSelectionIndex = 0;
  static int CurrentSelectionIndex() { return currentSelectionIndex; }

  eng::Ref<UIFrame> frame;                       ///< The choice frame.
  eng::Ref<eng::GridLayoutGroup> choicesParent;  ///< The tiles' grid.
  eng::Template upgradeChoiceButtonTemplate;     ///< One tile (a VOUIUpgradeChoice).
  eng::Ref<eng::Text> choiceTitle, choiceDescription;
  std::vector<eng::Ref<VOUIUpgradeChoice>> choices;  ///< The tiles in creation order.

  /// The frame opened: one fresh tile per offered choice, laid out, linked, the first selected.
  void OnShow();
  /// The cursor moved: the current tile's texts, and its index published.
  void UpdateSelectedChoice();
  /// An element was applied: an open tile hands its branch back and closes the frame; a locked
  /// tile (or anything else) leaves it open.
  void OnApply();
  VOUIUpgradeChoice* AddChoiceVOUI(eng::Transform* parent, Choice* choice);
  void RecomputeNavigation();

  /// The frame hidden while its choice still waits (not through the frame manager): cancelled,
  /// so the hero is never left frozen.
  void OnDisable() override;
  static void Describe(eng::Fields<ChoiceUIFrameHelper>& f);
  const char* typeName() const override { return "ChoiceUIFrameHelper"; }

 private:
  VOUIUpgradeChoice* CurrentTile() const;
};

class ChoiceUI : public eng::Behaviour {
 public:
  Choice choice;
  eng::Ref<eng::Text> title, description;
  eng::Ref<eng::GameObject> selected;  ///< The highlight.
  eng::Ref<eng::Image> icon;
  eng::Ref<eng::GameObject> unlocked, locked;
  bool isunlocked = false;

  bool IsUnlocked() const { return isunlocked; }
  void SetChoice(const Choice& shown);
  void SetHighlighted(bool highlighted);
  static void Describe(eng::Fields<ChoiceUI>& f);
  const char* typeName() const override { return "ChoiceUI"; }
};

}  // namespace vostamar
