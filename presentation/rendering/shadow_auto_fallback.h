#pragma once
// Turns real-time shadows off on graphics chips known to struggle with them; asked after every
// scene load. What it switches off is recorded once, the first time, and given back when it goes.
#include <memory>
#include <string>
#include <vector>

#include "core/utils/mono_singleton.h"
#include "engine/render/light.h"

namespace eng {
class Camera;
class RenderPipelineAsset;
struct SystemInfo;
}  // namespace eng

namespace vostamar {

class ShadowAutoFallback : public MonoSingleton<ShadowAutoFallback> {
 public:
  struct LightShadows {
    eng::Ref<eng::Light> light;
    eng::Light::Shadows shadows = eng::Light::Shadows::None;
  };
  struct CameraShadows {
    eng::Ref<eng::Camera> camera;
    bool renderShadows = false;
  };
  static constexpr const char* kForceShadowsKey = "force_shadows";

  /// A pipeline without shadows made active on a listed chip; optional.
  std::shared_ptr<eng::RenderPipelineAsset> urpNoShadows;
  bool forceReenableOnDestroy = true;  ///< Restore the shadows when destroyed. Default true.
  /// The pipeline that was active before the first fallback (none: the built-in settings).
  std::shared_ptr<eng::RenderPipelineAsset> originalRPAsset;
  std::vector<LightShadows> originalLights;    ///< Each light as it was when first switched off.
  std::vector<CameraShadows> originalCameras;  ///< Each camera as it was when first switched off.
  bool shadowsDisabled = false;                ///< The last check turned shadows off.

  const char* typeName() const override { return "ShadowAutoFallback"; }

  void CheckShadow();
  /// The rules applied to the running device (`eng::SystemInfo::Current()`).
  static bool IsProblematicGPU();
  static bool IsProblematicGPU(const eng::SystemInfo& info);
  /// Records every enabled camera not yet recorded and clears its shadows flag.
  void DisableCameraShadows();
  /// Records every active light not yet recorded and sets it to cast none.
  void DisableLightShadows();
  void OnDestroy() override;
  static void Describe(eng::Fields<ShadowAutoFallback>& f);

 private:
  bool recordedPipeline_ = false;
};

}  // namespace vostamar
