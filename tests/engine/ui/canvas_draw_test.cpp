// A canvas drawn by the renderer and read back: a rounded outlined panel, a masked list and a
// filled bar. Skips where no GL context can be made.
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tests/engine/render/gl_fixture.h"

namespace {

class CanvasDraw : public testing_render::GlTest {
 protected:
  eng::RectTransform* Rect(eng::Component& parent, glm::vec2 pos, glm::vec2 size) {
    auto* go = eng::CreateGameObject("Rect", &parent.transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});  // positions in screen pixels from the lower-left corner
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
};

TEST_F(CanvasDraw, PanelListAndBarReadBack) {
  auto* canvas = eng::CreateGameObject("Canvas")->AddComponent<eng::Canvas>();
  // Left: a blue panel with a red outline and round corners.
  auto* panel = Rect(*canvas, {40, 60}, {70, 70})->gameObject().AddComponent<eng::RoundedImage>();
  panel->color = eng::Color(0, 0, 1, 1);
  panel->cornerRadius = 12;
  panel->outlineWidth = 4;
  panel->outlineColor = eng::Color(1, 0, 0, 1);
  // Right, top: a green item twice the height of its masking viewport.
  auto* viewport = Rect(*canvas, {120, 80}, {40, 30});
  viewport->gameObject().AddComponent<eng::RectMask>();
  auto* item = eng::CreateGameObject("Item", &viewport->transform())->AddComponent<eng::Image>();
  item->gameObject().AddComponent<eng::RectTransform>()->SetSizeDelta({40, 60});
  item->color = eng::Color(0, 1, 0, 1);
  // Right, bottom: a white bar filled halfway from the left.
  auto* bar = Rect(*canvas, {120, 30}, {40, 10})->gameObject().AddComponent<eng::Image>();
  bar->type = eng::Image::Type::Filled;
  bar->fillMethod = eng::Image::FillMethod::Horizontal;
  bar->fillAmount = 0.5f;
  harness->Step();

  EXPECT_EQ(Pixel(40, 60), glm::ivec4(0, 0, 255, 255));  // panel middle
  EXPECT_EQ(Pixel(7, 60), glm::ivec4(255, 0, 0, 255));   // inside the left outline
  EXPECT_EQ(Pixel(6, 26), glm::ivec4(0, 0, 0, 255));     // beyond the rounded corner
  EXPECT_EQ(Pixel(120, 80), glm::ivec4(0, 255, 0, 255));  // item inside the viewport
  EXPECT_EQ(Pixel(120, 100), glm::ivec4(0, 0, 0, 255));   // item above the viewport: clipped
  EXPECT_EQ(Pixel(110, 30), glm::ivec4(255, 255, 255, 255));  // filled half
  EXPECT_EQ(Pixel(130, 30), glm::ivec4(0, 0, 0, 255));        // empty half
}

TEST_F(CanvasDraw, HigherSortOrderDrawsOnTop) {
  auto* low = eng::CreateGameObject("Low")->AddComponent<eng::Canvas>();
  low->sortingOrder = 2;
  auto* high = eng::CreateGameObject("High")->AddComponent<eng::Canvas>();
  high->sortingOrder = 1;
  auto* a = Rect(*low, {80, 60}, {40, 40})->gameObject().AddComponent<eng::Image>();
  a->color = eng::Color(1, 0, 0, 1);
  auto* b = Rect(*high, {80, 60}, {40, 40})->gameObject().AddComponent<eng::Image>();
  b->color = eng::Color(0, 0, 1, 0.5f);
  harness->Step();
  EXPECT_EQ(Pixel(80, 60), glm::ivec4(255, 0, 0, 255));  // order 2 over order 1
  low->sortingOrder = 0;
  harness->Step();
  glm::ivec4 blend = Pixel(80, 60);  // half blue over red
  EXPECT_NEAR(blend.r, 128, 2);
  EXPECT_NEAR(blend.b, 128, 2);
}

}  // namespace

namespace {

// A health-bar style canvas in the world: drawn in the 3D pass, facing the camera, hidden by
// what stands in front of it.
TEST_F(CanvasDraw, WorldCanvasFacesTheCameraBehindNearerGeometry) {
  auto* cam = AddCamera({0, 0, -10}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  auto* go = eng::CreateGameObject("Bar");
  go->transform().SetEulerAngles({0, 70, 0});  // turned away; the canvas turns it back
  auto* canvas = go->AddComponent<eng::Canvas>();
  canvas->renderMode = eng::Canvas::RenderMode::WorldSpace;
  canvas->rectTransform()->SetSizeDelta({4, 1});
  go->AddComponent<eng::Image>()->color = eng::Color(1, 0, 0, 1);
  AddMesh(eng::MeshBuilder::Box(glm::vec3(1)), eng::Material::Create("Unlit", glm::vec4(0, 0, 1, 1)),
          {0, 0, -5});
  harness->Step();
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), glm::ivec4(0, 0, 255, 255));       // the box in front
  EXPECT_EQ(Pixel(kWidth / 2 + 15, kHeight / 2), glm::ivec4(255, 0, 0, 255));  // the bar beside it
  EXPECT_EQ(Pixel(kWidth / 2 + 30, kHeight / 2), glm::ivec4(0, 0, 0, 255));    // past its end
}

}  // namespace

namespace {

// A canvas drawn over one camera covers that camera's viewport only.
TEST_F(CanvasDraw, CameraCanvasCoversItsCamerasViewport) {
  auto* cam = AddCamera({0, 0, -10}, {0, 0, 0});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  auto* go = eng::CreateGameObject("Hud");
  auto* canvas = go->AddComponent<eng::Canvas>();
  canvas->renderMode = eng::Canvas::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  auto* fill = eng::CreateGameObject("Fill", &go->transform())->AddComponent<eng::Image>();
  auto* rt = fill->gameObject().AddComponent<eng::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  fill->color = eng::Color(0, 1, 0, 1);
  auto* corner = eng::CreateGameObject("Corner", &go->transform())->AddComponent<eng::Image>();
  auto* crt = corner->gameObject().AddComponent<eng::RectTransform>();
  crt->SetAnchors({0, 0}, {0, 0});
  crt->SetPivot({0, 0});
  crt->SetSizeDelta({10, 10});
  corner->color = eng::Color(1, 0, 0, 1);
  harness->Step();
  EXPECT_EQ(canvas->rectTransform()->size(), glm::vec2(kWidth / 2, kHeight));
  EXPECT_EQ(Pixel(kWidth * 3 / 4, kHeight / 2), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(Pixel(kWidth / 2 + 3, 3), glm::ivec4(255, 0, 0, 255));  // its lower-left corner
  EXPECT_EQ(glm::ivec3(Pixel(kWidth / 4, kHeight / 2)), glm::ivec3(0));  // not over the left half
}

}  // namespace
