// The trail: points laid after enough movement, gone after their time, none while not emitting,
// dropped by Clear and by coming back from a pool.
#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace eng {
namespace {

TEST(TrailRenderer, LaysPointsAsItMovesAndForgetsThemAfterItsTime) {
  EngineHarness h(0.1f);
  auto* trail = h.scene().CreateGameObject("Arrow")->AddComponent<TrailRenderer>();
  trail->time = 0.35f;
  trail->minVertexDistance = 0.5f;
  h.Step();
  EXPECT_EQ(trail->positionCount(), 1);
  trail->transform().SetPosition({0.3f, 0, 0});
  h.Step();
  EXPECT_EQ(trail->positionCount(), 1) << "0.3 is closer than minVertexDistance";
  trail->transform().SetPosition({1, 0, 0});
  h.Step();
  ASSERT_EQ(trail->positionCount(), 2);
  EXPECT_EQ(trail->GetPosition(1), glm::vec3(1, 0, 0));
  h.Step(2);
  EXPECT_EQ(trail->positionCount(), 1) << "the first point is 0.4 s old";
  trail->emitting = false;
  trail->transform().SetPosition({5, 0, 0});
  h.Step(4);
  EXPECT_EQ(trail->positionCount(), 0) << "not emitting: old points go, no new ones";
  trail->emitting = true;
  h.Step();
  trail->transform().SetPosition({6, 0, 0});
  h.Step();
  EXPECT_EQ(trail->positionCount(), 2);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  h.Step();
  trail->gameObject().SetActive(false);
  trail->gameObject().SetActive(true);
  EXPECT_EQ(trail->positionCount(), 0) << "back from a pool: a fresh trail";
}

}  // namespace
}  // namespace eng
