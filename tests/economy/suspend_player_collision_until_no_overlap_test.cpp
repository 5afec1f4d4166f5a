// A gate switched on where the hero stands stays passable until the enlarged capsule around the
// hero is clear of it; with no hero it switches back at once, with no registry it never starts.
#include <gtest/gtest.h>

#include "economy/suspend_player_collision_until_no_overlap.h"
#include "engine/physics/collider.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

struct Gate {
  SuspendPlayerCollisionUntilNoOverlap* suspender = nullptr;
  eng::BoxCollider* wall = nullptr;
  eng::BoxCollider* sensor = nullptr;
};

// A 1-unit-thick wall at `position` with a trigger child that must stay a trigger.
Gate MakeGate(HeroWorld& w, glm::vec3 position, bool triggerOnEnable) {
  Gate g;
  eng::ActivationBatch batch(w.harness.engine());
  eng::GameObject* go = w.harness.scene().CreateGameObject("Gate");
  go->transform().SetPosition(position);
  g.wall = go->AddComponent<eng::BoxCollider>();
  g.wall->size = {6, 3, 1};
  g.wall->center = {0, 1.5f, 0};
  eng::GameObject* child = w.harness.scene().CreateGameObject("Sensor");
  child->transform().SetParent(&go->transform(), false);
  g.sensor = child->AddComponent<eng::BoxCollider>();
  g.sensor->isTrigger = true;
  g.suspender = go->AddComponent<SuspendPlayerCollisionUntilNoOverlap>();
  g.suspender->triggerOnEnable = triggerOnEnable;
  g.suspender->scanLayer = eng::LayerMask::Everything();
  return g;
}

TEST(SuspendPlayerCollision, PassableUntilTheEnlargedCapsuleIsClear) {
  HeroWorld w;
  PlayerMovement* hero = w.Hero({0, 0, 0});
  Gate g = MakeGate(w, {0, 0, 0}, false);
  w.harness.Step();
  g.suspender->Trigger();
  EXPECT_TRUE(g.wall->isTrigger);
  EXPECT_EQ(g.suspender->targetColliders.size(), 1u) << "the trigger child is not one of them";

  // The capsule's radius is 0.5 x 3.5 = 1.75; the wall's face is at z = 0.5.
  hero->TeleportTo({0, 0, 2.0f});
  w.harness.Step(3);
  EXPECT_TRUE(g.suspender->suspended);
  EXPECT_TRUE(g.wall->isTrigger);

  hero->TeleportTo({0, 0, 2.5f});
  w.harness.Step(2);
  EXPECT_FALSE(g.suspender->suspended);
  EXPECT_FALSE(g.wall->isTrigger) << "solid again";
  EXPECT_TRUE(g.sensor->isTrigger);
}

TEST(SuspendPlayerCollision, WithNoHeroItSwitchesBackOnTheFirstFrame) {
  HeroWorld w;
  Gate g = MakeGate(w, {0, 0, 0}, true);
  EXPECT_TRUE(g.suspender->suspended) << "triggered when enabled";
  EXPECT_TRUE(g.wall->isTrigger);
  w.harness.Step();
  EXPECT_FALSE(g.suspender->suspended);
  EXPECT_FALSE(g.wall->isTrigger);
}

TEST(SuspendPlayerCollision, WithoutARegistryNothingHappens) {
  HeroWorld w(false);
  Gate g = MakeGate(w, {0, 0, 0}, true);
  w.harness.Step();
  g.suspender->Trigger();
  EXPECT_FALSE(g.suspender->suspended);
  EXPECT_FALSE(g.wall->isTrigger);
}

}  // namespace
}  // namespace vostamar
