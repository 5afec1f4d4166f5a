#include "presentation/rendering/shadow_auto_fallback.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/preferences.h"

namespace vostamar {
namespace {

using Gpu = ShadowAutoFallback::GpuInfo;

TEST(ShadowAutoFallback, ProblemListRules) {
  struct Case {
    Gpu gpu;
    bool problematic;
  } cases[] = {
      {{true, "NVIDIA Corporation", "GeForce RTX", "4.6", 50}, false},
      {{false, "", "", "", 50}, true},
      {{true, "Imagination Technologies", "x", "", 50}, true},
      {{true, "", "Mali-G52 MC2", "", 50}, true},
      {{true, "ARM", "Mali-450 MP", "", 50}, true},
      {{true, "ARM", "Mali-T860", "", 50}, false},
      {{true, "Qualcomm", "Adreno (TM) 306", "", 50}, true},
      {{true, "Qualcomm", "Adreno (TM) 640", "", 50}, false},
      {{true, "x", "y", "OpenGL ES 3.0 V@1", 50}, true},
      {{true, "x", "y", "opengl es 3.0", 50}, false},
      {{true, "x", "y", "4.5", 25}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShadowAutoFallback::IsProblematicGPU(c.gpu), c.problematic)
        << c.gpu.vendor << " / " << c.gpu.deviceName;
}

TEST(ShadowAutoFallback, CheckLogsTheDecisionAndHonoursTheForcePreference) {
  eng::Preferences::Open(
      (std::filesystem::temp_directory_path() / "shadow_test_missing_prefs.json").string());
  eng::EngineHarness h;
  auto* f = h.scene().CreateGameObject("Shadows")->AddComponent<ShadowAutoFallback>();
  eng::ScopedLogCapture log;
  ShadowAutoFallback::gpu = {false, "", "", "", 50};
  eng::Preferences::SetInt(ShadowAutoFallback::kForceShadowsKey, 0);
  f->CheckShadow();
  EXPECT_TRUE(f->shadowsDisabled);
  EXPECT_TRUE(log.Contains("[ShadowAutoFallback] Shadows disabled for this GPU."));
  eng::Preferences::SetInt(ShadowAutoFallback::kForceShadowsKey, 1);
  f->CheckShadow();
  EXPECT_FALSE(f->shadowsDisabled);
  EXPECT_TRUE(log.Contains("[ShadowAutoFallback] Keeping shadows."));
  eng::Preferences::Close();
  ShadowAutoFallback::gpu = {};
}

}  // namespace
}  // namespace vostamar
