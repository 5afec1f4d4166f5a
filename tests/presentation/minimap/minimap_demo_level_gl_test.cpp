// The night minimap of the demo level, drawn on a hidden window and read back from its render
// texture: the sea, the island's ground and its shadow, the castle's footprint, enemies walking
// in, and the hero's white disc where the HUD shows north. Skipped, with the reason, where no
// OpenGL context can be made. It takes a few seconds: the level starts as the game starts it
// and a few seconds of the night run (only the minimap is drawn).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/platform/window.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/services/files.h"
#include "presentation/minimap/minimap_renderer.h"
#include "tests/engine/platform/hidden_window.h"

namespace vostamar {
namespace {

constexpr float kDelta = 0.2f;  // coarse steps: a full redraw comes every 11 frames

class MinimapDemoLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_minimap_gl_" + std::to_string(::getpid())) / "data";
    std::filesystem::remove_all(data_.parent_path());
    eng::Files::SetPersistentDataPath(data_.string());
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    std::string error;
    window_ = eng::test::OpenHiddenWindow(320, 180, &error);
    if (!window_) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
    engine_ = std::make_unique<eng::Engine>();
    engine_->AddModule(std::make_unique<eng::Renderer>(*window_));
    RegisterAllGameTypes(eng::Content::Install(*engine_, VOSTAMAR_SOURCE_DIR "/content").types());
    eng::InputSystem::Install(*engine_, VOSTAMAR_SOURCE_DIR "/content/input");
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  }
  void TearDown() override {
    if (engine_) engine_->scenes().DestroyEverything();
    engine_.reset();
    window_.reset();
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    std::filesystem::remove_all(data_.parent_path());
  }
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (float t = 0; t < seconds; t += kDelta) {
      if (done()) return true;
      engine_->RunFrame(kDelta);
    }
    return done();
  }

  std::filesystem::path data_;
  std::unique_ptr<eng::Window> window_;
  std::unique_ptr<eng::Engine> engine_;
};

// Pixels of the picture near a colour, with the rows counted from the top as the HUD shows them.
struct Picture {
  int size = 0;
  std::vector<uint8_t> rgba;  // rows bottom to top
  glm::vec3 AtTopLeft(int x, int y) const {
    const size_t i = (static_cast<size_t>(size - 1 - y) * static_cast<size_t>(size) +
                      static_cast<size_t>(x)) * 4;
    return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
  }
  int Count(const glm::vec4& colour, int rowsFrom = 0, int rowsTo = -1) const {
    if (rowsTo < 0) rowsTo = size;
    int n = 0;
    for (int y = rowsFrom; y < rowsTo; ++y)
      for (int x = 0; x < size; ++x)
        n += glm::all(glm::lessThan(glm::abs(AtTopLeft(x, y) - glm::vec3(colour)),
                                    glm::vec3(4.0f / 255)));
    return n;
  }
};

TEST_F(MinimapDemoLevel, AtNightTheMapShowsSeaGroundCastleEnemiesAndTheHeroNorthUp) {
  StartGame(*engine_, "DemoLevel");
  ASSERT_TRUE(RunUntil([] { return LocalGamestate::InMatch(); }, 30));
  MinimapRenderer* minimap = MinimapRenderer::instance.get();
  ASSERT_NE(minimap, nullptr);
  ASSERT_TRUE(minimap->renderTexture);
  // Only the minimap's texture commands are drawn: the picture on the screen is not looked at.
  if (eng::Camera* main = eng::Camera::main()) main->SetEnabled(false);
  ASSERT_TRUE(RunUntil([minimap] { return minimap->navMesh && minimap->navMesh->vertexCount() > 300; }, 2))
      << "the island's ground";
  PlayerMovement* hero = PlayerMovement::instance.get();
  ASSERT_NE(hero, nullptr);
  // The hero on the northern meadow: a quarter of the picture from its top edge.
  hero->transform().SetPosition({0, 0, 28});
  DayNightCycle::instance->SwitchToNight();
  // Enemies of the first night come in from the coast.
  RunUntil([] { return false; }, 4);
  ASSERT_EQ(DayNightCycle::instance->currentTimestate, DayNightCycle::Timestate::Night);
  Picture p{minimap->renderTexture->width(), minimap->renderTexture->ReadPixels()};
  ASSERT_EQ(p.rgba.size(), 256u * 256u * 4u) << "drawn into";
  // Written next to the test's temporary files, to look at.
  std::string error;
  eng::detail::WritePng((std::filesystem::temp_directory_path() / "demo_level_minimap.png").string(),
                        p.size, p.size, p.rgba, error);
  const MinimapRenderer::Materials& m = minimap->materials;
  const int total = p.size * p.size;
  EXPECT_GT(p.Count(minimap->backgroundColor.vec4()), total / 20) << "the sea";
  EXPECT_GT(p.Count(m.terrain->color()), total / 5) << "the ground";
  EXPECT_GT(p.Count(m.shadows->color()), 100) << "the ground's shadow";
  EXPECT_GT(p.Count(m.alliesBuildings->color()), 30) << "the castle";
  EXPECT_GT(p.Count(m.enemies->color()), 20) << "enemies";
  const glm::vec2 at = minimap->ToPixel(hero->transform().position());
  EXPECT_LT(at.y, p.size / 4.0f);
  EXPECT_EQ(p.AtTopLeft(static_cast<int>(at.x), static_cast<int>(at.y)), glm::vec3(1))
      << "the hero's white disc at the top";
  EXPECT_GT(p.Count(glm::vec4(1), 0, p.size / 4), 40);
}

}  // namespace
}  // namespace vostamar
