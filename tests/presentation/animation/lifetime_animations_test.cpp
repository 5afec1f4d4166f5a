// Lifetime and continuous animations: a health segment fires once however it is lost and never
// again after healing, bad segment counts stay inert, kicks stay in one octant, a pulse holds
// below its dead zone at any frame rate, and a wheel rolls with the square of the speed.
#include "presentation/animation/lifetime_animations.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "presentation/animation/continuous_animations.h"

namespace vostamar {
namespace {

// A gate with its health trigger and a count of the events. Members are initialized in declaration
// order, so the harness must come before the object, and the object before its components. The
// listener captures this, so a copied or moved Segments would leave it counting in the old one.
struct Segments {
  eng::EngineHarness h{0.05f};
  eng::GameObject* go = h.scene().CreateGameObject("Gate");
  Hp* hp = go->AddComponent<Hp>();
  TriggerOnHealthLoss* trigger = go->AddComponent<TriggerOnHealthLoss>();
  int fired = 0;
  eng::Connection c;
  Segments(float maxHp, int segments) {
    hp->maxHp = maxHp;
    trigger->healthToMonitor = hp;
    trigger->healthSegments = segments;
    c = trigger->onHealthSegmentLost.Connect([this] { ++fired; });
    h.Step(1);
    hp->hp = maxHp;
    // Called by hand after the step, once hp holds its full value, so that later losses are
    // counted from maxHp.
    trigger->Start();  // measured against the full hit points
  }
  // Writes hp directly, runs one frame and returns only the events that this change caused, not
  // the running total.
  int Set(float value) {
    const int before = fired;
    hp->hp = value;
    h.Step(1);
    return fired - before;
  }
};

// Four segments of 100 are 25 points each, with bounds at 75, 50, 25 and 0. A drop to 74 passes
// one bound, 20 passes two more in a single frame, and after healing only the bound at 0 is left
// to fire.
TEST(TriggerOnHealthLoss, EachSegmentFiresOnceAndHealingNeverReArmsIt) {
  Segments s(100, 4);
  EXPECT_EQ(s.Set(74), 1);
  EXPECT_EQ(s.Set(20), 2);
  EXPECT_EQ(s.Set(100), 0);
  EXPECT_EQ(s.Set(60), 0) << "healed segments do not fire again";
  EXPECT_EQ(s.Set(0), 1);
}

TEST(TriggerOnHealthLoss, NoSegmentsOrNothingToLoseStaysInert) {
  {
    // The capture must exist before the Segments, because the error is expected while that is
    // being constructed.
    eng::ScopedLogCapture log;
    Segments s(100, 0);
    EXPECT_TRUE(log.Contains("at least 1", eng::LogLevel::Error));
    EXPECT_EQ(s.Set(10), 0);
  }
  // With no maximum every segment would be zero points wide, and even a value below zero must not
  // fire.
  Segments none(0, 4);
  EXPECT_EQ(none.Set(-5), 0);
}

TEST(GiveRandomPhysicsImpulseOnEnable, KicksStayInOneOctant) {
  eng::EngineHarness h;
  for (int i = 0; i < 20; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("Debris");
    auto* body = go->AddComponent<eng::Rigidbody>();
    go->AddComponent<GiveRandomPhysicsImpulseOnEnable>()->Start();  // read before any physics step
    for (glm::vec3 v : {body->velocity(), body->angularVelocity()}) {
      const bool positive = v.x >= 0 && v.y >= 0 && v.z >= 0;
      // A component of zero fits both signs, so it never fails the check by itself.
      const bool negative = v.x <= 0 && v.y <= 0 && v.z <= 0;
      EXPECT_TRUE(positive || negative) << v.x << " " << v.y << " " << v.z;
    }
  }
}

// The slow mover covers 0.01 units a frame at 30 fps, the fast one only about 0.004 at 120 fps. A
// dead zone on distance per frame would therefore get one of them wrong; only a speed per second
// separates the cases.
TEST(ScalePulse, HoldsBelowItsDeadZoneAtAnyFrameRate) {
  struct Case {
    float fps, speed;
    bool pulses;
  } cases[] = {{30, 0.3f, false}, {120, 0.3f, false}, {30, 0.5f, true}, {120, 0.5f, true}};
  for (const Case& c : cases) {
    eng::EngineHarness h(1 / c.fps);
    eng::GameObject* go = h.scene().CreateGameObject("Slime");
    auto* pulse = go->AddComponent<ScalePulse>();
    pulse->onlyIfMoving = true;
    pulse->scaleCurve = eng::AnimationCurve::Linear(0, 0, 10, 10);
    auto* move = go->AddComponent<SimpleMove>();
    move->movementSpeed = {c.speed, 0, 0};
    h.StepSeconds(1);
    // The clock runs for about one second or hardly at all, so half a second tells the two apart.
    EXPECT_EQ(pulse->clock > 0.5f, c.pulses) << c.fps << " fps at " << c.speed;
  }
}

TEST(WheelRollAnimator, RollsWithTheSquareOfTheSpeed) {
  eng::EngineHarness h(1.0f / 50);
  eng::GameObject* cart = h.scene().CreateGameObject("Cart");
  eng::GameObject* wheel = eng::CreateGameObject("Wheel", &cart->transform());
  auto* roll = cart->AddComponent<WheelRollAnimator>();
  roll->targetTransforms = {&wheel->transform()};
  auto* move = cart->AddComponent<SimpleMove>();
  move->movementSpeed = {0, 0, 2};
  h.Step(5);
  // The field holds degrees per frame, so it is multiplied by the 50 frames of a second: 2 * 2 * 4
  // = 16 degrees a second, or 0.32 a frame.
  EXPECT_NEAR(roll->currentRotationSpeed * 50, 16, 0.5f)
      << "2 units a second, multiplier 4: 16 degrees a second";
  h.engine().time().timeScale = 0;
  const glm::quat held = wheel->transform().localRotation();
  h.Step(3);
  EXPECT_EQ(wheel->transform().localRotation(), held) << "no time, no roll";
}

}  // namespace
}  // namespace vostamar
