#pragma once
// The upgrade choice frame: a tile per offered branch, the selected tile's name and description
// (from the keys of the slot that asked, or the locked texts), selection by the menu actions, the
// pointer or a pad, and apply, which hands the picked branch to the choice manager. Leaving the
// frame any other way cancels the open choice.
#include <vector>

#include "engine/content/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace eng {
template <class T>
class Fields;
class RectTransform;
class Text;
class Image;
}  // namespace eng

namespace vostamar {

struct Choice;

class ChoiceUIFrameHelper : public eng::Behaviour {
 public:
  static constexpr const char* kLockedDescriptionKey = "Menu/Locked Choice Mini Mode Description";
  static constexpr const char* kLockedNameKey = "Menu/Locked Choice";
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

  /// The open frame's helper; none while no choice frame is open.
  static eng::Ref<ChoiceUIFrameHelper> instance;

  eng::Ref<eng::RectTransform> tileParent;  ///< Row the tiles are laid out in.
  eng::Ref<eng::Text> nameLabel;            ///< The selected tile's name.
  eng::Ref<eng::Text> descriptionLabel;     ///< The selected tile's description.
  glm::vec2 tileSize{200, 200};             ///< Tile size in canvas units. Default 200 x 200.
  float tileSpacing = 24;                   ///< Gap between tiles. Default 24.
  eng::Color tileColor{0.23f, 0.31f, 0.43f, 1};      ///< A tile.
  eng::Color selectedColor{0.36f, 0.5f, 0.72f, 1};  ///< The selected tile.
  eng::Color lockedColor{0.25f, 0.25f, 0.25f, 1};    ///< A locked tile.

  static void Describe(eng::Fields<ChoiceUIFrameHelper>& f);

  /// Index of the tile selected last, in this or an earlier opening (the range previews read it
  /// as the branch to preview); 0 before any selection.
  static inline int currentSelectionIndex = 0;
  static int CurrentSelectionIndex() { return currentSelectionIndex; }
  int TileCount() const { return static_cast<int>(tiles_.size()); }
  void Select(int index);
  /// Moves the selection to a neighbour (nothing where there is none).
  void Move(int dx, int dy);
  /// Applies the selected tile: false (and nothing happens) when it is locked.
  bool Apply();
  /// Leaves the frame without a pick: the choice is cancelled.
  void Cancel();
  /// The selected tile's translated name and description as shown.
  std::string SelectedName() const;
  std::string SelectedDescription() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  const char* typeName() const override { return "ChoiceUIFrameHelper"; }

 private:
  void BuildTiles();
  void ClearTiles();
  void Refresh();
  Choice* SelectedChoice() const;
  std::vector<eng::Ref<eng::GameObject>> tiles_;
  std::vector<eng::Ref<eng::Image>> tileImages_;
  int selected_ = -1;
};

/// A tile of the choice frame: the pointer selects it on enter and applies it on click.
class ChoiceTile : public eng::Behaviour,
                   public eng::IPointerEnterHandler,
                   public eng::IPointerClickHandler {
 public:
  eng::Ref<ChoiceUIFrameHelper> frame;
  int index = 0;
  void OnPointerEnter(eng::PointerEventData& data) override;
  void OnPointerClick(eng::PointerEventData& data) override;
  const char* typeName() const override { return "ChoiceTile"; }
};

}  // namespace vostamar
