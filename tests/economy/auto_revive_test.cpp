// The hero's revival on the authored hero: by day at once, by night after the wait with its
// share of health, the ring's quick revival that raises the army once per sunrise, the
// explosive revival's blast, and the frame in the dawn's wait that must revive only once.
#include <gtest/gtest.h>

#include "economy/auto_revive.h"
#include "economy/player_hp_regen.h"
#include "tests/economy/hero_life_world.h"

namespace vostamar {
namespace {

using testing::HeroLifeWorld;
using Timestate = DayNightCycle::Timestate;

constexpr const char* kRing = "assets/items/building_upgrades/ring_of_resurrection.json";
constexpr const char* kExplosive = "assets/items/building_upgrades/explosive_revival.json";

void KnockOut(Hp* hp) { hp->TakeDamage(1e6f, nullptr, false, true); }

TEST(AutoRevive, ByDayTheHeroStandsUpAtFullHealthOnTheNextFrame) {
  HeroLifeWorld w(Timestate::Day);
  auto* revive = w.OnHero<AutoRevive>();
  EXPECT_FLOAT_EQ(revive->TimeTillRevive(), -1) << "standing: the revive panel hides";
  KnockOut(w.hp);
  ASSERT_TRUE(w.hp->KnockedOut());
  w.harness.Step();
  EXPECT_FALSE(w.hp->KnockedOut());
  EXPECT_FLOAT_EQ(w.hp->hp, 200);
}

TEST(AutoRevive, ByNightTheWaitAndTheShareFollowRegenerationAndTheGodOfDeath) {
  struct Case {
    const char* what;
    bool godOfDeath;
    float healingPerSecond;
    float wait;
    float share;  // of 200
  };
  const Case cases[] = {
      {"ten seconds of 5 hp/s", false, 5, 20, 0.25f},
      {"weak regeneration gives the least share", false, 0.5f, 20, 0.05f},
      {"the god of death doubles the wait", true, 5, 40, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeroLifeWorld w(Timestate::Night);
    if (c.godOfDeath) {
      w.perks->godOfDeath = w.Item("assets/items/mutators/god_of_death.json");
      PerkManager::SetEquipped(w.perks->godOfDeath, true);
    }
    // The perks are read at start: a hero made after equipping.
    eng::Destroy(w.hero);
    w.hero = eng::Instantiate(w.content->LoadTemplate("templates/hero/hero.json"));
    w.hp = w.hero->GetComponent<Hp>();
    w.harness.Step();
    auto* revive = w.OnHero<AutoRevive>();
    w.OnHero<PlayerHpRegen>()->standardHealingPerSecond = c.healingPerSecond;
    EXPECT_FLOAT_EQ(revive->ReviveAfterBeingKnockedOutFor(), c.wait);

    KnockOut(w.hp);
    w.Run(c.wait - 0.1f);
    EXPECT_TRUE(w.hp->KnockedOut());
    EXPECT_NEAR(revive->TimeTillRevive(), 0.1f, 0.03f);
    w.Run(0.1f);
    ASSERT_FALSE(w.hp->KnockedOut());
    EXPECT_NEAR(w.hp->hp, 200 * c.share, 0.2f);
  }
}

TEST(AutoRevive, TheRingRevivesTheFirstKnockOutAfterTwoSecondsWithTheArmyAndTheSecondWaits) {
  HeroLifeWorld w(Timestate::Night, {kRing});
  auto* revive = w.OnHero<AutoRevive>();
  Hp* unit = w.Unit({20, 0, 20}, 50, ETag::PlayerUnit, true);
  KnockOut(unit);
  w.hp->TakeDamage(150, nullptr, false, true);  // hurt before the knock-out
  KnockOut(w.hp);

  w.Run(1.9f);
  EXPECT_TRUE(w.hp->KnockedOut());
  w.Run(0.12f);
  EXPECT_FLOAT_EQ(w.hp->hp, 200) << "full health";
  EXPECT_FLOAT_EQ(unit->hp, 50) << "the army rises with the hero";
  EXPECT_FALSE(revive->quickReviveAvailable);

  KnockOut(unit);
  KnockOut(w.hp);
  w.Run(2.1f);
  EXPECT_TRUE(w.hp->KnockedOut()) << "the second revival of the night waits the full time";
  w.Run(18);
  EXPECT_FALSE(w.hp->KnockedOut());
  EXPECT_TRUE(unit->KnockedOut());

  revive->OnDawn_AfterSunrise();
  EXPECT_FLOAT_EQ(revive->ReviveAfterBeingKnockedOutFor(), AutoRevive::kQuickReviveAfter);
}

TEST(AutoRevive, EveryRevivalFiresOneBlastAtTheHero) {
  HeroLifeWorld w(Timestate::Night, {kExplosive});
  Hp* near = w.Unit({3, 0, 0}, 100);
  Hp* far = w.Unit({6, 0, 0}, 100);
  KnockOut(w.hp);
  w.Run(20.1f);
  ASSERT_FALSE(w.hp->KnockedOut());
  EXPECT_FLOAT_EQ(near->hp, 70) << "30 to enemies within 4";
  EXPECT_FLOAT_EQ(far->hp, 100);

  w.Day();
  KnockOut(w.hp);
  w.harness.Step();
  EXPECT_FLOAT_EQ(near->hp, 40) << "the day revival blasts once too";
}

// Knocked out just before dawn: in the wait for sunrise it is already day and the ring's two
// seconds run out in the same frame. One revival, one blast, and the army and the ring wait.
TEST(AutoRevive, AKnockOutThatReachesItsWaitInTheDawnsWaitIsRevivedOnce) {
  HeroLifeWorld w(Timestate::Night, {kRing, kExplosive});
  auto* revive = w.OnHero<AutoRevive>();
  int revivals = 0;
  eng::Connection counted = revive->onReviveTrigger.Connect([&revivals] { ++revivals; });
  Hp* enemy = w.Unit({3, 0, 0}, 100);
  Hp* unit = w.Unit({20, 0, 20}, 50, ETag::PlayerUnit, true);
  KnockOut(unit);
  KnockOut(w.hp);
  w.Run(1);
  revive->hasBeenKnockedOutFor = 1.99f;
  w.Day();
  w.harness.Step();

  EXPECT_FALSE(w.hp->KnockedOut());
  EXPECT_EQ(revivals, 1);
  EXPECT_FLOAT_EQ(enemy->hp, 70) << "one blast";
  EXPECT_TRUE(unit->KnockedOut()) << "the ring's army revival is not taken by day";
  EXPECT_TRUE(revive->quickReviveAvailable);
}

}  // namespace
}  // namespace vostamar
