// The hero's figure upgrades: the damage factor bought at half health under the risk-taker perk
// equals the one bought at full health; health and regeneration factors; each applies once in
// the component's lifetime however often its branch object is switched off and on.
#include "economy/upgrade_player_dmg.h"

#include <gtest/gtest.h>

#include "economy/player_hp_regen.h"
#include "tests/economy/castle_test_world.h"

namespace vostamar {
namespace {

using testing::CastleWorld;
using testing::HeroWorld;

float DamageAfterBuyingAt(float healthShare) {
  CastleWorld w;
  PerkManager* perks = w.Perks();
  perks->riskTaker = HeroWorld::Perk();
  perks->riskTakerMaxBonusDamageMultiplyer = 2;
  PerkManager::SetEquipped(perks->riskTaker, true);
  Hp* hp = w.hero->GetComponent<Hp>();
  hp->SetHpPercentage(healthShare);
  auto* might = w.Branch<UpgradePlayerDmg>("Might");
  might->damageMultiplyer = 1.5f;
  w.Buy(might);
  hp->SetHpToMaxHp();
  const float factor = w.hub->PlayerDamageMultiplyer();
  PerkManager::ClearAllEquipped();
  return factor;
}

TEST(UpgradePlayerDmg, BoughtAtHalfHealthUnderRiskTakerItEqualsBoughtAtFull) {
  EXPECT_FLOAT_EQ(DamageAfterBuyingAt(0.5f), 1.5f);
  EXPECT_FLOAT_EQ(DamageAfterBuyingAt(1), 1.5f);
}

TEST(UpgradePlayerDmg, EveryFactorAppliesOnceAfterReEnables) {
  CastleWorld w;
  Hp* hp = w.hero->GetComponent<Hp>();
  hp->SetHpTo(50);
  auto* might = w.Branch<UpgradePlayerDmg>("Might");
  might->damageMultiplyer = 1.5f;
  auto* vigour = w.Branch<UpgradePlayerHp>("Vigour");
  vigour->healthMultiplyer = 1.5f;
  vigour->heatlhRegenMultiplyer = 1.5f;
  w.Buy(might);
  w.Buy(vigour);
  for (int i = 0; i < 2; ++i) {
    might->gameObject().SetActive(false);
    might->gameObject().SetActive(true);
    vigour->gameObject().SetActive(false);
    vigour->gameObject().SetActive(true);
  }
  EXPECT_FLOAT_EQ(w.hub->playerDamageMultiplyer, 1.5f);
  EXPECT_FLOAT_EQ(hp->maxHp, 300);
  EXPECT_FLOAT_EQ(hp->hp, 300) << "healed to full";
  EXPECT_FLOAT_EQ(w.hub->playerHealthRegenerationMultiplyer, 1.5f);
}

}  // namespace
}  // namespace vostamar
