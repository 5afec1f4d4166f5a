// Projectiles: homing hits, the arc and landing point, dead targets, the launched battering
// object and projectile shields.
#include "combat/projectiles/aimbot_projectile.h"

#include <gtest/gtest.h>

#include "combat/projectiles/block_projectiles.h"
#include "combat/projectiles/launchable_projectile.h"
#include "combat/register_types.h"
#include "combat/weapon_damage_dealer.h"
#include "core/register_types.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using testing::CombatWorld;

// The base is constructed first, so harness already exists when the content reference is bound to
// its engine. Types are registered in the constructor because the templates in Bow name their
// components by string.
struct ProjectileWorld : CombatWorld {
  eng::Content& content;
  ProjectileWorld()
      : content(eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content")) {
    RegisterCoreTypes(content.types());
    RegisterCombatTypes(content.types());
  }
  // Makes a weapon with a base damage of 10 and two templates: the arrow that flies and the object
  // left where a shot without a living target lands.
  std::shared_ptr<Weapon> Bow(float speed, float arc) {
    auto w = CombatWorld::MakeWeapon(10);
    w->projectileSpeed = speed;
    w->projectileParabulaFactor = arc;
    w->projectileVisualsAimbot = content.TemplateFromText(
        R"({"objects": [{"id": 1, "name": "Arrow", "components": [{"type": "AimbotProjectile"}]}]})",
        "arrow");
    w->spawnOnGroundWhenTargetingGround = content.TemplateFromText(
        R"({"objects": [{"id": 1, "name": "Hit", "components": [{"type": "WeaponDamageDealer"}]}]})",
        "hit");
    return w;
  }
  // Gives the first projectile in flight, or null. Pooled ones stay in the scene switched off, so
  // the activeSelf check is what tells a finished flight from a running one.
  AimbotProjectile* Flying() {
    for (auto& go : harness.scene().objects())
      if (go->alive() && go->activeSelf())
        if (auto* p = go->GetComponent<AimbotProjectile>()) return p;
    return nullptr;
  }
};

TEST(ProjectileArc, TheLiftPeaksMidwayAndNeverDips) {
  // The peak is the factor times the whole distance, 0.5 * 10 = 5, reached halfway at 5 of 10.
  EXPECT_FLOAT_EQ(AimbotProjectile::ArcLift(5, 10, 0.5f, 0), 5);
  EXPECT_FLOAT_EQ(AimbotProjectile::ArcLift(0, 10, 0.5f, 0), 0);
  EXPECT_FLOAT_EQ(AimbotProjectile::ArcLift(5, 10, 0, 0), 0) << "factor 0 flies straight";
  EXPECT_FLOAT_EQ(AimbotProjectile::ArcLift(5, 10, -0.5f, 0), 0) << "a negative height is no arc";
  // At 14 of 10 a plain parabola with this peak would give 4 * 5 * 1.4 * -0.4 = -11.2 and push the
  // projectile below its path, so the lift stops at 0.
  EXPECT_FLOAT_EQ(AimbotProjectile::ArcLift(14, 10, 0.5f, 0), 0)
      << "past an aim point that came closer the projectile stays on its path";
  // A distance close to zero has to give a plain 0 and not the result of dividing by it.
  EXPECT_FLOAT_EQ(AimbotProjectile::ArcLift(3, 0.0005f, 0.5f, 0), 0);
}

TEST(ProjectileFlight, AHomingProjectileHitsItsTargetAndGoesBackToItsPool) {
  ProjectileWorld w;
  Hp* target = w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 10), 100);
  auto bow = w.Bow(10, 0.5f);
  bow->Attack(glm::vec3(0), target, glm::vec3(0), nullptr, 2, 1);
  AimbotProjectile* arrow = w.Flying();
  ASSERT_NE(arrow, nullptr);
  float peak = 0;
  // 10 units at speed 10 take about 60 frames; 120 is only a bound that keeps a lost projectile
  // from looping forever.
  for (int i = 0; i < 120 && arrow->gameObject().activeSelf(); ++i) {
    w.harness.Step();
    if (arrow->gameObject().activeSelf()) peak = std::max(peak, arrow->transform().position().y);
  }
  // Base damage 10 times the multiplier 2 takes 20 from 100.
  EXPECT_FLOAT_EQ(target->hp, 80) << "the attacker's multiplier rides along";
  EXPECT_FALSE(arrow->gameObject().activeSelf()) << "back in its pool";
  // The top is 0.5 * 10 = 5; the tolerance covers frames that do not fall exactly on the midpoint.
  EXPECT_NEAR(peak, 5, 0.1f);
  bow->Attack(glm::vec3(0), target, glm::vec3(0), nullptr, 1, 1);
  EXPECT_EQ(w.Flying(), arrow) << "the pool hands the same projectile out again";
}

TEST(ProjectileFlight, WithoutATargetItLandsOnTheAimPointAndLeavesItsHitObject) {
  ProjectileWorld w;
  // At 1000 a frame of 1/60 s covers about 16.7 units, more than the 8 to the aim point, so no
  // step is needed after the attack.
  auto bow = w.Bow(1000, 0.5f);
  w.harness.Step();  // inside a frame of 1/60 s
  bow->Attack(glm::vec3(1, 0, 0), nullptr, glm::vec3(0, 0, 8), nullptr, 3, 1);
  eng::GameObject* hit = nullptr;
  for (auto& go : w.harness.scene().objects())
    if (go->alive() && go->activeSelf() && go->GetComponent<WeaponDamageDealer>()) hit = go.get();
  ASSERT_NE(hit, nullptr) << "a fast shot arrives in the frame it is fired";
  // The aim argument is an offset from the launch point: (1, 0, 0) + (0, 0, 8) = (1, 0, 8).
  EXPECT_NEAR(glm::distance(hit->transform().position(), glm::vec3(1, 0, 8)), 0, 1e-4);
  EXPECT_FLOAT_EQ(hit->GetComponent<WeaponDamageDealer>()->damageMultiplyer, 3);
}

TEST(ProjectileFlight, ATargetAndShooterDestroyedInFlightLeaveItToLandOnTheLastAimPoint) {
  ProjectileWorld w;
  Hp* target = w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 10), 100);
  Hp* shooter = w.Unit({ETag::PlayerOwned}, glm::vec3(0), 10);
  auto bow = w.Bow(10, 0);
  bow->Attack(glm::vec3(0), target, glm::vec3(0), shooter->TaggedObj(), 1, 1);
  // Half a second at speed 10 brings the projectile to about z = 5 before both units die. The 60
  // frames after that are twice what the other 5 units need.
  w.harness.Step(30);
  shooter->TakeDamage(100, nullptr, false, true);
  target->TakeDamage(100, nullptr, false, true);
  w.harness.Step(60);
  EXPECT_EQ(w.Flying(), nullptr) << "it completed its flight";
  eng::GameObject* hit = nullptr;
  for (auto& go : w.harness.scene().objects())
    if (go->alive() && go->activeSelf() && go->GetComponent<WeaponDamageDealer>()) hit = go.get();
  ASSERT_NE(hit, nullptr);
  // The attack passed a zero aim offset, so landing at 10 shows that the target's last position
  // was kept.
  EXPECT_NEAR(hit->transform().position().z, 10, 1e-3);
}

TEST(LaunchedProjectile, AnEnemyPassedForSeveralFramesIsHurtOnce) {
  CombatWorld w;
  Hp* enemy = w.Unit({ETag::EnemyOwned}, glm::vec3(0, 0, 2), 100, false, 0.5f);
  auto* ram = w.harness.scene().CreateGameObject("Ram")->AddComponent<LaunchableProjectile>();
  ram->speed = 2;
  // Speed 2 for 3 s gives a run of 6 units, with the enemy 2 away, so the damage box overlaps it
  // for many frames. One hit leaves 100 - 7 = 93, a second would leave 86.
  ram->lifetime = 3;
  ram->hitLayer = eng::LayerMask(1u << testing::kEnemyLayer);
  ram->damageBoxExtents = glm::vec3(2);
  ram->dmgModifiers.push_back({{}, 7, 1});
  // Tells whether the object still exists; ram itself must not be used once the lifetime is over.
  eng::Ref<eng::GameObject> body(&ram->gameObject());
  ram->Launch();
  w.harness.StepSeconds(3.5f);
  EXPECT_FLOAT_EQ(enemy->hp, 93);
  EXPECT_FALSE(body) << "gone after its lifetime";
}

TEST(ProjectileShield, BlocksPerIntervalAndOncePerFrameWithoutOne) {
  const struct {
    float interval;
    float frame;
    int expectedBlocks;
  } cases[] = {{0.1f, 0.25f, 3}, {0, 0.25f, 1}, {-1, 0.25f, 1}, {1, 0.25f, 1}};
  for (auto c : cases) {
    CombatWorld w;
    std::vector<eng::Ref<eng::GameObject>> shots;
    // Five shots are more than the highest expected count, so the shield's interval sets the
    // result and not a lack of shots.
    for (int i = 0; i < 5; ++i) {
      Hp* p = w.Unit({ETag::EnemyOwned, ETag::BlockableEnemyProjectile}, glm::vec3(0, 0, 1 + i), 1);
      shots.emplace_back(&p->gameObject());
    }
    auto* shield = w.harness.scene().CreateGameObject("Shield")->AddComponent<BlockProjectiles>();
    shield->blockInterval = c.interval;
    shield->mustHaveTags = {ETag::BlockableEnemyProjectile};
    w.harness.engine().RunFrame(0);
    int before = 0;
    // Shots already gone after the zero-length frame are counted here and subtracted below, so
    // only the measured frame is judged.
    for (auto& s : shots) before += s ? 0 : 1;
    shield->cooldown = 0;
    // Raised so that the 0.25 s frame is not cut short by the engine's limit, which would lower
    // the number of blocks.
    w.harness.engine().time().maximumDeltaTime = 1;
    w.harness.engine().RunFrame(c.frame);
    int blocked = -before;
    for (auto& s : shots) blocked += s ? 0 : 1;
    EXPECT_EQ(blocked, c.expectedBlocks) << "interval " << c.interval;
    EXPECT_FALSE(shots[0]) << "the nearest goes first";
  }
}

}  // namespace
}  // namespace vostamar
