#pragma once
// Mesh combining: static meshes merged into shared batches, one draw per material instead of one
// per renderer. A MeshCombineSource marks an object whose meshes (its own and its children's) may
// be combined; the engine's MeshCombineController merges a source into the batches of its scene
// and undoes it again, so the owner can change the meshes in between. Batches are rebuilt once
// per frame, before drawing, from the sources combined at that moment.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace eng {

class Mesh;
class MeshRenderer;
class Scene;

class MeshCombineSource : public Behaviour {
 public:
  /// True while its meshes are part of the batches.
  bool combined() const;
  /// A source that goes away takes its meshes out of the batches first.
  void OnDisable() override;
  const char* typeName() const override { return "MeshCombineSource"; }
};

class MeshCombineController : public EngineModule {
 public:
  explicit MeshCombineController(Engine& engine) : engine_(engine) {}
  ~MeshCombineController() override;
  /// The engine's controller, added on first use.
  static MeshCombineController& Of(Engine& engine);
  /// The current engine's controller; null with no engine.
  static MeshCombineController* Get();

  /// Merges the meshes of the source's enabled renderers on active objects (its object and
  /// below) into the batches of its scene, one per material, shadow flags and layer, and hides
  /// those renderers. Renderers with their own property block stay as they are. A source already
  /// combined is first taken out, so it joins with its meshes as they are now.
  void Combine(MeshCombineSource& source);
  /// Shows the source's renderers again and takes its meshes out of the batches.
  void Uncombine(MeshCombineSource& source);
  bool IsCombined(const MeshCombineSource& source) const;

  /// Rebuilds the batches that changed; runs by itself before every frame is drawn.
  void Flush();
  void PostLateUpdate() override { Flush(); }

  /// Batches with at least one mesh.
  int batchCount() const;
  /// Calls of Combine that merged something, since the controller started.
  int combineCount() const { return combines_; }

 private:
  struct Key {
    std::shared_ptr<Material> material;
    bool castShadows = true, receiveShadows = true;
    int layer = 0;
    Scene* scene = nullptr;
    bool operator==(const Key& o) const {
      return material == o.material && castShadows == o.castShadows &&
             receiveShadows == o.receiveShadows && layer == o.layer && scene == o.scene;
    }
  };
  struct Piece {
    size_t batch;
    std::shared_ptr<Mesh> mesh;  // world space, one sub-mesh
  };
  struct Entry {
    Ref<MeshCombineSource> source;
    std::vector<Ref<MeshRenderer>> hidden;
    std::vector<Piece> pieces;
  };
  struct Batch {
    Key key;
    Ref<MeshRenderer> renderer;
    bool dirty = false;
  };
  size_t BatchFor(const Key& key);
  void Remove(size_t entry);

  Engine& engine_;
  std::vector<Entry> entries_;
  std::vector<Batch> batches_;
  int combines_ = 0;
};

}  // namespace eng
