// One-shot animations restart on each trigger from the recorded pose (recorded first when a
// trigger comes before the start), ignore triggers while inactive, and end where their curves say;
// a unit grows in after its delay; a unit's shots trigger its one-shots.
#include "presentation/animation/one_shot_animation.h"

#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "presentation/animation/unit_attack_animator.h"
#include "presentation/animation/unit_spawn_appear.h"

namespace vostamar {
namespace {

float PitchOf(const eng::Transform& t) {
  return eng::Angle(t.localRotation(), glm::quat(1, 0, 0, 0));
}

TEST(FromToAnimation, ATriggerRestartsFromTheRecordedRotation) {
  eng::EngineHarness h(0.05f);
  eng::GameObject* sword = h.scene().CreateGameObject("Sword");
  auto* swing = sword->AddComponent<FromToAnimation>();
  swing->transformToAnimate = &sword->transform();
  swing->eulerTargetRotation = {90, 0, 0};
  swing->curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  swing->duration = 0.5f;
  h.Step(1);
  swing->Trigger();
  h.Step(6);  // 0.3 s in
  EXPECT_NEAR(PitchOf(sword->transform()), 90 * 0.3f / 0.5f, 6);
  swing->Trigger();  // 0.3 s after the first: starts again from the rest rotation
  EXPECT_NEAR(PitchOf(sword->transform()), 0, 0.01f);
  h.Step(12);
  EXPECT_NEAR(PitchOf(sword->transform()), 90, 0.01f);  // Curve(1) at the end
}

TEST(FromToAnimation, ATriggerBeforeTheStartRecordsThePoseFirst) {
  eng::EngineHarness h(0.05f);
  eng::GameObject* arm = h.scene().CreateGameObject("Arm");
  arm->transform().SetLocalRotation(eng::QuatFromEuler({20, 0, 0}));
  auto* swing = arm->AddComponent<FromToAnimation>();
  swing->transformToAnimate = &arm->transform();
  swing->eulerTargetRotation = {80, 0, 0};
  swing->curve =
      eng::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});  // out and back
  swing->Trigger();                                                        // no Start yet
  h.Step(40);
  EXPECT_NEAR(PitchOf(arm->transform()), 20, 0.01f) << "back at the pose it had, not at identity";
}

TEST(OneShotAnimations, EndWhereTheirCurvesSayAndIgnoreTriggersWhileInactive) {
  eng::EngineHarness h(0.05f);
  // A spin of a full turn in 0.5 s ends exactly where it began.
  eng::GameObject* top = h.scene().CreateGameObject("Top");
  top->transform().SetLocalRotation(eng::QuatFromEuler({0, 30, 0}));
  auto* spin = top->AddComponent<SpinAnimation>();
  spin->transformToAnimate = &top->transform();
  spin->spinRotation = {0, 360, 0};
  spin->duration = 0.5f;
  // A grow from nothing at start.
  eng::GameObject* gem = h.scene().CreateGameObject("Gem");
  auto* grow = gem->AddComponent<ScaleAnimation>();
  grow->transformToAnimate = &gem->transform();
  grow->targetScale = 2;
  grow->playOnStart = true;
  grow->duration = 0.3f;
  grow->curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  // A hop that never plays: its object is inactive.
  eng::GameObject* hidden = h.scene().CreateGameObject("Hidden");
  auto* hop = hidden->AddComponent<PositionAnimation>();
  hop->transformToAnimate = &hidden->transform();
  hop->targetPosition = {0, 1, 0};
  hop->curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  hidden->SetActive(false);

  h.Step(1);
  EXPECT_NEAR(gem->transform().localScale().x, 0, 1e-5f);
  spin->Trigger();
  hop->Trigger();
  h.Step(5);
  EXPECT_GT(eng::Angle(top->transform().localRotation(), eng::QuatFromEuler({0, 30, 0})), 60)
      << "turning";
  h.Step(10);
  EXPECT_LT(eng::Angle(top->transform().localRotation(), eng::QuatFromEuler({0, 30, 0})), 0.01f);
  EXPECT_NEAR(gem->transform().localScale().x, 2, 1e-5f);
  EXPECT_EQ(hidden->transform().localPosition(), glm::vec3(0));
}

TEST(UnitSpawnAppear, StaysInvisibleForTheDelayThenGrowsToFullSize) {
  eng::EngineHarness h(0.05f);
  eng::GameObject* unit = h.scene().CreateGameObject("Unit");
  eng::GameObject* model = eng::CreateGameObject("Model", &unit->transform());
  auto* appear = unit->AddComponent<UnitSpawnAppear>();
  appear->target = &model->transform();
  appear->scaleCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  appear->initialDelay = 0.5f;
  appear->animationTime = 0.3f;
  appear->Awake();  // as a template's instance wakes with its fields set
  h.StepSeconds(0.45f);
  EXPECT_EQ(model->transform().localScale(), glm::vec3(0));
  h.StepSeconds(0.2f);  // 0.65 s: half way
  EXPECT_GT(model->transform().localScale().x, 0.3f);
  EXPECT_LT(model->transform().localScale().x, 0.7f);
  h.StepSeconds(0.2f);  // 0.85 s
  EXPECT_EQ(model->transform().localScale(), glm::vec3(1));
  EXPECT_FALSE(appear->enabled());
}

TEST(UnitAttackAnimator, EachShotTriggersTheAttackAnimationThenTheOthers) {
  eng::EngineHarness h(0.05f);
  eng::GameObject* unit = h.scene().CreateGameObject("Unit");
  auto* attack = unit->AddComponent<AutoAttack>();
  attack->SetEnabled(false);
  auto make = [&](const char* name) {
    eng::GameObject* go = eng::CreateGameObject(name, &unit->transform());
    auto* a = go->AddComponent<PositionAnimation>();
    a->transformToAnimate = &go->transform();
    a->targetPosition = {0, 1, 0};
    a->curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    a->duration = 0.2f;
    return a;
  };
  auto* animator = unit->AddComponent<UnitAttackAnimator>();
  animator->unit = attack;
  PositionAnimation* arm = make("Arm");
  PositionAnimation* weapon = make("Weapon");
  animator->attackAnimation = arm;
  animator->additionalAttackAnimations = {weapon, eng::Ref<OneShotAnimationBase>()};
  h.Step(1);
  attack->onAttackTriggered.Invoke();
  h.Step(10);
  EXPECT_NEAR(arm->transform().localPosition().y, 1, 1e-5f);
  EXPECT_NEAR(weapon->transform().localPosition().y, 1, 1e-5f);
  animator->attackAnimation = nullptr;  // a missing animation is skipped
  animator->OnAttack();
}

}  // namespace
}  // namespace vostamar
