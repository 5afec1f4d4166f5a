#include "presentation/color_management/color_and_light_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

TEST(ColorschemeCycle, WrapsAndStartsAtTheSecondForAnUnknownScheme) {
  eng::EngineHarness h;
  auto* m = h.scene().CreateGameObject("Colours")->AddComponent<ColorAndLightManager>();
  auto a = std::make_shared<Colorscheme>(), b = std::make_shared<Colorscheme>(),
       c = std::make_shared<Colorscheme>(), stranger = std::make_shared<Colorscheme>();
  m->eternalTrialsColorschemes = {a, b, c};
  ColorAndLightManager::currentColorscheme = stranger;
  m->CycleToNextColorscheme();
  EXPECT_EQ(ColorAndLightManager::currentColorscheme, b);
  m->CycleToNextColorscheme();
  m->CycleToNextColorscheme();
  EXPECT_EQ(ColorAndLightManager::currentColorscheme, a);
  m->eternalTrialsColorschemes = {a};
  ColorAndLightManager::currentColorscheme = stranger;
  m->CycleToNextColorscheme();
  EXPECT_EQ(ColorAndLightManager::currentColorscheme, a);
  ColorAndLightManager::currentColorscheme = nullptr;
}

TEST(ColorschemeCycle, EmptyListKeepsTheSchemeWithAWarning) {
  eng::EngineHarness h;
  auto* m = h.scene().CreateGameObject("Colours")->AddComponent<ColorAndLightManager>();
  auto a = std::make_shared<Colorscheme>();
  ColorAndLightManager::currentColorscheme = a;
  eng::ScopedLogCapture log;
  m->CycleToNextColorscheme();
  EXPECT_EQ(ColorAndLightManager::currentColorscheme, a);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  ColorAndLightManager::currentColorscheme = nullptr;
  eng::Destroy(&m->gameObject());
  EXPECT_EQ(ColorAndLightManager::instance, nullptr);
}

}  // namespace
}  // namespace vostamar
