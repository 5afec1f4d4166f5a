#pragma once
// Keeps a building's static meshes combined into the shared batches and takes them out while
// they change: a build slot calls Unfreeze and then FreezeMeshWithDelay around every mesh
// replacement, and the meshes are combined again 2 s of scaled time after the last change.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace eng {
class MeshCombineSource;
}

namespace vostamar {

class BuildingMeshTracker : public eng::Behaviour {
 public:
  static constexpr float kFreezeDelay = 2;  ///< Seconds of scaled time before combining.

  eng::Ref<eng::MeshCombineSource> meshFuser;  ///< The source on the building's mesh object.
  eng::CoroutineHandle freezeWithDelay;        ///< The running delay.
  bool freezeWithDelayCoroRunning = false;

  void OnEnable() override { FreezeMeshWithDelay(); }
  void OnDisable() override { Unfreeze(); }

  /// Stops a running delay and takes the meshes out of the batches.
  virtual void Unfreeze();
  /// (Re)starts the delay after which the meshes are combined.
  virtual void FreezeMeshWithDelay();
  virtual eng::Coroutine FreezeMeshWithDelayCoro();

  static void Describe(eng::Fields<BuildingMeshTracker>& f);
  const char* typeName() const override { return "BuildingMeshTracker"; }
};

}  // namespace vostamar
