#pragma once
// Draws the MeshFilter's mesh on the same object: one material per sub-mesh.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/bounds.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace eng {

class MeshFilter;
class Renderer;

class MeshRenderer : public Behaviour {
 public:
  /// Material names from the library, one per sub-mesh; resolved on Awake when no material was
  /// set in code (default none).
  std::vector<std::string> materials;
  bool castShadows = true;     ///< Drawn into the sun's shadow map (default true).
  bool receiveShadows = true;  ///< Darkened by the shadow map (default true).

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return sharedMaterials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>>&& m);
  /// Copies into the renderer's own list, whose storage is kept (no allocation when it fits).
  void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& m);
  /// `count` sub-meshes all drawing `m`, in the renderer's own list as above.
  void SetSharedMaterials(const std::shared_ptr<Material>& m, size_t count);
  /// The first material (null when none).
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  /// This renderer's own copy of its first material, made on first use (a later change of the
  /// shared materials drops it); edits reach no other renderer. Null without materials.
  std::shared_ptr<Material> material();

  /// Overrides for this renderer only; the shared materials stay untouched.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.empty(); }
  /// Sets one float of this renderer's own block in place (no copy of the block).
  void SetPropertyFloat(std::string_view name, float v) { block_.SetFloat(name, v); }
  void SetPropertyColor(std::string_view name, const glm::vec4& c) { block_.SetColor(name, c); }
  void RemoveProperty(std::string_view name) { block_.Remove(name); }

  /// World-space box of the mesh (empty at the object's position without a mesh).
  Bounds bounds() const;
  MeshFilter* filter() const;

  void Awake() override;
  static void Describe(Fields<MeshRenderer>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "MeshRenderer"; }

  int rendererSlot = -1;  ///< Renderer bookkeeping.

 private:
  friend class Renderer;
  std::vector<std::shared_ptr<Material>> sharedMaterials_;
  MaterialPropertyBlock block_;
  bool ownsFirstMaterial_ = false;
  Renderer* registered_ = nullptr;
};

}  // namespace eng
