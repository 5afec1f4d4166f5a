#pragma once
// The flash and selection look of a unit, enemy or building. Each tracked renderer remembers the
// materials it had when the component started. A flash swaps them all to the flash material (or
// the special one) for the flash's seconds of game time; afterwards they show the selected
// material while the unit is selected (commanded by the hero), else their own again. A new flash
// cuts the running one short; a change of selection during a flash takes effect when it ends.
// Without a selected material, selection shows as a bright outline instead.
//
// A building's meshes are usually combined into the shared batches, where its own renderers are
// hidden and a swapped material would not be seen. A flasher that names the building's mesh
// tracker takes the meshes out of the batches when a flash starts and hands them back when it
// ends, so the tracker combines them again 2 s after the last flash: a building under steady
// attack stays separate (and flashes) instead of being rebuilt into the batches at every hit.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Material;
class MeshRenderer;
}  // namespace eng

namespace vostamar {

class BuildingMeshTracker;

class MaterialFlasherFX : public eng::Behaviour {
 public:
  struct RendererMaterialPair {
    eng::Ref<eng::MeshRenderer> renderer;
    std::shared_ptr<eng::Material> originalMaterial;  ///< Its first material when paired.
    std::vector<std::shared_ptr<eng::Material>> originalMaterials;  ///< Every sub-mesh's.
  };

  /// The renderers it drives (authored); none: every mesh renderer on shown objects below it at
  /// start.
  std::vector<eng::Ref<eng::MeshRenderer>> targetRenderers;
  std::string flashMaterial;         ///< Library name of the hit flash (authored).
  std::string specialFlashMaterial;  ///< Library name of the player's hit flash (authored).
  std::string unitSelectedMaterial;  ///< Library name of the selected look (authored); none: outline.
  eng::Color selectedColor{1, 1, 1, 1};  ///< Outline colour while selected without a material.
  bool unitSelected = false;             ///< Commanded by the hero.
  /// The building's mesh tracker (authored on buildings; none for units).
  eng::Ref<BuildingMeshTracker> buildingMeshTracker;
  std::vector<RendererMaterialPair> targetRendererMaterialPairs;  ///< Made at start (internal).

  static void Describe(eng::Fields<MaterialFlasherFX>& f);
  /// Marks the unit selected or not and shows it at once (a running flash ends on it).
  void SetSelected(bool selected);
  /// Shows the special or normal flash material for `flashTime` seconds of game time.
  void TriggerFlash(bool special, float flashTime);
  bool Flashing() const { return flashLeft_ > 0; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  const char* typeName() const override { return "MaterialFlasherFX"; }

 private:
  void MakePairs();
  void ShowAll(const std::shared_ptr<eng::Material>& material);
  /// The selected look or each renderer's own.
  void ShowResting();
  /// The flash is over: the resting look, and the meshes handed back to the batches.
  void EndFlash();
  bool paired_ = false;
  float flashLeft_ = 0;
};

}  // namespace vostamar
