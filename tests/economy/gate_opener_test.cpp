// The gate opener: the hero opens it on the frame it comes within reach, a walking unit only at
// the next army check, a unit that stops walking lets it close at the check after; the wings
// follow a smooth step (half of maxAngle at half the time) and the grate the engine's spherical
// interpolation; without a tag registry it logs once and never moves.
#include "economy/gate_opener.h"

#include <gtest/gtest.h>

#include "combat/pathfind_movement_playerunit.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace vostamar {
namespace {

constexpr float kFrame = 1.0f / 50.0f;

struct GateWorld {
  eng::EngineHarness h{kFrame};
  GateOpener* gate = nullptr;
  eng::Transform* left = nullptr;
  eng::Transform* right = nullptr;

  explicit GateWorld(bool registry = true) {
    if (registry) h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    // The batch stays open to the end of the constructor, so the gate has its wings and angle
    // before it activates.
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* go = h.scene().CreateGameObject("Gate");
    left = &h.scene().CreateGameObject("Left", &go->transform())->transform();
    right = &h.scene().CreateGameObject("Right", &go->transform())->transform();
    // The wings start turned by 30 degrees so that the pose checks also show that the swing keeps
    // the authored yaw.
    left->SetEulerAngles({0, 30, 0});
    right->SetEulerAngles({0, 30, 0});
    gate = go->AddComponent<GateOpener>();
    gate->doorL = left;
    gate->doorR = right;
    gate->maxAngle = 80;
  }

  // A tagged object without a mover stands in for the hero; the test moves it through the returned
  // transform.
  eng::Transform* Hero(glm::vec3 at) {
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* go = h.scene().CreateGameObject("Hero");
    go->transform().SetPosition(at);
    go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player, ETag::AUTO_Alive};
    return &go->transform();
  }

  /// A unit of the army whose mover stays off, so the test says whether it walks.
  PathfindMovementPlayerunit* Unit(glm::vec3 at, bool walking) {
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* go = h.scene().CreateGameObject("Soldier");
    go->transform().SetPosition(at);
    go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::PlayerUnit,
                                              ETag::AUTO_Alive};
    auto* mover = go->AddComponent<PathfindMovementPlayerunit>();
    mover->SetEnabled(false);
    mover->IsWalking = walking;
    return mover;
  }

  /// Frames until the gate's open flag equals `wanted` (at most `limit` seconds); -1 if never.
  float SecondsUntil(bool wanted, float limit = 3) {
    // The flag is read only after a step, so a gate already in the wanted state gives 0.02, not 0.
    // The small margin keeps rounding in the summed time from dropping the last frame.
    for (float t = kFrame; t <= limit + 1e-4f; t += kFrame) {
      h.Step();
      if (gate->open == wanted) return t;
    }
    return -1;
  }
};

TEST(GateOpener, TheHeroOpensItOnTheFrameItComesWithinReach) {
  GateWorld w;
  eng::Transform* hero = w.Hero({0, 0, 5.2f});
  // A negative result means the gate stayed shut for the whole 1.5 seconds.
  EXPECT_LT(w.SecondsUntil(true, 1.5f), 0) << "5.2 units is too far";
  hero->SetPosition({0, 0, 5});
  w.h.Step();
  EXPECT_TRUE(w.gate->open) << "at exactly 5 units, in that frame";
  EXPECT_NEAR(w.gate->openAnimationClock, kFrame, 1e-5f);
  hero->SetPosition({0, 0, 20});
  const float closed = w.SecondsUntil(false);
  // Rules out the -1 of a gate that never closed, which the upper bound alone would let pass.
  EXPECT_GT(closed, 0);
  EXPECT_LE(closed, GateOpener::kCheckInterval + kFrame + 1e-4f) << "closes at the next check";
  w.h.StepSeconds(1.5f);
  EXPECT_FLOAT_EQ(w.gate->openAnimationClock, 0) << "and swings shut";
}

TEST(GateOpener, AWalkingUnitOpensItAtTheNextArmyCheckAndKeepsItOpenWhileItWalksNear) {
  GateWorld w;
  PathfindMovementPlayerunit* standing = w.Unit({0, 0, 2}, false);
  w.h.StepSeconds(2.5f);
  EXPECT_FALSE(w.gate->open) << "a unit that does not walk does not count";
  standing->IsWalking = true;
  // Restarts the wait for the army check; otherwise the time already run could bring the check
  // early and break the lower bound below.
  w.gate->_lastCheck = 0;
  const float opened = w.SecondsUntil(true);
  EXPECT_GT(opened, GateOpener::kCheckInterval - 1e-4f) << "not before the check";
  EXPECT_LE(opened, GateOpener::kCheckInterval + 2 * kFrame);
  standing->transform().SetPosition({0, 0, 6});
  w.h.StepSeconds(2.5f);
  EXPECT_TRUE(w.gate->open) << "walking at 6 units, inside the clear distance";
  standing->IsWalking = false;
  const float closed = w.SecondsUntil(false);
  EXPECT_GT(closed, 0);
  EXPECT_LE(closed, GateOpener::kCheckInterval + kFrame + 1e-4f) << "at the check after it stops";
}

TEST(GateOpener, AHalfOpenDoorStandsAtHalfItsAngleAndBarsSlideBySphericalInterpolation) {
  GateWorld w;
  w.h.Step();
  // Smooth step is 3t² - 2t³: at 0.25 it gives 0.1875 - 0.03125 = 0.15625, so 12.5 of the 80
  // degrees, where a linear swing would give 20.
  for (const auto& [clock, angle] : {std::pair{0.5f, 40.0f}, std::pair{0.25f, 80 * 0.15625f},
                                     std::pair{1.0f, 80.0f}, std::pair{0.0f, 0.0f}}) {
    SCOPED_TRACE(clock);
    w.gate->openAnimationClock = clock;
    w.gate->ApplyAnimation();
    const glm::quat l = eng::QuatFromEuler(glm::vec3(0, 30, angle));
    const glm::quat r = eng::QuatFromEuler(glm::vec3(0, 30, -angle));
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(w.left->rotation(), l)), 1, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(w.right->rotation(), r)), 1, 1e-5f);
  }

  eng::EngineHarness h;
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  eng::GameObject* go = h.scene().CreateGameObject("Portcullis");
  eng::Transform* bars = &h.scene().CreateGameObject("Bars", &go->transform())->transform();
  // Off the vertical axis, the start and end point in different directions from the origin, so the
  // arc differs from a straight line.
  bars->SetPosition({3, 1, 0});
  auto* gate = go->AddComponent<GateOpener>();
  gate->mode = GateOpener::Mode::Bars;
  gate->bars = bars;
  h.Step();
  gate->openAnimationClock = 0.5f;
  gate->ApplyAnimation();
  const glm::vec3 init{3, 1, 0};
  const glm::vec3 expected = eng::Slerp(init, init + glm::vec3(0, -3.6f, 0), 0.5f);
  EXPECT_NEAR(glm::distance(bars->position(), expected), 0, 1e-5f);
  // The straight midpoint is (3, -0.8, 0).
  EXPECT_GT(glm::distance(bars->position(), init + glm::vec3(0, -1.8f, 0)), 0.1f)
      << "not a straight slide";
  gate->openAnimationClock = 1;
  gate->ApplyAnimation();
  EXPECT_NEAR(glm::distance(bars->position(), glm::vec3(3, -2.6f, 0)), 0, 1e-4f);
}

TEST(GateOpener, WithoutATagRegistryItLogsOnceAndNeverMoves) {
  // Capturing begins before the world is built, so an error logged during construction counts too.
  eng::ScopedLogCapture log;
  GateWorld w(/*registry=*/false);
  w.h.Step();
  EXPECT_TRUE(log.Contains("No Tag Manager in scene.", eng::LogLevel::Error));
  // Even an explicit call to open must leave the clock at 0 and the wing at its authored yaw.
  w.gate->Open();
  w.h.StepSeconds(2);
  EXPECT_FLOAT_EQ(w.gate->openAnimationClock, 0);
  EXPECT_NEAR(std::abs(glm::dot(w.left->rotation(), eng::QuatFromEuler({0, 30, 0}))), 1, 1e-5f);
}

}  // namespace
}  // namespace vostamar
