// Pooled objects that leave after a set time.
#include "core/utils/lifetime_behaviours.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace vostamar {
namespace {

// Drives DestroyAfter and LimitedLifetime with a harness that moves time on by 0.1 s a step, so a
// delay can be counted in steps. The shared pool makes no objects: its create function returns
// null, and the tests only let objects return to it and read CountInactive. Its release action
// switches the object off, which sets a returned object apart from a destroyed one.
class LifetimeBehavioursTest : public ::testing::Test {
 protected:
  eng::EngineHarness h{0.1f};
  eng::Scene& scene = h.scene();
  SimpleObjectPool<PooledObject> pool{[] { return nullptr; }, nullptr,
                                      [](PooledObject* p) { p->gameObject().SetActive(false); }};
};

TEST_F(LifetimeBehavioursTest, DestroyAfterRestartsItsFullDelayOnEachEnable) {
  auto* d = scene.CreateGameObject("fx")->AddComponent<DestroyAfter>();
  d->destroyAfter = 0.5f;
  d->gameObject().SetActive(false);
  d->gameObject().SetActive(true);
  d->SetPool(&pool);
  h.Step(3);
  // Three steps use up 0.3 s of the 0.5 s delay. If the old countdown went on, it would end within
  // the next four steps; a fresh one still has 0.1 s left after them.
  d->gameObject().SetActive(false);
  d->gameObject().SetActive(true);
  h.Step(4);
  EXPECT_EQ(pool.CountInactive(), 0) << "the delay started again";
  h.Step(2);
  EXPECT_EQ(pool.CountInactive(), 1);
  EXPECT_FALSE(d->gameObject().activeSelf());
}

TEST_F(LifetimeBehavioursTest, DestroyAfterWithoutPoolOrForcedDestroys) {
  auto* d = scene.CreateGameObject("fx")->AddComponent<DestroyAfter>();
  d->destroyAfter = 0.2f;
  // The delay was set after AddComponent, so OnEnable is called by hand to start a countdown that
  // uses the 0.2 s.
  d->OnEnable();
  eng::Ref<eng::GameObject> ref(&d->gameObject());
  h.Step(3);
  EXPECT_FALSE(ref);
}

TEST_F(LifetimeBehavioursTest, APausedGameHoldsBoth) {
  auto* d = scene.CreateGameObject("a")->AddComponent<DestroyAfter>();
  d->destroyAfter = 0.2f;
  d->OnEnable();
  auto* l = scene.CreateGameObject("b")->AddComponent<LimitedLifetime>();
  l->liftetime = 0.2f;
  eng::Ref<eng::GameObject> a(&d->gameObject()), b(&l->gameObject());
  eng::Time::SetTimeScale(0);
  // Ten steps would be a full second, five times either delay, if paused time counted.
  h.Step(10);
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  eng::Time::SetTimeScale(1);
  h.Step(4);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(LifetimeBehavioursTest, LimitedLifetimeReturnsToItsPool) {
  auto* l = scene.CreateGameObject("fx")->AddComponent<LimitedLifetime>();
  l->liftetime = 0.3f;
  l->SetPool(&pool);
  h.Step(2);
  EXPECT_EQ(pool.CountInactive(), 0);
  h.Step(3);
  EXPECT_EQ(pool.CountInactive(), 1);
}

}  // namespace
}  // namespace vostamar
