// Mesh assets of primitive parts, procedural masks and icons drawn on the CPU.
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mask_texture.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_icon.h"

namespace eng {
namespace {

// `sub` is the index of the sub-mesh that takes the part's triangles.
PrimitivePart Part(PrimitivePart::Kind kind, glm::vec3 size, glm::vec3 pos, int sub) {
  PrimitivePart p;
  p.kind = kind;
  p.size = size;
  p.position = pos;
  p.subMesh = sub;
  return p;
}

TEST(PrimitiveMesh, PartsGoToTheirSubMeshAtTheirPoseAndSize) {
  const auto box = MeshBuilder::Box();
  // Has to use the same divisions as the baked sphere part, or the triangle counts below differ.
  const auto sphere = MeshBuilder::Sphere(0.5f, 16, 10);
  auto m = PrimitiveMesh::Bake({Part(PrimitivePart::Kind::Box, {2, 1, 1}, {0, 3, 0}, 0),
                                Part(PrimitivePart::Kind::Sphere, {1, 1, 1}, {0, -3, 0}, 1)});
  ASSERT_EQ(m->subMeshCount(), 2);
  EXPECT_EQ(m->GetTriangles(0).size(), box->GetTriangles(0).size());
  EXPECT_EQ(m->GetTriangles(1).size(), sphere->GetTriangles(0).size());
  // Looks up the vertices each sub-mesh really uses: the box spans y 2.5 to 3.5 and the sphere
  // -3.5 to -2.5, so a triangle in the wrong sub-mesh shows at once.
  for (uint32_t i : m->GetTriangles(0)) EXPECT_GT(m->vertices()[i].y, 2);
  for (uint32_t i : m->GetTriangles(1)) EXPECT_LT(m->vertices()[i].y, -2);
  EXPECT_FLOAT_EQ(m->bounds().max().x, 1);  // the box is 2 wide
  EXPECT_FLOAT_EQ(m->bounds().max().y, 3.5f);

  auto plain = PrimitiveMesh::Bake({Part(PrimitivePart::Kind::Cone, {1, 1, 1}, {}, 0)});
  EXPECT_EQ(plain->subMeshCount(), 1);
  // No parts give a mesh without vertices, not a null.
  EXPECT_EQ(PrimitiveMesh::Bake({})->vertexCount(), 0);
}

TEST(PrimitiveMesh, ACapsuleKeepsRoundCapsAndABadSubMeshIsLoggedAndDrawnAsMain) {
  ScopedLogCapture log;
  auto m = PrimitiveMesh::Bake({Part(PrimitivePart::Kind::Capsule, {0.5f, 2, 0.5f}, {}, 3)}, "odd");
  EXPECT_TRUE(log.Contains("sub-mesh 3", LogLevel::Error));
  ASSERT_EQ(m->subMeshCount(), 1);
  EXPECT_FALSE(m->GetTriangles(0).empty());
  EXPECT_NEAR(m->bounds().max().y, 1, 1e-4);
  EXPECT_NEAR(m->bounds().max().x, 0.25f, 1e-4);
}

// The baked mesh is kept and returned again. Code that changes `parts` has to call Invalidate for
// the next mesh() to bake anew.
TEST(PrimitiveMesh, TheAssetBakesOnceUntilInvalidated) {
  PrimitiveMesh asset;
  asset.parts = {Part(PrimitivePart::Kind::Box, {1, 1, 1}, {}, 0)};
  auto first = asset.mesh();
  EXPECT_EQ(asset.mesh(), first);
  asset.parts.push_back(Part(PrimitivePart::Kind::Box, {1, 1, 1}, {0, 2, 0}, 1));
  asset.Invalidate();
  EXPECT_NE(asset.mesh(), first);
  EXPECT_EQ(asset.mesh()->subMeshCount(), 2);
}

// Each case names one point that must be black and one that must be white, in coordinates from 0
// to 1. For the border of width 0.2, x = 0.1 lies inside the frame and the centre does not; a
// checker of 2 has cells 0.5 wide, so x = 0.25 and 0.75 fall in neighbouring cells.
TEST(MaskTexture, Patterns) {
  struct Case {
    MaskTexture::Pattern pattern;
    int count;
    float width;
    glm::vec2 black, white;
  } cases[] = {
      {MaskTexture::Pattern::Stripes, 3, 0.2f, {0.05f, 0.5f}, {0.25f, 0.5f}},
      {MaskTexture::Pattern::Border, 1, 0.2f, {0.5f, 0.5f}, {0.1f, 0.5f}},
      {MaskTexture::Pattern::Checker, 2, 0.2f, {0.25f, 0.25f}, {0.75f, 0.25f}},
      {MaskTexture::Pattern::Cross, 1, 0.2f, {0.2f, 0.2f}, {0.5f, 0.2f}},
      {MaskTexture::Pattern::Chevrons, 2, 0.2f, {0.5f, 0.1f}, {0.5f, 0.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pattern));
    MaskTexture mask;
    mask.pattern = c.pattern;
    mask.count = c.count;
    mask.width = c.width;
    mask.size = 40;
    EXPECT_EQ(mask.ValueAt(c.black.x, c.black.y), 0);
    EXPECT_EQ(mask.ValueAt(c.white.x, c.white.y), 1);
    const auto& t = mask.texture();
    ASSERT_EQ(t->width(), 40);
    // The same points in the baked texture: 0.25 * 40 is pixel 10. This ties the stored pixels to
    // what ValueAt computes.
    EXPECT_EQ(t->GetPixel(static_cast<int>(c.black.x * 40), static_cast<int>(c.black.y * 40)).r, 0);
    EXPECT_EQ(t->GetPixel(static_cast<int>(c.white.x * 40), static_cast<int>(c.white.y * 40)).r, 255);
  }
  MaskTexture solid;
  solid.size = 100000;  // clamped
  EXPECT_EQ(solid.texture()->width(), 1024);
  // Black in a mask is still opaque: alpha is 255.
  EXPECT_EQ(solid.texture()->GetPixel(512, 512), glm::u8vec4(0, 0, 0, 255));
}

TEST(MeshIcon, DrawsEachSubMeshInItsColourOnAClearBackground) {
  auto m = PrimitiveMesh::Bake({Part(PrimitivePart::Kind::Box, {1, 2, 1}, {0, 0, 0}, 0),
                                Part(PrimitivePart::Kind::Sphere, {0.6f, 0.6f, 0.6f}, {0, 0, 1}, 1)});
  MeshIconSettings s;
  s.size = 64;
  // No turn and no tilt, so the icon is seen straight along z, with larger z nearer to the viewer.
  s.view = glm::quat(1, 0, 0, 0);
  s.tilt = 0;
  auto icon = MeshIcon::Bake(*m, {glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1)}, s);
  ASSERT_EQ(icon->width(), 64);
  EXPECT_EQ(icon->GetPixel(1, 1).a, 0);  // a corner stays clear
  const glm::u8vec4 front = icon->GetPixel(32, 32);  // the sphere sits in front of the box
  EXPECT_GT(front.b, 100);
  EXPECT_EQ(front.r, 0);
  // Rows count upwards. The box is 2 high and the sphere only 0.6, so row 52 is past the sphere
  // but still on the box.
  const glm::u8vec4 top = icon->GetPixel(32, 52);  // above the sphere: the box
  EXPECT_GT(top.r, 100);
  EXPECT_EQ(top.b, 0);
  // An empty mesh with no colours still gives an icon, clear at its centre.
  EXPECT_EQ(MeshIcon::Bake(Mesh(), {}, s)->GetPixel(32, 32).a, 0);
}

}  // namespace
}  // namespace eng
