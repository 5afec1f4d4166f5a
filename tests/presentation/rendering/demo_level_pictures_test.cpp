// Pictures of the demo level, drawn on a hidden window: the game started as it starts, the hero
// walked by the scripted input device to the southern beach, and shots taken by day, 1.5 s into
// the dusk and at night. Colour statistics of each shot check the look of the day and the night;
// their numbers are logged and the shots written next to the test's temporary files for tuning.
// Skipped, with the reason, where no OpenGL context can be made. It takes a few seconds: on a CPU
// rasterizer each of its hundred-odd frames is drawn, at a quarter of 1280 x 720.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/services/files.h"
#include "tests/engine/platform/hidden_window.h"

namespace vostamar {
namespace {

constexpr int kWidth = 640, kHeight = 360;  // the 16:9 of 1280 x 720 at a quarter of the cost
constexpr float kDelta = 0.1f;  // coarse steps: each frame is drawn

struct Stats {
  float luma = 0;     // mean, 0..1
  float redness = 0;  // mean red minus mean blue
  float sea = 0;      // share of pixels that show water
  float clear = 0;    // share of pixels of the clear colour
  float shaded = 0;   // share of the land in the middle of the screen 25 % below its median
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  glm::vec3 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
  }
};

float Luma(const glm::vec3& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
// The sea (and the river): blue well above red and above green.
bool Water(const glm::vec3& c) { return c.b > c.r + 0.15f && c.b > c.g + 0.05f; }

Stats Measure(const Picture& p, const glm::vec3& clearColour) {
  Stats s;
  double luma = 0, red = 0, blue = 0;
  int sea = 0, clear = 0;
  std::vector<float> land;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const glm::vec3 c = p.At(x, y);
      luma += Luma(c);
      red += c.r;
      blue += c.b;
      if (Water(c)) ++sea;
      if (glm::all(glm::lessThan(glm::abs(c - clearColour), glm::vec3(3.0f / 255)))) ++clear;
      // The middle of the screen holds no panel of the HUD.
      const bool middle = x > p.width / 4 && x < p.width * 3 / 4 && y > p.height / 5 &&
                          y < p.height * 4 / 5;
      if (middle && !Water(c)) land.push_back(Luma(c));
    }
  const double n = static_cast<double>(p.width) * p.height;
  s.luma = static_cast<float>(luma / n);
  s.redness = static_cast<float>((red - blue) / n);
  s.sea = static_cast<float>(sea / n);
  s.clear = static_cast<float>(clear / n);
  if (!land.empty()) {
    std::vector<float> sorted = land;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                     sorted.end());
    const float median = sorted[sorted.size() / 2];
    const auto dark = std::count_if(land.begin(), land.end(),
                                    [&](float l) { return l <= 0.75f * median; });
    s.shaded = static_cast<float>(dark) / static_cast<float>(land.size());
  }
  return s;
}

class DemoLevelPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_demo_pictures_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    std::string error;
    window_ = eng::test::OpenHiddenWindow(kWidth, kHeight, &error);
    if (!window_) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
    engine_ = std::make_unique<eng::Engine>();
    renderer_ = engine_->AddModule(std::make_unique<eng::Renderer>(*window_));
    content_ = &eng::Content::Install(*engine_, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
    input_ = &eng::InputSystem::Install(*engine_, VOSTAMAR_SOURCE_DIR "/content/input");
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  }
  void TearDown() override {
    if (engine_) engine_->scenes().DestroyEverything();
    engine_.reset();
    window_.reset();
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    std::filesystem::remove_all(data_);
  }
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (float t = 0; t < seconds; t += kDelta) {
      if (done()) return true;
      engine_->RunFrame(kDelta);
    }
    return done();
  }
  void Run(float seconds) {
    RunUntil([] { return false; }, seconds);
  }
  Picture Shot(const char* name) {
    Picture p;
    p.rgba = renderer_->ReadScreenPixels(p.width, p.height);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("demo_level_" + std::string(name) + ".png"))
                                 .string();
    renderer_->SaveScreenshot(path);
    return p;
  }

  std::filesystem::path data_;
  std::unique_ptr<eng::Window> window_;
  std::unique_ptr<eng::Engine> engine_;
  eng::Renderer* renderer_ = nullptr;
  eng::Content* content_ = nullptr;
  eng::InputSystem* input_ = nullptr;
};

TEST_F(DemoLevelPictures, ByDayAtDuskAndAtNight) {
  StartGame(*engine_, "DemoLevel");
  ASSERT_TRUE(RunUntil([] { return LocalGamestate::InMatch(); }, 30));
  PlayerMovement* hero = PlayerMovement::instance.get();
  ASSERT_NE(hero, nullptr);
  // Down to the southern beach, where two woods and the sea are in view.
  input_->scripted().SetActionAxis("Move Horizontal", -0.2f);
  input_->scripted().SetActionAxis("Move Vertical", -1);
  RunUntil([hero] { return hero->transform().position().z < -34; }, 8);
  input_->scripted().SetActionAxis("Move Horizontal", 0);
  input_->scripted().SetActionAxis("Move Vertical", 0);
  // The curtain has gone.
  ASSERT_TRUE(RunUntil(
      [] {
        return SceneTransitionManager::instance &&
               !SceneTransitionManager::instance->sceneTransitionIsRunning;
      },
      10));
  Run(0.3f);
  const glm::vec3 at = hero->transform().position();
  ASSERT_NE(DayNightCycle::instance.get(), nullptr);
  ASSERT_EQ(DayNightCycle::instance->currentTimestate, DayNightCycle::Timestate::Day);
  eng::Camera* camera = eng::Camera::main();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 clearDay = glm::vec3(camera->backgroundColor);

  const Stats day = Measure(Shot("day"), clearDay);
  DayNightCycle::instance->SwitchToNight();
  Run(1.5f);
  const Stats dusk = Measure(Shot("dusk"), clearDay);
  Run(3);  // the sun's blend and the dusk's glow are over, the torches alight
  ASSERT_EQ(DayNightCycle::instance->currentTimestate, DayNightCycle::Timestate::Night);
  const Stats night = Measure(Shot("night"), clearDay);

  for (auto [name, s] : {std::pair{"day", day}, {"dusk", dusk}, {"night", night}}) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%-5s luma %.3f  red-blue %+.3f  sea %.3f  clear %.3f  shaded land %.3f", name,
                  s.luma, s.redness, s.sea, s.clear, s.shaded);
    eng::Log::Info(line);
  }
  eng::Log::Info("Shots taken at " + std::to_string(at.x) + ", " + std::to_string(at.z) +
                 ", written to " + std::filesystem::temp_directory_path().string());

  EXPECT_GT(day.luma, dusk.luma);
  EXPECT_GT(dusk.luma, night.luma);
  EXPECT_LE(night.luma, 0.6f * day.luma);
  EXPECT_GT(dusk.redness, day.redness) << "the dusk is redder";
  EXPECT_LT(night.redness, day.redness) << "the night is bluer";
  for (const Stats& s : {day, dusk, night}) EXPECT_LT(s.clear, 0.05f) << "no sky shows";
  EXPECT_GE(day.sea, 0.10f);
  EXPECT_LE(day.sea, 0.60f);
  EXPECT_GE(day.shaded, 0.03f) << "shadows are seen by day";
}

}  // namespace
}  // namespace vostamar
