#pragma once
// Builds one wardrobe tab's tiles: a row of material tiles and a row of item tiles for one slot,
// and keeps which of each is picked.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class LayoutGroup;
class Transform;
}  // namespace eng

namespace vostamar {

class VOUIWardrobeElement;
class VOUIWardrobeItemElement;
class VOUIWardrobeMaterialElement;
class WardrobeHandler;

class WardrobeOptionsHelper : public eng::Behaviour {
 public:
  enum class OptionsTabType { Crown = 0, Armour = 1, Cape = 2, Mount = 3 };

  OptionsTabType tabType = OptionsTabType::Crown;
  eng::Ref<WardrobeHandler> handler;
  eng::Template UIWardrobeElement;      ///< A material tile.
  eng::Template UIWardrobeItemElement;  ///< An item tile.
  eng::Ref<eng::LayoutGroup> matLayout, meshLayout;
  eng::Ref<VOUIWardrobeMaterialElement> selectedMat;  ///< Run time.
  eng::Ref<VOUIWardrobeItemElement> selectedMesh;     ///< Run time.
  std::vector<eng::Ref<VOUIWardrobeMaterialElement>> matList;  ///< Run time, in build order.
  std::vector<eng::Ref<VOUIWardrobeItemElement>> meshList;     ///< Run time, in build order.

  OptionsTabType TabType() const { return tabType; }
  VOUIWardrobeMaterialElement* SelectedMat() const { return selectedMat.get(); }
  VOUIWardrobeItemElement* SelectedMesh() const { return selectedMesh.get(); }
  const std::vector<eng::Ref<VOUIWardrobeMaterialElement>>& MaterialElementList() const { return matList; }
  const std::vector<eng::Ref<VOUIWardrobeItemElement>>& MeshElementList() const { return meshList; }

  /// Rebuilds the tiles from the hero's catalogue and picks the worn ones.
  void RefreshElements();
  void SetupWardrobeOptions();
  void SetupWardrobeItemOptions();
  void SelectItemElement();
  void SelectMatElements();
  /// Picks an applied tile of this tab (unpicking the one picked before).
  void OverrideSelectedMat(VOUIWardrobeElement* element);
  void TrySelectVOUIElement(VOUIWardrobeElement* element) { OverrideSelectedMat(element); }
  /// Hides, detaches and destroys every child, last first.
  static void ClearChildren(eng::Transform* parent);

  static void Describe(eng::Fields<WardrobeOptionsHelper>& f);
  const char* typeName() const override { return "WardrobeOptionsHelper"; }
};

}  // namespace vostamar
