/*
 * Checks that the boxes of several buildings are merged into one mesh per material, and split up
 * again. Each test builds its sources, hands them to the controller, then steps the harness before
 * it looks at any result. Results are read from the scene itself: merged meshes are recognised by
 * the object name "Combined Meshes", the originals by whether their renderers are still enabled.
 */
#include "engine/render/mesh_combine.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace eng {
namespace {

// Buildings of unit boxes (24 vertices each) under a source, each box with one material.
class MeshCombineTest : public ::testing::Test {
 protected:
  // Parts are stacked one unit apart upwards from `at`, in the order given; the source component
  // goes on last, once all its parts hang below it.
  MeshCombineSource* Building(glm::vec3 at, std::initializer_list<std::shared_ptr<Material>> parts) {
    GameObject* root = h.scene().CreateGameObject("Building");
    root->transform().SetPosition(at);
    float y = 0;
    for (const auto& m : parts) {
      GameObject* part = h.scene().CreateGameObject("Part");
      part->transform().SetParent(&root->transform(), false);
      part->transform().SetLocalPosition({0, y++, 0});
      part->AddComponent<MeshFilter>()->SetSharedMesh(box);
      part->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    }
    return root->AddComponent<MeshCombineSource>();
  }
  // The originals keep the same material, so the name test is what keeps them out of the sum. A
  // combined renderer without a mesh counts as zero.
  int VerticesWith(const std::shared_ptr<Material>& m) {
    int n = 0;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
      if (r->gameObject().name() == "Combined Meshes" && r->sharedMaterial() == m &&
          r->filter()->sharedMesh())
        n += r->filter()->sharedMesh()->vertexCount();
    return n;
  }
  static int Shown(MeshCombineSource* s) {
    int n = 0;
    for (MeshRenderer* r : s->GetComponentsInChildren<MeshRenderer>()) n += r->enabled();
    return n;
  }
  EngineHarness h;
  // Initialised from `h`, so it must stay declared after it.
  MeshCombineController& c = MeshCombineController::Of(h.engine());
  std::shared_ptr<Mesh> box = MeshBuilder::Box();
  std::shared_ptr<Material> stone = Material::Create("Lit"), roof = Material::Create("Lit");
};

TEST_F(MeshCombineTest, CombinesPerMaterialInWorldSpaceAndHidesTheOriginals) {
  MeshCombineSource* a = Building({10, 0, 0}, {stone, roof});
  MeshCombineSource* b = Building({-10, 0, 0}, {stone});
  c.Combine(*a);
  c.Combine(*b);
  h.Step();
  // Three boxes but two materials: stone is shared by both buildings (2 * 24 = 48 vertices), roof
  // is used by one.
  EXPECT_EQ(c.batchCount(), 2);
  EXPECT_EQ(VerticesWith(stone), 48);
  EXPECT_EQ(VerticesWith(roof), 24);
  EXPECT_EQ(Shown(a) + Shown(b), 0);
  EXPECT_TRUE(a->combined());
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
    if (r->sharedMaterial() == stone && r->gameObject().name() == "Combined Meshes") {
      const Bounds world = r->filter()->sharedMesh()->bounds();
      // These are the mesh's own bounds with no transform applied, so they reach from -10 - 0.5 to
      // 10 + 0.5 only if the vertices were baked in world space.
      EXPECT_FLOAT_EQ(world.min().x, -10.5f);
      EXPECT_FLOAT_EQ(world.max().x, 10.5f);
    }
}

TEST_F(MeshCombineTest, UncombiningShowsTheOriginalsAndEmptiesTheirShare) {
  MeshCombineSource* a = Building({0, 0, 0}, {stone, roof});
  MeshCombineSource* b = Building({5, 0, 0}, {stone});
  c.Combine(*a);
  c.Combine(*b);
  h.Step();
  c.Uncombine(*a);
  h.Step();
  EXPECT_EQ(Shown(a), 2);
  EXPECT_FALSE(a->combined());
  EXPECT_EQ(VerticesWith(stone), 24);
  EXPECT_EQ(VerticesWith(roof), 0);
  EXPECT_EQ(c.batchCount(), 1);
  // Combining again takes the meshes as they are now.
  a->GetComponentsInChildren<MeshFilter>()[0]->SetSharedMesh(MeshBuilder::Sphere());
  // The repeated call must not add the building a second time.
  c.Combine(*a);
  c.Combine(*a);
  h.Step();
  // The sphere (less any vertex no triangle uses) in place of the box, once.
  EXPECT_GT(VerticesWith(stone), 24 + 300);
  EXPECT_LE(VerticesWith(stone), 24 + MeshBuilder::Sphere()->vertexCount());
}

TEST_F(MeshCombineTest, RenderersOfTheirOwnStayAndAGoneSourceLeavesTheBatches) {
  MeshCombineSource* a = Building({0, 0, 0}, {stone, stone});
  auto renderers = a->GetComponentsInChildren<MeshRenderer>();
  // A property set on one renderer keeps it out of the batch, so only the other box's 24 vertices
  // arrive and this one stays enabled.
  renderers[1]->SetPropertyColor("_Color", glm::vec4(1, 0, 0, 1));
  c.Combine(*a);
  h.Step();
  EXPECT_EQ(VerticesWith(stone), 24);
  EXPECT_TRUE(renderers[1]->enabled());
  // Destroyed while still combined, with no Uncombine first; the next step has to drop its share.
  Destroy(&a->gameObject());
  h.Step();
  EXPECT_EQ(VerticesWith(stone), 0);
  EXPECT_EQ(c.batchCount(), 0);
}

}  // namespace
}  // namespace eng
