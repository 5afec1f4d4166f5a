/*
 * Checks the code that switches shadows off on graphics chips known to draw them badly and gives
 * them back later. A table first tests the decision from made-up device descriptions. The fixture
 * then pretends to run on a listed chip and calls CheckShadow, which swaps the pipeline asset and
 * turns off shadows on lights and cameras. Destroying the component must restore what was there
 * before its first check, even after several checks.
 */
#include "presentation/rendering/shadow_auto_fallback.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/system_info.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"

namespace vostamar {
namespace {

// Fills the fields that the cases vary, so each row of the table reads as one device.
eng::SystemInfo Gpu(bool shadows, const char* vendor, const char* device, const char* version,
                    int level) {
  eng::SystemInfo info;
  info.supportsShadows = shadows;
  info.graphicsDeviceVendor = vendor;
  info.graphicsDeviceName = device;
  info.graphicsDeviceVersion = version;
  info.graphicsShaderLevel = level;
  return info;
}

// Near misses stand beside the hits: Mali-G52 is listed but Mali-G71 is not, Adreno 306 is but 640
// is not. An empty vendor does not hide a listed device name, and a shader level of 25 is enough
// by itself where 50 passes.
TEST(ShadowAutoFallback, ProblemListRules) {
  struct Case {
    eng::SystemInfo gpu;
    bool problematic;
  } cases[] = {
      {Gpu(true, "NVIDIA Corporation", "GeForce RTX", "4.6", 50), false},
      {Gpu(false, "", "", "", 50), true},
      {Gpu(true, "Imagination Technologies", "x", "", 50), true},
      {Gpu(true, "", "Mali-G52 MC2", "", 50), true},
      {Gpu(true, "ARM", "Mali-450 MP", "", 50), true},
      {Gpu(true, "ARM", "Mali-G71", "OpenGL ES 3.2 v1.r12p0", 50), false},
      {Gpu(true, "ARM", "Mali-T860", "", 50), false},
      {Gpu(true, "Qualcomm", "Adreno (TM) 306", "", 50), true},
      {Gpu(true, "Qualcomm", "Adreno (TM) 640", "", 50), false},
      {Gpu(true, "x", "y", "OpenGL ES 3.0 V@1", 50), true},
      {Gpu(true, "x", "y", "opengl es 3.0", 50), false},
      {Gpu(true, "x", "y", "4.5", 25), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShadowAutoFallback::IsProblematicGPU(c.gpu), c.problematic)
        << c.gpu.graphicsDeviceVendor << " / " << c.gpu.graphicsDeviceName;
}

// A sun with soft shadows, a camera that draws them and the player's pipeline, on a listed chip.
class ShadowFallbackTest : public ::testing::Test {
 protected:
  // The real device description is saved before it is replaced. The two pipeline assets already
  // exist here, since members are initialised before the constructor body runs.
  ShadowFallbackTest() {
    kept = eng::SystemInfo::Current();
    eng::SystemInfo::Set(Gpu(true, "ARM", "Mali-450 MP", "OpenGL ES 2.0", 50));
    sun = h.scene().CreateGameObject("Sun")->AddComponent<eng::Light>();
    sun->shadows = eng::Light::Shadows::Soft;
    camera = h.scene().CreateGameObject("Camera")->AddComponent<eng::Camera>();
    eng::GraphicsSettings::renderPipelineAsset = players;
    noShadows->supportsMainLightShadows = false;
    fallback = h.scene().CreateGameObject("Shadows")->AddComponent<ShadowAutoFallback>();
    fallback->urpNoShadows = noShadows;
  }
  // Device description and pipeline are static, so both are put back for later tests.
  ~ShadowFallbackTest() override {
    eng::SystemInfo::Set(kept);
    eng::GraphicsSettings::renderPipelineAsset = nullptr;
  }
  // Declared before the engine and so destroyed after it.
  eng::ScopedSaveFolder folder;
  eng::EngineHarness h;
  eng::SystemInfo kept;
  eng::Light* sun = nullptr;
  eng::Camera* camera = nullptr;
  ShadowAutoFallback* fallback = nullptr;
  std::shared_ptr<eng::RenderPipelineAsset> players = std::make_shared<eng::RenderPipelineAsset>();
  std::shared_ptr<eng::RenderPipelineAsset> noShadows =
      std::make_shared<eng::RenderPipelineAsset>();
};

TEST_F(ShadowFallbackTest, TwoLoadsThenDestroyGiveBackWhatTheFirstFoundAndLogTheDecision) {
  eng::ScopedLogCapture log;
  fallback->CheckShadow();
  EXPECT_TRUE(log.Contains("[ShadowAutoFallback] Shadows disabled for this GPU."));
  EXPECT_EQ(eng::GraphicsSettings::renderPipelineAsset, noShadows);
  EXPECT_EQ(sun->shadows, eng::Light::Shadows::None);
  EXPECT_FALSE(camera->renderShadows);
  // The next load: a new light, and the check runs again over what it switched off before.
  auto* lamp = h.scene().CreateGameObject("Lamp")->AddComponent<eng::Light>();
  lamp->shadows = eng::Light::Shadows::Hard;
  // By now the pipeline is the one without shadows and the sun is already at None. Recording these
  // as originals would make the restore keep shadows off, so the first values must stand and only
  // the lamp is added.
  fallback->CheckShadow();
  EXPECT_EQ(fallback->originalRPAsset, players);
  // The sun from the first check and the lamp from the second; the sun is not recorded twice.
  EXPECT_EQ(fallback->originalLights.size(), 2u);
  // No frame is stepped afterwards: the restore has to happen during the destroy.
  eng::Destroy(&fallback->gameObject());
  EXPECT_EQ(eng::GraphicsSettings::renderPipelineAsset, players);
  EXPECT_EQ(sun->shadows, eng::Light::Shadows::Soft);
  EXPECT_EQ(lamp->shadows, eng::Light::Shadows::Hard);
  EXPECT_TRUE(camera->renderShadows);
}

TEST_F(ShadowFallbackTest, ForceShadowsKeepsThemOnAListedChipAndNoAssetLeavesThePipeline) {
  eng::ScopedLogCapture log;
  // The player's preference wins over the list, so nothing is switched off on this chip.
  eng::Preferences::SetInt(ShadowAutoFallback::kForceShadowsKey, 1);
  fallback->CheckShadow();
  EXPECT_TRUE(log.Contains("[ShadowAutoFallback] Keeping shadows."));
  EXPECT_FALSE(fallback->shadowsDisabled);
  EXPECT_EQ(sun->shadows, eng::Light::Shadows::Soft);
  eng::Preferences::SetInt(ShadowAutoFallback::kForceShadowsKey, 0);
  // Without a replacement asset the pipeline stays as it is, while lights still lose their
  // shadows.
  fallback->urpNoShadows = nullptr;
  fallback->CheckShadow();
  EXPECT_EQ(eng::GraphicsSettings::renderPipelineAsset, players);
  EXPECT_EQ(sun->shadows, eng::Light::Shadows::None);
  // A light gone before the restore is skipped.
  eng::Destroy(&sun->gameObject());
  eng::Destroy(&fallback->gameObject());
  EXPECT_TRUE(camera->renderShadows);
}

}  // namespace
}  // namespace vostamar
