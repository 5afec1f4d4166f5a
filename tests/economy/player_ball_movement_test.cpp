// The ball hero: it pulls down whatever the sign of its gravity, hits an enemy at most once per
// cooldown by its speed, pays health for every hit even at rest, and forgets destroyed enemies.
#include <gtest/gtest.h>

#include <vector>

#include "combat/weapon.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/player_ball_movement.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/layer_mask.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

constexpr int kHeroLayer = 11;   // "Hero" in content/layers.json
constexpr int kEnemyLayer = 8;   // "Enemies"

// The hero is two objects: a sphere with the rigidbody and collider, which physics moves, and the
// hero object, whose PlayerBallMovement reads the sphere through the pointers set here.
struct BallWorld : HeroWorld {
  PlayerBallMovement* ball = nullptr;
  eng::Rigidbody* body = nullptr;
  Hp* heroHp = nullptr;

  explicit BallWorld(float gravity = 19.62f, glm::vec3 at = {0, 0.5f, 0}) {
    // The batch stays open until the constructor ends, so every reference below is set before the
    // new objects are put to work.
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* sphere = harness.scene().CreateGameObject("Ball");
    sphere->SetLayer(kHeroLayer);
    sphere->transform().SetPosition(at);
    body = sphere->AddComponent<eng::Rigidbody>();
    body->useGravity = false;
    auto* collider = sphere->AddComponent<eng::SphereCollider>();

    eng::GameObject* hero = harness.scene().CreateGameObject("Ball Hero");
    hero->SetLayer(kHeroLayer);
    hero->transform().SetPosition(at);
    hero->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player};
    heroHp = hero->AddComponent<Hp>();
    heroHp->maxHp = 200;
    heroHp->getsKnockedOutInsteadOfDying = true;
    ball = hero->AddComponent<PlayerBallMovement>();
    ball->gravity = gravity;
    ball->rigidbody = body;
    ball->targetPosition = &sphere->transform();
    ball->myCollider = collider;
    ball->playerHp = heroHp;
    // The mask is 1 << 8 = 256, the enemy bit alone. The ball and the hero sit on layer 11 and so
    // fall outside it.
    ball->lmRecieveDamage = eng::LayerMask(1u << kEnemyLayer);
    // The 10 is the damage to the enemy per unit of speed, the 1 is what the hero pays per hit.
    // Both are multiplied by DamageMultiplyer().
    ball->damage.push_back({{}, 10, 1});
  }

  // Builds its target in an inner scope, so the batch has closed and the enemy is complete when
  // its hit points are returned.
  Hp* Enemy(glm::vec3 position, std::vector<ETag> tags = {ETag::EnemyOwned}) {
    eng::GameObject* go = nullptr;
    Hp* hp = nullptr;
    {
      eng::ActivationBatch batch(harness.engine());
      go = harness.scene().CreateGameObject("Enemy");
      go->SetLayer(kEnemyLayer);
      go->transform().SetPosition(position);
      go->AddComponent<TaggedObject>()->tags = std::move(tags);
      hp = go->AddComponent<Hp>();
      hp->maxHp = 1000;
      go->AddComponent<eng::SphereCollider>()->isTrigger = true;
    }
    return hp;
  }
};

TEST(PlayerBallMovement, PullsDownWithEitherSignOfGravityAndWarnsOfTheNegativeOne) {
  for (float gravity : {19.62f, -19.62f}) {
    SCOPED_TRACE(gravity);
    // Declared before the world, so that a warning raised while the ball is being set up is
    // captured too.
    eng::ScopedLogCapture log;
    BallWorld w(gravity, {0, 5, 0});
    // Half a second at 19.62 gives a speed of about 9.8 and a drop of about 2.5 from height 5, so
    // the ball is still in the air when it is measured.
    w.harness.StepSeconds(0.5f);
    EXPECT_LT(w.body->velocity().y, -5);
    EXPECT_LT(w.ball->transform().position().y, 5) << "the hero's object follows the ball";
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), gravity < 0 ? 1 : 0);
  }
}

TEST(PlayerBallMovement, TheSameEnemyIsHitOncePerCooldownAndEachHitCostsTheHero) {
  BallWorld w(0);  // no pull: the ball stays at speed 0
  Hp* enemy = w.Enemy({0.5f, 0.5f, 0});
  w.harness.Step();
  EXPECT_FLOAT_EQ(w.heroHp->hp, 199) << "self-damage 1 on the first frame";
  EXPECT_FLOAT_EQ(enemy->hp, 1000) << "a ball at rest deals nothing";
  // The first hit was on frame one. This wait ends at about 3.9 s and the next at about 4.1 s, one
  // on either side of the 4 s cooldown.
  w.harness.StepSeconds(3.9f);
  EXPECT_FLOAT_EQ(w.heroHp->hp, 199) << "still cooling down";
  w.harness.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(w.heroHp->hp, 198) << "hit again after 4 s";
  EXPECT_EQ(w.ball->recentlyHit.size(), 1u);

  // The two lists are parallel, so an entry has to leave both at once or the remaining times would
  // belong to the wrong enemies.
  eng::Destroy(&enemy->gameObject());
  w.harness.Step();
  EXPECT_TRUE(w.ball->recentlyHit.empty()) << "a destroyed enemy leaves the cooldown lists";
  EXPECT_TRUE(w.ball->recentlyHitWhen.empty());
}

TEST(PlayerBallMovement, DamageScalesWithSpeedAndTheFactorsWhileTheHeroPaysTheFactorOnly) {
  BallWorld w;
  auto* smith = w.harness.scene().CreateGameObject("Smith")->AddComponent<BlacksmithUpgrades>();
  auto* hub = w.harness.scene().CreateGameObject("Hub")->AddComponent<PlayerUpgradeManager>();
  Hp* enemy = w.Enemy({20, 0.5f, 20});  // far away: only the direct call hits it
  w.harness.Step();
  // 1.5 from the smith times 2 from the hub gives 3. At speed 5 the enemy loses 10 * 3 * 5 = 150
  // and the hero 1 * 3 = 3, with no speed in his share.
  smith->meleeDamage = 1.5f;
  hub->playerDamageMultiplyer = 2;
  EXPECT_FLOAT_EQ(w.ball->DamageMultiplyer(), 3);
  w.body->SetVelocity({3, 0, 4});  // speed 5
  w.ball->DealWithColliderHit(*enemy->GetComponent<eng::SphereCollider>());
  EXPECT_FLOAT_EQ(enemy->hp, 1000 - 10 * 3 * 5);
  EXPECT_FLOAT_EQ(w.heroHp->hp, 200 - 1 * 3);
  // Called directly, without a frame in between, so the cooldown must also hold inside this
  // method.
  w.ball->DealWithColliderHit(*enemy->GetComponent<eng::SphereCollider>());
  EXPECT_FLOAT_EQ(enemy->hp, 850) << "within the cooldown";
}

TEST(PlayerBallMovement, OnlyEnemiesAreHit) {
  BallWorld w;
  // In contact and on the enemy layer, so the mask lets it through and its tag alone has to rule
  // it out. The empty list shows that the refusal starts no cooldown.
  w.Enemy({0.5f, 0.5f, 0}, {ETag::PlayerOwned});
  w.harness.Step(3);
  EXPECT_FLOAT_EQ(w.heroHp->hp, 200);
  EXPECT_TRUE(w.ball->recentlyHit.empty());
}

}  // namespace
}  // namespace vostamar
