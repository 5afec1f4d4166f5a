// The border in the picture: its line is not drawn while the hero is far from the edge, shows
// part way through a fade and at full colour once the hero has stood near it for the fade.
#include <gtest/gtest.h>

#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/line_shape.h"
#include "presentation/level/level_border.h"
#include "tests/engine/render/gl_fixture.h"

namespace vostamar {
namespace {

class LevelBorderGl : public testing_render::GlTest {};

TEST_F(LevelBorderGl, TheLineShowsOnlyOnceTheHeroComesNearAndFadesInOverTheFadeTime) {
  eng::CreateGameObject("Managers")->AddComponent<PlayerManager>();
  eng::GameObject* hero = eng::CreateGameObject("Hero");
  hero->SetActive(false);  // registered by hand: no controller needed
  PlayerManager::RegisterPlayer(hero->AddComponent<PlayerMovement>());
  hero->transform().SetPosition({-30, 0, 0});

  eng::GameObject* go = eng::CreateGameObject("Border");
  go->SetActive(false);
  auto* border = go->AddComponent<LevelBorder>();
  border->fadeInDistance = 6;
  border->fadeTime = 0.75f;
  eng::GameObject* boxObject = eng::CreateGameObject("Border Box", &go->transform());
  boxObject->transform().SetPosition({10, 0, 0});
  auto* box = boxObject->AddComponent<eng::BoxCollider>();
  box->size = {2, 10, 100};
  box->isTrigger = true;
  border->boxCol = box;
  auto* line = eng::CreateGameObject("Border Line", &go->transform())->AddComponent<eng::LineShape>();
  line->SetPoints({9, 0, -4}, {9, 0, 4});
  line->thickness = 0.6f;
  line->color = {1, 0, 0, 1};
  border->line = line;
  go->SetActive(true);

  eng::Camera* cam = AddCamera({9, 10, 0}, {9, 0, 0.001f});
  cam->backgroundColor = {0, 0, 1, 1};
  const glm::vec3 onLine{9, 0, 0};
  harness->StepSeconds(1);
  EXPECT_EQ(PixelAt(*cam, onLine), glm::ivec4(0, 0, 255, 255)) << "far away: not drawn";

  hero->transform().SetPosition({3.5f, 0, 0});  // 5.5 from the box's face
  harness->StepSeconds(0.5f + 0.35f);           // the next check, then part of the fade
  const glm::ivec4 mid = PixelAt(*cam, onLine);
  EXPECT_GT(mid.r, 40);
  EXPECT_LT(mid.r, 215) << "half way through the fade";
  EXPECT_GT(mid.b, 40) << "the background still shows through";
  harness->StepSeconds(0.6f);
  EXPECT_EQ(PixelAt(*cam, onLine), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(PixelAt(*cam, {11, 0, 0}), glm::ivec4(0, 0, 255, 255)) << "beside the line";
}

}  // namespace
}  // namespace vostamar
