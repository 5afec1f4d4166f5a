// An upgrade marker takes the colour scheme's upgrade colour when it starts, and keeps its own
// without a scheme.
#include "menus/hud/apply_upgrade_indicator_color.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {
namespace {

// Starts a marker once with a colour scheme and once without, and compares its shape's colour one
// frame later. The scheme is passed through the static currentColorscheme, which is set before
// that frame and cleared at the end.
TEST(ApplyUpgradeIndicatorColor, TheMarkerTakesTheSchemesUpgradeColour) {
  const eng::Color own{0.1f, 0.2f, 0.3f, 1}, upgrade{0.9f, 0.7f, 0.2f, 1};
  for (bool withScheme : {true, false}) {
    SCOPED_TRACE(withScheme ? "a scheme" : "no scheme");
    eng::EngineHarness h;
    std::shared_ptr<Colorscheme> scheme;
    if (withScheme) {
      scheme = std::make_shared<Colorscheme>();
      scheme->upgradeInteractorColor = upgrade;
    }
    ColorAndLightManager::currentColorscheme = scheme;
    eng::GameObject* marker = h.scene().CreateGameObject("Marker");
    auto* shape = marker->AddComponent<eng::RoundedImage>();
    // Set before the component is added, so it is the colour that must survive without a scheme.
    // It differs from the upgrade colour in all three channels checked.
    shape->color = own;
    marker->AddComponent<ApplyUpgradeIndicatorColor>();
    h.Step();
    const eng::Color expected = withScheme ? upgrade : own;
    EXPECT_FLOAT_EQ(shape->color.r, expected.r);
    EXPECT_FLOAT_EQ(shape->color.g, expected.g);
    EXPECT_FLOAT_EQ(shape->color.b, expected.b);
  }
  ColorAndLightManager::currentColorscheme = nullptr;
}

}  // namespace
}  // namespace vostamar
