// The camera's helpers: a forced view that lets go and removes itself, the screen-shake switch,
// and the boundary polygon's operations.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/services/scoped_save_folder.h"
#include "presentation/camera/camera_bounds.h"
#include "presentation/camera/camera_rig.h"
#include "presentation/camera/force_camera_pos_on_enable.h"
#include "presentation/camera/player_camera_screen_shake.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

// With 0.25 s frames a duration of 0.6 s is used up by the third frame's count, 0.75 s, and the
// release follows in the fourth. An override zoom of -1 means none is set.
TEST(ForceCameraPosOnEnable, HoldsTheRigForItsDurationThenLetsGoAndGoes) {
  eng::EngineHarness h(0.25f);
  auto* rig = h.scene().CreateGameObject("Rig")->AddComponent<CameraRig>();
  eng::GameObject* spot = h.scene().CreateGameObject("Spot");
  auto* force = h.scene().CreateGameObject("Force")->AddComponent<ForceCameraPosOnEnable>();
  force->cameraRig = rig;
  force->forcedPosition = &spot->transform();
  force->duration = 0.6f;
  force->forceZoom = 0.5f;
  // Reads as false once the component is destroyed, which a plain pointer could not tell.
  eng::Ref<ForceCameraPosOnEnable> alive(force);
  h.Step();
  EXPECT_EQ(rig->overrideCameraTarget.get(), &spot->transform());
  EXPECT_EQ(rig->overrideZoom, 0.5f);
  h.Step(2);  // 0.75 s counted off at the start of the third frame: still held
  EXPECT_TRUE(rig->overrideCameraTarget);
  h.Step();
  EXPECT_FALSE(rig->overrideCameraTarget);
  EXPECT_EQ(rig->overrideZoom, -1);
  EXPECT_FALSE(alive);
}

TEST(PlayerCameraScreenShake, FollowsTheSetting) {
  // Both settings are tried, each in a new engine.
  for (bool disabled : {true, false}) {
    eng::EngineHarness h;
    eng::ScopedSaveFolder folder;
    auto* settings = h.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
    h.Step();
    // Written after the manager's first step, so nothing done in that step can replace it.
    settings->disableScreenShake = disabled;  // as stored, without the setter's own switch
    // Starts the switch at the opposite of the expected result, so the check passes only if the
    // component sets it.
    eng::FeedbackPlayer::SetPositionShakesAllowed(disabled);
    h.scene().CreateGameObject("Shake")->AddComponent<PlayerCameraScreenShake>();
    h.Step();
    EXPECT_EQ(eng::FeedbackPlayer::positionShakesAllowed(), !disabled);
  }
  // The switch is static, so later tests would otherwise inherit the last value.
  eng::FeedbackPlayer::SetPositionShakesAllowed(true);
}

TEST(CameraBounds, ConvexTableAndQueries) {
  using Poly = std::vector<glm::vec2>;
  // Clockwise in (x, y): up the left side, along the top, down the right.
  const Poly square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  struct Case {
    const char* name;
    Poly in, out;
  } cases[] = {
      {"convex stays, a vertex on a straight edge too", {{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}},
       {{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}}},
      {"the inner corner of an L goes",
       {{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}},
       {{0, 0}, {0, 10}, {5, 10}, {10, 5}, {10, 0}}},
      {"a counter-clockwise square loses every corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}},
  };
  for (const Case& c : cases) {
    Poly p = c.in;
    // Works in place. Along a clockwise outline each corner turns right: a left turn, like (5, 5)
    // in the L, is removed, and a straight vertex stays. Walked the other way round every corner
    // is a left turn, so nothing remains.
    CameraBounds::MakeBoundsConvex(p);
    EXPECT_EQ(p, c.out) << c.name;
  }
  CameraBounds b;
  // The queries read boundsToUse, so it is filled directly here without PrepareBounds.
  b.boundsToUse = square;
  EXPECT_TRUE(b.IsInBounds({5, 5}));
  EXPECT_FALSE(b.IsInBounds({11, 5}));
  // The left side is 2 away and the others 5, 5 and 8, so x drops to 0. From (5, 9) the top is
  // nearest at 1.
  EXPECT_EQ(b.ClosestPointOnBounds({2, 5}), glm::vec2(0, 5));
  EXPECT_EQ(b.ClosestPointOnBounds({5, 9}), glm::vec2(5, 10));
  CameraBounds empty;
  // Without a polygon nothing is inside, and the closest point falls back to the origin.
  EXPECT_FALSE(empty.IsInBounds({0, 0}));
  EXPECT_EQ(empty.ClosestPointOnBounds({3, 3}), glm::vec2(0));
  // Grown by 1 a clockwise square grows outwards and stays convex.
  b.bounds = square;
  // Builds boundsToUse from bounds. The left side moves out past x = -0.3 but not as far as -2.
  b.PrepareBounds(1);
  ASSERT_EQ(b.boundsToUse.size(), 4u);
  EXPECT_TRUE(b.IsInBounds({-0.3f, 5}));
  EXPECT_FALSE(b.IsInBounds({-2, 5}));
  Poly bevel = square;
  // Each corner becomes two points a quarter along its edges: (0, 0) gives (2.5, 0) towards the
  // previous corner and (0, 2.5) towards the next, so four corners become eight.
  CameraBounds::BevelPolygon(bevel, 0.25f);
  ASSERT_EQ(bevel.size(), 8u);
  EXPECT_EQ(bevel[0], glm::vec2(2.5f, 0));
  EXPECT_EQ(bevel[1], glm::vec2(0, 2.5f));
}

}  // namespace
}  // namespace vostamar
