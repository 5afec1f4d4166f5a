#include "engine/navigation/detail/detour_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace eng::detail {
namespace {

/// Rolling ground over several tiles (every triangle sloped differently) and, above its middle,
/// a flat deck three units up: floors over each other, farther apart than a climb.
NavGeometry HillsAndDeck() {
  NavGeometry geo;
  constexpr int kCells = 24;
  constexpr float kStep = 1.5f, kOrigin = -18.0f;
  auto height = [](float x, float z) { return 0.6f * std::sin(x * 0.35f) * std::cos(z * 0.27f); };
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x) {
      const float wx = kOrigin + x * kStep, wz = kOrigin + z * kStep;
      geo.vertices.insert(geo.vertices.end(), {wx, height(wx, wz), wz});
    }
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      const int a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
      geo.triangles.insert(geo.triangles.end(), {a, c, b, b, c, d});
      geo.walkable.insert(geo.walkable.end(), {1, 1});
    }
  const int base = static_cast<int>(geo.vertices.size() / 3);
  geo.vertices.insert(geo.vertices.end(), {-4, 3, -4, 4, 3, -4, 4, 3, 4, -4, 3, 4});
  geo.triangles.insert(geo.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  geo.walkable.insert(geo.walkable.end(), {1, 1});
  return geo;
}

NavGraphSettings SmallTiles() {
  NavGraphSettings s;
  s.name = "Ground";
  s.tileSize = 32;
  return s;
}

struct DetourGraphTest : ::testing::Test {
  DetourGraph graph{SmallTiles()};
  glm::vec3 extent{1, 2, 1};
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(graph.Build(HillsAndDeck(), error)) << error;
  }
  /// The hinted answer is the search's, point and polygon alike.
  void ExpectAsSearched(const glm::vec3& p, dtPolyRef hint, const std::string& where) {
    glm::vec3 searched(0), hinted(0);
    dtPolyRef searchedRef = 0, hintedRef = 0;
    const bool found = graph.FindNearest(p, extent, searched, &searchedRef);
    ASSERT_EQ(graph.FindNearest(p, extent, hinted, &hintedRef, hint), found) << where;
    if (!found) return;
    EXPECT_EQ(hintedRef, searchedRef) << where;
    EXPECT_EQ(hinted.x, searched.x) << where;
    EXPECT_EQ(hinted.y, searched.y) << where;
    EXPECT_EQ(hinted.z, searched.z) << where;
  }
};

TEST_F(DetourGraphTest, ASearchFromTheHeldPolygonAnswersAsTheFullSearch) {
  // Walkers crossing the hills in small steps, each searched from the polygon of its last step
  // (most steps stay over it, some cross to a neighbour, a few jump farther), at the ground's
  // height and off it, on the deck and under it.
  struct Walk {
    const char* name;
    glm::vec3 from, step;
    float lift;  ///< Above the ground's nearest point.
  };
  const Walk walks[] = {
      {"along the hills", {-16, 0, -15}, {0.07f, 0, 0.05f}, 0.0f},
      {"across them", {15, 0, -16}, {-0.06f, 0, 0.07f}, 0.0f},
      {"a little above", {-16, 0, 10}, {0.08f, 0, -0.03f}, 0.3f},
      {"a little below", {10, 0, 16}, {-0.02f, 0, -0.08f}, -0.3f},
      {"in long strides", {-16, 0, -16}, {1.7f, 0, 1.3f}, 0.0f},
      {"over the deck", {-3.5f, 3, -3}, {0.05f, 0, 0.04f}, 0.0f},
  };
  for (const Walk& w : walks) {
    dtPolyRef held = 0;
    glm::vec3 p = w.from;
    for (int i = 0; i < 400; ++i, p += w.step) {
      glm::vec3 ground;
      dtPolyRef ref = 0;
      if (!graph.FindNearest(p, extent, ground, &ref)) continue;
      const glm::vec3 at(p.x, ground.y + w.lift, p.z);
      ExpectAsSearched(at, held, std::string(w.name) + " step " + std::to_string(i));
      if (HasFailure()) return;
      graph.FindNearest(at, extent, ground, &held);
    }
  }
}

TEST_F(DetourGraphTest, AHintOnAnotherFloorOrStaleIsNotTrusted) {
  glm::vec3 out;
  dtPolyRef deck = 0, below = 0;
  ASSERT_TRUE(graph.FindNearest({0, 3, 0}, extent, out, &deck));
  ASSERT_TRUE(graph.FindNearest({0, 0, 0}, extent, out, &below));
  ASSERT_NE(deck, below);
  ExpectAsSearched({0.2f, 0.1f, 0.1f}, deck, "on the ground, held on the deck");
  ExpectAsSearched({0.2f, 3.0f, 0.1f}, below, "on the deck, held on the ground");
  ExpectAsSearched({0.2f, 1.5f, 0.1f}, below, "between the floors");
  ExpectAsSearched({30, 0, 30}, below, "off the mesh");
  ExpectAsSearched({0.2f, 0.0f, 0.1f}, below ^ 0x5a5a0000u, "a polygon that is not there");
}

}  // namespace
}  // namespace eng::detail
