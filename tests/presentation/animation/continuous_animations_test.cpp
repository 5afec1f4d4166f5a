// A shape-key loop drives blend shape 0 of the mesh on its object through 0..100 and back on
// its repeating curve, for as long as the game runs, and the drawn mesh follows.
#include "presentation/animation/continuous_animations.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_blend_shapes.h"
#include "engine/render/mesh_filter.h"

namespace vostamar {
namespace {

TEST(ShapekeyPingPong, SwingsTheFirstShapeBetweenZeroAndFullForever) {
  eng::EngineHarness h(0.05f);
  eng::GameObject* go = h.scene().CreateGameObject("Flag");
  go->AddComponent<eng::MeshFilter>()->mesh = "Flag";
  auto* shapes = go->AddComponent<eng::MeshBlendShapes>();
  auto* loop = go->AddComponent<ShapekeyPingPong>();  // the default curve: ease 0..1, ping-pong
  h.Step(1);
  ASSERT_EQ(loop->sr.get(), shapes);
  EXPECT_GE(loop->clock, 0);
  EXPECT_LE(loop->clock, 1.06f);

  auto sweep = [&] {
    float least = 100, most = 0;
    for (int i = 0; i < 60; ++i) {  // 3 s: a ping-pong of the 1 s curve goes up and down
      h.Step(1);
      least = std::min(least, shapes->GetBlendShapeWeight(0));
      most = std::max(most, shapes->GetBlendShapeWeight(0));
    }
    return std::pair(least, most);
  };
  auto [least, most] = sweep();
  EXPECT_LT(least, 2);
  EXPECT_GT(most, 98);
  loop->clock = 10000.3f;  // far beyond the keys the curve still repeats
  std::tie(least, most) = sweep();
  EXPECT_LT(least, 2);
  EXPECT_GT(most, 98);

  // The drawn flag follows the weight: its free edge leaves the plane.
  float edge = 0;
  const auto& drawn = go->GetComponent<eng::MeshFilter>()->sharedMesh()->vertices();
  const auto& flat = shapes->sourceMesh()->vertices();
  for (size_t i = 0; i < drawn.size(); ++i) edge = std::max(edge, std::abs(drawn[i].z - flat[i].z));
  const float expected = 0.18f * shapes->GetBlendShapeWeight(0) / 100;
  EXPECT_NEAR(edge, expected, 0.01f);
}

}  // namespace
}  // namespace vostamar
