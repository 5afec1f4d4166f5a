// The particle emitter: bursts, the steady rate while playing, lifetimes, and the arc of
// directions turned by its rotation.
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace eng {
namespace {

TEST(ParticleSystem, BurstsAndTheSteadyRateLiveTheirLifetimeAndStopStopsTheRate) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->startLifetime = 0.5f;
  ps->Emit(100);
  EXPECT_EQ(ps->particleCount(), 100) << "a burst needs no Play";
  h.Step(5);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->rateOverTime = 20;
  ps->Play();
  h.Step(3);
  EXPECT_EQ(ps->particleCount(), 6);
  ps->emissionEnabled = false;
  h.Step(1);
  EXPECT_EQ(ps->particleCount(), 6) << "emission off: nothing new, nothing gone yet";
  ps->emissionEnabled = true;
  ps->Stop();
  h.Step(6);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->maxParticles = 10;
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST(ParticleSystem, EachPlayBurstsItsBurstOnPlay) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->startLifetime = 10;
  ps->burstOnPlay = 12;
  ps->Play();
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 24) << "a playing system bursts again";
  h.Step(2);
  EXPECT_EQ(ps->particleCount(), 24) << "no steady rate without rateOverTime";
}

TEST(ParticleSystem, ParticlesLeaveAlongTheTurnedArc) {
  EngineHarness h(0.1f);
  auto* ps = h.scene().CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  ps->startLifetime = 10;
  ps->shapeArc = 90;
  ps->shapeRotation = 180;  // directions between -x and -z
  ps->transform().SetPosition({3, 0, 3});
  ps->Emit(200);
  ps->Simulate(0.1f);
  int left = 0, down = 0;
  for (const glm::vec3& p : ps->ParticlePositions()) {
    EXPECT_LE(p.x, 3 + 1e-4f);
    EXPECT_LE(p.z, 3 + 1e-4f);
    left += p.x < 2.8f;
    down += p.z < 2.8f;
  }
  EXPECT_GT(left, 50) << "spread over the whole quarter";
  EXPECT_GT(down, 50);
}

}  // namespace
}  // namespace eng
