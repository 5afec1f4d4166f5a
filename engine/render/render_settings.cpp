/*
 * Defines the scene-wide lighting and quality values, which are static and shared by the whole
 * program. The starting values appear both in the definitions and in Reset, so a changed default
 * must be edited in both places.
 */
#include "engine/render/render_settings.h"

#include <algorithm>

#include "engine/render/light.h"

namespace eng {

glm::vec4 RenderSettings::ambientLight{0.38f, 0.42f, 0.50f, 1};
Ref<Light> RenderSettings::sun;
bool RenderSettings::ambientTintedBySun = false;
bool RenderSettings::fog = false;
glm::vec4 RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
float RenderSettings::fogStartDistance = 0;
float RenderSettings::fogEndDistance = 300;

void RenderSettings::Reset() {
  ambientLight = glm::vec4(0.38f, 0.42f, 0.50f, 1);
  sun.reset();
  ambientTintedBySun = false;
  fog = false;
  fogColor = glm::vec4(0.5f, 0.5f, 0.5f, 1);
  fogStartDistance = 0;
  fogEndDistance = 300;
}

int QualitySettings::antiAliasing = 4;
QualitySettings::ShadowQuality QualitySettings::shadows = QualitySettings::ShadowQuality::High;
float QualitySettings::shadowDistance = 80;
float QualitySettings::resolutionScale = 1;
int QualitySettings::shadowMapSize = 0;

int QualitySettings::EffectiveShadowMapSize() {
  if (shadows == ShadowQuality::Off) return 0;
  if (shadowMapSize <= 0) return shadows == ShadowQuality::High ? kShadowMapHigh : kShadowMapLow;
  // Doubles from the minimum while the next step still fits the capped request: 3000 gives 2048,
  // 100 stays at 256, and 10000 is capped to 4096.
  int size = kShadowMapMin;
  while (size * 2 <= std::min(shadowMapSize, kShadowMapMax)) size *= 2;
  return size;
}

void QualitySettings::Reset() {
  antiAliasing = 4;
  shadows = ShadowQuality::High;
  shadowDistance = 80;
  resolutionScale = 1;
  shadowMapSize = 0;
}

}  // namespace eng
