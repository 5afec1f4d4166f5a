// Switching objects and components on and off at set moments.
#include "core/utils/enable_behaviours.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/hp.h"
#include "engine/core/engine.h"

namespace vostamar {
namespace {

// Each helper is set up with its targets in the opposite state, then started or enabled, and the
// targets are checked afterwards. Helpers that act on start need a frame, while those that act on
// enable have done their work as soon as the activation batch closes. The empty probe stands in
// for any component that can be switched.
class Probe : public eng::Behaviour {};

class EnableBehavioursTest : public ::testing::Test {
 protected:
  eng::EngineHarness h;
  eng::Scene& scene = h.scene();
};

TEST_F(EnableBehavioursTest, DisableOnStartAndEnableAllChildren) {
  auto* off = scene.CreateGameObject("off")->AddComponent<DisableOnStart>();
  eng::GameObject* root = scene.CreateGameObject("root");
  eng::GameObject* a = scene.CreateGameObject("a", &root->transform());
  eng::GameObject* b = scene.CreateGameObject("b", &root->transform());
  // Both children are hidden first, so finding them active can only be the helper's work.
  a->SetActive(false);
  b->SetActive(false);
  root->AddComponent<EnableAllChildren>();
  EXPECT_TRUE(off->gameObject().activeSelf()) << "waits for its start";
  h.Step();
  EXPECT_FALSE(off->gameObject().activeSelf());
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
}

TEST_F(EnableBehavioursTest, EnableObjectsSwitchesEverythingListedOnEachEnable) {
  eng::GameObject* target = scene.CreateGameObject("target");
  target->SetActive(false);
  auto* component = scene.CreateGameObject("c")->AddComponent<Probe>();
  component->SetEnabled(false);
  auto* animator = scene.CreateGameObject("anim")->AddComponent<Probe>();
  animator->SetEnabled(false);
  EnableObjects* e = nullptr;
  {
    // Without the batch the component would be enabled inside AddComponent, while its lists were
    // still empty, and would switch nothing on.
    eng::ActivationBatch batch(h.engine());
    e = scene.CreateGameObject("switch")->AddComponent<EnableObjects>();
    // The null entry stands for an unset reference, which has to be skipped without stopping the
    // rest of the list.
    e->gameObjectsToEnable = {target, nullptr};
    e->componentsToEnable = {component};
    e->animationsToEnable = {animator};
  }
  EXPECT_TRUE(target->activeSelf());
  EXPECT_TRUE(component->enabled());
  EXPECT_TRUE(animator->enabled());
}

TEST_F(EnableBehavioursTest, DestroyOrDisableHitsOnlyActiveHpsAndDeactivatesTheListed) {
  auto makeHp = [&](const char* name) {
    auto* hp = scene.CreateGameObject(name)->AddComponent<Hp>();
    hp->maxHp = 40;
    // Being knocked out instead of dying lets the test read the hit points and state after the
    // blow.
    hp->getsKnockedOutInsteadOfDying = true;
    return hp;
  };
  Hp* active = makeHp("active");
  Hp* hidden = makeHp("hidden");
  // The step comes before one of them is hidden, so both have started and hold their 40 points
  // when the trap goes off.
  h.Step();
  hidden->gameObject().SetActive(false);
  int feedback = 0;
  auto c = active->OnReceiveDamage.Connect([&](bool byPlayer) {
    EXPECT_FALSE(byPlayer);
    ++feedback;
  });
  eng::GameObject* lamp = scene.CreateGameObject("lamp");
  {
    eng::ActivationBatch batch(h.engine());
    auto* d = scene.CreateGameObject("trap")->AddComponent<DestroyOrDisableOnEnable>();
    d->destroy = {active, hidden, nullptr};
    d->disable = {lamp, nullptr};
  }
  EXPECT_TRUE(active->KnockedOut());
  EXPECT_TRUE(std::isfinite(active->hp));
  // Hit points are not clamped at zero: the full damage is subtracted from 40, and the result must
  // still be a finite number.
  EXPECT_FLOAT_EQ(active->hp, 40 - DestroyOrDisableOnEnable::kKillDamage);
  EXPECT_EQ(feedback, 1) << "with its damage feedback";
  EXPECT_FLOAT_EQ(hidden->hp, 40) << "an inactive Hp is left alone";
  EXPECT_FALSE(lamp->activeSelf());
}

}  // namespace
}  // namespace vostamar
