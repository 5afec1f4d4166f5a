/*
 * Runs the delayed combining of meshes, for one source in the base tracker and for a list of
 * sources in the derived one. Each accepted freeze request replaces the pending delay, and an
 * unfreeze cancels the delay before it separates the meshes. The derived class works with its own
 * handle and running flag, not with the inherited pair.
 */
#include "presentation/rendering/building_mesh_tracker.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_combine.h"
#include "presentation/rendering/building_meshes_tracker.h"

namespace vostamar {

namespace {
eng::MeshCombineController& Controller(const eng::Component& c) {
  return eng::MeshCombineController::Of(*c.engine());
}
}  // namespace

void BuildingMeshTracker::Describe(eng::Fields<BuildingMeshTracker>& f) {
  f.Field("meshFuser", &BuildingMeshTracker::meshFuser);
}

void BuildingMeshTracker::Unfreeze() {
  // The delay has to stop first; left running, it would combine the meshes again shortly after
  // this call.
  if (freezeWithDelay) StopCoroutine(freezeWithDelay);
  freezeWithDelayCoroRunning = false;
  if (eng::MeshCombineSource* s = meshFuser.get()) Controller(*this).Uncombine(*s);
}

void BuildingMeshTracker::FreezeMeshWithDelay() {
  eng::MeshCombineSource* s = meshFuser.get();
  if (!s) {
    eng::Log::Error("BuildingMeshTracker.FreezeMeshWithDelay meshFuser.gameObject null", this);
    return;
  }
  if (!s->gameObject().activeInHierarchy() || !isActiveAndEnabled()) return;
  // Restarting makes the wait count from the latest request: calls at 0 s and 1.5 s lead to one
  // combine, at about 3.5 s.
  if (freezeWithDelay) StopCoroutine(freezeWithDelay);
  freezeWithDelay = StartCoroutine(FreezeMeshWithDelayCoro());
}

eng::Coroutine BuildingMeshTracker::FreezeMeshWithDelayCoro() {
  freezeWithDelayCoroRunning = true;
  co_await eng::WaitForSeconds(kFreezeDelay);
  if (eng::MeshCombineSource* s = meshFuser.get()) Controller(*this).Combine(*s);
  freezeWithDelayCoroRunning = false;
}

void BuildingMeshesTracker::Describe(eng::Fields<BuildingMeshesTracker>& f) {
  f.Base<BuildingMeshTracker>();
  f.Field("meshFusers", &BuildingMeshesTracker::meshFusers);
}

void BuildingMeshesTracker::Unfreeze() {
  if (freezeWithDelay2) StopCoroutine(freezeWithDelay2);
  freezeWithDelayCoroRunning2 = false;
  for (const auto& fuser : meshFusers)
    if (eng::MeshCombineSource* s = fuser.get()) Controller(*this).Uncombine(*s);
}

void BuildingMeshesTracker::FreezeMeshWithDelay() {
  if (freezeWithDelay2) StopCoroutine(freezeWithDelay2);
  if (!isActiveAndEnabled()) return;  // a tracker switched off keeps its meshes separate
  freezeWithDelay2 = StartCoroutine(FreezeMeshWithDelayCoro());
}

eng::Coroutine BuildingMeshesTracker::FreezeMeshWithDelayCoro() {
  freezeWithDelayCoroRunning2 = true;
  co_await eng::WaitForSeconds(kFreezeDelay);
  // Empty references and parts that are inactive by now are passed over, so one hidden part does
  // not keep the others separate.
  for (const auto& fuser : meshFusers)
    if (eng::MeshCombineSource* s = fuser.get())
      if (s->gameObject().activeInHierarchy()) Controller(*this).Combine(*s);
  freezeWithDelayCoroRunning2 = false;
}

}  // namespace vostamar
