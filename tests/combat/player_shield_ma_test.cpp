// The shield ability: the hero is invulnerable while the shield lasts and the cooldown waits for
// its end; the shield clears the invulnerability only at night, since by day it belongs to the
// day and night.
#include "combat/player_shield_ma.h"

#include <gtest/gtest.h>

#include "presentation/hero/battle_axe_shield_fx.h"
#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;

TEST(PlayerShieldMA, TheShieldIsClearedOnlyAtNight) {
  for (const bool dawnDuringShield : {false, true}) {
    SCOPED_TRACE(dawnDuringShield);
    HeroAttackWorld w;
    eng::GameObject* fxObject = w.harness.scene().CreateGameObject("Shield FX", &w.hero->transform());
    eng::GameObject* bubble = w.harness.scene().CreateGameObject("Bubble", &fxObject->transform());
    auto* fx = fxObject->AddComponent<BattleAxeShieldFX>();
    fx->visuals = bubble;
    fxObject->SetActive(false);
    auto* shield = w.Attack<PlayerShieldMA>(false, 5, 0, 8,
                                            [&](PlayerShieldMA* s) { s->shieldFX = fx; });
    EXPECT_TRUE(fxObject->activeSelf()) << "switched on at start";
    EXPECT_FALSE(bubble->activeSelf());

    shield->TryToAttack();
    w.Frames(1);
    ASSERT_TRUE(shield->ShieldUp());
    EXPECT_TRUE(w.heroHp->invulnerable);
    EXPECT_TRUE(bubble->activeSelf());
    w.Run(1.5f);
    EXPECT_TRUE(w.heroHp->invulnerable);
    EXPECT_GT(shield->cooldown, 7.9f) << "held while the shield is up";

    if (dawnDuringShield) w.Day();
    w.Run(1);
    EXPECT_FALSE(shield->ShieldUp());
    EXPECT_FALSE(bubble->activeSelf());
    EXPECT_EQ(w.heroHp->invulnerable, dawnDuringShield);
    EXPECT_LT(shield->cooldown, 7.9f) << "counting down after the shield";
  }
}

}  // namespace
}  // namespace vostamar
