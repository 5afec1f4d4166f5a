// Spawned attacks: the delayed strike's growing disc, the trap's charge, its single firing and its
// removal at dawn.
#include "combat/spawned_attacks/spawn_attack_after.h"
#include "combat/spawned_attacks/spawn_attack_on_collision.h"

#include <gtest/gtest.h>

#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using testing::CombatWorld;

// Two attacks that live as scene objects and remove themselves are run here. The delayed strike
// scales its disc up over its delay and then goes. The trap charges while it waits, and goes when
// it fires or when dawn comes. Weak references to the objects tell whether they still exist, since
// the raw pointers cannot.
TEST(DelayedStrike, TheDiscGrowsAndTheStrikeRemovesTheObject) {
  CombatWorld w;
  eng::GameObject* go = w.harness.scene().CreateGameObject("Bolt");
  eng::GameObject* disc = w.harness.scene().CreateGameObject("Disc", &go->transform());
  // The scale set here is the full size; the strike works up to it, so half of the delay shows 4 /
  // 2 = 2.
  disc->transform().SetLocalScale(glm::vec3(4, 1, 4));
  auto* strike = go->AddComponent<SpawnAttackAfter>();
  strike->delay = 2;
  strike->disc = &disc->transform();
  eng::Ref<eng::GameObject> body(go);
  w.harness.StepSeconds(1);
  EXPECT_NEAR(disc->transform().localScale().x, 2, 0.1f) << "half its radius after half the delay";
  // Brings the total to 2.1 s, just past the delay of 2.
  w.harness.StepSeconds(1.1f);
  EXPECT_FALSE(body) << "a strike without a weapon still disappears";
}

struct TrapCase {
  float chargeSeconds;
  float expectedDamage;
};

// Charge is seconds / 10, capped at 1, and damage runs from 20 to 100 percent along it: 5 s gives
// 20 + 80 * 0.5 = 60, and 12 s is held at 100.
TEST(Trap, FiresOnceWithAStrengthThatGrowsWithItsCharge) {
  for (TrapCase c : {TrapCase{5, 60}, TrapCase{0.01f, 20.16f}, TrapCase{12, 100}}) {
    CombatWorld w;
    Hp* victims[3];
    for (int i = 0; i < 3; ++i)
      victims[i] = w.Unit({ETag::EnemyOwned}, glm::vec3(50 + i * 0.1f, 0, 0), 1000, false, 0.4f);
    // The trap stands at the origin with a box 2 wide while the units are near x = 50, so they
    // cannot set it off during the charge and the moment of firing belongs to the test.
    eng::GameObject* go = w.harness.scene().CreateGameObject("Trap");
    go->AddComponent<eng::BoxCollider>()->size = glm::vec3(2);
    auto* trap = go->AddComponent<SpawnAttackOnCollision>();
    trap->lmTakeDamage = eng::LayerMask(1u << testing::kEnemyLayer);
    auto weapon = std::make_shared<Weapon>();
    weapon->splashDamage.push_back({{}, 100, 1});
    weapon->directDamage.push_back({{}, 100, 1});
    trap->spwanAttackOnCollision = weapon;
    eng::Ref<eng::GameObject> body(go);
    w.harness.StepSeconds(c.chargeSeconds);
    EXPECT_TRUE(body);
    float fired = 0;
    trap->Fire();
    trap->Fire();
    EXPECT_FALSE(body);
    // A static member, so the charge at firing can still be read once the trap's object is gone.
    fired = SpawnAttackOnCollision::lastTriggerProducitonProgress;
    EXPECT_NEAR(fired, std::fmin(c.chargeSeconds / 10, 1), 0.02f);
    EXPECT_NEAR(trap->ChargedDamageFactor() * 100, c.expectedDamage, 2) << c.chargeSeconds;
    (void)victims;
  }
}

TEST(Trap, AnEnemyInItsBoxSetsItOffAndDawnRemovesAnUnfiredOne) {
  CombatWorld w;
  eng::GameObject* go = w.harness.scene().CreateGameObject("Trap");
  go->AddComponent<eng::BoxCollider>()->size = glm::vec3(2);
  auto* trap = go->AddComponent<SpawnAttackOnCollision>();
  trap->lmTakeDamage = eng::LayerMask(1u << testing::kEnemyLayer);
  eng::Ref<eng::GameObject> body(go);
  // An empty box must not set the trap off.
  w.harness.Step(3);
  EXPECT_TRUE(body);
  // The enemies stand at x = 0, 0.1 and 0.2, well inside a box that reaches 1 to each side. No
  // step follows, so the trap has to be gone by the time the last of these calls returns.
  for (int i = 0; i < 3; ++i)
    w.Unit({ETag::EnemyOwned}, glm::vec3(0.1f * i, 0, 0), 10, false, 0.4f);
  EXPECT_FALSE(body) << "three enemies in the box: it fired and went";

  eng::GameObject* late = w.harness.scene().CreateGameObject("Late trap");
  // This one has neither a box nor a weapon, so its removal can come only from the dawn call.
  auto* unfired = late->AddComponent<SpawnAttackOnCollision>();
  eng::Ref<eng::GameObject> lateBody(late);
  w.harness.Step();
  unfired->OnDawn_BeforeSunrise();
  EXPECT_FALSE(lateBody);
}

}  // namespace
}  // namespace vostamar
