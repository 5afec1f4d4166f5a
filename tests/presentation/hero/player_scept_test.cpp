// The sceptre moves into its pose while "Interact" is held and back on release from wherever it
// got to; the loadout hides at dusk and shows after sunrise.
#include "presentation/hero/player_scept.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vostamar {
namespace {

// The harness comes first because the members after it build their objects in its scene. Sceptre
// and pose are both children of the hero, so their local positions can be compared directly.
struct Rig {
  eng::EngineHarness h{0.02f};
  eng::GameObject* hero = h.scene().CreateGameObject("Hero");
  eng::GameObject* scept = eng::CreateGameObject("Sceptre", &hero->transform());
  eng::GameObject* pose = eng::CreateGameObject("Pose", &hero->transform());
  eng::GameObject* loadout = eng::CreateGameObject("Loadout", &hero->transform());
  PlayerScept* p = nullptr;
  Rig() {
    scept->transform().SetLocalPosition({0, 1, 0});
    pose->transform().SetLocalPosition({0, 2, 1});
    p = hero->AddComponent<PlayerScept>();
    p->scept = &scept->transform();
    p->scepterInteractionTarget = &pose->transform();
    p->loadoutParent = loadout;
    p->inCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    p->outCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    // One frame with all references in place lets the component start and record the sceptre's
    // rest position, (0, 1, 0), before a test presses anything.
    h.Step(1);
  }
  glm::vec3 At() const { return scept->transform().localPosition(); }
};

TEST(PlayerScept, HoldingMovesIntoThePoseAndAQuickReleaseComesBackFromPartWay) {
  Rig r;
  EXPECT_EQ(r.p->initPos, glm::vec3(0, 1, 0));
  r.p->Press();
  // Longer than the way in, which is about 0.2 s, so the exact comparison holds only if the move
  // ends on the pose itself.
  r.h.StepSeconds(0.3f);
  EXPECT_EQ(r.At(), glm::vec3(0, 2, 1)) << "exactly at the pose after the in time";
  r.p->Release();
  r.h.StepSeconds(0.5f);
  EXPECT_EQ(r.At(), glm::vec3(0, 1, 0));
  r.p->Press();
  r.h.StepSeconds(0.1f);  // half way in
  const glm::vec3 partWay = r.At();
  // Rest is y = 1 and the pose y = 2, so these bounds accept a point clearly between them without
  // fixing the exact frame.
  EXPECT_GT(partWay.y, 1.2f);
  EXPECT_LT(partWay.y, 1.9f);
  r.p->Release();
  r.h.Step(1);
  // Equality is allowed because the first frame after the release may not have moved the sceptre
  // yet.
  EXPECT_LE(r.At().y, partWay.y) << "heads back from where it got to";
  r.h.StepSeconds(0.5f);
  EXPECT_EQ(r.At(), glm::vec3(0, 1, 0));
}

TEST(PlayerScept, TheLoadoutHidesAtDuskAndShowsAfterSunrise) {
  Rig r;
  r.p->OnDusk();
  EXPECT_FALSE(r.loadout->activeSelf());
  r.p->OnDawn_BeforeSunrise();
  EXPECT_FALSE(r.loadout->activeSelf());
  r.p->OnDawn_AfterSunrise();
  EXPECT_TRUE(r.loadout->activeSelf());
}

}  // namespace
}  // namespace vostamar
