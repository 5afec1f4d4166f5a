// The flasher: a flash shows its material for its seconds, then the selected or own look; a
// change of selection during a flash lands when it ends; a new flash cuts the old one short.
#include "presentation/rendering/material_flasher_fx.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace vostamar {
namespace {

class FlasherTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    h.Step();
  }
  std::shared_ptr<eng::Material> Shown() const { return renderer->sharedMaterials().at(1); }
  static std::shared_ptr<eng::Material> Lib(const char* n) { return eng::MaterialLibrary::Get(n); }

  eng::EngineHarness h{0.05f};
  std::shared_ptr<eng::Material> own;
  eng::MeshRenderer* renderer = nullptr;
  MaterialFlasherFX* fx = nullptr;
};

TEST_F(FlasherTest, AFlashWhileSelectedEndsOnTheSelectedLook) {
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

TEST_F(FlasherTest, DeselectedMidFlashItReturnsToItsOwnLookWhenTheFlashEnds) {
  fx->SetSelected(true);
  fx->TriggerFlash(true, 0.25f);
  EXPECT_EQ(Shown(), Lib("TestSpecial"));
  h.StepSeconds(0.1f);
  fx->SetSelected(false);
  EXPECT_EQ(Shown(), Lib("TestSpecial")) << "the flash runs on";
  h.StepSeconds(0.2f);
  EXPECT_EQ(Shown(), own);
  EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
}

TEST_F(FlasherTest, ANewFlashRestartsTheTimeAndAStoppedComponentEndsItsFlash) {
  fx->TriggerFlash(false, 0.25f);
  h.StepSeconds(0.2f);
  fx->TriggerFlash(true, 0.25f);
  h.StepSeconds(0.15f);
  EXPECT_EQ(Shown(), Lib("TestSpecial")) << "0.35 s after the first, 0.15 s into the second";
  fx->SetEnabled(false);
  EXPECT_EQ(Shown(), own);
}

}  // namespace
}  // namespace vostamar
