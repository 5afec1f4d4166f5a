/*
 * Checks how a chain of marker objects becomes a ribbon mesh, both through the static steps that
 * reshape a list of points and through whole rebuilds. Make lays out the markers under an inactive
 * path object, a test changes the settings it cares about, and UpdateMesh or activation turns the
 * markers into a mesh held by the filter and passed to the collider. Jitter, resampling and
 * rounded ends are off by default, so vertex and index counts can be worked out by hand. A test
 * that changes a setting after a build has to call UpdateMesh again to see its effect.
 */
#include "presentation/level/path_mesher.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"

namespace vostamar {
namespace {

using Path = std::vector<PathMesher::PathPoint>;

// A path object with a mesh filter and collider and its markers as children: (x, z, half width).
class PathMesherTest : public ::testing::Test {
 protected:
  // Each marker packs three numbers into a vec3: its y becomes the node's z position and its z the
  // node's uniform scale, which the path reads as half width. So {3, 2, 1.5} is a node at (3, 0,
  // 2) with a half width of 1.5.
  PathMesher* Make(std::initializer_list<glm::vec3> markers, bool awake = false) {
    eng::GameObject* go = h.scene().CreateGameObject("Path");
    if (!awake) go->SetActive(false);
    go->AddComponent<eng::MeshFilter>();
    go->AddComponent<eng::MeshCollider>();
    for (const glm::vec3& m : markers) {
      eng::GameObject* node = h.scene().CreateGameObject("Node");
      node->transform().SetParent(&go->transform(), false);
      node->transform().SetLocalPosition({m.x, 0, m.y});
      node->transform().SetLocalScale(glm::vec3(m.z));
    }
    PathMesher* p = go->AddComponent<PathMesher>();
    // Without jitter, resampling and rounded ends the geometry is exact; tests that want them set them.
    p->widthWhobble = p->positionWhobble = 0;
    p->endCapSubdivisions = 0;
    p->vertDistance = 0;
    return p;
  }
  // Needs a filter that already holds a mesh, so call it only after a build. The reference is
  // valid as long as something still holds that mesh.
  static const eng::Mesh& MeshOf(PathMesher* p) {
    return *p->GetComponent<eng::MeshFilter>()->sharedMesh();
  }
  eng::EngineHarness h;
};

TEST_F(PathMesherTest, TwoMarkersInterpolateAtThirdsOnTheStraightLine) {
  Path in = {{{0, 0, 0}, 1}, {{0, 0, 3}, 2}};
  Path out;
  // One segment cut into 3 gives 4 points, at z = 0, 1, 2 and 3, with both markers included.
  PathMesher::InterpolateModifyer(in, out, 3);
  ASSERT_EQ(out.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[i].position.z, static_cast<float>(i), 1e-5f);
    EXPECT_NEAR(out[i].position.x, 0, 1e-6f);
  }
  // Widths follow the smoothstep of t: 1/3 gives 7/27 of the way.
  EXPECT_NEAR(out[1].width, 1 + 7.0f / 27, 1e-5f);
  EXPECT_FLOAT_EQ(out[3].width, 2);
}

TEST_F(PathMesherTest, ResamplingIsSkippedAtATenthAndStepsATenthOfTheSpacingAbove) {
  auto topVerts = [&](float vertDistance) {
    PathMesher* p = Make({{0, 0, 0.5f}, {0, 2, 0.5f}});
    p->subdivisions = 1;
    p->vertDistance = vertDistance;
    p->UpdateMesh();
    return MeshOf(p).vertexCount();
  };
  EXPECT_EQ(topVerts(0.1f), topVerts(0));
  // Two points with a left and a right edge each make 4 vertices, so no point was inserted.
  EXPECT_EQ(topVerts(0.1f), 4);

  Path path = {{{0, 0, 0}, 1}, {{0, 0, 1.1f}, 1}};
  PathMesher::ResampleModifyer(path, 0.11f, 0.011f);
  // A point about every 0.11 (ten or eleven steps of 0.011, placed at the step's start).
  ASSERT_GE(path.size(), 10u);
  ASSERT_LE(path.size(), 12u);
  // The last gap is left out because the end marker closes the path wherever the steps stopped.
  // The others may differ from 0.11 by one step of 0.011, which gives 0.099 to 0.121.
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    const float gap = path[i].position.z - path[i - 1].position.z;
    EXPECT_GE(gap, 0.099f - 1e-4f);
    EXPECT_LE(gap, 0.121f + 1e-4f);
  }
  EXPECT_FLOAT_EQ(path.back().position.z, 1.1f);
}

TEST_F(PathMesherTest, RoundedEndsPutTheThinnestPointOutermostAndOneGivesSquareEnds) {
  Path path = {{{0, 0, 0}, 1}, {{0, 0, 4}, 1}};
  Path square = path;
  PathMesher::AddRoundedEndsModifyer(square, 1);
  EXPECT_EQ(square.size(), 2u);

  PathMesher::AddRoundedEndsModifyer(path, 3);
  // A count of 3 adds the points i = 1 and i = 2 at each end, so 2 + 2 * 2 = 6. A count of 1 has
  // no such i and adds nothing.
  ASSERT_EQ(path.size(), 6u);
  // i = 2 of 3 ends outermost: sqrt(2/3) behind the start, thinner than i = 1.
  EXPECT_NEAR(path[0].position.z, -std::sqrt(2.0f / 3), 1e-5f);
  EXPECT_NEAR(path[1].position.z, -std::sqrt(1.0f / 3), 1e-5f);
  EXPECT_LT(path[0].width, path[1].width);
  EXPECT_NEAR(path[5].position.z, 4 + std::sqrt(2.0f / 3), 1e-5f);
  // The width shrinks by (2/3)^1.5, about 0.544, which leaves about 0.456 at the tip.
  EXPECT_NEAR(path[5].width, 1 - std::pow(2.0f / 3, 1.5f), 1e-5f);
}

TEST_F(PathMesherTest, FlatRibbonFacesUpAndCarriesRiverCoordinatesAlongItsLength) {
  PathMesher* p = Make({{0, 0, 1}, {0, 2, 1}, {0, 4, 1}});
  p->subdivisions = 1;
  p->uvUnwrapMode = PathMesher::UnwrapMode::River;
  p->uvScale = 1;
  p->UpdateMesh();
  const eng::Mesh& m = MeshOf(p);
  // Three points with two edges each; the two segments between them give 4 triangles, or 12
  // indices.
  ASSERT_EQ(m.vertexCount(), 6);
  EXPECT_EQ(m.subMeshCount(), 1);
  EXPECT_EQ(m.GetTriangles(0).size(), 12u);  // two triangles per segment
  for (const glm::vec3& n : m.normals()) EXPECT_GT(n.y, 0.99f);
  // Each pair carries the length up to the point before it: 0, 0, then 2.
  EXPECT_FLOAT_EQ(m.uv()[0].x, 0);
  EXPECT_FLOAT_EQ(m.uv()[2].x, 0);
  EXPECT_FLOAT_EQ(m.uv()[4].x, 2);
  EXPECT_FLOAT_EQ(m.uv()[0].y, -1);  // the right edge (+x when heading +z)
  EXPECT_GT(m.vertices()[0].x, 0);
  EXPECT_FLOAT_EQ(m.bounds().size().x, 2);
  // The collider takes the same triangles.
  auto* c = p->GetComponent<eng::MeshCollider>();
  ASSERT_TRUE(c->sharedMesh);
  EXPECT_EQ(c->sharedMesh->triangleCount(), 4);
}

TEST_F(PathMesherTest, FlippingDropsAFlatRibbonsTopAndTurnsAWallAround) {
  PathMesher* flat = Make({{0, 0, 1}, {0, 2, 1}});
  flat->subdivisions = 1;
  flat->flipNormals = true;
  flat->UpdateMesh();
  EXPECT_TRUE(MeshOf(flat).GetTriangles(0).empty());
  // With no triangles left the collider is given no mesh at all, not an empty one.
  EXPECT_FALSE(flat->GetComponent<eng::MeshCollider>()->sharedMesh);

  auto wallNormal = [&](bool flip) {
    PathMesher* wall = Make({{0, 0, 1}, {0, 2, 1}});
    wall->subdivisions = 1;
    wall->vertical = true;
    wall->flipNormals = flip;
    wall->UpdateMesh();
    // A wall keeps its two triangles either way, so flipping changes only the side it faces.
    EXPECT_EQ(MeshOf(wall).GetTriangles(0).size(), 6u);
    return MeshOf(wall).normals()[0];
  };
  const glm::vec3 a = wallNormal(false), b = wallNormal(true);
  // The path runs along z, so a wall's normal lies along x. Which sign it has unflipped is left
  // open; only the reversal is checked.
  EXPECT_NEAR(std::abs(a.x), 1, 1e-5f);
  EXPECT_NEAR(b.x, -a.x, 1e-5f);
}

TEST_F(PathMesherTest, OnlyADownwardOffsetExtrudesSideWallsIntoASecondSubMesh) {
  struct Case {
    glm::vec3 offset;
    int subMeshes, vertices;
  } cases[] = {{{0.5f, 0, 0}, 1, 6}, {{0, -1, 0}, 2, 6 + 2 * 2 * 4}};
  for (const Case& c : cases) {
    PathMesher* p = Make({{0, 0, 1}, {0, 2, 1}, {2, 4, 1}});
    p->subdivisions = 1;
    p->extrudeDownOffset = c.offset;
    p->UpdateMesh();
    const eng::Mesh& m = MeshOf(p);
    EXPECT_EQ(m.subMeshCount(), c.subMeshes);
    EXPECT_EQ(m.vertexCount(), c.vertices);
    if (c.subMeshes == 2) {
      // Four wall triangles per segment and side plus two at each end, all kept.
      EXPECT_EQ(m.GetTriangles(1).size(), 3u * (2 * 2 * 2 + 4));
      EXPECT_FLOAT_EQ(m.bounds().min().y, -1);
    }
  }
}

TEST_F(PathMesherTest, JitterRepeatsAtEveryRebuildAndLeavesMarkersAndTheSharedGenerator) {
  PathMesher* p = Make({{0, 0, 1}, {3, 2, 1.5f}, {6, 0, 1}});
  p->widthWhobble = p->positionWhobble = 0.5f;
  p->endCapSubdivisions = 3;
  // The first draw after seeding is noted, then the seed is set again. If the rebuild moved the
  // shared generator on, the draw after it would differ.
  eng::Random::InitState(99);
  const uint32_t expected = eng::Random::NextUInt();
  eng::Random::InitState(99);
  p->UpdateMesh();
  EXPECT_EQ(eng::Random::NextUInt(), expected);
  const std::vector<glm::vec3> first = MeshOf(p).vertices();
  p->UpdateMesh();
  // Compared exactly, so the jitter must be the same on each rebuild, not merely similar.
  EXPECT_EQ(MeshOf(p).vertices(), first);
  // The markers and the recorded points are the authored values, not jittered copies.
  const eng::Transform* last = p->transform().GetChild(2);
  EXPECT_EQ(last->localPosition(), glm::vec3(6, 0, 0));
  ASSERT_EQ(p->pathPoints.size(), 3u);
  EXPECT_EQ(p->pathPoints.back().position, glm::vec3(6, 0, 0));
  EXPECT_FLOAT_EQ(p->pathPoints.back().width, 1);
}

TEST_F(PathMesherTest, LoopRepeatsTheFirstMarkerAndTooFewMarkersKeepTheOldMesh) {
  PathMesher* p = Make({{0, 0, 1}, {4, 0, 1}, {2, 3, 1}});
  p->loop = true;
  p->UpdateMesh();
  // Three markers plus the first one again, which closes the ring.
  EXPECT_EQ(p->pathPoints.size(), 4u);
  const auto mesh = p->GetComponent<eng::MeshFilter>()->sharedMesh();
  // The higher index goes first, so removing it cannot shift the other child. One marker is left,
  // too few for a segment.
  eng::Destroy(&p->transform().GetChild(2)->gameObject());
  eng::Destroy(&p->transform().GetChild(1)->gameObject());
  p->UpdateMesh();
  // Compares the mesh object itself: a rebuild that produced a new or empty mesh would fail here.
  EXPECT_EQ(p->GetComponent<eng::MeshFilter>()->sharedMesh(), mesh);
}

TEST_F(PathMesherTest, WakesIntoAMeshOnceAndRefusesSubdivisionsBelowOne) {
  PathMesher* p = Make({{0, 0, 1}, {0, 2, 1}});
  p->subdivisions = 0;
  eng::ScopedLogCapture log;
  p->gameObject().SetActive(true);
  EXPECT_TRUE(log.Contains("subdivisions 0 is below 1"));
  EXPECT_EQ(p->subdivisions, PathMesher::kDefaultSubdivisions);
  ASSERT_TRUE(p->GetComponent<eng::MeshFilter>()->sharedMesh());
  // Two markers without subdivision would give exactly 4 vertices, so more than that shows the
  // default was used for the build.
  EXPECT_GT(MeshOf(p).vertexCount(), 4);
}

TEST_F(PathMesherTest, NullifyKeepsTheMarkersWhereTheyAreInTheWorld) {
  PathMesher* p = Make({{1, 1, 1}, {2, 5, 1}});
  p->transform().SetPosition({10, 2, -3});
  // The second marker is at local (2, 0, 5), so its world position is (12, 2, 2). Moving the
  // parent to the origin must be made up for in the marker's local position.
  const glm::vec3 world = p->transform().GetChild(1)->position();
  p->Nullify();
  EXPECT_EQ(p->transform().position(), glm::vec3(0));
  EXPECT_EQ(p->transform().GetChild(1)->position(), world);
}

TEST(FakeTransorm, EqualWithinTheToleranceOfPositionScaleAndRotation) {
  eng::EngineHarness h;
  eng::Transform& t = h.scene().CreateGameObject("T")->transform();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalScale({2, 2, 2});
  t.SetLocalEulerAngles({0, 30, 0});
  // Holds the values from this moment, so the changes made to t in the loop are measured against a
  // fixed reference.
  const FakeTransorm kept(t);
  struct Case {
    glm::vec3 position, scale;
    float yaw;
    bool equal;
  } cases[] = {
      {{1, 2, 3}, {2, 2, 2}, 30, true},
      {{1, 2, 3.000009f}, {2, 2, 2}, 30, true},
      {{1, 2, 3.0002f}, {2, 2, 2}, 30, false},
      {{1, 2, 3}, {2, 2.0002f, 2}, 30, false},
      {{1, 2, 3}, {2, 2, 2}, 30.05f, true},
      {{1, 2, 3}, {2, 2, 2}, 30.3f, false},
  };
  // Every case sets position, scale and rotation anew, so a difference from one case cannot carry
  // over into the next.
  for (const Case& c : cases) {
    t.SetLocalPosition(c.position);
    t.SetLocalScale(c.scale);
    t.SetLocalEulerAngles({0, c.yaw, 0});
    EXPECT_EQ(kept.IsEqualTo(t), c.equal) << c.position.z << " " << c.scale.y << " " << c.yaw;
  }
}

}  // namespace
}  // namespace vostamar
