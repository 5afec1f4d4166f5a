// Procedural meshes: well-formed, facing outwards, sized as asked.
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

namespace {

struct ShapeCase {
  const char* name;
  std::function<std::shared_ptr<eng::Mesh>()> build;
  glm::vec3 size;  // expected bounds size
  bool closed;     // every triangle faces away from the centre
};

class MeshBuilderTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshBuilderTest, WellFormedAndFacingOut) {
  auto m = GetParam().build();
  ASSERT_TRUE(m);
  ASSERT_GT(m->vertexCount(), 0);
  EXPECT_EQ(m->normals().size(), m->vertices().size());
  EXPECT_EQ(m->colors().size(), m->vertices().size());
  EXPECT_EQ(m->uv().size(), m->vertices().size());
  const auto& t = m->GetTriangles(0);
  ASSERT_FALSE(t.empty());
  ASSERT_EQ(t.size() % 3, 0u);
  for (size_t i = 0; i < t.size(); i += 3) {
    const glm::vec3 &a = m->vertices()[t[i]], &b = m->vertices()[t[i + 1]],
                    &c = m->vertices()[t[i + 2]];
    glm::vec3 face = glm::cross(b - a, c - a);  // the front side, as the renderer culls
    if (eng::SqrMagnitude(face) < 1e-12f) continue;
    glm::vec3 centre = (a + b + c) / 3.0f;
    glm::vec3 outward = GetParam().closed ? centre - m->bounds().center : eng::kUp;
    EXPECT_GT(glm::dot(face, outward), 0) << GetParam().name << " triangle " << i / 3;
  }
  for (auto& n : m->normals()) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
  glm::vec3 size = m->bounds().size();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], GetParam().size[k], 1e-3f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilderTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                    return eng::MeshBuilder::Box({2, 3, 4});
                  },
                  {2, 3, 4},
                  true},
        ShapeCase{"Sphere", [] { return eng::MeshBuilder::Sphere(1, 16, 12); }, {2, 2, 2}, true},
        ShapeCase{"Cylinder", [] { return eng::MeshBuilder::Cylinder(1, 3, 32); }, {2, 3, 2}, true},
        ShapeCase{"Cone", [] { return eng::MeshBuilder::Cone(1, 2, 32); }, {2, 2, 2}, true},
        ShapeCase{
            "Capsule", [] { return eng::MeshBuilder::Capsule(0.5f, 3, 16); }, {1, 3, 1}, true},
        ShapeCase{"Plane", [] { return eng::MeshBuilder::Plane(4, 6, 3); }, {4, 0, 6}, false},
        ShapeCase{"Disc", [] { return eng::MeshBuilder::Disc(2, 32); }, {4, 0, 4}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IslandMesh, RisesInTheMiddleAndSinksAtTheEdge) {
  eng::IslandSettings s;
  s.resolution = 24;
  auto m = eng::MeshBuilder::Island(s);
  ASSERT_GT(m->vertexCount(), 0);
  EXPECT_GT(eng::MeshBuilder::IslandHeight(s, 0, 0), s.height * 0.8f);
  EXPECT_LT(eng::MeshBuilder::IslandHeight(s, s.radius * 2, 0), 0);
  for (auto& n : m->normals()) EXPECT_GT(n.y, 0);  // a height field faces up everywhere
  // Same seed, same island; another seed, another shore.
  s.seed = 2;
  EXPECT_NE(eng::MeshBuilder::IslandHeight(s, s.radius, 0),
            eng::MeshBuilder::IslandHeight(eng::IslandSettings(), s.radius, 0));
}

TEST(MeshEdits, RejectBadIndicesAndCombine) {
  eng::Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  EXPECT_FALSE(m.SetTriangles({0, 1, 5}));
  EXPECT_FALSE(m.SetTriangles({0, 1}));
  EXPECT_EQ(m.subMeshCount(), 0);
  EXPECT_TRUE(m.SetTriangles({0, 2, 1}));
  m.RecalculateNormals();
  EXPECT_NEAR(m.normals()[0].y, 1, 1e-5f);
  auto box = eng::MeshBuilder::Box();
  uint32_t before = m.version();
  m.Append(*box, glm::translate(glm::mat4(1), glm::vec3(5, 0, 0)));
  EXPECT_NE(m.version(), before);
  EXPECT_EQ(m.vertexCount(), 3 + box->vertexCount());
  EXPECT_EQ(m.GetTriangles(0).size(), 3 + box->GetTriangles(0).size());
  EXPECT_NEAR(m.bounds().max().x, 5.5f, 1e-5f);
}

}  // namespace
