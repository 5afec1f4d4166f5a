// What the demo level's camera shows at 1280 x 720, headless: every kind of enemy stands tall
// enough to read at the default zoom, and the castle never reaches behind the near plane,
// whatever the zoom and wherever the hero walks.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/navigation/navigation_world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/services/files.h"
#include "presentation/camera/camera_rig.h"

namespace vostamar {
namespace {

// The demo level is loaded in a headless engine, and what its camera puts on a 1280 x 720 screen
// is measured by projecting mesh vertices into pixels. The fixture finds the level's one camera
// rig and aims it at an empty object that the tests move in place of the hero. A test first moves
// that object or sets a zoom, both of which step the engine so the rig can react, and then
// projects an enemy or the castle. A box starts inverted, each minimum at the largest float and
// each maximum at the lowest, so the first vertex replaces them.
struct ScreenBox {
  glm::vec2 min{std::numeric_limits<float>::max()};
  glm::vec2 max{std::numeric_limits<float>::lowest()};
  float nearest = std::numeric_limits<float>::max();  // the smallest depth seen on screen
  float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
};

// Every mesh vertex below `root`, in pixels; depths only of the points inside `margin` of the
// screen.
ScreenBox Project(const eng::Camera& camera, const eng::GameObject& root, float margin = 0) {
  ScreenBox box;
  for (eng::MeshFilter* f : root.GetComponentsInChildren<eng::MeshFilter>()) {
    if (!f->sharedMesh()) continue;
    const glm::mat4& m = f->transform().localToWorldMatrix();
    for (const glm::vec3& v : f->sharedMesh()->vertices()) {
      // The w of 1 lets the matrix's translation apply. World y gives the height in level units,
      // while the projected point gives pixels and depth.
      const glm::vec3 world = glm::vec3(m * glm::vec4(v, 1));
      const glm::vec3 p = camera.WorldToScreenPoint(world);
      box.min = glm::min(box.min, glm::vec2(p));
      box.max = glm::max(box.max, glm::vec2(p));
      box.low = std::min(box.low, world.y);
      box.high = std::max(box.high, world.y);
      // The pixel box and the heights take every vertex, on screen or not; only the depth is
      // limited to the widened screen. With a margin of 128, x may run from -128 to 1408 and y
      // from -128 to 848.
      const bool onScreen = p.x >= -margin && p.x <= 1280 + margin && p.y >= -margin &&
                            p.y <= 720 + margin;
      if (onScreen) box.nearest = std::min(box.nearest, p.z);
    }
  }
  return box;
}

class DemoLevelView : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap from sharing a folder, and the removal clears
    // what an earlier process with the same id may have left.
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_demo_view_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    h_.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h_.engine()));
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
    ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
    h_.Step(3);
    ASSERT_EQ(eng::Screen::width(), 1280);
    ASSERT_EQ(eng::Screen::height(), 720);
    const auto rigs = eng::FindObjectsOfType<CameraRig>();
    ASSERT_EQ(rigs.size(), 1u);
    rig_ = rigs[0];
    camera_ = rig_->MainCamera();
    ASSERT_NE(camera_, nullptr);
    // The rig follows a stand-in of the hero that the test moves about.
    spot_ = eng::CreateGameObject("Spot");
    rig_->cameraTarget = &spot_->transform();
    rig_->currentTarget = &spot_->transform();
  }
  void TearDown() override {
    // The level's objects go while the engine and the data folder still exist; the folder is
    // deleted last.
    h_.engine().scenes().DestroyEverything();
    std::filesystem::remove_all(data_);
  }
  void LookAt(const glm::vec3& p) {
    spot_->transform().SetPosition(p);
    h_.Step(1);
  }
  // `level` must be a valid index into the rig's zoomLevels. The 20 steps of 1/30 s give the
  // camera two thirds of a second to reach the target size, and the assertion confirms that it got
  // there before anything is measured.
  void Zoom(int level) {
    rig_->zoomLevel = level;
    rig_->targetOrthSize = rig_->zoomLevels[static_cast<size_t>(level)];
    h_.Step(20);
    ASSERT_NEAR(rig_->MainCameraSize(), rig_->targetOrthSize, 1e-3f);
  }
  eng::GameObject* Named(const std::string& name) {
    for (eng::Transform* t : eng::FindObjectsOfType<eng::Transform>(true))
      if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
  }

  eng::EngineHarness h_{1.0f / 30.0f};
  eng::Content* content_ = nullptr;
  CameraRig* rig_ = nullptr;
  eng::Camera* camera_ = nullptr;
  eng::GameObject* spot_ = nullptr;
  std::filesystem::path data_;
};

TEST_F(DemoLevelView, EveryEnemyKindStandsAtLeastThirtyPixelsTallAtTheDefaultZoom) {
  // Nothing in this test calls Zoom, so the enemies are measured at the zoom the level starts
  // with.
  EXPECT_EQ(rig_->zoomLevel, 1);
  const glm::vec3 here(0, 0, -20);
  LookAt(here);
  for (const char* kind : {"raider", "archer", "runner", "brute"}) {
    eng::Template enemy =
        content_->LoadTemplate(std::string("templates/waves/enemies/") + kind + ".json");
    ASSERT_TRUE(enemy) << kind;
    // glm takes w first, so this quaternion is the identity rotation.
    eng::GameObject* placed = eng::Instantiate(enemy, here, glm::quat(1, 0, 0, 0));
    ASSERT_NE(placed, nullptr);
    h_.StepSeconds(0.5f);  // past the grow-in of a new enemy
    const ScreenBox box = Project(*camera_, *placed);
    EXPECT_GE(box.max.y - box.min.y, 30) << kind << " is hard to make out";
    EXPECT_GE(box.high - box.low, 1.2f) << kind;
    // The 1e-3 keeps rounding in the matrices from failing an enemy that is exactly 2 units tall.
    EXPECT_LE(box.high - box.low, 2.0f + 1e-3f) << kind;
    eng::Destroy(placed);
    // The step gives the engine a frame to clear this enemy away before the next kind takes the
    // same spot.
    h_.Step(1);
  }
}

TEST_F(DemoLevelView, TheCastleStaysInFrontOfTheNearPlaneAtEveryZoomWhereverTheHeroStands) {
  eng::GameObject* castle = Named("Castle");
  ASSERT_NE(castle, nullptr);
  const float nearPlane = camera_->nearClipPlane;
  for (int level = 0; level < 4; ++level) {
    Zoom(level);
    float closest = std::numeric_limits<float>::max();
    // Round the castle, from the beach south of it to the cliffs north of it.
    for (float x = -24; x <= 24; x += 4)
      for (float z = -30; z <= 14; z += 4) {
        // With x and z both in steps of 4, this skips just (0, -2) and (0, 2) and leaves 154 of
        // the 156 grid points for each zoom.
        if (std::max(std::fabs(x), std::fabs(z)) < 2.5f) continue;  // inside the keep
        LookAt({x, 0, z});
        const ScreenBox box = Project(*camera_, *castle, 128);
        closest = std::min(closest, box.nearest);
        ASSERT_GT(box.nearest, nearPlane + 1) << "zoom " << level << " at " << x << ", " << z;
      }
    // Where no castle vertex is near the screen, `nearest` stays at the largest float and passes
    // the check above. This proves that at least one position of each zoom really measured the
    // castle.
    EXPECT_LT(closest, std::numeric_limits<float>::max()) << "the castle was seen at zoom " << level;
  }
}

}  // namespace
}  // namespace vostamar
