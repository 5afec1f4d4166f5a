// The hero's regeneration on the authored hero (5 hp/s after 4 s): any drop restarts the wait,
// healing does not, and the stat hub's factor scales the rate.
#include <gtest/gtest.h>

#include "economy/player_hp_regen.h"
#include "economy/player_upgrade_manager.h"
#include "tests/economy/hero_life_world.h"

namespace vostamar {
namespace {

using testing::HeroLifeWorld;

TEST(PlayerHpRegen, ADropOfATenthRestartsTheWaitAndHealingDoesNot) {
  HeroLifeWorld w(DayNightCycle::Timestate::Night);
  w.hp->TakeDamage(50, nullptr, false, true);
  w.Run(3.9f);
  EXPECT_FLOAT_EQ(w.hp->hp, 150) << "still waiting";
  w.hp->TakeDamage(0.1f, nullptr, false, true);
  w.Run(3.9f);
  EXPECT_FLOAT_EQ(w.hp->hp, 149.9f) << "the tenth restarted the wait";
  w.Run(0.2f);
  EXPECT_GT(w.hp->hp, 149.9f);

  w.hp->Heal(10);
  const float afterHeal = w.hp->hp;
  w.Run(1);
  EXPECT_NEAR(w.hp->hp, afterHeal + 5, 0.15f) << "a heal leaves the regeneration running";
}

TEST(PlayerHpRegen, TheHubsFactorScalesTheRate) {
  HeroLifeWorld w(DayNightCycle::Timestate::Night);
  auto* regen = w.OnHero<PlayerHpRegen>();
  EXPECT_FLOAT_EQ(regen->HealingPerSecond(), 5);
  w.hero->GetComponent<PlayerUpgradeManager>()->playerHealthRegenerationMultiplyer = 1.5f;
  EXPECT_FLOAT_EQ(regen->HealingPerSecond(), 7.5f);
  w.hp->TakeDamage(100, nullptr, false, true);
  w.Run(5);
  EXPECT_NEAR(w.hp->hp, 100 + 7.5f, 0.2f);
}

}  // namespace
}  // namespace vostamar
