// The effects of the demo level's buildings, headless and (when a GL context can be made) drawn:
// a house built raises its dust, a hit flashes the house, a tower knocked out shows debris and
// smoke. With a context the shots are written next to the test's temporary files for a look; the
// drawn run takes a few seconds, as every frame of the level is drawn on a CPU rasterizer.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "combat/hp.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "economy/build_slot.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/platform/window.h"
#include "engine/render/material.h"
#include "engine/render/mesh_combine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/services/files.h"
#include "tests/engine/platform/hidden_window.h"

namespace vostamar {
namespace {

// The fixed frame length in seconds, used for loading and for each Run, so both variants step
// through the same game times however long a frame takes to draw.
constexpr float kDelta = 0.05f;

// The parameter chooses the variant: false runs without a window, true adds a hidden window and a
// renderer. The test body is shared, and renderer_ being null is what marks a headless run in
// Shot.
class DemoLevelEffects : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The process id keeps runs going on at the same time out of each other's folder. It is
    // emptied first, in case an earlier process with the same id left files there.
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_demo_effects_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    // Set before the engine and the game exist, so that nothing is loaded from or saved to the
    // usual data folder.
    eng::Files::SetPersistentDataPath(data_.string());
    // These settings are static and outlive a test, so they are reset here and again in TearDown;
    // one variant must not hand its values to the next.
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    engine_ = std::make_unique<eng::Engine>();
    if (GetParam()) {
      std::string error;
      window_ = eng::test::OpenHiddenWindow(480, 270, &error);
      // A skip in SetUp leaves out the test body but TearDown still runs, so TearDown has to cope
      // with a null window_.
      if (!window_) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
      // The engine owns the renderer; the fixture keeps a plain pointer that is valid only until
      // engine_ is reset.
      renderer_ = engine_->AddModule(std::make_unique<eng::Renderer>(*window_));
    }
    content_ = &eng::Content::Install(*engine_, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
    eng::InputSystem::Install(*engine_, VOSTAMAR_SOURCE_DIR "/content/input");
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  }
  void TearDown() override {
    // The order matters: the objects go while the engine's modules are still there, then the
    // engine, and the window last, because the renderer inside the engine was built on it.
    if (engine_) engine_->scenes().DestroyEverything();
    engine_.reset();
    window_.reset();
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    std::filesystem::remove_all(data_);
  }
  void Run(float seconds) {
    // Runs whole frames until their sum reaches the given time: Run(0.1f) is two frames.
    for (float t = 0; t < seconds; t += kDelta) engine_->RunFrame(kDelta);
  }
  static BuildSlot* Slot(const std::string& name) {
    // Takes the first slot with that name, inactive ones included, or null if there is none;
    // callers assert on the result.
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>(true))
      if (s->gameObject().name() == name) return s;
    return nullptr;
  }
  static eng::ParticleSystem* Particles(BuildSlot& slot, const std::string& name) {
    // Searches below this slot only, so "Smoke" need not be a unique name in the level.
    for (auto* ps : slot.gameObject().GetComponentsInChildren<eng::ParticleSystem>(true))
      if (ps->gameObject().name() == name) return ps;
    return nullptr;
  }
  // The hero (and so the camera) beside the slot.
  static void Visit(const BuildSlot& slot) {
    if (PlayerMovement* hero = PlayerMovement::instance.get())
      hero->transform().SetPosition(slot.transform().position() + glm::vec3(0, 0, -4));
  }
  void Shot(const char* name) {
    // Does nothing in the headless run. The picture goes beside data_ rather than into it, since
    // TearDown deletes that folder.
    if (!renderer_) return;
    renderer_->SaveScreenshot(
        (std::filesystem::temp_directory_path() / ("demo_effects_" + std::string(name) + ".png"))
            .string());
  }

  std::filesystem::path data_;
  // Declared before engine_, so that member destruction, which runs in reverse, also ends the
  // engine before its window.
  std::unique_ptr<eng::Window> window_;
  std::unique_ptr<eng::Engine> engine_;
  eng::Renderer* renderer_ = nullptr;
  eng::Content* content_ = nullptr;
};

TEST_P(DemoLevelEffects, BuildingRaisesDustHitsFlashAndARuinSmokes) {
  StartGame(*engine_, "DemoLevel");
  // Loading takes a number of frames that is not fixed, so frames run until the match is on, up to
  // 30 s of game time (about 600 frames); the assert then reports a load that never ended.
  for (float t = 0; t < 30 && !LocalGamestate::InMatch(); t += kDelta) engine_->RunFrame(kDelta);
  ASSERT_TRUE(LocalGamestate::InMatch());
  Run(1);

  BuildSlot* house = Slot("House West");
  ASSERT_NE(house, nullptr);
  Visit(*house);
  Run(0.5f);
  eng::ParticleSystem* dust = Particles(*house, "Build Dust");
  ASSERT_NE(dust, nullptr);
  // No dust before the build, so the 30 particles counted straight after it, with no frame
  // between, come from the build call.
  EXPECT_EQ(dust->particleCount(), 0);
  ASSERT_EQ(house->ExecuteBuildOrUpgrade(nullptr, false), BuildSlot::UpgradeOutcome::Applied);
  EXPECT_EQ(dust->particleCount(), 30) << "the build's feedback plays the dust";
  Run(0.2f);
  Shot("dust");
  // With the 0.2 s before the picture this makes 0.8 s, enough for the 0.6 s dust to be gone.
  Run(0.6f);
  EXPECT_EQ(dust->particleCount(), 0) << "0.6 s of dust";

  Hp* houseHp = house->HpParent();
  ASSERT_NE(houseHp, nullptr);
  eng::MeshRenderer* walls = nullptr;
  for (auto* r : houseHp->gameObject().GetComponentsInChildren<eng::MeshRenderer>())
    if (r->gameObject().name() == "Walls") walls = r;
  ASSERT_NE(walls, nullptr);
  auto* wallsSource = walls->GetComponent<eng::MeshCombineSource>();
  ASSERT_NE(wallsSource, nullptr);
  // Brings the time since the build to 0.2 + 0.6 + 1.5 = 2.3 s, just past the 2 s after which the
  // house is combined.
  Run(1.5f);
  ASSERT_TRUE(wallsSource->combined()) << "2 s after the build the house is in the batches";
  // While combined, the walls are drawn by the batch and their own renderer is off. A new material
  // on it would not be seen, so the hit has to turn it on again.
  EXPECT_FALSE(walls->enabled());
  // Kept before the hit, to compare with once the flash is over.
  const auto own = walls->sharedMaterial();
  houseHp->TakeDamage(1, nullptr, false, true);
  EXPECT_TRUE(walls->enabled()) << "a combined house flashes on its own renderers";
  EXPECT_EQ(walls->sharedMaterial(), eng::MaterialLibrary::Get("DamageFlash"));
  Run(0.1f);
  Shot("flash");
  // 0.4 s after the hit in all, by which time the flash must have given the material back.
  Run(0.3f);
  EXPECT_EQ(walls->sharedMaterial(), own);
  if (!GetParam()) {  // headless only: the drawn run's frames are dear
    Run(2);
    EXPECT_TRUE(wallsSource->combined()) << "and goes back 2 s after the flash";
  }

  BuildSlot* tower = Slot("Tower West Approach");
  ASSERT_NE(tower, nullptr);
  ASSERT_EQ(tower->ExecuteBuildOrUpgrade(nullptr, false), BuildSlot::UpgradeOutcome::Applied);
  Visit(*tower);
  Run(0.5f);
  Hp* towerHp = tower->HpParent();
  ASSERT_NE(towerHp, nullptr);
  // Ten times the full health, so a single blow brings the tower down.
  towerHp->TakeDamage(towerHp->maxHp * 10, nullptr, false, true);
  eng::ParticleSystem* debris = Particles(*tower, "Debris");
  eng::ParticleSystem* smoke = Particles(*tower, "Smoke");
  ASSERT_TRUE(debris && smoke);
  // No frame has run since the blow, so these are the full bursts, before any particle has aged.
  EXPECT_EQ(debris->particleCount(), 40);
  EXPECT_EQ(smoke->particleCount(), 20);
  Run(0.3f);
  Shot("ruin");
}

// The generator turns false and true into readable test names, so that either variant can be
// picked by a filter.
INSTANTIATE_TEST_SUITE_P(HeadlessAndDrawn, DemoLevelEffects, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Drawn" : "Headless"; });

}  // namespace
}  // namespace vostamar
