// Walking holds a hero attack's cooldown: fully with 1, at half speed with 0.5; standing, it
// runs as usual.
#include "combat/delay_manual_attack_while_moving.h"

#include <gtest/gtest.h>

#include "economy/player_movement.h"
#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;

TEST(DelayManualAttackWhileMoving, WalkingHoldsTheCooldownByItsShare) {
  struct Case {
    float percentage;
    bool moving;
    float cooldownAfterOneSecond;
  };
  for (const Case c : {Case{1, true, 2}, Case{0.5f, true, 1.5f}, Case{1, false, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.percentage << " moving " << c.moving);
    HeroAttackWorld w;
    auto* mover = w.hero->AddComponent<PlayerMovement>();
    mover->SetEnabled(false);  // the test says when the hero walks
    mover->moving = c.moving;
    ManualAttack* bow = w.Attack(true);
    auto* delay = w.weaponObject->AddComponent<DelayManualAttackWhileMoving>();
    delay->manualAttack = bow;
    delay->percentage = c.percentage;
    w.Frames(1);
    bow->cooldown = 2;
    w.Run(1);
    EXPECT_NEAR(bow->cooldown, c.cooldownAfterOneSecond, 0.06f);
  }
}

}  // namespace
}  // namespace vostamar
