// The axe's shield: Play(5) runs the ring 5 s; a second Play 2 s later runs it 5 s from then.
#include "presentation/hero/battle_axe_shield_fx.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

namespace vostamar {
namespace {

TEST(BattleAxeShieldFX, ASecondPlayStartsTheDurationOver) {
  eng::EngineHarness h(0.1f);
  eng::GameObject* fxObject = h.scene().CreateGameObject("Shield FX");
  eng::GameObject* ring = h.scene().CreateGameObject("Ring", &fxObject->transform());
  auto* ps = ring->AddComponent<eng::ParticleSystem>();
  ps->rateOverTime = 10;
  auto* fx = fxObject->AddComponent<BattleAxeShieldFX>();
  fx->particles = {ps};
  fx->visuals = ring;
  h.Step();
  EXPECT_FALSE(ring->activeSelf()) << "hidden until played";
  fx->Play(5);
  EXPECT_TRUE(ps->isPlaying());
  h.StepSeconds(2);
  fx->Play(5);
  h.StepSeconds(4.5f);
  EXPECT_TRUE(ps->isPlaying()) << "6.5 s after the first Play, 4.5 s after the second";
  EXPECT_TRUE(fx->Showing());
  h.StepSeconds(0.7f);
  EXPECT_FALSE(fx->Showing());
  EXPECT_FALSE(ring->activeSelf());
}

}  // namespace
}  // namespace vostamar
