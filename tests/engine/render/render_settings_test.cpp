/*
 * Checks how quality level and chosen size decide the shadow map size: Off wins over both.
 */
#include "engine/render/render_settings.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(QualitySettingsTest, TheShadowMapSizeFollowsTheQualityOrTheChosenSize) {
  using Q = QualitySettings::ShadowQuality;
  struct Case {
    Q quality;
    int chosen;
    int drawn;
  };
  // A chosen 0 means the quality's own size; 3000 becomes 2048, 100 is raised to 256 and 1 << 20
  // is cut to 4096.
  for (Case c : {Case{Q::Off, 0, 0}, {Q::Off, 1024, 0}, {Q::High, 0, 2048}, {Q::Low, 0, 1024},
                 {Q::High, 512, 512}, {Q::Low, 4096, 4096}, {Q::High, 3000, 2048},
                 {Q::High, 100, 256}, {Q::High, 1 << 20, 4096}}) {
    QualitySettings::shadows = c.quality;
    QualitySettings::shadowMapSize = c.chosen;
    EXPECT_EQ(QualitySettings::EffectiveShadowMapSize(), c.drawn) << c.chosen;
  }
  QualitySettings::Reset();
  EXPECT_EQ(QualitySettings::EffectiveShadowMapSize(), QualitySettings::kShadowMapHigh);
}

}  // namespace
}  // namespace eng
