// The hero in the demo level, driven by the scripted input device: into the gate until the keep
// stops it, back out, round the castle's east side and along its north wall to a waypoint.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/game_start.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"
#include "presentation/camera/camera_controller.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 50.0f;  // 14 units/s walk 0.28 a frame

class HeroInDemoLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_hero_walk_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    h_.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h_.engine()));
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    input_ = &eng::InputSystem::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    RegisterAllGameTypes(content_->types());
  }
  void TearDown() override {
    h_.engine().scenes().DestroyEverything();
    std::filesystem::remove_all(data_);
  }

  /// Holds the two movement axes at (horizontal, vertical) for `frames` frames.
  void Walk(float horizontal, float vertical, int frames) {
    input_->scripted().SetActionAxis("Move Horizontal", horizontal);
    input_->scripted().SetActionAxis("Move Vertical", vertical);
    h_.Step(frames);
  }

  eng::EngineHarness h_{kStep};
  eng::Content* content_ = nullptr;
  eng::InputSystem* input_ = nullptr;
  std::filesystem::path data_;
};

TEST_F(HeroInDemoLevel, WalksRoundTheCastleToAWaypointStoppedByTheKeep) {
  ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
  h_.Step();
  PlayerMovement* hero = PlayerMovement::instance.get();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(PlayerManager::Instance(), nullptr);
  EXPECT_EQ(PlayerManager::Instance()->RegisteredPlayers().size(), 1u);
  const auto at = [hero] { return hero->transform().position(); };
  EXPECT_NEAR(eng::Distance(at(), {0, 0, -15}), 0, 0.02f) << "stands before the south gate";

  Walk(0, 1, 75);  // through the gate; the keep's face is at z = -2.5
  EXPECT_NEAR(at().x, 0, 0.02f);
  EXPECT_NEAR(at().z, -3.0f, 0.05f) << "stopped by the keep, not through it";
  Walk(0, -1, 25);  // back out: 7 units
  EXPECT_NEAR(at().z, -10.0f, 0.06f);
  Walk(1, 0, 50);   // east, clear of the east wall: 14 units
  Walk(0, 1, 75);   // north past the castle: 21 units
  Walk(-1, 0, 50);  // west along the north wall: 14 units
  Walk(0, 0, 5);
  EXPECT_NEAR(at().x, 0, 0.1f);
  EXPECT_NEAR(at().y, 0, 0.05f) << "on the ground all the way";
  EXPECT_NEAR(at().z, 11, 0.1f);
  EXPECT_FALSE(hero->Moving());

  // The camera rig has followed: the main camera is 40 units back along its view axis.
  CameraController* shake = CameraController::instance.get();
  ASSERT_NE(shake, nullptr);
  h_.StepSeconds(2);
  const eng::Transform& cam = shake->transform();
  EXPECT_NEAR(eng::Distance(cam.position() + cam.forward() * 40.0f, at()), 0, 0.05f);
}

}  // namespace
}  // namespace vostamar
