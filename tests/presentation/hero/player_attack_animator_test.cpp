// The weapon's attack animations: each use of the attack plays the one-shots in order once, an
// inactive weapon plays nothing, and the cooldown animations start after the delay stretched over
// what is left of the cooldown (none when 0.1 s or less would be left); the hero's basic attack
// turns its body model to the target, holds it, and turns back to the movement facing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/manual_attack.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "presentation/animation/one_shot_animation.h"
#include "presentation/hero/player_attack_animator.h"
#include "presentation/hero/player_attack_target_facer.h"

namespace vostamar {
namespace {

/// Notes each trigger: when it came (scaled seconds) and the duration it was given.
class Probe : public OneShotAnimationBase {
 public:
  std::vector<float> at, durations;
  std::vector<int>* order = nullptr;
  int id = 0;
  void Trigger() override {
    OneShotAnimationBase::Trigger();
    if (!gameObject().activeInHierarchy()) return;
    at.push_back(eng::Time::time());
    durations.push_back(duration);
    if (order) order->push_back(id);
  }
  const char* typeName() const override { return "Probe"; }

 protected:
  void Record() override {}
  eng::Coroutine Animate() override { co_return; }
};

/// Counts the attack's cooldown down, as the attack does while the hero stands at night.
class CooldownClock : public eng::Behaviour {
 public:
  ManualAttack* attack = nullptr;
  void Update() override { attack->SetCooldown(attack->Cooldown() - eng::Time::deltaTime()); }
  const char* typeName() const override { return "CooldownClock"; }
};

struct Weapon {
  eng::EngineHarness h{0.01f};
  eng::GameObject* hero = h.scene().CreateGameObject("Hero");
  eng::GameObject* model = eng::CreateGameObject("Model", &hero->transform());
  ManualAttack* attack = nullptr;
  PlayerAttackAnimator* animator = nullptr;
  std::vector<int> order;

  explicit Weapon(float cooldownTime) {
    attack = hero->AddComponent<ManualAttack>();
    attack->autoAttack = false;  // fired by hand below
    attack->cooldownTime = cooldownTime;
    hero->AddComponent<CooldownClock>()->attack = attack;
    animator = model->AddComponent<PlayerAttackAnimator>();
    h.Step(1);
  }
  Probe* Add(std::vector<eng::Ref<OneShotAnimationBase>>& list) {
    auto* p = model->AddComponent<Probe>();
    p->order = &order;
    list.emplace_back(p);
    return p;
  }
  void Fire() {
    attack->SetCooldown(attack->cooldownTime);
    attack->onAttack.Invoke();
  }
};

TEST(PlayerAttackAnimator, EachAttackPlaysTheAnimationsInOrderOnceAndNoneWhileHidden) {
  Weapon w(1);
  Probe* first = w.Add(w.animator->animations);
  Probe* second = w.Add(w.animator->animations);
  first->id = 1;
  second->id = 2;
  w.animator->AssignAttack(w.attack);
  w.animator->AssignAttack(w.attack);  // assigned again: still one connection
  w.Fire();
  EXPECT_EQ(w.order, (std::vector<int>{1, 2}));

  ManualAttack* other = w.hero->AddComponent<ManualAttack>();
  other->autoAttack = false;
  w.animator->AssignAttack(other);
  w.Fire();
  EXPECT_EQ(first->at.size(), 1u) << "the replaced attack no longer plays them";
  other->onAttack.Invoke();
  EXPECT_EQ(first->at.size(), 2u);

  w.model->SetActive(false);
  other->onAttack.Invoke();
  w.model->SetActive(true);
  EXPECT_EQ(first->at.size(), 2u) << "a hidden weapon plays nothing";
}

TEST(PlayerAttackAnimator, CooldownAnimationsStretchOverTheRestOfTheCooldown) {
  struct Case {
    float cooldownTime;
    bool plays;
    float duration;  // the stretch given to the cooldown animations
  } cases[] = {{1.0f, true, 0.7f}, {2.0f, true, 1.7f}, {0.5f, true, 0.2f}, {0.35f, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cooldownTime);
    Weapon w(c.cooldownTime);
    Probe* cool = w.Add(w.animator->cooldownAnimations);
    w.animator->AssignAttack(w.attack);
    const float fired = eng::Time::time();
    w.Fire();
    w.h.StepSeconds(c.cooldownTime + 0.1f);
    ASSERT_EQ(cool->at.size(), c.plays ? 1u : 0u);
    if (!c.plays) continue;
    EXPECT_NEAR(cool->at[0] - fired, 0.15f, 0.02f) << "after the delay";
    EXPECT_NEAR(cool->durations[0], c.duration, 0.02f);
  }
}

TEST(PlayerAttackAnimator, ANewAttackDuringTheDelayStartsTheCooldownAnimationsOnlyOnceAgain) {
  Weapon w(1);
  Probe* cool = w.Add(w.animator->cooldownAnimations);
  w.animator->AssignAttack(w.attack);
  w.Fire();
  w.h.StepSeconds(0.1f);
  w.Fire();  // the delay starts again
  w.h.StepSeconds(1);
  ASSERT_EQ(cool->at.size(), 1u);
}

// ---- the facer -------------------------------------------------------------------------------

struct Hero {
  eng::EngineHarness h{1.0f / 100};
  eng::GameObject* root = h.scene().CreateGameObject("Hero");
  eng::GameObject* facing = eng::CreateGameObject("Facing", &root->transform());
  eng::GameObject* model = eng::CreateGameObject("Model", &facing->transform());
  ManualAttack* attack = nullptr;
  PlayerAttackTargetFacer* facer = nullptr;

  explicit Hero(float cooldownTime = 1) {
    root->transform().SetPosition({5, 0, 5});
    attack = root->AddComponent<ManualAttack>();
    attack->autoAttack = false;
    attack->cooldownTime = cooldownTime;
    facer = root->AddComponent<PlayerAttackTargetFacer>();
    facer->targetTransform = &model->transform();
    facer->AssignAttack(attack);
    h.Step(1);
  }
  /// An attack on a target at `offset` from the hero.
  void Strike(glm::vec3 offset) {
    attack->lastTargetPos = root->transform().position() + offset;
    attack->onAttack.Invoke();
  }
  float Heading() const {
    const glm::vec3 f = model->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

TEST(PlayerAttackTargetFacer, TheHoldFollowsTheWeaponsCooldownFromTheAuthoredValue) {
  struct Case {
    float authored, firstCooldown, secondCooldown, hold;
  } cases[] = {
      {0.4f, 0.3f, 0, 0.35f},    // a quick weapon holds past its cooldown
      {0.4f, 1.0f, 0, 0.4f},     // a slow one keeps the authored hold
      {0.4f, 0.4f, 0, 0.45f},    // not above: also stretched
      {0.4f, 0.3f, 1.0f, 0.4f},  // a slow weapon after a quick one is back at the authored hold
      {0.4f, 0.3f, 0.2f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstCooldown << " then " << c.secondCooldown);
    eng::EngineHarness h(0.01f);
    eng::GameObject* go = h.scene().CreateGameObject("Hero");
    auto* facer = go->AddComponent<PlayerAttackTargetFacer>();
    facer->lookBackTime = c.authored;
    for (float cooldown : {c.firstCooldown, c.secondCooldown}) {
      if (cooldown == 0) continue;
      auto* a = go->AddComponent<ManualAttack>();
      a->cooldownTime = cooldown;
      facer->AssignAttack(a);
    }
    EXPECT_NEAR(facer->lookBackTime, c.hold, 1e-5f);
  }
}

TEST(PlayerAttackTargetFacer, AHalfTurnIsCutShortByTheHoldAndEndsExactlyAtTheMovementFacing) {
  Hero hero;
  hero.Strike({0, 0, -3});  // straight behind: 180 degrees at 360 a second takes 0.5 s
  float closest = 180;
  for (int i = 0; i < 41; ++i) {  // the 0.4 s hold
    hero.h.Step(1);
    closest = std::min(closest, 180 - std::abs(hero.Heading()));
  }
  EXPECT_GT(closest, 25) << "heads back before it fully faces the target";
  EXPECT_LT(closest, 45);
  EXPECT_TRUE(hero.facer->shouldReset);
  hero.h.StepSeconds(0.6f);
  EXPECT_FALSE(hero.facer->shouldReset);
  EXPECT_EQ(hero.model->transform().localRotation(), glm::quat(1, 0, 0, 0))
      << "exactly the parent's facing again";

  // Idle: the model goes where its parent turns.
  hero.facing->transform().SetRotation(eng::QuatFromEuler({0, 90, 0}));
  hero.h.Step(1);
  EXPECT_NEAR(hero.Heading(), 90, 0.01f);
}

TEST(PlayerAttackTargetFacer, ANewAttackRestartsTheHoldAndNoDirectionTurnsNothing) {
  Hero hero;
  hero.Strike({3, 0, 0});
  hero.h.StepSeconds(0.45f);  // held, and on the way back
  ASSERT_TRUE(hero.facer->shouldReset);
  hero.Strike({3, 0, 3});
  EXPECT_NEAR(hero.facer->lookClock, 0.4f, 1e-5f);
  hero.h.StepSeconds(0.38f);
  EXPECT_NEAR(hero.Heading(), 45, 0.5f) << "faces the new target";

  Hero still;
  // A target standing on the model, and an attack that recorded no target: no turn at all.
  for (glm::vec3 target : {still.model->transform().position() + glm::vec3(0, 1, 0), glm::vec3(0)}) {
    still.attack->lastTargetPos = target;
    still.attack->onAttack.Invoke();
    still.h.StepSeconds(0.2f);
    EXPECT_LT(still.facer->lookClock, 0);
    EXPECT_FALSE(still.facer->shouldReset);
    EXPECT_EQ(still.model->transform().localRotation(), glm::quat(1, 0, 0, 0));
  }
}

TEST(PlayerAttackTargetFacer, AReplacedAttackTurnsNothing) {
  Hero hero;
  auto* bow = hero.root->AddComponent<ManualAttack>();
  bow->autoAttack = false;
  hero.facer->AssignAttack(bow);
  hero.Strike({3, 0, 0});  // the old attack
  hero.h.StepSeconds(0.2f);
  EXPECT_NEAR(hero.Heading(), 0, 0.01f);
}

}  // namespace
}  // namespace vostamar
