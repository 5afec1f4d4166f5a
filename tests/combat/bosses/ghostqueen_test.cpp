// The ghost queen's attack cycle on a stepped clock and a real navmesh: the storm growing, full
// and shrinking, the standing warning, fourteen bolts on the walkable graph with the hero at its
// edge, the ghosts and the spray; the lights she tints; the death that fades in 2 s; bolts
// skipped without a hero.
#include "combat/bosses/ghostqueen.h"

#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "combat/movement_follow_path.h"
#include "combat/spawned_attacks/spawn_attack_after.h"
#include "core/game_start.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/navigation/seeker.h"
#include "engine/render/light.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

// Runs the queen through her timed cycle and reads her state at chosen moments. SetUp lays the
// floor and registers the content types, Make builds the queen with or without a hero, and Until
// advances the world to a time counted from the start of the test. The checkpoints therefore
// depend on one another's order, and each must lie later than the one before. The death test skips
// Make and steps its own small object.
constexpr float kStep = 0.05f;

struct GhostqueenTest : ::testing::Test {
  MoverWorld w{kStep};
  eng::Content* content = nullptr;
  Ghostqueen* queen = nullptr;
  AutoAttack* storm = nullptr;
  AutoAttack* spray = nullptr;
  MovementFollowPath* route = nullptr;
  eng::Light* sun = nullptr;
  // Counts only the steps made by Until; a direct harness step leaves it behind.
  float clock = 0;

  void SetUp() override {
    // A fixed seed, so that the random bolt positions repeat from run to run.
    eng::Random::InitState(3);
    content = &eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // The types must be known before Make loads the bolt and enemy templates.
    RegisterAllGameTypes(content->types());
    // Forty units a side around the origin, so the walkable ground ends at 20 on x and z; the bolt
    // check relies on that.
    w.Floor({0, 0, 0}, {40, 40});
    w.Build();
  }
  void Make(bool withHero) {
    eng::ActivationBatch batch(w.harness.engine());
    eng::Scene& scene = w.harness.scene();
    if (withHero) {
      eng::GameObject* hero = scene.CreateGameObject("Hero");
      hero->transform().SetPosition({19.5f, 0, 0});  // at the graph's edge
      hero->AddComponent<PlayerMovement>();
    }
    eng::GameObject* sunObject = scene.CreateGameObject("Sun");
    sun = sunObject->AddComponent<eng::Light>();
    sun->color = {1, 1, 1, 1};
    eng::GameObject* line = scene.CreateGameObject("Ghost Line");
    scene.CreateGameObject("A", &line->transform());
    eng::GameObject* go = scene.CreateGameObject("Queen");
    go->AddComponent<eng::Seeker>()->graphs = {"Ground"};
    route = go->AddComponent<MovementFollowPath>();
    // The speed she must get back after standing still for the warning.
    route->speed = 4;
    // Twice the default damage, so the test can tell that thrown bolts carry the multiplier of her
    // own attack and not that of the storm or the spray.
    go->AddComponent<AutoAttack>()->damageMultiplyer = 2;
    storm = scene.CreateGameObject("Storm Damage", &go->transform())->AddComponent<AutoAttack>();
    spray = scene.CreateGameObject("Spray Damage", &go->transform())->AddComponent<AutoAttack>();
    eng::GameObject* stormObject = scene.CreateGameObject("Storm", &go->transform());
    // Starts hidden; the cycle itself has to switch it on and off.
    stormObject->SetActive(false);
    queen = go->AddComponent<Ghostqueen>();
    queen->aaFireStorm = storm;
    queen->aaFireSpray = spray;
    queen->transFireStorm = &stormObject->transform();
    queen->autoAttack = go->GetComponent<AutoAttack>();
    queen->fireBolt = content->LoadTemplate("templates/effects/ice_bolt.json");
    queen->directionalLight = sun;
    queen->directionalLightColor = {0.2f, 0.4f, 1, 1};
    // Two units, the number the ghost phase is checked against.
    queen->waveToSpawn = Spawn(content->LoadTemplate("templates/waves/test_enemy.json"),
                               &line->transform(), 2, 0.5f, 0, 0, false);
  }
  void Until(float t) {
    // The small slack absorbs rounding in the summed 0.05 steps: a clock at 1.99999 would
    // otherwise take one step too many for t = 2. A time already passed does nothing.
    while (clock < t - 1e-4f) {
      w.harness.Step();
      clock += kStep;
    }
  }
};

TEST_F(GhostqueenTest, OneCycleStormBoltsGhostsAndSpray) {
  Make(true);
  Until(0.6f);
  // About half grown. The storm's attack must stay off until it has reached full size.
  EXPECT_GT(queen->StormScale(), 0.3f);
  EXPECT_LT(queen->StormScale(), 0.7f);
  EXPECT_FALSE(storm->enabled());
  Until(2);
  EXPECT_FLOAT_EQ(queen->StormScale(), 1);
  EXPECT_TRUE(storm->enabled());
  EXPECT_FALSE(spray->enabled());
  Until(11.6f);  // shrinking
  // The damage ends as soon as the shrinking begins, while the storm is still visible.
  EXPECT_FALSE(storm->enabled());
  EXPECT_LT(queen->StormScale(), 1);
  Until(13);  // the bolts' warning: she stands
  EXPECT_FALSE(queen->transFireStorm->gameObject().activeSelf());
  // She is stopped by setting her route's speed to zero, so the old value has to be restored when
  // the bolts begin.
  EXPECT_FLOAT_EQ(route->speed, 0);
  EXPECT_FALSE(spray->enabled());
  EXPECT_EQ(queen->BoltsThrown(), 0);
  Until(15.6f);
  EXPECT_FLOAT_EQ(route->speed, 4);
  EXPECT_TRUE(spray->enabled());
  Until(21.6f);
  EXPECT_EQ(queen->BoltsThrown(), 14);
  int onGraph = 0;
  // Looks only at bolts that still exist. The hero stands half a unit from the edge, so scattered
  // targets could fall off the floor; each must have been brought back to within 20 units, with a
  // hundredth allowed for rounding.
  for (SpawnAttackAfter* bolt : eng::FindObjectsOfType<SpawnAttackAfter>()) {
    const glm::vec3 p = bolt->transform().position();
    if (std::abs(p.x) <= 20.01f && std::abs(p.z) <= 20.01f) ++onGraph;
    EXPECT_FLOAT_EQ(bolt->damageMultiplyer, 2);
  }
  EXPECT_EQ(onGraph, static_cast<int>(eng::FindObjectsOfType<SpawnAttackAfter>().size()));
  Until(25);  // the ghosts
  EXPECT_EQ(queen->waveToSpawn.SpawnedUnits(), 2);
  EXPECT_TRUE(spray->enabled());
  Until(36);  // the next storm
  // The cycle has come round: the spray that ran through bolts and ghosts gives way to the storm.
  EXPECT_FALSE(spray->enabled());
  EXPECT_TRUE(queen->transFireStorm->gameObject().activeSelf());
  // The sunlight has been drawn to her colour.
  EXPECT_NEAR(sun->color.x, 0.2f, 1e-3);
  EXPECT_NEAR(queen->nightLightIntensity, 1.5f, 1e-3);
}

// By 21 s several bolts would have been due. None may count as thrown, and the warning must not be
// repeated for each one skipped.
TEST_F(GhostqueenTest, WithoutAHeroBoltsAreSkippedWithOneWarning) {
  eng::ScopedLogCapture log;
  Make(false);
  Until(21);
  EXPECT_EQ(queen->BoltsThrown(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(eng::FindObjectsOfType<SpawnAttackAfter>().empty());
}

TEST_F(GhostqueenTest, TheDeathShrinksTheRemainsAndFadesTheLightInTwoSeconds) {
  GhostQueenDeath* death = nullptr;
  eng::Light* light = nullptr;
  eng::GameObject* child = nullptr;
  {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Remains");
    light = go->AddComponent<eng::Light>();
    // Starting from 2, half the fade leaves 1, which sets the light's value apart from the scale's
    // 0.5.
    light->intensity = 2;
    child = w.harness.scene().CreateGameObject("Bits", &go->transform());
    death = go->AddComponent<GhostQueenDeath>();
    death->nightLight = light;
  }
  // This step starts the components and is not on the clock, so the remains are 0.05 s further on
  // than Until says; the tolerances below cover it.
  w.harness.Step();
  Until(1);
  EXPECT_NEAR(death->transform().localScale().x, 0.5f, 0.05f);
  EXPECT_NEAR(light->intensity, 1, 0.1f);
  EXPECT_TRUE(child->activeSelf());
  // A little past the two seconds: the light must be exactly zero and the child switched off, not
  // merely shrunk.
  Until(2.2f);
  EXPECT_EQ(light->intensity, 0);
  EXPECT_FALSE(child->activeSelf());
}

}  // namespace
}  // namespace vostamar
