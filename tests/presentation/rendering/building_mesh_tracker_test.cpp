/*
 * Checks how the trackers merge a building's parts into combined meshes: a freeze waits two
 * seconds, and a new change restarts the wait. Part() builds a box under a combine source, the
 * harness advances in steps of 0.05 s, and the result is read from the source's combined() and the
 * engine's combine count. Where enabling has to start the delay, the tracker sits on an inactive
 * object until its sources are assigned.
 */
#include "presentation/rendering/building_mesh_tracker.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_combine.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/rendering/building_meshes_tracker.h"

namespace vostamar {
namespace {

// A building part with one box under a combine source.
eng::MeshCombineSource* Part(eng::EngineHarness& h, const char* name) {
  eng::GameObject* go = h.scene().CreateGameObject(name);
  go->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Box());
  go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(eng::Material::Create("Lit"));
  return go->AddComponent<eng::MeshCombineSource>();
}

TEST(BuildingMeshTracker, TwoChangesWithinTwoSecondsCombineOnceTwoSecondsAfterTheLast) {
  eng::EngineHarness h(0.05f);
  auto& controller = eng::MeshCombineController::Of(h.engine());
  eng::MeshCombineSource* source = Part(h, "Tower");
  eng::GameObject* go = h.scene().CreateGameObject("Tracker");
  go->SetActive(false);
  auto* tracker = go->AddComponent<BuildingMeshTracker>();
  tracker->meshFuser = source;
  go->SetActive(true);  // enabling starts the delay
  // Slightly over the two seconds, so that rounding in the summed steps cannot leave the delay
  // unfinished.
  h.StepSeconds(2.1f);
  ASSERT_TRUE(source->combined());
  // Enabling has already combined once; only what comes after this counts.
  const int before = controller.combineCount();

  auto upgrade = [&] {
    tracker->Unfreeze();
    tracker->FreezeMeshWithDelay();
  };
  upgrade();
  EXPECT_FALSE(source->combined()) << "taken out while it changes";
  h.StepSeconds(1);
  upgrade();
  // The changes came at 0 and 1 s and it is now 2.5 s: the first delay would have ended at 2 s,
  // the second ends at 3 s. The 0.6 s below passes that mark.
  h.StepSeconds(1.5f);
  EXPECT_FALSE(source->combined()) << "the second change restarted the delay";
  EXPECT_TRUE(tracker->freezeWithDelayCoroRunning);
  h.StepSeconds(0.6f);
  EXPECT_TRUE(source->combined());
  EXPECT_EQ(controller.combineCount(), before + 1);
  EXPECT_FALSE(tracker->freezeWithDelayCoroRunning);

  go->SetActive(false);
  EXPECT_FALSE(source->combined()) << "a disabled tracker leaves the meshes separate";
}

TEST(BuildingMeshTracker, WithoutASourceLogsAndAnInactiveSourceWaits) {
  eng::EngineHarness h(0.05f);
  auto* tracker = h.scene().CreateGameObject("Tracker")->AddComponent<BuildingMeshTracker>();
  eng::ScopedLogCapture log;
  tracker->FreezeMeshWithDelay();
  EXPECT_TRUE(log.Contains("BuildingMeshTracker.FreezeMeshWithDelay meshFuser.gameObject null"));
  eng::MeshCombineSource* source = Part(h, "Hidden");
  source->gameObject().SetActive(false);
  tracker->meshFuser = source;
  tracker->FreezeMeshWithDelay();
  // An inactive source has nothing to show, so the request must not even start the delay.
  EXPECT_FALSE(tracker->freezeWithDelay);
}

TEST(BuildingMeshesTracker, CombinesEveryActivePartAndUndoesThemAll) {
  eng::EngineHarness h(0.05f);
  eng::MeshCombineSource* a = Part(h, "Walls");
  eng::MeshCombineSource* b = Part(h, "Roof");
  eng::MeshCombineSource* off = Part(h, "Scaffold");
  off->gameObject().SetActive(false);
  eng::GameObject* go = h.scene().CreateGameObject("Tracker");
  go->SetActive(false);
  auto* tracker = go->AddComponent<BuildingMeshesTracker>();
  // The inactive part stands last in the list and must be passed over without keeping the others
  // from combining.
  tracker->meshFusers = {a, b, off};
  go->SetActive(true);
  h.StepSeconds(2.1f);
  EXPECT_TRUE(a->combined());
  EXPECT_TRUE(b->combined());
  EXPECT_FALSE(off->combined());
  tracker->Unfreeze();
  EXPECT_FALSE(a->combined());
  EXPECT_FALSE(b->combined());
}

}  // namespace
}  // namespace vostamar
