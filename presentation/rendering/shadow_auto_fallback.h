#pragma once
// Turns real-time shadows off on graphics chips known to struggle with them; asked after every
// scene load.
#include <string>

#include "core/utils/mono_singleton.h"

namespace vostamar {

class ShadowAutoFallback : public MonoSingleton<ShadowAutoFallback> {
 public:
  /// What the render back end reports of the graphics device.
  struct GpuInfo {
    bool supportsShadows = true;
    std::string vendor;      ///< Vendor string; empty when absent.
    std::string deviceName;  ///< Device name; empty when absent.
    std::string apiVersion;  ///< Graphics API version string.
    int shaderLevel = 45;    ///< Shader model times ten.
  };
  /// The device of this process; the render back end fills it when it starts.
  static GpuInfo gpu;
  static constexpr const char* kForceShadowsKey = "force_shadows";

  bool forceReenableOnDestroy = true;  ///< Restore the shadows when destroyed. Default true.
  bool shadowsDisabled = false;        ///< The last check turned shadows off.

  const char* typeName() const override { return "ShadowAutoFallback"; }

  void CheckShadow();
  static bool IsProblematicGPU() { return IsProblematicGPU(gpu); }
  static bool IsProblematicGPU(const GpuInfo& info);
  /// Camera and light shadow switches; the render layer applies them.
  void DisableCameraShadows() {}
  void DisableLightShadows() {}
};

}  // namespace vostamar
