// The developer's top-down map picture: the view frames the ground from above with north at the
// top, and setting it up leaves only its own camera and no menus.
#include "platform/debug/map_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/content/content.h"
#include "engine/content/layer_mask.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"

namespace vostamar {
namespace {

TEST(MapPicture, TheViewHoldsTheGroundWithAMarginOnAnyAspect) {
  const eng::Bounds ground({10, 1, -5}, {40, 2, 20});  // 40 wide (x), 20 deep (z)
  struct Case {
    float aspect;
    float half;  // half the height shown, before the margin
  };
  for (const Case& c : {Case{1, 20}, Case{2, 10}, Case{4, 10}, Case{0.5f, 40}, Case{0, 20}}) {
    const MapPicture::View v = MapPicture::ViewOf(ground, c.aspect);
    EXPECT_FLOAT_EQ(v.orthographicSize, c.half * MapPicture::kMargin) << c.aspect;
    EXPECT_EQ(v.position, glm::vec3(10, 2 + MapPicture::kHeight, -5)) << c.aspect;
  }
  // A single point of ground still shows a little round it.
  EXPECT_GT(MapPicture::ViewOf(eng::Bounds({0, 0, 0}, {0, 0, 0}), 1).orthographicSize, 0);
}

TEST(MapPicture, SetupLeavesOneCameraLookingDownWithNorthUp) {
  eng::EngineHarness h;
  eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");  // the layer names
  const int groundLayer = eng::Layers::NameToLayer("Ground");
  ASSERT_GE(groundLayer, 0);
  std::string why;
  EXPECT_FALSE(MapPicture::Setup(why)) << "no ground yet";
  EXPECT_NE(why.find("Ground"), std::string::npos) << why;

  auto* levelCamera = h.scene().CreateGameObject("Main Camera")->AddComponent<eng::Camera>();
  auto* hud = h.scene().CreateGameObject("HUD")->AddComponent<eng::Canvas>();
  eng::GameObject* island = h.scene().CreateGameObject("Island");
  island->SetLayer(groundLayer);
  island->transform().SetPosition({10, 0, -5});
  island->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Box({40, 2, 20}));
  island->AddComponent<eng::MeshRenderer>();
  // A huge sea on another layer is not framed.
  eng::GameObject* sea = h.scene().CreateGameObject("Sea");
  sea->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Box({900, 0.1f, 900}));
  sea->AddComponent<eng::MeshRenderer>();
  eng::RenderSettings::fog = true;
  h.Step();

  ASSERT_TRUE(MapPicture::Setup(why)) << why;
  EXPECT_FALSE(levelCamera->enabled());
  EXPECT_FALSE(hud->enabled());
  EXPECT_FALSE(eng::RenderSettings::fog);
  eng::Camera* picture = eng::Camera::main();
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture, levelCamera);
  EXPECT_TRUE(picture->orthographic);
  EXPECT_NEAR(picture->transform().forward().y, -1, 1e-5f) << "straight down";
  // Every corner of the island is inside the picture; its north edge is in the upper half, its
  // east edge in the right half.
  for (float x : {-10.0f, 30.0f})
    for (float z : {-15.0f, 5.0f}) {
      const glm::vec3 v = picture->WorldToViewportPoint({x, 1, z});
      EXPECT_GT(v.x, 0) << x << " " << z;
      EXPECT_LT(v.x, 1) << x << " " << z;
      EXPECT_GT(v.y, 0) << x << " " << z;
      EXPECT_LT(v.y, 1) << x << " " << z;
      EXPECT_GT(v.z, 0) << "in front of the camera";
    }
  EXPECT_GT(picture->WorldToViewportPoint({10, 1, 5}).y, 0.5f) << "north up";
  EXPECT_GT(picture->WorldToViewportPoint({30, 1, -5}).x, 0.5f) << "east right";
  eng::RenderSettings::fog = false;
}

}  // namespace
}  // namespace vostamar
