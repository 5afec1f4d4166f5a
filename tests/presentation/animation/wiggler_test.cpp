// The wiggler lags behind its anchor on a spring and settles; it hides with its anchor, comes
// back with it at rest, and goes in the frame its anchor is destroyed; pushes act only in the
// state they ask for.
#include "presentation/animation/wiggler.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "presentation/animation/keep_relative_rotation_to.h"

namespace vostamar {
namespace {

// The tip is made as a child of the anchor and placed at (0, 0, -1) before the wiggler is added,
// because that local position becomes the rest offset. The one step then lets the wiggler set
// itself up, so a test starts with the tip detached and at rest.
struct Rig {
  eng::EngineHarness h{1.0f / 60};
  eng::GameObject* anchor = h.scene().CreateGameObject("Anchor");
  eng::GameObject* tip = eng::CreateGameObject("Tip", &anchor->transform());
  Wiggler* wiggler = nullptr;
  Rig() {
    tip->transform().SetLocalPosition({0, 0, -1});
    wiggler = tip->AddComponent<Wiggler>();
    h.Step(1);
  }
};

TEST(Wiggler, LagsBehindItsMovingAnchorAndSettlesAtItsOffset) {
  Rig r;
  EXPECT_EQ(r.tip->transform().parent(), nullptr) << "lives detached";
  EXPECT_EQ(r.wiggler->parentOffset, glm::vec3(0, 0, -1));
  // The anchor jumps 2 along x within one step, so a lagging tip must land strictly between 0 and
  // 2: at 2 it would be rigid, at 0 it would not follow.
  r.anchor->transform().SetPosition({2, 0, 0});
  r.h.Step(1);
  const glm::vec3 p = r.tip->transform().position();
  EXPECT_LT(p.x, 2) << "behind the anchor's move";
  EXPECT_GT(p.x, 0);
  // A turn of 90 degrees about y carries the offset (0, 0, -1) to (-1, 0, 0). With the anchor at x
  // = 2 the tip must settle at (1, 0, 0).
  r.anchor->transform().SetRotation(eng::QuatFromEuler({0, 90, 0}));  // the offset turns with it
  r.h.StepSeconds(6);
  EXPECT_LT(eng::Distance(r.tip->transform().position(), glm::vec3(1, 0, 0)), 0.05f);
}

TEST(Wiggler, FollowsItsAnchorsActivityAndGoesWithIt) {
  Rig r;
  // The tip is no longer a child, so the hierarchy cannot pass the change on. The checks come
  // without a step in between, so the wiggler has to react inside SetActive itself.
  r.anchor->SetActive(false);  // pooled
  EXPECT_FALSE(r.tip->activeSelf());
  r.anchor->transform().SetPosition({10, 0, 0});
  r.anchor->SetActive(true);
  EXPECT_TRUE(r.tip->activeSelf());
  EXPECT_EQ(r.tip->transform().position(), glm::vec3(10, 0, -1))
      << "back at rest where the anchor is";
  EXPECT_EQ(r.wiggler->velocity, glm::vec3(0));
  eng::Ref<eng::GameObject> tip(r.tip);
  eng::Destroy(r.anchor);
  EXPECT_FALSE(tip) << "gone in the same frame";
}

TEST(WigglerVelocity, PushesOnlyInTheStateItAsksFor) {
  Rig r;
  auto* state = r.anchor->AddComponent<WigglerAnimationState>();
  auto* push = r.tip->AddComponent<WigglerVelocity>();
  push->stateCondition = 1;
  push->direction = {0, 5, 0};
  r.h.Step(1);
  // Nothing assigns this field: the push has to find the state on the anchor during its first
  // step, although the tip is detached from it.
  ASSERT_EQ(push->wigglerAnimState.get(), state);
  state->animationState = 0;
  r.h.StepSeconds(0.5f);
  EXPECT_NEAR(r.tip->transform().position().y, 0, 1e-4f);
  state->animationState = 1;
  r.h.StepSeconds(0.2f);
  EXPECT_GT(r.tip->transform().position().y, 0.01f);
}

TEST(KeepRelativeRotationTo, TurnsWithTheDirectionToTheOtherObject) {
  eng::EngineHarness h(1.0f / 60);
  eng::GameObject* body = h.scene().CreateGameObject("Body");
  eng::GameObject* cape = eng::CreateGameObject("Cape", &body->transform());
  eng::GameObject* weight = eng::CreateGameObject("Weight", &body->transform());
  cape->transform().SetLocalRotation(eng::QuatFromEuler({-8, 0, 0}));
  weight->transform().SetLocalPosition({0, -0.3f, -1});
  auto* keep = cape->AddComponent<KeepRelativeRotationTo>();
  keep->transformToKeepRelativeRotationTo = &weight->transform();
  h.Step(1);
  EXPECT_LT(eng::Angle(cape->transform().localRotation(), eng::QuatFromEuler({-8, 0, 0})), 0.01f);
  // Seen from the body's origin the weight hung about 17 degrees below the backward axis (0.3
  // down, 1 back) and now hangs about 61 degrees below it (0.9 down, 0.5 back). The turn of some
  // 44 degrees leaves wide room above the limit of 20.
  weight->transform().SetLocalPosition({0, -0.9f, -0.5f});  // swung down
  h.Step(1);
  EXPECT_GT(eng::Angle(cape->transform().localRotation(), eng::QuatFromEuler({-8, 0, 0})), 20);
}

}  // namespace
}  // namespace vostamar
