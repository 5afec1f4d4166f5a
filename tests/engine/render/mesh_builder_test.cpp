// Procedural meshes: well-formed, facing outwards, sized as asked.
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/procedural_mesh.h"
#include "engine/services/files.h"
#include "tests/engine/services/temp_folder.h"

namespace {

// One row of the shape table. The mesh is made by a function so that it is built inside the
// running test, not while the tests are being registered. The name also becomes the end of the
// test's name, so it must be unique and hold only letters and digits.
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
    // A triangle with almost no area has no usable direction, and its near-zero cross product
    // would fail the check below.
    if (eng::SqrMagnitude(face) < 1e-12f) continue;
    glm::vec3 centre = (a + b + c) / 3.0f;
    // Pointing away from the centre of the bounds works for these closed shapes because they are
    // convex. A flat shape holds that centre in its own plane, which would make the dot product
    // zero, so up is used instead.
    glm::vec3 outward = GetParam().closed ? centre - m->bounds().center : eng::kUp;
    EXPECT_GT(glm::dot(face, outward), 0) << GetParam().name << " triangle " << i / 3;
  }
  for (auto& n : m->normals()) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
  glm::vec3 size = m->bounds().size();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], GetParam().size[k], 1e-3f) << GetParam().name;
}

// The round shapes use 16 or 32 segments, multiples of four, so vertices can fall on both axes and
// the bounds reach the full diameter. With a count such as 15 the size check could miss by more
// than its 0.001. The capsule's 3 is its whole height, caps included.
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
  // Sea level is 0. The middle only has to reach 80% of the set height, which leaves room for
  // bumps, and twice the radius is well out at sea.
  EXPECT_GT(eng::MeshBuilder::IslandHeight(s, 0, 0), s.height * 0.8f);
  EXPECT_LT(eng::MeshBuilder::IslandHeight(s, s.radius * 2, 0), 0);
  for (auto& n : m->normals()) EXPECT_GT(n.y, 0);  // a height field faces up everywhere
  // Same seed, same island; another seed, another shore.
  s.seed = 2;
  // Compared at the nominal radius, where the shore's outline decides the height; the flat middle
  // would tell two seeds apart less surely.
  EXPECT_NE(eng::MeshBuilder::IslandHeight(s, s.radius, 0),
            eng::MeshBuilder::IslandHeight(eng::IslandSettings(), s.radius, 0));
}

// A small island with a river running out to sea and a road across it.
eng::IslandSettings RiverIsland() {
  eng::IslandSettings s;
  s.resolution = 64;
  // Without bumps the plateau lies at exactly s.height, which lets the tests compare heights to a
  // thousandth.
  s.bumps = 0;
  // From (10, 0) towards -z, 3 wide and 0.8 deep; the points are x and z on the ground.
  s.rivers.push_back({{{10, 0}, {10, -40}}, 3, 0.8f});
  s.roads.push_back({{{-20, 5}, {0, 5}, {5, 15}}, 2.4f, 0});
  return s;
}

TEST(IslandMesh, RiversCarveTheirBedsAndHoldWaterAndRoadsLieOnTheLand) {
  const eng::IslandSettings s = RiverIsland();
  // The bed lies the river's depth below the plateau; the banks ease back up beside it.
  EXPECT_NEAR(eng::MeshBuilder::IslandHeight(s, 10, -5), s.height - 0.8f, 1e-3f);
  // 3.5 from the centre line, past the half width of 1.5 and the bank beside it, so the land is
  // back at full height.
  EXPECT_NEAR(eng::MeshBuilder::IslandHeight(s, 13.5f, -5), s.height, 1e-3f);
  // 1.4 beyond the river's first point but still within its half width of 1.5, so the rounded end
  // is nearly at full depth.
  EXPECT_NEAR(eng::MeshBuilder::IslandHeight(s, 10, 1.4f), s.height - 0.8f, 0.05f)
      << "a round end";

  auto m = eng::MeshBuilder::Island(s);
  // One submesh for each island part, with the enum value as its index. Reordering the enum
  // without the mesh would swap the parts.
  ASSERT_EQ(m->subMeshCount(), 6);
  auto part = [&](eng::IslandPart p) { return m->GetTriangles(static_cast<int>(p)); };
  for (eng::IslandPart p : {eng::IslandPart::Grass, eng::IslandPart::Sand, eng::IslandPart::Rock,
                            eng::IslandPart::Seabed, eng::IslandPart::Road,
                            eng::IslandPart::RiverWater})
    EXPECT_FALSE(part(p).empty()) << static_cast<int>(p);
  // The water runs halfway up the bed, only near the river; the road a little above the land.
  eng::IslandSettings dry = s;
  // The same island without its river gives the height the land had before carving. The water is
  // measured from that: half of the 0.8 depth is the 0.4 subtracted below.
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
  // 3 is the height of the shore walls. The result is a plain triangle list, three indices into
  // pos at a time, with floors and walls mixed.
  eng::MeshBuilder::IslandGround(s, 3, pos, idx);
  ASSERT_FALSE(idx.empty());
  ASSERT_EQ(idx.size() % 3, 0u);
  int floors = 0, walls = 0;
  float farthest = 0;
  for (size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = pos[static_cast<size_t>(idx[t])], b = pos[static_cast<size_t>(idx[t + 1])],
                    c = pos[static_cast<size_t>(idx[t + 2])];
    const glm::vec3 n = glm::cross(b - a, c - a);
    // n.y is twice the area of the triangle seen from above, so it is near zero only for an
    // upright face. Walls leave the loop here and do not face the floor checks.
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
  // Roughness moves the shore in and out by that share of the radius. The extra 1 allows for the
  // grid not ending exactly on the shore line; the next check makes sure the land does not stop
  // short of it.
  EXPECT_LT(farthest, s.radius * (1 + s.roughness) + 1);
  EXPECT_GT(farthest, s.radius * (1 - s.roughness));
}

// A 60 x 60 rectangle 2 high with one stroke of each kind that shapes the land.
eng::IslandSettings StrokeIsland() {
  eng::IslandSettings s;
  // Centred on the origin, so the land reaches from -30 to 30 on both axes. With bumps and
  // roughness at 0 its plateau is level at 2, and the tests add stroke heights to that.
  s.size = {60, 60};
  s.height = 2;
  s.bumps = 0;
  s.roughness = 0;
  s.beachWidth = 4;
  s.resolution = 60;
  using K = eng::IslandStrokeKind;
  auto stroke = [](K kind, std::vector<glm::vec2> points, float width, float falloff) {
    eng::IslandStroke st;
    st.kind = kind;
    st.points = std::move(points);
    st.width = width;
    st.falloff = falloff;
    return st;
  };
  // The crest is 4 wide around z = 18 and the flanks take another 4, so the ridge is gone 2 + 4 =
  // 6 away, at z = 12.
  s.strokes.push_back(stroke(K::Ridge, {{-20, 18}, {0, 18}}, 4, 4));
  // back() is the stroke just added; this line has to stay directly below its push_back or the
  // height goes to another stroke.
  s.strokes.back().height = 3;
  // The top spans z from -19 to -11, and the face drops 4 within the 0.8 beyond it, ending at
  // -10.2.
  s.strokes.push_back(stroke(K::Cliff, {{5, -15}, {25, -15}}, 8, 0.8f));
  s.strokes.back().height = 4;
  // Starts on the plateau and ends 2 inside the cliff's edge. It sets no height of its own: the
  // test expects it to meet the land at both ends.
  s.strokes.push_back(stroke(K::Ramp, {{15, -2}, {15, -13}}, 3, 1.5f));
  // Runs past the island's edge at z = -30 so that it reaches the sea.
  s.strokes.push_back(stroke(K::River, {{-20, -5}, {-20, -45}}, 3, 1.5f));
  s.strokes.back().depth = 1;
  // Covers z from 20 to 22, entirely on the ridge's flank, which runs from 20 to 24.
  s.strokes.push_back(stroke(K::Road, {{-18, 21}, {-2, 21}}, 2, 1.5f));
  return s;
}

// Whether (x, z) lies in the ground-plane shadow of triangle abc.
bool Covers(glm::vec3 a, glm::vec3 b, glm::vec3 c, float x, float z) {
  // The sign tells on which side of the line from p to q the point lies; zero means on the line.
  auto side = [&](glm::vec3 p, glm::vec3 q) {
    return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x);
  };
  const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
  // Inside when the three signs do not disagree, so either winding works and a point on an edge
  // counts. For (0, 0), (4, 0), (0, 4) the point (1, 1) gives 4, 8, 4 and is inside, while (5, 1)
  // gives 4 and -8 and is outside.
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

TEST(IslandTerrain, EachStrokeShapesTheLandItsWay) {
  const eng::IslandTerrain t(StrokeIsland());
  // Stops here if the settings were refused; the flat replacement would otherwise fail the stroke
  // checks below with misleading messages.
  ASSERT_FALSE(t.flatFallback());
  struct Case {
    const char* name;
    std::function<void()> check;
  } cases[] = {
      {"ridge crest", [&] { EXPECT_NEAR(t.SampleHeight(-10, 18), 2 + 3, 1e-3f); }},
      {"ridge flank eases down",
       [&] {
         EXPECT_GT(t.SampleHeight(-10, 15), 2.2f);
         EXPECT_NEAR(t.SampleHeight(-10, 12), 2, 1e-3f);
       }},
      {"cliff top", [&] { EXPECT_NEAR(t.SampleHeight(10, -15), 2 + 4, 1e-3f); }},
      {"river bed below its water",
       [&] {
         const auto water = t.WaterAt(-20, -10);
         // The assert returns from this lambda only, before the empty optional would be read; the
         // other cases still run.
         ASSERT_TRUE(water.has_value());
         EXPECT_NEAR(t.SampleHeight(-20, -10), 2 - 1, 1e-3f);
         // The water stands half the river's depth of 1 above the bed.
         EXPECT_NEAR(*water, 2 - 0.5f, 1e-3f);
         EXPECT_FALSE(t.WaterAt(0, 0).has_value()) << "dry land";
       }},
      {"road flat across its width",
       [&] {
         for (float x : {-15.0f, -10.0f, -5.0f}) {
           float lo = 1e9f, hi = -1e9f;
           // Stays 0.05 inside both edges of the road, so the shoulders do not count towards the
           // spread.
           for (float z = 20.05f; z <= 21.95f; z += 0.1f) {
             lo = std::min(lo, t.SampleHeight(x, z));
             hi = std::max(hi, t.SampleHeight(x, z));
           }
           EXPECT_LE(hi - lo, 0.05f) << x << " on the ridge's flank";
           // Being level is not enough: a road cut down to the plateau at 2 would pass the spread
           // check too.
           EXPECT_GT(lo, 2.2f) << "it stays on the flank";
         }
       }},
      {"ramp climbs from the land to the cliff top, at most 30 degrees",
       [&] {
         EXPECT_NEAR(t.SampleHeight(15, -2), 2, 0.05f);
         // The cliff top is at 2 + 4 = 6.
         EXPECT_NEAR(t.SampleHeight(15, -13), 6, 0.05f);
         float steepest = 0;
         // Walks up the ramp in half-unit steps and keeps the steepest climb. Rising 4 over a
         // length of 11 averages about 20 degrees, which leaves room under the limit for eased
         // ends.
         for (float z = -2; z > -13; z -= 0.5f)
           steepest = std::max(steepest, (t.HeightAt(15, z - 0.5f) - t.HeightAt(15, z)) / 0.5f);
         EXPECT_LE(std::atan(steepest) * eng::kRad2Deg, 30.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

TEST(IslandTerrain, TheNavigationWalksTheGentleLandAndIsBlockedByTheCliffAndTheRiver) {
  const eng::IslandTerrain t(StrokeIsland());
  std::vector<glm::vec3> walk, block;
  std::vector<int> walkIdx, blockIdx;
  // Splits the surface into two separate triangle lists: what can be walked at up to 45 degrees,
  // and what blocks the way.
  t.Navigation(45, walk, walkIdx, block, blockIdx);
  ASSERT_FALSE(walkIdx.empty());
  ASSERT_FALSE(blockIdx.empty());
  auto covered = [](const std::vector<glm::vec3>& v, const std::vector<int>& idx, float x,
                    float z) {
    for (size_t i = 0; i < idx.size(); i += 3)
      if (Covers(v[static_cast<size_t>(idx[i])], v[static_cast<size_t>(idx[i + 1])],
                 v[static_cast<size_t>(idx[i + 2])], x, z))
        return true;
    return false;
  };
  for (size_t i = 0; i < walkIdx.size(); i += 3) {
    const glm::vec3 a = walk[static_cast<size_t>(walkIdx[i])],
                    b = walk[static_cast<size_t>(walkIdx[i + 1])],
                    c = walk[static_cast<size_t>(walkIdx[i + 2])];
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // The y of a unit normal is the cosine of the slope, so 45 degrees means at least 0.707. A
    // triangle without area would normalise to NaN and fail here as well.
    ASSERT_GE(n.y, std::cos(45 * eng::kDeg2Rad) - 1e-4f) << "walkable faces up, 45 degrees at most";
  }
  struct Spot {
    const char* name;
    float x, z;
    bool walkable;
  } spots[] = {{"the cliff's face", 8, -10.6f, false}, {"the river bed", -20, -12, false},
               {"the cliff top", 10, -15, true},       {"the ramp", 15, -8, true},
               {"the plain", 0, 0, true},              {"the road", -10, 21, true}};
  for (const Spot& s : spots) {
    EXPECT_EQ(covered(walk, walkIdx, s.x, s.z), s.walkable) << s.name;
    // A spot missing from the walkable list must turn up among the blockers, so a plain hole in
    // the mesh does not pass.
    if (!s.walkable) {
      EXPECT_TRUE(covered(block, blockIdx, s.x, s.z)) << s.name;
    }
  }
}

TEST(IslandTerrain, TheSameSettingsMakeTheSameIslandAndARayDownMeetsTheColliderAtHeightAt) {
  const eng::IslandSettings s = StrokeIsland();
  // Compared exactly, without a tolerance: building must depend on the settings alone and not on
  // anything left over from the first build.
  EXPECT_EQ(eng::MeshBuilder::Island(s)->vertices(), eng::MeshBuilder::Island(s)->vertices());

  eng::EngineHarness h{0.02f};
  eng::GameObject* go = h.scene().CreateGameObject("Island");
  go->transform().SetPosition({3, -1, 2});
  go->AddComponent<eng::MeshCollider>();
  auto* island = go->AddComponent<eng::IslandMesh>();
  island->settings = s;
  // The settings were changed after the component was added, so the land has to be rebuilt before
  // the step and the rays.
  island->Rebuild();
  h.Step();
  // World x and z. Taking off the island's (3, 2) gives its own coordinates: (-7, 20) is the ridge
  // crest at (-10, 18), (18, -8) is on the ramp at (15, -10) and (-17, -10) is in the river at
  // (-20, -12).
  for (glm::vec2 p : {glm::vec2(-7, 20), glm::vec2(13, -15), glm::vec2(18, -8),
                      glm::vec2(-17, -10), glm::vec2(1.3f, 4.7f), glm::vec2(10, -10.6f)}) {
    eng::RaycastHit hit;
    // Starts at y = 30, well above the highest land, which is the cliff top at 6 - 1 = 5.
    ASSERT_TRUE(eng::Physics::Raycast({p.x, 30, p.y}, {0, -1, 0}, hit)) << p.x << ", " << p.y;
    // The collider is the grid's own triangles: a ray meets it where HeightAt says, within a
    // cell's step where it runs down the cliff's face.
    EXPECT_NEAR(hit.point.y, island->HeightAt(p.x, p.y), 0.1f)
        << p.x << ", " << p.y;
  }
  EXPECT_NEAR(island->HeightAt(-7, 20), island->terrain()->HeightAt(-10, 18) - 1, 1e-4f)
      << "world heights: the island stands 1 down and 3, 2 across";

}

// A 16-bit binary PGM of side x side samples from `value(column, row)`.
std::string Pgm(int side, const std::function<int(int, int)>& value, int maxValue = 65535) {
  // The header carries a # line, so readers are also tested on skipping comments.
  std::string out = "P5\n# test\n" + std::to_string(side) + " " + std::to_string(side) + "\n" +
                    std::to_string(maxValue) + "\n";
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int v = value(c, r);
      // PGM stores samples above 255 as two bytes, high byte first: 300 becomes 1, then 44. A
      // maximum of 255 or less takes one byte.
      if (maxValue > 255) out.push_back(static_cast<char>(v >> 8));
      out.push_back(static_cast<char>(v & 0xff));
    }
  return out;
}

TEST(IslandTerrain, AHeightImageGivesTheSampleOfEachCornerNorthRowFirst) {
  eng::test::TempFolder dir;
  eng::IslandSettings s;
  // 8 cells a side have 9 corners, so the image must be 9 x 9.
  s.resolution = 8;
  s.size = {20, 20};
  s.margin = 0;
  s.heightImageRange = {-2, 8};
  s.heightImage = dir / "h.pgm";
  // North (+z) row white, south row black, a ramp between.
  ASSERT_TRUE(eng::Files::WriteText(s.heightImage, Pgm(9, [](int, int r) {
    // Integer arithmetic: row 0 gives 65535, row 4 gives 32767 and row 8 gives 0.
    return (8 - r) * 65535 / 8;
  })));
  const eng::IslandTerrain t(s);
  ASSERT_FALSE(t.flatFallback());
  EXPECT_NEAR(t.HeightAt(0, t.extent()), 8, 1e-3f);
  EXPECT_NEAR(t.HeightAt(0, -t.extent()), -2, 1e-3f);
  // z = 0 is the middle row, about half of white: -2 + 0.5 * 10 = 3, within the tolerance. The x
  // of 3 makes no difference because the rows are uniform.
  EXPECT_NEAR(t.HeightAt(3, 0), 3, 1e-3f);
}

TEST(IslandTerrain, HostileSettingsAreLoggedAndAFlatIslandStands) {
  eng::test::TempFolder dir;
  const std::string wrongSize = dir / "wrong.pgm", eightBit = dir / "eight.pgm",
                    cut = dir / "cut.pgm", noise = dir / "noise.pgm";
  ASSERT_TRUE(eng::Files::WriteText(wrongSize, Pgm(5, [](int, int) { return 100; })));
  // The right size for resolution 8, so the sample depth is the only thing wrong with it.
  ASSERT_TRUE(eng::Files::WriteText(eightBit, Pgm(9, [](int, int) { return 100; }, 255)));
  // The header takes 20 bytes, which leaves 60 of the 162 sample bytes: the file starts well and
  // then ends early.
  ASSERT_TRUE(eng::Files::WriteText(cut, Pgm(9, [](int, int) { return 100; }).substr(0, 80)));
  // The length is given because the text starts with raw bytes; it does not begin with the P5
  // mark.
  ASSERT_TRUE(eng::Files::WriteText(noise, std::string("\x13\x80\xff\x01random", 10)));
  const float nan = std::nanf("");
  // One broken setting per row, with a piece of the error text it must cause. Changing the wording
  // of those errors breaks this table.
  struct Case {
    const char* name;
    std::function<void(eng::IslandSettings&)> spoil;
    const char* message;
  } cases[] = {
      {"resolution 0", [](auto& s) { s.resolution = 0; }, "resolution 0"},
      {"resolution huge", [](auto& s) { s.resolution = 100000; }, "outside 2..512"},
      {"negative size", [](auto& s) { s.size = {-10, 20}; }, "size"},
      {"one side only", [](auto& s) { s.size = {40, 0}; }, "size"},
      {"NaN radius", [&](auto& s) { s.radius = nan; }, "finite"},
      {"huge radius", [](auto& s) { s.radius = 1e30f; }, "finite"},
      {"NaN stroke point", [&](auto& s) { s.strokes.push_back({{{0, nan}}}); }, "stroke point"},
      {"negative stroke width",
       [](auto& s) {
         s.strokes.push_back({{{0, 0}, {1, 1}}});
         s.strokes.back().width = -1;
       },
       "negative"},
      {"two-point coast", [](auto& s) { s.coast = {{0, 0}, {10, 0}}; }, "three points"},
      {"missing image", [&](auto& s) { s.heightImage = dir / "none.pgm"; }, "cannot be read"},
      {"wrong-size image", [&](auto& s) { s.heightImage = wrongSize; }, "5 x 5"},
      {"8-bit image", [&](auto& s) { s.heightImage = eightBit; }, "not 16-bit"},
      {"cut image", [&](auto& s) { s.heightImage = cut; }, "cut short"},
      {"random bytes", [&](auto& s) { s.heightImage = noise; }, "not a binary PGM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::IslandSettings s;
    // Set before spoil, so that the resolution rows can overwrite it and the image rows have a
    // valid grid of 9 x 9 corners to be compared with.
    s.resolution = 8;
    s.grassColor = {1, 0, 0, 1};
    c.spoil(s);
    // Has to exist before the terrain, because the constructor is what logs the errors.
    eng::ScopedLogCapture log;
    const eng::IslandTerrain t(s);
    EXPECT_TRUE(log.Contains(c.message, eng::LogLevel::Error));
    EXPECT_TRUE(log.Contains("a flat island stands in its place", eng::LogLevel::Error));
    EXPECT_TRUE(t.flatFallback());
    // The plateau takes the default settings' height, and both points must match it, so nothing of
    // the refused input shapes the land.
    EXPECT_NEAR(t.HeightAt(0, 0), eng::IslandSettings().height, 1e-3f) << "a level plateau";
    EXPECT_NEAR(t.HeightAt(5, -7), eng::IslandSettings().height, 1e-3f);
    EXPECT_LT(t.HeightAt(t.extent(), t.extent()), 0) << "sea all round";
    const auto mesh = t.BuildMesh();
    ASSERT_GT(mesh->vertexCount(), 0);
    // Looks up the first vertex of part 0, the grass, which must still have the red set above: the
    // fallback replaces the shape but not the colours.
    EXPECT_EQ(mesh->colors()[mesh->GetTriangles(0)[0]], glm::vec4(1, 0, 0, 1)) << "colours kept";
  }
}

TEST(RockMesh, StaysWithinItsUnitAndFacesOut) {
  for (int seed : {1, 2, 7}) {
    auto rock = eng::MeshBuilder::Rock(seed);
    ASSERT_GT(rock->vertexCount(), 0);
    for (const glm::vec3& v : rock->vertices()) {
      // Walls of rocks keep a gap as wide as their placing says: never past 0.6 of the scale.
      EXPECT_LE(std::fabs(v.x), 0.6f);
      EXPECT_LE(std::fabs(v.z), 0.6f);
      // A rock may reach a quarter of a unit below its origin.
      EXPECT_GE(v.y, -0.25f);
      EXPECT_LE(v.y, 0.6f);
    }
    const auto& t = rock->GetTriangles(0);
    for (size_t i = 0; i < t.size(); i += 3) {
      const glm::vec3 a = rock->vertices()[t[i]], b = rock->vertices()[t[i + 1]],
                      c = rock->vertices()[t[i + 2]];
      // Measured from the origin, which lies inside the rock, to the triangle's centre. Only the
      // first corner's normal is looked at.
      EXPECT_GT(glm::dot(rock->normals()[t[i]], (a + b + c) / 3.0f), 0);
    }
  }
  EXPECT_NE(eng::MeshBuilder::Rock(1)->vertices()[10], eng::MeshBuilder::Rock(2)->vertices()[10]);
}

TEST(MeshEdits, RejectBadIndicesAndCombine) {
  eng::Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  // Only indices 0 to 2 exist. This list and the next, whose length is not a multiple of three,
  // are refused whole and leave no submesh behind.
  EXPECT_FALSE(m.SetTriangles({0, 1, 5}));
  EXPECT_FALSE(m.SetTriangles({0, 1}));
  EXPECT_EQ(m.subMeshCount(), 0);
  // The order 0, 2, 1 makes the face point up: (0, 0, 1) x (1, 0, 0) = (0, 1, 0). With 0, 1, 2 the
  // normal's y would be -1.
  EXPECT_TRUE(m.SetTriangles({0, 2, 1}));
  m.RecalculateNormals();
  EXPECT_NEAR(m.normals()[0].y, 1, 1e-5f);
  auto box = eng::MeshBuilder::Box();
  uint32_t before = m.version();
  m.Append(*box, glm::translate(glm::mat4(1), glm::vec3(5, 0, 0)));
  // The version has to move when the geometry does, since a changed number is how a user of the
  // mesh can tell.
  EXPECT_NE(m.version(), before);
  EXPECT_EQ(m.vertexCount(), 3 + box->vertexCount());
  // The box joins submesh 0 rather than opening a new one.
  EXPECT_EQ(m.GetTriangles(0).size(), 3 + box->GetTriangles(0).size());
  // The default box reaches 0.5 from its centre, which the matrix moves to x = 5.
  EXPECT_NEAR(m.bounds().max().x, 5.5f, 1e-5f);
}

}  // namespace
