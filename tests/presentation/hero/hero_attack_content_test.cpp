// The authored hero at night: a strike of its sword on an enemy to its side turns its body model
// to the enemy while its legs' facing stays, raises its right arm and swings the sword, and then
// all come back; the sceptre in its left hand shows by day only and rises while "Interact" is
// held.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/manual_attack.h"
#include "economy/player_interaction.h"
#include "engine/core/transform.h"
#include "presentation/hero/player_scept.h"
#include "tests/economy/hero_life_world.h"

namespace vostamar {
namespace {

using testing::HeroLifeWorld;

float Heading(const eng::Transform& t) {
  const glm::vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// The pitch of a limb about its pivot's x axis, in degrees.
float Pitch(const eng::Transform& limb) {
  const glm::vec3 f = limb.localRotation() * glm::vec3(0, 0, 1);
  return glm::degrees(std::atan2(-f.y, f.z));
}

TEST(HeroAttackContent, AStrikeTurnsTheBodyRaisesTheArmAndSwingsTheSword) {
  HeroLifeWorld w(DayNightCycle::Timestate::Night);
  eng::Transform* model = w.hero->transform().Find("Facing/Model");
  ASSERT_NE(model, nullptr) << "the body model sits under the movement facing";
  eng::Transform* arm = model->Find("Torso/Right Arm");
  eng::Transform* sword = model->Find("Sword/Sword Model");
  ASSERT_TRUE(arm && sword);
  w.Run(0.2f);  // the weapon shows at night
  ASSERT_TRUE(sword->gameObject().activeInHierarchy());
  const glm::quat swordRest = sword->localRotation();

  w.Unit(w.hero->transform().position() + glm::vec3(2, 0, 0), 5000);
  ManualAttack* basic = w.hero->GetComponent<PlayerInteraction>()->GetAutoAttack();
  ASSERT_NE(basic, nullptr);
  int attacks = 0;
  eng::Connection counted = basic->onAttack.Connect([&] { ++attacks; });
  float armRaised = 0, swordSwung = 0, turned = 0;
  for (int i = 0; i < 20 && attacks == 0; ++i) w.harness.Step(1);
  ASSERT_EQ(attacks, 1) << "the sword strikes the enemy in reach";
  for (int i = 0; i < 15; ++i) {  // 0.3 s
    w.harness.Step(1);
    armRaised = std::max(armRaised, -Pitch(*arm));
    swordSwung = std::max(swordSwung, eng::Angle(sword->localRotation(), swordRest));
    turned = std::max(turned, Heading(*model));
  }
  EXPECT_GT(armRaised, 60) << "the right arm strikes";
  EXPECT_GT(swordSwung, 45) << "the sword swings";
  EXPECT_NEAR(turned, 90, 1) << "the body faces the enemy";
  EXPECT_NEAR(Heading(*model->parent()), 0, 0.01f) << "the movement facing stays";

  // The enemy gone, everything settles back.
  counted.Disconnect();
  basic->autoAttack = false;
  w.Run(1.5f);
  EXPECT_NEAR(Heading(*model), 0, 0.01f);
  EXPECT_NEAR(Pitch(*arm), 0, 1);
  EXPECT_LT(eng::Angle(sword->localRotation(), swordRest), 0.5f);
}

TEST(HeroAttackContent, TheSceptreShowsByDayAndRisesWhileInteractIsHeld) {
  HeroLifeWorld w(DayNightCycle::Timestate::Day);
  auto* scept = w.OnHero<PlayerScept>();
  ASSERT_NE(scept, nullptr);
  eng::GameObject* holder = scept->loadoutParent.get();
  ASSERT_TRUE(holder && scept->scept && scept->scepterInteractionTarget);
  EXPECT_TRUE(holder->activeInHierarchy());
  EXPECT_TRUE(holder->transform().IsChildOf(*w.hero->transform().Find("Facing/Model/Torso/Left Arm")))
      << "held in the left hand";

  w.Scripted().HoldAction("Interact");
  w.Run(0.3f);
  EXPECT_EQ(scept->scept->localPosition(), scept->scepterInteractionTarget->localPosition());
  w.Scripted().ReleaseAction("Interact");
  w.Run(0.5f);
  EXPECT_EQ(scept->scept->localPosition(), scept->initPos);

  scept->OnDusk();
  EXPECT_FALSE(holder->activeInHierarchy()) << "the weapon takes its place at night";
}

TEST(HeroAttackContent, ALevelEnteredAtNightHidesTheSceptreAtOnce) {
  HeroLifeWorld night(DayNightCycle::Timestate::Night);
  EXPECT_FALSE(night.OnHero<PlayerScept>()->loadoutParent->activeSelf());
}

}  // namespace
}  // namespace vostamar
