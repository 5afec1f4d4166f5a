// A path ribbon in the picture: seen from above it faces the camera, so culling keeps it.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "presentation/level/path_mesher.h"
#include "tests/engine/render/gl_fixture.h"

namespace vostamar {
namespace {

class PathMesherGl : public testing_render::GlTest {};

TEST_F(PathMesherGl, ARibbonSeenFromAboveIsDrawn) {
  eng::GameObject* road = eng::CreateGameObject("Road");
  road->SetActive(false);
  for (float z : {-3.0f, 0.0f, 3.0f}) {
    eng::GameObject* node = eng::CreateGameObject("Node", &road->transform());
    node->transform().SetLocalPosition({0, 0, z});
    node->transform().SetLocalScale(glm::vec3(1.5f));
  }
  road->AddComponent<eng::MeshFilter>();
  road->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(
      eng::Material::Create("Unlit", {1, 0, 0, 1}));
  road->AddComponent<PathMesher>();
  road->SetActive(true);  // wakes into its mesh
  eng::Camera* cam = AddCamera({0, 10, 0}, {0, 0, 0.001f});
  cam->backgroundColor = {0, 0, 1, 1};
  harness->Step();
  EXPECT_EQ(PixelAt(*cam, {0, 0, 0}), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(PixelAt(*cam, {3, 0, 0}), glm::ivec4(0, 0, 255, 255)) << "beside the ribbon";
}

}  // namespace
}  // namespace vostamar
