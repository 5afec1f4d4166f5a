// The royal forge's four researches act on the hero: the basic attack's cooldown, health with
// regeneration, the ability's cooldown (the stab's longest cooldown for the stab) and damage.
#include "economy/royal_forge_upgrade.h"

#include <gtest/gtest.h>

#include "combat/manual_attack.h"
#include "combat/stab_ma.h"
#include "economy/player_interaction.h"
#include "tests/economy/castle_test_world.h"

namespace vostamar {
namespace {

using testing::CastleWorld;
using Forge = RoyalForgeUpgrade::ERoyalForgeUpgrades;

// Each row gets a fresh castle and a hero with a basic attack and an ability, buys one research
// and applies it, then compares the hero's stats with the row. Since a row also lists the stats
// its research leaves alone, a change to the wrong stat fails as well.
TEST(RoyalForgeUpgrade, EachResearchRaisesItsStatOfTheHero) {
  struct Case {
    const char* what;
    Forge upgrade;
    bool stab;
    // Values expected at the end. Untouched stats keep their start: cooldowns 1 and 8, health 200,
    // factors 1. The stab's maximum is compared only in the stab row, where 15 * 0.85 = 12.75
    // while its cooldown stays 8.
    float basic, ability, stabMaximum, maxHp, regen, damage;
  };
  const Case cases[] = {
      {"swift strikes", Forge::AutoAttackSpeed, false, 0.85f, 8, 15, 200, 1, 1},
      {"vitality", Forge::AdditionalHealth, false, 1, 8, 15, 240, 1.2f, 1},
      {"focus", Forge::CooldownReduction, false, 1, 6.8f, 15, 200, 1, 1},
      {"focus on the stab cuts its longest cooldown", Forge::CooldownReduction, true, 1, 8, 12.75f,
       200, 1, 1},
      {"might", Forge::OverallDamage, false, 1, 8, 15, 200, 1, 1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CastleWorld w;
    auto* interaction = w.hero->gameObject().AddComponent<PlayerInteraction>();
    auto* basic = w.hero->gameObject().AddComponent<ManualAttack>();
    basic->autoAttack = true;
    ManualAttack* ability = c.stab ? w.hero->gameObject().AddComponent<StabMA>()
                                   : w.hero->gameObject().AddComponent<ManualAttack>();
    ability->cooldownTime = 8;
    interaction->EquipWeapon(ability, basic);
    Hp* hp = w.hero->GetComponent<Hp>();
    // Half health makes healing visible: vitality must end at 240 of 240, the other rows must stay
    // at 100.
    hp->SetHpTo(100);
    auto* forge = w.Branch<RoyalForgeUpgrade>("Research", "Royal Forge Level 2");
    forge->upgrade = c.upgrade;
    // Cooldowns shrink by a factor below 1 (8 * 0.85 = 6.8), the other stats grow by one above it
    // (200 * 1.2 = 240).
    forge->multiplyer = c.upgrade == Forge::AutoAttackSpeed || c.upgrade == Forge::CooldownReduction
                            ? 0.85f
                            : 1.2f;
    w.Buy(forge);
    // Two calls must count once: damage ends at 1.2, where compounding would give 1.44.
    forge->ApplyUpgrade();
    forge->ApplyUpgrade();
    EXPECT_FLOAT_EQ(basic->cooldownTime, c.basic);
    EXPECT_FLOAT_EQ(ability->cooldownTime, c.ability);
    if (c.stab) {
      EXPECT_FLOAT_EQ(static_cast<StabMA*>(ability)->maximumCooldownTime, c.stabMaximum);
    }
    EXPECT_FLOAT_EQ(hp->maxHp, c.maxHp);
    EXPECT_FLOAT_EQ(hp->hp, c.maxHp == 200 ? 100 : c.maxHp) << "vitality heals to full";
    EXPECT_FLOAT_EQ(w.hub->playerHealthRegenerationMultiplyer, c.regen);
    EXPECT_FLOAT_EQ(w.hub->playerDamageMultiplyer, c.damage);
  }
}

}  // namespace
}  // namespace vostamar
