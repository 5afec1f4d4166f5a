// Drawn: the authored hero walking shows its legs in other places a quarter step later, while its
// head stays where it was. Skipped with the reason when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/game_start.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "tests/engine/render/gl_fixture.h"

namespace vostamar {
namespace {

class WalkingHeroGl : public testing_render::GlTest {};

TEST_F(WalkingHeroGl, TwoFramesOfAWalkingHeroDifferAtItsLegs) {
  eng::Content& content = eng::Content::Install(harness->engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  AddSun(glm::vec3(-0.3f, -1, 0.4f));
  eng::Camera* cam =
      AddCamera(glm::vec3(4.5f, 1.1f, 0), glm::vec3(0, 1.1f, 0));  // from the hero's side
  eng::GameObject* hero = eng::Instantiate(content.LoadTemplate("templates/hero/hero.json"),
                                           glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(hero, nullptr);
  hero->GetComponent<PlayerMovement>()->SetEnabled(false);  // no input here: the test walks it
  // The level's colour manager hands out the shared materials; here every part is plain red.
  const auto red = eng::Material::Create("Unlit", glm::vec4(1, 0, 0, 1));
  for (auto* r : hero->GetComponentsInChildren<eng::MeshRenderer>(true)) r->SetSharedMaterial(red);
  auto* animator = hero->transform().Find("Facing/Model")->gameObject().GetComponent<eng::Animator>();
  ASSERT_NE(animator, nullptr);
  animator->SetBool("Moving", true);
  harness->StepSeconds(1.0f);  // into the walk, at a step's start

  int w = 0, h = 0;
  const std::vector<uint8_t> first = renderer->ReadScreenPixels(w, h);
  harness->StepSeconds(0.25f);  // a quarter of a walk cycle: from legs together to legs apart
  const std::vector<uint8_t> second = renderer->ReadScreenPixels(w, h);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());

  // Pixels that changed between the two frames, in a band of rows around a height on the hero.
  auto changedAround = [&](float low, float high) {
    const int from = static_cast<int>(cam->WorldToScreenPoint(glm::vec3(0, low, 0)).y);
    const int to = static_cast<int>(cam->WorldToScreenPoint(glm::vec3(0, high, 0)).y);
    int n = 0;
    for (int y = std::max(0, from); y < std::min(h, to); ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        n += std::abs(first[i] - second[i]) + std::abs(first[i + 1] - second[i + 1]) +
                 std::abs(first[i + 2] - second[i + 2]) >
             30;
      }
    return n;
  };
  const int legs = changedAround(0.05f, 0.55f);
  const int head = changedAround(1.7f, 2.0f);
  EXPECT_GT(legs, 20) << "the legs moved";
  EXPECT_GT(legs, 4 * head) << "more than anything at the head";
}

}  // namespace
}  // namespace vostamar
