// Fight effects: the hero's hits give the special flash and a pooled hit effect at the hit
// height, other hits the normal flash only; the hero's rise after a knock-out; the trap's
// explosion speed by charge; the boar's charge only from its own call unless the developer key
// is on.
#include "presentation/effects/combat_effects.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "combat/projectiles/aimbot_projectile.h"
#include "combat/spawned_attacks/spawn_attack_on_collision.h"
#include "core/register_types.h"
#include "core/utils/object_pools.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "presentation/rendering/material_flasher_fx.h"

namespace vostamar {
namespace {

// The handler is driven through hp's OnReceiveDamage alone, with no real attack: the event's bool
// tells a hit by the player from any other hit, and so picks between the two flash materials and
// decides whether a spark is placed.
TEST(OnDamageFeedbackHandler, PlayerHitsFlashSpecialAndPlaceAPooledEffectOthersFlashNormal) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine());
  // The template below names its component by a type string, so the types are registered before
  // the text is read.
  RegisterCoreTypes(content.types());
  eng::Template spark = content.TemplateFromText(
      R"({"objects": [{"id": 1, "name": "Hit Spark", "components": [{"type": "TimeUtils"}]}]})",
      "templates/test/hit_spark.json");
  ASSERT_TRUE(spark);
  h.scene().CreateGameObject("Pools")->AddComponent<ObjectPools>();
  eng::MaterialLibrary::Register("TestFlash", eng::Material::Create("Unlit"));
  eng::MaterialLibrary::Register("TestSpecial", eng::Material::Create("Unlit"));

  eng::GameObject* unit = h.scene().CreateGameObject("Raider");
  unit->transform().SetPosition({3, 0, 1});
  // The unit stands at height 0, so hitFeedbackHeight alone gives the spark's height: (3, 0, 1)
  // raised by 1.5 is the (3, 1.5, 1) expected below.
  auto* hp = unit->AddComponent<Hp>();
  hp->hitFeedbackHeight = 1.5f;
  auto* renderer = unit->AddComponent<eng::MeshRenderer>();
  auto own = eng::Material::Create("Lit");
  renderer->SetSharedMaterial(own);
  auto* flasher = unit->AddComponent<MaterialFlasherFX>();
  flasher->flashMaterial = "TestFlash";
  flasher->specialFlashMaterial = "TestSpecial";
  auto* handler = unit->AddComponent<OnDamageFeedbackHandler>();
  handler->target = hp;
  handler->flasher = flasher;
  handler->onDmgByPlayerFX = spark;
  h.Step();

  hp->OnReceiveDamage.Invoke(false);
  EXPECT_EQ(renderer->sharedMaterial(), eng::MaterialLibrary::Get("TestFlash"));
  h.StepSeconds(0.3f);
  EXPECT_EQ(renderer->sharedMaterial(), own) << "0.25 s flash over";

  hp->OnReceiveDamage.Invoke(true);
  EXPECT_EQ(renderer->sharedMaterial(), eng::MaterialLibrary::Get("TestSpecial"));
  eng::GameObject* placed = nullptr;
  // rfind with position 0 is a prefix test, so an instance whose name carries a suffix after "Hit
  // Spark" is still found. The activeSelf check leaves out instances that are not shown.
  for (eng::GameObject* g : h.scene().GetRootGameObjects())
    if (g->name().rfind("Hit Spark", 0) == 0 && g->activeSelf()) placed = g;
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->transform().position(), glm::vec3(3, 1.5f, 1));
  // The effect goes back to its pool before the next hit. Were it still in use, the second hit
  // could not take it again and the count below would say nothing about reuse.
  ObjectPools::ReleasePooledItemByObject(placed);
  hp->OnReceiveDamage.Invoke(true);
  int active = 0;
  // Counts by name alone, with no activeSelf check, so a second root instance raises the sum to 2
  // even if it is hidden.
  for (eng::GameObject* g : h.scene().GetRootGameObjects())
    active += g->name().rfind("Hit Spark", 0) == 0;
  EXPECT_EQ(active, 1) << "the returned effect is used again, not a new one made";
  // The pools are reached through static calls, so they are emptied here, while the harness and
  // its scene still exist.
  ObjectPools::DisposeAllPools();
}

TEST(PlayerDeath, EachShowShrinksWaitsThenGrowsAlongTheCurveToFullSize) {
  eng::EngineHarness h(0.05f);
  eng::GameObject* hero = h.scene().CreateGameObject("Hero");
  // Hidden before the component is added, so that animationTime is set by the time of the first
  // show and the run starts at a known moment.
  hero->SetActive(false);
  auto* death = hero->AddComponent<PlayerDeath>();
  death->animationTime = 0.5f;
  hero->SetActive(true);
  // No frame has run since the show: the zero scale must be set by the activation itself, or the
  // hero would be seen at full size for a moment.
  EXPECT_EQ(hero->transform().localScale(), glm::vec3(0));
  h.StepSeconds(0.2f);
  EXPECT_EQ(hero->transform().localScale(), glm::vec3(0)) << "the initial delay";
  h.StepSeconds(0.3f);
  // This is 0.5 s after the show. One 0.05 s frame is a tenth of the 0.5 s animation, so the 0.11
  // tolerance allows for about one frame more or less.
  EXPECT_NEAR(hero->transform().localScale().x, 0.5f, 0.11f);
  h.StepSeconds(0.4f);
  // At 0.9 s the comparison is exact: the run has to end on a scale of 1, not merely near it.
  EXPECT_EQ(hero->transform().localScale(), glm::vec3(1));
  EXPECT_FALSE(death->running());
  hero->SetActive(false);
  hero->SetActive(true);
  EXPECT_TRUE(death->running()) << "restarts at every show";
  // Set after the second run has started but before a frame has passed, so the running animation
  // meets the zero itself. The exact comparison below would also fail on a NaN scale.
  death->animationTime = 0;
  h.StepSeconds(0.5f);
  EXPECT_EQ(hero->transform().localScale(), glm::vec3(1)) << "a zero time divides by nothing";
}

TEST(PlayerTrapIntensityHelper, EachShowOfThePooledBlastFollowsTheLastTrapsCharge) {
  eng::EngineHarness h;
  eng::GameObject* boom = h.scene().CreateGameObject("Boom");
  // The blast starts hidden so that each SetActive(true) in the loop counts as a new show, the
  // moment at which the helper has to read the charge.
  boom->SetActive(false);
  auto* ps = boom->AddComponent<eng::ParticleSystem>();
  ps->startSpeed = eng::MinMaxCurve::Between(1, 2);
  auto* helper = boom->AddComponent<PlayerTrapIntensityHelper>();
  helper->targetParticles = ps;
  helper->maxSpeedRange = {4, 12};
  // The three charges are none, half and one above full. With the range {4, 12} the top speed
  // becomes 4, then 4 + 8 * 0.5 = 8, then 12, since 3 counts as 1. The lower speed stays at its
  // authored 1.
  for (float charge : {0.0f, 0.5f, 3.0f}) {
    // A static shared by all traps, so it must be written before the show. The helper has no link
    // to the trap that set off the blast.
    SpawnAttackOnCollision::lastTriggerProducitonProgress = charge;
    boom->SetActive(true);  // taken from the pool
    EXPECT_FLOAT_EQ(ps->startSpeed.constantMax, 4 + 8 * std::min(charge, 1.0f)) << charge;
    EXPECT_FLOAT_EQ(ps->startSpeed.constantMin, 1);
    boom->SetActive(false);  // back to it
  }
  // The static outlives this test, so it is put back to 0 for those that follow in the same
  // process.
  SpawnAttackOnCollision::lastTriggerProducitonProgress = 0;
}

TEST(BoarChargeFX, AChargeShowsTheShieldThenTheEndAndStopsWithItsParticles) {
  eng::EngineHarness h(0.1f);
  eng::GameObject* boar = h.scene().CreateGameObject("Boar");
  eng::GameObject* shield = h.scene().CreateGameObject("Wind", &boar->transform());
  eng::GameObject* end = h.scene().CreateGameObject("End", &boar->transform());
  shield->SetActive(false);
  end->SetActive(false);
  auto* ps = boar->AddComponent<eng::ParticleSystem>();
  // A single pass of 1 s, so that the particle system comes to an end; a looping one would give
  // the charge nothing to stop with.
  ps->looping = false;
  ps->duration = 1;
  auto* fx = boar->AddComponent<BoarChargeFX>();
  fx->windShieldFX = shield;
  fx->endFX = end;
  fx->windShieldParticleSystem = ps;
  fx->windShieldDuration = 0.5f;
  h.Step(3);
  EXPECT_FALSE(fx->isDashing) << "no key, no developer switch: nothing starts by itself";
  fx->StartCharge();
  EXPECT_TRUE(shield->activeSelf());
  // At 0.3 s the charge is still inside the 0.5 s windShieldDuration, so the end effect is not
  // due. The next check comes at 0.7 s, past that limit.
  h.StepSeconds(0.3f);
  EXPECT_FALSE(end->activeSelf());
  h.StepSeconds(0.4f);
  EXPECT_TRUE(end->activeSelf());
  // Now 1.2 s after StartCharge, beyond the particles' 1 s. The dash flag and the shield are both
  // cleared with no further call from the test.
  h.StepSeconds(0.5f);
  EXPECT_FALSE(fx->isDashing);
  EXPECT_FALSE(shield->activeSelf());
}

TEST(UnparentAndDestroyDelayedOnDeath, ADownedTargetLeavesThePartWhereItStandsForItsExtraLifetime) {
  eng::EngineHarness h(0.25f);
  eng::GameObject* unit = h.scene().CreateGameObject("Unit");
  unit->transform().SetPosition({2, 0, 3});
  auto* hp = unit->AddComponent<Hp>();
  eng::GameObject* banner = h.scene().CreateGameObject("Banner", &unit->transform());
  // Two units above a parent at (2, 0, 3) is (2, 2, 3) in the world. Unparenting has to keep that
  // place, not reuse the local (0, 2, 0) as a world position.
  banner->transform().SetLocalPosition({0, 2, 0});
  auto* drop = banner->AddComponent<UnparentAndDestroyDelayedOnDeath>();
  drop->target = hp;
  h.Step();
  // The event is raised directly, with no damage dealt. The checks that follow run before the next
  // frame, so the part must be let go inside the event.
  hp->OnKillOrKnockout.Invoke();
  EXPECT_EQ(banner->transform().parent(), nullptr);
  EXPECT_EQ(banner->transform().position(), glm::vec3(2, 2, 3));
  // The banner is going to be destroyed, after which the raw pointer may not be used. The Ref
  // reads as null once the object is gone.
  eng::Ref<eng::GameObject> left(banner);
  h.StepSeconds(3.5f);
  EXPECT_NE(left.get(), nullptr) << "still there after 3.5 s";
  h.StepSeconds(1);
  EXPECT_EQ(left.get(), nullptr) << "gone after 4 s";
}

TEST(ProjectileImpactParticles, AHitPlaysTheParticlesAndNoProjectileIsFine) {
  eng::EngineHarness h;
  eng::GameObject* arrow = h.scene().CreateGameObject("Arrow");
  auto* projectile = arrow->AddComponent<AimbotProjectile>();
  auto* ps = arrow->AddComponent<eng::ParticleSystem>();
  auto* impact = arrow->AddComponent<ProjectileImpactParticles>();
  impact->target = projectile;
  impact->particles = ps;
  // Both target and particles are left unset here. There is no check for this object: the test
  // passes if the frame below runs without a crash.
  h.scene().CreateGameObject("Loose")->AddComponent<ProjectileImpactParticles>();
  h.Step();
  // Shows that the particles did not start by themselves, so the isPlaying after onHit comes from
  // the hit.
  EXPECT_FALSE(ps->isPlaying());
  projectile->onHit.Invoke();
  EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
}  // namespace vostamar
