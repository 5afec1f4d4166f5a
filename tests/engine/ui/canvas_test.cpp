// Canvas geometry: graphics' meshes, masks, groups, batching and drawing order.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "ui_fixture.h"

namespace {

using testing_ui::UiTest;

// Builds small canvases and checks the geometry they produce at two levels: the mesh of a single
// graphic, and the draw list in which a canvas gathers its graphics with their batches, clips and
// vertex colours. Mesh tests read mesh() straight after a change, while draw list tests call
// ForceUpdateCanvases first, since the list is filled there. Area sums the absolute areas of a
// mesh's triangles, so winding doesn't matter but overlapping triangles would count twice. That
// lets the fill tests measure coverage without knowing how a shape is cut into triangles.
float Area(const eng::UiMesh& m) {
  float a = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    glm::vec2 p0(m.vertices[m.indices[i]].position), p1(m.vertices[m.indices[i + 1]].position),
        p2(m.vertices[m.indices[i + 2]].position);
    a += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
  }
  return a;
}

TEST_F(UiTest, FilledImagesCoverTheirFillAmount) {
  struct Case {
    eng::Image::FillMethod method;
    int origin;
    float amount;
    float area;  // of a 100 x 50 image
  };
  // Each area is the amount times 5000. The radial amounts are ones where symmetry makes the swept
  // part exactly that share of the rectangle, such as a quarter turn about the centre covering one
  // quadrant, 1250.
  const Case cases[] = {
      {eng::Image::FillMethod::Horizontal, 0, 0.3f, 1500},
      {eng::Image::FillMethod::Vertical, 1, 0.5f, 2500},
      {eng::Image::FillMethod::Radial360, 0, 0.25f, 1250},
      {eng::Image::FillMethod::Radial360, 2, 0.5f, 2500},
      {eng::Image::FillMethod::Radial180, 0, 0.5f, 2500},
      {eng::Image::FillMethod::Radial90, 0, 1.0f, 5000},
      {eng::Image::FillMethod::Radial360, 0, 0.0f, 0},
  };
  auto* canvas = MakeCanvas();
  auto* img = Graphic(*canvas, "Bar", {0, 0}, {100, 50});
  img->type = eng::Image::Type::Filled;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin
                                    << " amount " << c.amount);
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->fillAmount = -1;  // force a change
    img->SetFillAmount(c.amount);
    EXPECT_NEAR(Area(img->mesh()), c.area, 1.0f);
  }
  // A horizontal fill from the left covers the left part only.
  img->SetFillMethod(eng::Image::FillMethod::Horizontal);
  img->SetFillOrigin(0);
  img->SetFillAmount(0.3f);
  // The image is centred, so its left edge is at -50 and 30 % of its width ends at -20. The uv
  // limit shows that the texture is cut off there and not squeezed into the filled part.
  for (const eng::UiVertex& v : img->mesh().vertices) {
    EXPECT_LE(v.position.x, -50 + 30 + 1e-3);
    EXPECT_LE(v.uv.x, 0.3f + 1e-5f);
  }
}

TEST_F(UiTest, SlicedImageKeepsItsBordersAtTheirSize) {
  auto tex = std::make_shared<eng::Texture>(32, 32);
  auto sprite = std::make_shared<eng::Sprite>(tex, eng::Rect{0, 0, 32, 32},
                                              glm::vec4(8, 8, 8, 8));
  auto* canvas = MakeCanvas();
  auto* img = Graphic(*canvas, "Panel", {0, 0}, {200, 100});
  img->SetSprite(sprite);
  img->SetType(eng::Image::Type::Sliced);
  const eng::UiMesh& m = img->mesh();
  // Nine cells of two triangles each, 54 indices.
  ASSERT_EQ(m.indices.size(), 9u * 6u);
  // The corner cell keeps 8 x 8 units and the texture's corner 8 px (0.25 of 32).
  std::vector<float> xs, us;
  for (const eng::UiVertex& v : m.vertices) {
    xs.push_back(v.position.x);
    us.push_back(v.uv.x);
  }
  // Reduces the vertices to their distinct columns. std::unique drops only equal neighbours, hence
  // the sort before it, and it compares floats exactly, so vertices of one column must share the
  // very same x.
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(us.begin(), us.end());
  us.erase(std::unique(us.begin(), us.end()), us.end());
  EXPECT_EQ(xs, (std::vector<float>{-100, -92, 92, 100}));
  EXPECT_EQ(us, (std::vector<float>{0, 0.25f, 0.75f, 1}));
  // Smaller than its borders, the borders shrink together.
  img->rectTransform()->SetSizeDelta({8, 100});
  for (const eng::UiVertex& v : img->mesh().vertices) EXPECT_LE(std::abs(v.position.x), 4.0f);
  EXPECT_FLOAT_EQ(img->preferredWidth(), 32);
}

TEST_F(UiTest, RoundedImageBakesFillAndOutlineAndHitsOnlyInsideItsCorners) {
  auto* canvas = MakeCanvas();
  auto* panel = Graphic<eng::RoundedImage>(*canvas, "Panel", {0, 0}, {200, 100});
  panel->color = eng::Color(0.2f, 0.3f, 0.4f, 0.5f);
  panel->SetCornerRadius(20);
  panel->SetOutline(4, eng::Color(1, 0, 0, 1));
  const eng::UiMesh& m = panel->mesh();
  bool sawOutline = false, sawFill = false;
  for (const eng::UiVertex& v : m.vertices) {
    // Allows the mesh to reach half a unit past the panel's edge at 100, plus a little for
    // rounding.
    EXPECT_LE(std::abs(v.position.x), 100.5f + 1e-3f);
    if (v.color == glm::vec4(1, 0, 0, 1)) sawOutline = true;
    // The fill is baked with alpha 1, although the panel's colour has 0.5; that alpha is in tint()
    // instead. Baking it here as well would apply it twice.
    if (v.color == glm::vec4(0.2f, 0.3f, 0.4f, 1)) sawFill = true;
  }
  EXPECT_TRUE(sawOutline);
  EXPECT_TRUE(sawFill);
  EXPECT_EQ(panel->tint(), glm::vec4(1, 1, 1, 0.5f));  // alpha fades fill and outline alike
  // The corner outside the arc is not the panel; the middle of an edge is.
  EXPECT_FALSE(panel->IsRaycastLocationValid({-99, -49}));
  EXPECT_TRUE(panel->IsRaycastLocationValid({0, -49}));
  // The arc's centre is at (-80, -30) with radius 20. This point is about 8.5 from it and so
  // inside, while (-99, -49) is about 26.9 away and outside.
  EXPECT_TRUE(panel->IsRaycastLocationValid({-86, -36}));
  // A colour change rebuilds the baked mesh.
  panel->color = eng::Color(0, 1, 0, 1);
  bool green = false;
  for (const eng::UiVertex& v : panel->mesh().vertices) green |= v.color == glm::vec4(0, 1, 0, 1);
  EXPECT_TRUE(green);
}

TEST_F(UiTest, CanvasBatchesByTextureAndMaskInHierarchyOrder) {
  auto texA = std::make_shared<eng::Texture>(4, 4);
  auto texB = std::make_shared<eng::Texture>(4, 4);
  auto spriteA = std::make_shared<eng::Sprite>(texA);
  auto spriteB = std::make_shared<eng::Sprite>(texB);
  auto* canvas = MakeCanvas();
  auto* a1 = Graphic(*canvas, "A1", {-100, 0}, {50, 50});
  auto* a2 = Graphic(*canvas, "A2", {0, 0}, {50, 50});
  auto* b = Graphic(*canvas, "B", {100, 0}, {50, 50});
  auto* a3 = Graphic(*canvas, "A3", {200, 0}, {50, 50});
  for (eng::Image* i : {a1, a2, a3}) i->SetSprite(spriteA);
  b->SetSprite(spriteB);
  eng::Canvas::ForceUpdateCanvases();
  const eng::UiDrawList& list = canvas->drawList();
  // Only neighbours in drawing order share a batch. A3 has the texture of A1 and A2 but comes
  // after B, and merging it into their batch would draw it too early.
  ASSERT_EQ(list.batches.size(), 3u);
  EXPECT_EQ(list.batches[0].texture, texA.get());
  // Two images of six indices each.
  EXPECT_EQ(list.batches[0].indexCount, 12u);
  EXPECT_EQ(list.batches[1].texture, texB.get());
  EXPECT_EQ(list.batches[2].texture, texA.get());
  // Depth is the position in drawing order, counted from 0, whatever the batch.
  EXPECT_EQ(a1->depth(), 0);
  EXPECT_EQ(a3->depth(), 3);
  // Moving A3 before B joins the A batch.
  a3->transform().SetSiblingIndex(2);
  eng::Canvas::ForceUpdateCanvases();
  ASSERT_EQ(canvas->drawList().batches.size(), 2u);
  // B has moved to the end, so three images of texture A now follow each other, 18 indices.
  EXPECT_EQ(canvas->drawList().batches[0].indexCount, 18u);
}

TEST_F(UiTest, NestedMasksClipTheirChildrenNotThemselves) {
  auto* canvas = MakeCanvas();
  auto* outer = Graphic(*canvas, "Outer", {0, 0}, {200, 200});
  outer->gameObject().AddComponent<eng::RectMask>();
  auto* inner = Graphic(*outer, "Inner", {50, 0}, {200, 100});
  inner->gameObject().AddComponent<eng::RectMask>();
  auto* item = Graphic(*inner, "Item", {0, 0}, {20, 20});
  eng::Canvas::ForceUpdateCanvases();
  // A mask doesn't clip the object it sits on: outer has no clip at all, and inner is clipped by
  // outer alone.
  EXPECT_FALSE(canvas->ClipOf(*outer).on);
  eng::Canvas::Clip innerClip = canvas->ClipOf(*inner);
  ASSERT_TRUE(innerClip.on);
  EXPECT_EQ(innerClip.rect, (eng::Rect{-100, -100, 200, 200}));
  eng::Canvas::Clip itemClip = canvas->ClipOf(*item);
  ASSERT_TRUE(itemClip.on);
  EXPECT_EQ(itemClip.rect, (eng::Rect{-50, -50, 150, 100}));  // both masks' overlap
  // Each clip starts its own batch.
  const auto& batches = canvas->drawList().batches;
  // The three graphics have no texture to tell them apart; their clips do: none, outer's, and the
  // overlap of both masks.
  ASSERT_EQ(batches.size(), 3u);
  // A batch keeps its clip as minimum and maximum corners, not as corner and size: -50 plus the
  // width of 150 gives 100.
  EXPECT_EQ(batches[2].clip, glm::vec4(-50, -50, 100, 50));
}

TEST_F(UiTest, CanvasGroupsFadeTheirSubtree) {
  auto* canvas = MakeCanvas();
  auto* panel = Graphic(*canvas, "Panel", {0, 0}, {100, 100});
  panel->color = eng::Color(1, 1, 1, 0.8f);
  panel->gameObject().AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
  auto* child = Graphic(*panel, "Child", {0, 0}, {10, 10});
  auto* own = child->gameObject().AddComponent<eng::CanvasGroup>();
  own->alpha = 0.5f;
  eng::Canvas::ForceUpdateCanvases();
  const auto& v = canvas->drawList().vertices;
  // Four vertices an image, so the panel starts at 0 and the child at 4.
  ASSERT_EQ(v.size(), 8u);
  // The colour's 0.8 times the group's 0.5.
  EXPECT_FLOAT_EQ(v[0].color.a, 0.4f);
  // Both groups multiply, 0.5 * 0.5. The panel's own colour alpha of 0.8 is not passed down, or
  // this would be 0.2.
  EXPECT_FLOAT_EQ(v[4].color.a, 0.25f);
  own->ignoreParentGroups = true;
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(canvas->drawList().vertices[4].color.a, 0.5f);
  EXPECT_FLOAT_EQ(eng::CanvasGroup::EffectiveAlpha(child->gameObject()), 0.5f);
  // Fully transparent: nothing drawn, still laid out and hit-testable.
  panel->GetComponent<eng::CanvasGroup>()->alpha = 0;
  // Has to be switched back, or the child would ignore the panel's zero alpha and still be drawn.
  own->ignoreParentGroups = false;
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_TRUE(canvas->drawList().vertices.empty());
  // The child keeps its place in the order even though it adds no vertices.
  EXPECT_EQ(child->depth(), 1);
}

TEST_F(UiTest, OverridingNestedCanvasDrawsOnItsOwnInSortOrder) {
  auto* back = MakeCanvas("Back", 5);
  auto* front = MakeCanvas("Front", 1);
  auto* popup = Rect(*front, "Popup", {0, 0}, {100, 100})->gameObject().AddComponent<eng::Canvas>();
  popup->overrideSorting = true;
  popup->sortingOrder = 10;
  Graphic(*back, "B", {0, 0}, {10, 10});
  Graphic(*front, "F", {0, 0}, {10, 10});
  auto* p = Graphic(*popup, "P", {0, 0}, {10, 10});
  eng::Canvas::ForceUpdateCanvases();
  // Sorted from lowest to highest, so the last one is drawn on top: 1, 5, 10. The popup has an
  // entry of its own because it overrides sorting, although it sits inside the front canvas.
  auto order = eng::Canvas::SortedDrawingCanvases();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], front);
  EXPECT_EQ(order[1], back);
  EXPECT_EQ(order[2], popup);
  EXPECT_EQ(front->drawList().indices.size(), 6u);  // the popup's image is not in it
  EXPECT_EQ(popup->drawList().indices.size(), 6u);
  // Depth starts again at 0 in the popup, while its scale factor matches that of the canvas around
  // it.
  EXPECT_EQ(p->depth(), 0);
  EXPECT_FLOAT_EQ(popup->scaleFactor(), front->scaleFactor());
}

TEST_F(UiTest, OverlayCanvasFollowsTheScreenAndItsScaler) {
  auto* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject().AddComponent<eng::CanvasScaler>();
  scaler->scaleFactor = 2;
  auto* corner = Rect(*canvas, "Corner", {0, 0}, {10, 10}, {1, 1}, {1, 1});
  eng::Screen::SetSize(800, 600);
  eng::Canvas::ForceUpdateCanvases();
  // At scale 2 a canvas unit covers two pixels, so 800 x 600 pixels are 400 x 300 units.
  EXPECT_EQ(canvas->rectTransform()->size(), glm::vec2(400, 300));
  glm::vec3 c[4];
  corner->GetWorldCorners(c);
  EXPECT_FLOAT_EQ(c[2].x, 800);
  EXPECT_FLOAT_EQ(c[2].y, 600);
  // The corner object is pinned by its own upper right corner to that of the canvas. Its 10 units
  // are 20 pixels, which puts its left side at 780.
  EXPECT_FLOAT_EQ(c[0].x, 780);
}

}  // namespace

namespace testing_ui {
namespace {

// A graphic's own "_Color" override tints only that graphic, on top of its colour.
TEST_F(UiTest, AGraphicsOwnMaterialColourTintsOnlyIt) {
  auto* canvas = MakeCanvas();
  auto* first = Graphic(*canvas, "First", {0, 0}, {10, 10});
  auto* second = Graphic(*canvas, "Second", {20, 0}, {10, 10});
  first->color = eng::Color(1, 1, 1, 0.5f);
  first->SetMaterialColor("_Color", eng::Color(1, 0, 0, 1));
  eng::Canvas::ForceUpdateCanvases();
  const auto& v = canvas->drawList().vertices;
  ASSERT_EQ(v.size(), 8u);
  // The override multiplies the graphic's colour: white at alpha 0.5 times opaque red is red at
  // alpha 0.5.
  EXPECT_EQ(v[0].color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(v[4].color, glm::vec4(1));
  EXPECT_TRUE(first->HasMaterialColor("_Color"));
  EXPECT_FALSE(second->HasMaterialColor("_Color"));
  // With no override set the getter answers white, which leaves a colour unchanged when
  // multiplied.
  EXPECT_EQ(second->GetMaterialColor("_Color"), eng::Color::White());
  first->ClearMaterialOverrides();
  eng::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(canvas->drawList().vertices[0].color, glm::vec4(1, 1, 1, 0.5f));
}

}  // namespace
}  // namespace testing_ui
