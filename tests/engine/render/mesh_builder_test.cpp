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

// A small island with a river running out to sea and a road across it.
eng::IslandSettings RiverIsland() {
  eng::IslandSettings s;
  s.resolution = 64;
  s.bumps = 0;
  s.rivers.push_back({{{10, 0}, {10, -40}}, 3, 0.8f});
  s.roads.push_back({{{-20, 5}, {0, 5}, {5, 15}}, 2.4f, 0});
  return s;
}

TEST(IslandMesh, RiversCarveTheirBedsAndHoldWaterAndRoadsLieOnTheLand) {
  const eng::IslandSettings s = RiverIsland();
  // The bed lies the river's depth below the plateau; the banks ease back up beside it.
  EXPECT_NEAR(eng::MeshBuilder::IslandHeight(s, 10, -5), s.height - 0.8f, 1e-3f);
  EXPECT_NEAR(eng::MeshBuilder::IslandHeight(s, 13.5f, -5), s.height, 1e-3f);
  EXPECT_NEAR(eng::MeshBuilder::IslandHeight(s, 10, 1.4f), s.height - 0.8f, 0.05f)
      << "a round end";

  auto m = eng::MeshBuilder::Island(s);
  ASSERT_EQ(m->subMeshCount(), 6);
  auto part = [&](eng::IslandPart p) { return m->GetTriangles(static_cast<int>(p)); };
  for (eng::IslandPart p : {eng::IslandPart::Grass, eng::IslandPart::Sand, eng::IslandPart::Rock,
                            eng::IslandPart::Seabed, eng::IslandPart::Road,
                            eng::IslandPart::RiverWater})
    EXPECT_FALSE(part(p).empty()) << static_cast<int>(p);
  // The water runs halfway up the bed, only near the river; the road a little above the land.
  eng::IslandSettings dry = s;
  dry.rivers.clear();
  for (uint32_t i : part(eng::IslandPart::RiverWater)) {
    const glm::vec3 v = m->vertices()[i];
    EXPECT_LT(std::fabs(v.x - 10), 3 + 1.5f) << "the banks and a grid cell beyond";
    EXPECT_NEAR(v.y, eng::MeshBuilder::IslandHeight(dry, v.x, v.z) - 0.4f, 1e-3f);
  }
  for (uint32_t i : part(eng::IslandPart::Road)) {
    const glm::vec3 v = m->vertices()[i];
    EXPECT_NEAR(v.y, eng::MeshBuilder::IslandHeight(s, v.x, v.z) + 0.05f, 0.1f);
  }
  // Colours follow the parts; another island without strokes has neither road nor water.
  EXPECT_TRUE(eng::MeshBuilder::Island(eng::IslandSettings())->GetTriangles(4).empty());
  EXPECT_TRUE(eng::MeshBuilder::Island(eng::IslandSettings())->GetTriangles(5).empty());
}

TEST(IslandMesh, TheGroundIsTheLandFacingUpWalledAlongTheShore) {
  const eng::IslandSettings s = RiverIsland();
  std::vector<glm::vec3> pos;
  std::vector<int> idx;
  eng::MeshBuilder::IslandGround(s, 3, pos, idx);
  ASSERT_FALSE(idx.empty());
  ASSERT_EQ(idx.size() % 3, 0u);
  int floors = 0, walls = 0;
  float farthest = 0;
  for (size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = pos[static_cast<size_t>(idx[t])], b = pos[static_cast<size_t>(idx[t + 1])],
                    c = pos[static_cast<size_t>(idx[t + 2])];
    const glm::vec3 n = glm::cross(b - a, c - a);
    if (std::fabs(n.y) < 1e-6f) {
      ++walls;  // upright, 3 units up from the shore line
      EXPECT_GE(std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}), 3 - 1e-3f);
      continue;
    }
    ++floors;
    EXPECT_GT(n.y, 0) << "walkable faces point up";
    for (const glm::vec3& q : {a, b, c}) {
      EXPECT_GE(q.y, 0) << "nothing of the sea";
      farthest = std::max(farthest, std::sqrt(q.x * q.x + q.z * q.z));
    }
  }
  EXPECT_GT(floors, walls);
  EXPECT_GT(walls, 50) << "a wall all round";
  EXPECT_LT(farthest, s.radius * (1 + s.roughness) + 1);
  EXPECT_GT(farthest, s.radius * (1 - s.roughness));
}

TEST(RockMesh, StaysWithinItsUnitAndFacesOut) {
  for (int seed : {1, 2, 7}) {
    auto rock = eng::MeshBuilder::Rock(seed);
    ASSERT_GT(rock->vertexCount(), 0);
    for (const glm::vec3& v : rock->vertices()) {
      // Walls of rocks keep a gap as wide as their placing says: never past 0.6 of the scale.
      EXPECT_LE(std::fabs(v.x), 0.6f);
      EXPECT_LE(std::fabs(v.z), 0.6f);
      EXPECT_GE(v.y, -0.25f);
      EXPECT_LE(v.y, 0.6f);
    }
    const auto& t = rock->GetTriangles(0);
    for (size_t i = 0; i < t.size(); i += 3) {
      const glm::vec3 a = rock->vertices()[t[i]], b = rock->vertices()[t[i + 1]],
                      c = rock->vertices()[t[i + 2]];
      EXPECT_GT(glm::dot(rock->normals()[t[i]], (a + b + c) / 3.0f), 0);
    }
  }
  EXPECT_NE(eng::MeshBuilder::Rock(1)->vertices()[10], eng::MeshBuilder::Rock(2)->vertices()[10]);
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
