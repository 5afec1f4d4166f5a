/*
 * Decides from the device's reported names and capabilities whether shadows have to go, then
 * removes them at three levels: the render pipeline, the cameras and the lights. CheckShadow
 * drives this and may run many times; each run records objects it has not met before, prior to
 * switching them off. The recorded values therefore stay those from before the first switch-off,
 * and OnDestroy writes them back if restoring is enabled.
 */
#include "presentation/rendering/shadow_auto_fallback.h"

#include <algorithm>
#include <cctype>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/system_info.h"
#include "engine/services/preferences.h"

namespace vostamar {

namespace {
std::string Lower(std::string s) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
bool Has(const std::string& haystack, const char* needle) {
  return haystack.find(needle) != std::string::npos;
}
}  // namespace

void ShadowAutoFallback::Describe(eng::Fields<ShadowAutoFallback>& f) {
  f.Field("urpNoShadows", &ShadowAutoFallback::urpNoShadows);
  f.Field("forceReenableOnDestroy", &ShadowAutoFallback::forceReenableOnDestroy);
}

bool ShadowAutoFallback::IsProblematicGPU() { return IsProblematicGPU(eng::SystemInfo::Current()); }

bool ShadowAutoFallback::IsProblematicGPU(const eng::SystemInfo& info) {
  const std::string vendor = Lower(info.graphicsDeviceVendor);
  const std::string device = Lower(info.graphicsDeviceName);
  if (!info.supportsShadows) return true;
  if (Has(vendor, "imagination")) return true;
  if (Has(device, "powervr") || Has(device, "mali-g31") || Has(device, "mali-g52")) return true;
  if (Has(vendor, "arm") && (Has(device, "mali-400") || Has(device, "mali-450") ||
                             Has(device, "mali-3") || Has(device, "mali-4 ")))
    return true;
  // Both spellings are needed: "Adreno (TM) 308" lowers to "adreno (tm) 308", where "(tm)" keeps
  // "adreno 3" from matching.
  if (Has(vendor, "qualcomm") && (Has(device, "adreno 3") || Has(device, "adreno (tm) 3")))
    return true;
  // The version is compared without lowering, so this match is case-sensitive.
  if (Has(info.graphicsDeviceVersion, "OpenGL ES 3.0")) return true;
  return info.graphicsShaderLevel < 30;
}

void ShadowAutoFallback::CheckShadow() {
  // A stored preference of 1 wins over the device rules, which are then not evaluated.
  if (eng::Preferences::GetInt(kForceShadowsKey, 0) == 1 || !IsProblematicGPU()) {
    shadowsDisabled = false;
    eng::Log::Info("[ShadowAutoFallback] Keeping shadows.");
    return;
  }
  // The check runs after every load: only the first one sees the pipeline as the player had it.
  if (!recordedPipeline_) {
    originalRPAsset = eng::GraphicsSettings::renderPipelineAsset;
    recordedPipeline_ = true;
  }
  // Without a replacement asset the active pipeline stays, and the camera and light steps do the
  // work alone.
  if (urpNoShadows) eng::GraphicsSettings::renderPipelineAsset = urpNoShadows;
  DisableCameraShadows();
  DisableLightShadows();
  shadowsDisabled = true;
  eng::Log::Info("[ShadowAutoFallback] Shadows disabled for this GPU.");
}

void ShadowAutoFallback::DisableCameraShadows() {
  // Cameras destroyed since the last run are dropped first, so the list does not grow with every
  // scene.
  std::erase_if(originalCameras, [](const CameraShadows& c) { return !c.camera; });
  for (eng::Camera* cam : eng::Camera::allCameras()) {
    const bool known = std::any_of(originalCameras.begin(), originalCameras.end(),
                                   [&](const CameraShadows& c) { return c.camera.get() == cam; });
    // A known camera must not be recorded again: its flag now reads false, and that would replace
    // the value to restore.
    if (!known) originalCameras.push_back({cam, cam->renderShadows});
    cam->renderShadows = false;
  }
}

void ShadowAutoFallback::DisableLightShadows() {
  std::erase_if(originalLights, [](const LightShadows& l) { return !l.light; });
  for (eng::Light* light : eng::FindObjectsOfType<eng::Light>()) {
    const bool known = std::any_of(originalLights.begin(), originalLights.end(),
                                   [&](const LightShadows& l) { return l.light.get() == light; });
    if (!known) originalLights.push_back({light, light->shadows});
    light->shadows = eng::Light::Shadows::None;
  }
}

void ShadowAutoFallback::OnDestroy() {
  MonoSingleton<ShadowAutoFallback>::OnDestroy();
  if (!forceReenableOnDestroy) return;
  // The flag is tested because a null originalRPAsset is a valid recorded value and cannot mean
  // "nothing recorded".
  if (recordedPipeline_ && eng::GraphicsSettings::renderPipelineAsset != originalRPAsset)
    eng::GraphicsSettings::renderPipelineAsset = originalRPAsset;
  for (const CameraShadows& c : originalCameras)
    if (eng::Camera* cam = c.camera.get()) cam->renderShadows = c.renderShadows;
  for (const LightShadows& l : originalLights)
    if (eng::Light* light = l.light.get()) light->shadows = l.shadows;
}

}  // namespace vostamar
