// The global combat factors: the four combat perks of the loadout scale them when the level
// starts; without perks every factor stays 1.
#include <gtest/gtest.h>

#include "economy/blacksmith_upgrades.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

TEST(BlacksmithUpgrades, TheFourCombatPerksScaleTheirFactorsAtStart) {
  using Item = PerkManager::ItemRef PerkManager::*;
  struct Case {
    const char* name;
    Item perk;  // the one equipped; none for the first row
    float melee, ranged, meleeRes, rangedRes;
  };
  const Case cases[] = {
      {"none", nullptr, 1, 1, 1, 1},
      {"melee damage", &PerkManager::meleeDamage, 1.25f, 1, 1, 1},
      {"ranged damage", &PerkManager::rangedDamage, 1, 1.25f, 1, 1},
      {"melee resistance", &PerkManager::meleeResistence, 1, 1, 1.3f, 1},
      {"ranged resistance", &PerkManager::rangedResistence, 1, 1, 1, 1.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroWorld w;
    PerkManager* perks = w.Perks();
    for (Item item : {&PerkManager::meleeDamage, &PerkManager::rangedDamage,
                      &PerkManager::meleeResistence, &PerkManager::rangedResistence})
      perks->*item = HeroWorld::Perk();
    if (c.perk) PerkManager::SetEquipped(perks->*c.perk, true);
    auto* smith = w.harness.scene().CreateGameObject("Smith")->AddComponent<BlacksmithUpgrades>();
    w.harness.Step();
    EXPECT_FLOAT_EQ(smith->meleeDamage, c.melee);
    EXPECT_FLOAT_EQ(smith->rangedDamage, c.ranged);
    EXPECT_FLOAT_EQ(smith->meleeResistance, c.meleeRes);
    EXPECT_FLOAT_EQ(smith->rangedResistance, c.rangedRes);
    EXPECT_FLOAT_EQ(smith->unitRespawnSpeedMulti, 1);
    PerkManager::ClearAllEquipped();
  }
}

}  // namespace
}  // namespace vostamar
