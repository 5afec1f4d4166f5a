#include "presentation/rendering/shadow_auto_fallback.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/services/preferences.h"

namespace vostamar {

namespace {
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
bool Has(const std::string& haystack, const char* needle) {
  return haystack.find(needle) != std::string::npos;
}
}  // namespace

ShadowAutoFallback::GpuInfo ShadowAutoFallback::gpu;

bool ShadowAutoFallback::IsProblematicGPU(const GpuInfo& info) {
  const std::string vendor = Lower(info.vendor);
  const std::string device = Lower(info.deviceName);
  if (!info.supportsShadows) return true;
  if (Has(vendor, "imagination")) return true;
  if (Has(device, "powervr") || Has(device, "mali-g31") || Has(device, "mali-g52")) return true;
  if (Has(vendor, "arm") && (Has(device, "mali-400") || Has(device, "mali-450") ||
                             Has(device, "mali-3") || Has(device, "mali-4 ")))
    return true;
  if (Has(vendor, "qualcomm") && (Has(device, "adreno 3") || Has(device, "adreno (tm) 3")))
    return true;
  if (Has(info.apiVersion, "OpenGL ES 3.0")) return true;
  return info.shaderLevel < 30;
}

void ShadowAutoFallback::CheckShadow() {
  if (eng::Preferences::GetInt(kForceShadowsKey, 0) == 1 || !IsProblematicGPU()) {
    shadowsDisabled = false;
    eng::Log::Info("[ShadowAutoFallback] Keeping shadows.");
    return;
  }
  DisableCameraShadows();
  DisableLightShadows();
  shadowsDisabled = true;
  eng::Log::Info("[ShadowAutoFallback] Shadows disabled for this GPU.");
}

}  // namespace vostamar
