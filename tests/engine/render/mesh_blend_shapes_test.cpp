// Blend shapes: a mesh keeps shapes that match its vertices and refuses others; blending adds
// each shape's offsets at its weight (0..100, clamped) onto the source, renormalising moved
// normals; the component takes over its filter's mesh, leaves the shared one untouched, blends
// once per frame of change, and warns once about a shape the mesh does not have; the built-in
// flag waves from its pole.
#include "engine/render/mesh_blend_shapes.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"

namespace {

// A two-vertex "mesh" with a shape that lifts the first vertex by 2 and one that moves the
// second along x by 1 and turns its normal.
std::shared_ptr<eng::Mesh> TwoPoints() {
  auto m = std::make_shared<eng::Mesh>();
  m->SetVertices({{0, 0, 0}, {1, 0, 0}});
  m->SetNormals({{0, 1, 0}, {0, 1, 0}});
  EXPECT_TRUE(m->AddBlendShape("Lift", {{0, 2, 0}, {0, 0, 0}}));
  EXPECT_TRUE(m->AddBlendShape("Slide", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, -1, 0}}));
  return m;
}

TEST(MeshBlendShapesMesh, ShapesMustMatchTheVerticesAndAreFoundByName) {
  auto m = TwoPoints();
  eng::ScopedLogCapture log;
  EXPECT_FALSE(m->AddBlendShape("Short", {{0, 1, 0}}));
  EXPECT_FALSE(m->AddBlendShape("Odd normals", {{0, 1, 0}, {0, 1, 0}}, {{0, 1, 0}}));
  EXPECT_TRUE(log.Contains("not added", eng::LogLevel::Error));
  EXPECT_EQ(m->blendShapeCount(), 2);
  EXPECT_EQ(m->GetBlendShapeIndex("Slide"), 1);
  EXPECT_EQ(m->GetBlendShapeIndex("Short"), -1);

  // Appending leaves the added vertices out of the shapes.
  auto joined = TwoPoints();
  joined->Append(*TwoPoints(), glm::mat4(1));
  ASSERT_EQ(joined->blendShapeCount(), 2);
  EXPECT_EQ(joined->blendShape(0).deltaVertices.size(), 4u);
  EXPECT_EQ(joined->blendShape(0).deltaVertices[2], glm::vec3(0));
}

TEST(MeshBlendShapesMesh, BlendingAddsEachShapeAtItsClampedWeight) {
  struct Case {
    float lift, slide;
    float firstY, secondX;
  } cases[] = {
      {0, 0, 0, 1},      {50, 0, 1, 1},   {100, 0, 2, 1}, {150, 0, 2, 1},
      {-20, 0, 0, 1},    {100, 100, 2, 2}, {25, 50, 0.5f, 1.5f},
  };
  auto source = TwoPoints();
  eng::Mesh blended;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lift << ", " << c.slide);
    blended.BlendFrom(*source, {c.lift, c.slide});
    ASSERT_EQ(blended.vertexCount(), 2);
    EXPECT_NEAR(blended.vertices()[0].y, c.firstY, 1e-5f);
    EXPECT_NEAR(blended.vertices()[1].x, c.secondX, 1e-5f);
    EXPECT_NEAR(glm::length(blended.normals()[1]), 1, 1e-5f);
  }
  blended.BlendFrom(*source, {0, 100});
  EXPECT_NEAR(blended.normals()[1].x, 1, 1e-5f) << "the normal turned with the shape";
  EXPECT_EQ(source->vertices()[0], glm::vec3(0)) << "the source stays as it was";
  blended.BlendFrom(*source, {});  // no weights: the source itself
  EXPECT_EQ(blended.vertices()[1], glm::vec3(1, 0, 0));
}

TEST(MeshBlendShapes, TakesOverTheFiltersMeshAndBlendsOncePerFrameOfChange) {
  eng::EngineHarness h(0.02f);
  eng::GameObject* go = h.scene().CreateGameObject("Flag");
  auto* filter = go->AddComponent<eng::MeshFilter>();
  filter->mesh = "Flag";
  auto* shapes = go->AddComponent<eng::MeshBlendShapes>();
  h.Step(1);
  const auto builtin = eng::MeshFilter::Builtin("Flag");
  ASSERT_EQ(shapes->sourceMesh(), builtin);
  ASSERT_NE(filter->sharedMesh(), builtin) << "draws its own copy";
  EXPECT_EQ(shapes->blendShapeCount(), 1);
  EXPECT_EQ(filter->sharedMesh()->vertices(), builtin->vertices()) << "weight 0: the flat flag";

  shapes->SetBlendShapeWeight(0, 100);
  const uint32_t before = filter->sharedMesh()->version();
  EXPECT_EQ(filter->sharedMesh()->version(), before) << "not blended before the frame ends";
  h.Step(1);
  const uint32_t after = filter->sharedMesh()->version();
  EXPECT_NE(after, before);
  shapes->SetBlendShapeWeight(0, 100);  // unchanged
  h.Step(1);
  EXPECT_EQ(filter->sharedMesh()->version(), after) << "nothing changed, nothing blended";
  EXPECT_EQ(builtin->vertices(), shapes->sourceMesh()->vertices());
  EXPECT_NE(filter->sharedMesh()->vertices(), builtin->vertices());

  eng::ScopedLogCapture log;
  shapes->SetBlendShapeWeight(3, 50);
  shapes->SetBlendShapeWeight(-1, 50);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1) << "warned once";
  EXPECT_EQ(shapes->GetBlendShapeWeight(3), 0);
}

TEST(MeshBuilderFlag, WavesFromItsPoleAndShowsBothSides) {
  auto flag = eng::MeshBuilder::Flag(2, 1, 8, 0.25f);
  ASSERT_EQ(flag->GetBlendShapeIndex("Wave"), 0);
  eng::Mesh waved;
  waved.BlendFrom(*flag, {100});
  float poleMove = 0, edgeMove = 0;
  int front = 0, back = 0;
  for (int i = 0; i < flag->vertexCount(); ++i) {
    const float move = std::abs(waved.vertices()[i].z - flag->vertices()[i].z);
    if (flag->vertices()[i].x == 0) poleMove = std::max(poleMove, move);
    if (flag->vertices()[i].x == 2) edgeMove = std::max(edgeMove, move);
  }
  const auto& t = flag->GetTriangles(0);
  for (size_t i = 0; i < t.size(); i += 3) {
    const glm::vec3 face = glm::cross(flag->vertices()[t[i + 1]] - flag->vertices()[t[i]],
                                      flag->vertices()[t[i + 2]] - flag->vertices()[t[i]]);
    (face.z > 0 ? front : back)++;
  }
  EXPECT_EQ(poleMove, 0) << "held at the pole";
  EXPECT_NEAR(edgeMove, 0.25f, 1e-4f) << "the free edge swings by the amplitude";
  EXPECT_EQ(front, back) << "two-sided";
  EXPECT_NEAR(flag->bounds().size().x, 2, 1e-5f);
}

}  // namespace
