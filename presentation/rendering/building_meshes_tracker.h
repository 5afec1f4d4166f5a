#pragma once
// The mesh tracker of a building made of several separately combined parts.
#include <vector>

#include "presentation/rendering/building_mesh_tracker.h"

namespace vostamar {

class BuildingMeshesTracker : public BuildingMeshTracker {
 public:
  std::vector<eng::Ref<eng::MeshCombineSource>> meshFusers;  ///< The parts' sources.
  eng::CoroutineHandle freezeWithDelay2;                     ///< The running delay.
  bool freezeWithDelayCoroRunning2 = false;

  void Unfreeze() override;
  void FreezeMeshWithDelay() override;
  eng::Coroutine FreezeMeshWithDelayCoro() override;

  static void Describe(eng::Fields<BuildingMeshesTracker>& f);
  const char* typeName() const override { return "BuildingMeshesTracker"; }
};

}  // namespace vostamar
