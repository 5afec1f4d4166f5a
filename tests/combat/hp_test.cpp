// Hit points: hits, heals, knock-out and death.
#include "combat/hp.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace vostamar {
namespace {

class HpTest : public ::testing::Test {
 protected:
  eng::EngineHarness h;
  Hp* Make(float maxHp, bool knockOut) {
    auto* hp = h.scene().CreateGameObject("unit")->AddComponent<Hp>();
    hp->maxHp = maxHp;
    hp->getsKnockedOutInsteadOfDying = knockOut;
    h.Step();
    return hp;
  }
};

TEST_F(HpTest, AHitOfTheRemainingPointsBringsTheObjectDownOnce) {
  Hp* hp = Make(10, true);
  int downs = 0, changes = 0;
  auto a = hp->OnKillOrKnockout.Connect([&] { ++downs; });
  auto b = hp->OnHpChange.Connect([&] { ++changes; });
  EXPECT_FALSE(hp->TakeDamage(4, nullptr, false, true));
  EXPECT_TRUE(hp->TakeDamage(6, nullptr, false, true));
  EXPECT_TRUE(hp->KnockedOut());
  EXPECT_FALSE(hp->Alive());
  EXPECT_FALSE(hp->TakeDamage(6, nullptr, false, true)) << "hits on a downed object are ignored";
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(hp->gameObject().alive()) << "knocked out, not removed";
}

TEST_F(HpTest, ZeroOrNegativeAmountsHealAndFeedbackIsOptional) {
  Hp* hp = Make(10, true);
  int feedback = 0, amounts = 0;
  auto a = hp->OnReceiveDamage.Connect([&](bool) { ++feedback; });
  auto b = hp->OnHPValueChanged.Connect([&](float) { ++amounts; });
  hp->TakeDamage(5, nullptr, false, false);
  EXPECT_EQ(feedback, 0);
  EXPECT_EQ(amounts, 1);
  hp->healingMultiplyer = 2;
  EXPECT_FALSE(hp->TakeDamage(-1, nullptr, false, true));
  EXPECT_FLOAT_EQ(hp->hp, 7);
  hp->TakeDamage(-100, nullptr, false, true);
  EXPECT_FLOAT_EQ(hp->hp, 10) << "capped at the maximum";
  hp->invulnerable = true;
  EXPECT_FALSE(hp->TakeDamage(50, nullptr, false, true));
  EXPECT_FLOAT_EQ(hp->hp, 10);
}

TEST_F(HpTest, AnObjectThatDiesIsRemoved) {
  Hp* hp = Make(10, false);
  eng::Ref<eng::GameObject> object(&hp->gameObject());
  EXPECT_TRUE(hp->TakeDamage(1e9f, nullptr, false, true));
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace vostamar
