/*
 * Checks the interest paid on the hero's coins at dusk. InterestAmount(balance) calculates it for
 * a given balance, the call without an argument takes the balance from the hero, and OnDusk adds
 * the result to that balance. The equipped state matters twice: an unequipped perk yields 0 when
 * asked and is removed in the first step.
 */
#include "progression/perks/interest_perk.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "core/perk_system/perk_manager.h"
#include "economy/player_interaction.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

TEST(InterestPerk, OneCoinPerStartedStepUpToTheMaximum) {
  eng::EngineHarness h;
  auto perk = std::make_shared<EquippablePerk>();
  h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  auto* interest = h.scene().CreateGameObject("Interest")->AddComponent<InterestPerk>();
  interest->requiredEquippable = perk;
  EXPECT_EQ(interest->InterestAmount(10), 0);  // not equipped
  PerkManager::SetEquipped(perk, true);
  // With the default settings each started group of 3 coins pays 1, up to 20: 10 coins are 3 full
  // groups and a started one, so 4; 58 coins reach the 20 that 5000 cannot exceed.
  for (auto [balance, paid] : {std::pair{0, 0}, {1, 1}, {10, 4}, {57, 19}, {58, 20}, {5000, 20}})
    EXPECT_EQ(interest->InterestAmount(balance), paid) << balance;
  EXPECT_EQ(InterestPerk::instance, interest);
  EXPECT_EQ(interest->InterestAmount(), 0);  // no hero
  h.scene().CreateGameObject("Hero")->AddComponent<PlayerInteraction>()->balance = 10;
  EXPECT_EQ(interest->InterestAmount(), 4);
}

TEST(InterestPerk, NonPositiveCoinsPerInterestPaysNothingWithAWarning) {
  eng::EngineHarness h;
  auto perk = std::make_shared<EquippablePerk>();
  h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  auto* interest = h.scene().CreateGameObject("Interest")->AddComponent<InterestPerk>();
  interest->requiredEquippable = perk;
  interest->interestForEach = 0;
  PerkManager::SetEquipped(perk, true);
  eng::ScopedLogCapture log;
  EXPECT_EQ(interest->InterestAmount(100), 0);
  EXPECT_EQ(interest->InterestAmount(100), 0);
  // Two calls but one warning, so repeated queries do not flood the log.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}

TEST(InterestPerk, PaysTheInterestOnTheBalanceAtDuskOnlyWhenEquipped) {
  for (bool equipped : {true, false}) {
    eng::EngineHarness h;
    auto perk = std::make_shared<EquippablePerk>();
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<PerkManager>();
    DayNightCycle* cycle = managers->AddComponent<DayNightCycle>();
    // The cycle is there to hold listeners; switched off, it leaves dusk to the direct OnDusk
    // calls below.
    cycle->SetEnabled(false);
    PerkManager::SetEquipped(perk, equipped);
    auto* hero = h.scene().CreateGameObject("Hero")->AddComponent<PlayerInteraction>();
    auto* interest = h.scene().CreateGameObject("Interest")->AddComponent<InterestPerk>();
    interest->requiredEquippable = perk;
    eng::Ref<InterestPerk> kept = interest;
    // Counted before the step, in which the perk registers its one listener.
    const int listeners = cycle->RegisteredListenerCount();
    h.Step();
    if (!equipped) {
      EXPECT_FALSE(kept) << "removes itself";
      EXPECT_FALSE(InterestPerk::instance);
      // The raw pointer interest is stale from here on, so the payment checks must be skipped.
      continue;
    }
    EXPECT_EQ(cycle->RegisteredListenerCount(), listeners + 1);
    for (auto [balance, paid] : {std::pair{0, 0}, {3, 1}, {4, 2}, {10, 4}, {58, 20}, {1000, 20}}) {
      // Set anew for each row, as the last payment is still in the balance.
      hero->balance = balance;
      interest->OnDusk();
      EXPECT_EQ(hero->balance, balance + paid) << balance;
    }
  }
}

}  // namespace
}  // namespace vostamar
