// The flasher: a flash shows its material for its seconds, then the selected or own look; a
// change of selection during a flash lands when it ends; a new flash cuts the old one short.
#include "presentation/rendering/material_flasher_fx.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_combine.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/rendering/building_mesh_tracker.h"

namespace vostamar {
namespace {

// One unit with a single renderer of two sub-meshes, both wearing the same own material. Shown()
// reads the second slot, so a flash or a restore that handled the first slot alone would be
// noticed.
class FlasherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flasher is given its materials by name, so the names must be in the library before a
    // flash looks them up.
    for (const char* n : {"TestFlash", "TestSpecial", "TestSelected"})
      eng::MaterialLibrary::Register(n, eng::Material::Create("Unlit"));
    own = eng::Material::Create("Lit");
    eng::GameObject* unit = h.scene().CreateGameObject("Unit");
    eng::GameObject* body = h.scene().CreateGameObject("Body", &unit->transform());
    renderer = body->AddComponent<eng::MeshRenderer>();
    renderer->SetSharedMaterials({own, own});
    fx = unit->AddComponent<MaterialFlasherFX>();
    fx->targetRenderers = {nullptr, renderer};  // an empty entry is skipped
    fx->flashMaterial = "TestFlash";
    fx->specialFlashMaterial = "TestSpecial";
    fx->unitSelectedMaterial = "TestSelected";
    // Targets and material names are set before the first frame runs; the renderer and material
    // pairs are expected to exist after it.
    h.Step();
  }
  std::shared_ptr<eng::Material> Shown() const { return renderer->sharedMaterials().at(1); }
  static std::shared_ptr<eng::Material> Lib(const char* n) { return eng::MaterialLibrary::Get(n); }

  // Steps of 0.05 s make a flash of 0.25 s last about five frames. The tests look well before and
  // after that end, not on it.
  eng::EngineHarness h{0.05f};
  std::shared_ptr<eng::Material> own;
  eng::MeshRenderer* renderer = nullptr;
  MaterialFlasherFX* fx = nullptr;
};

// Selection is set first, then covered by the flash. At 0.2 s the flash still shows; at 0.3 s it
// has run out and the selected look must return, not the unit's own.
TEST_F(FlasherTest, AFlashWhileSelectedEndsOnTheSelectedLook) {
  // Two entries were given and one was null, which leaves one pair.
  ASSERT_EQ(fx->targetRendererMaterialPairs.size(), 1u);
  fx->SetSelected(true);
  EXPECT_EQ(Shown(), Lib("TestSelected"));
  fx->TriggerFlash(false, 0.25f);
  EXPECT_EQ(Shown(), Lib("TestFlash"));
  EXPECT_EQ(renderer->sharedMaterials().at(0), Lib("TestFlash")) << "every sub-mesh flashes";
  h.StepSeconds(0.2f);
  EXPECT_EQ(Shown(), Lib("TestFlash"));
  h.StepSeconds(0.1f);
  EXPECT_EQ(Shown(), Lib("TestSelected"));
}

// The flash starts over the selected look, and the selection is dropped after 0.1 s. What to show
// next must therefore be decided when the flash ends, not remembered from when it began.
TEST_F(FlasherTest, DeselectedMidFlashItReturnsToItsOwnLookWhenTheFlashEnds) {
  fx->SetSelected(true);
  fx->TriggerFlash(true, 0.25f);
  EXPECT_EQ(Shown(), Lib("TestSpecial"));
  h.StepSeconds(0.1f);
  fx->SetSelected(false);
  EXPECT_EQ(Shown(), Lib("TestSpecial")) << "the flash runs on";
  h.StepSeconds(0.2f);
  EXPECT_EQ(Shown(), own);
  // Both slots are put back; a restore that set one material would shrink the list.
  EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
}

// The first flash would have ended at 0.25 s. Looking at 0.35 s shows that its end no longer
// counts and cannot cut the second flash off after 0.05 s.
TEST_F(FlasherTest, ANewFlashRestartsTheTimeAndAStoppedComponentEndsItsFlash) {
  fx->TriggerFlash(false, 0.25f);
  h.StepSeconds(0.2f);
  fx->TriggerFlash(true, 0.25f);
  h.StepSeconds(0.15f);
  EXPECT_EQ(Shown(), Lib("TestSpecial")) << "0.35 s after the first, 0.15 s into the second";
  // The second flash has 0.1 s left, and no frame is stepped after this: disabling must put the
  // own material back itself.
  fx->SetEnabled(false);
  EXPECT_EQ(Shown(), own);
}

// A building whose two parts are combined: each flash shows on its own renderers, and the batches
// take them back 2 s after the last flash, with their own materials.
TEST(FlasherOnACombinedBuilding, HitsShowOnItsRenderersAndItIsCombinedAgainAfterTheLast) {
  eng::EngineHarness h(0.05f);
  eng::MaterialLibrary::Register("TestFlash", eng::Material::Create("Unlit"));
  const auto stone = eng::Material::Create("Lit");
  eng::GameObject* slot = h.scene().CreateGameObject("Slot");
  eng::GameObject* building = h.scene().CreateGameObject("Building", &slot->transform());
  // Kept inactive while it is put together, so its components do not become active before the
  // parts, the tracker and the material name are in place. The slot that holds the tracker stays
  // active.
  building->SetActive(false);
  std::vector<eng::MeshRenderer*> parts;
  for (const char* name : {"Walls", "Roof"}) {
    eng::GameObject* part = h.scene().CreateGameObject(name, &building->transform());
    part->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Box());
    parts.push_back(part->AddComponent<eng::MeshRenderer>());
    parts.back()->SetSharedMaterial(stone);
  }
  auto* source = building->AddComponent<eng::MeshCombineSource>();
  auto* tracker = slot->AddComponent<BuildingMeshTracker>();
  tracker->meshFuser = source;
  // No targetRenderers are given here; the flash still has to reach both parts, with the tracker
  // set in their place.
  auto* fx = building->AddComponent<MaterialFlasherFX>();
  fx->flashMaterial = "TestFlash";
  fx->buildingMeshTracker = tracker;
  // Built, as the build slot does it.
  building->SetActive(true);
  tracker->Unfreeze();
  tracker->FreezeMeshWithDelay();
  // Just past the 2 s delay, so the building is combined and its own renderers are off. The flash
  // below needs this starting point.
  h.StepSeconds(2.1f);
  ASSERT_TRUE(source->combined());
  ASSERT_FALSE(parts[0]->enabled());

  fx->TriggerFlash(false, 0.25f);
  for (eng::MeshRenderer* r : parts) {
    EXPECT_TRUE(r->enabled()) << "drawn by itself while it flashes";
    EXPECT_EQ(r->sharedMaterial(), eng::MaterialLibrary::Get("TestFlash"));
  }
  EXPECT_FALSE(source->combined());
  // The first flash ended at 0.25 s, so combining is due at about 2.25 s. A second hit at 1.5 s
  // comes before that and has to push it back.
  h.StepSeconds(1.5f);
  fx->TriggerFlash(false, 0.25f);  // hit again before it was combined
  EXPECT_EQ(parts[1]->sharedMaterial(), eng::MaterialLibrary::Get("TestFlash"));
  // 2 s after the second hit is only 1.75 s after that flash ended. The first flash's delay would
  // have run out by now, so an old timer left running would show here.
  h.StepSeconds(2.0f);
  EXPECT_FALSE(source->combined()) << "2 s after the last flash's end, not yet";
  // Now 2.4 s after the hit and 2.15 s after its end, past the delay.
  h.StepSeconds(0.4f);
  ASSERT_TRUE(source->combined());
  for (eng::MeshRenderer* r : parts) {
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(r->sharedMaterial(), stone) << "combined with its own look";
  }
}

}  // namespace
}  // namespace vostamar
