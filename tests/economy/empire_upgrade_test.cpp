// The empire upgrade: the purchase scales melee damage, both resistances and the castle's towers
// (one without hot oil too) once; each dusk the four factors follow the gold held, replacing the
// previous dusk's factor; the same balance twice changes nothing; 0 gold to double is refused.
#include "economy/empire_upgrade.h"

#include <gtest/gtest.h>

#include "combat/area_damage/hot_oil_tower.h"
#include "combat/auto_attack.h"
#include "core/castle_center.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/player_interaction.h"
#include "engine/core/log.h"
#include "tests/economy/castle_test_world.h"

namespace vostamar {
namespace {

using testing::CastleWorld;

// A small castle is built with a keep, two towers, hot oil, a purse and the blacksmith factors
// that the upgrade scales. The tests buy the upgrade, then call its dusk handler directly with a
// chosen balance, and read the results from the blacksmith factors and the towers. The purchase
// factors are fixed and apply once, while the dusk factor is 1 + gold / 1000 and takes the place
// of the one before it.
struct Empire {
  CastleWorld w;
  BlacksmithUpgrades* smith = nullptr;
  PlayerInteraction* purse = nullptr;
  AutoAttackTower* plainTower = nullptr;
  AutoAttackTower* oilTower = nullptr;
  HotOilTower* oil = nullptr;
  EmpireUpgrade* empire = nullptr;

  Empire() {
    eng::ActivationBatch batch(w.harness.engine());
    smith = w.harness.scene().CreateGameObject("Factors")->AddComponent<BlacksmithUpgrades>();
    purse = w.hero->gameObject().AddComponent<PlayerInteraction>();
    eng::Scene& scene = w.harness.scene();
    // The towers stand under sibling slots, not under the keep or its slot, so they are found only
    // by searching from this root.
    eng::GameObject* root = scene.CreateGameObject("Castle Root");
    eng::GameObject* slot = scene.CreateGameObject("Castle Slot", &root->transform());
    scene.CreateGameObject("Keep", &slot->transform())->AddComponent<CastleCenter>();
    eng::GameObject* towerSlot = scene.CreateGameObject("Tower Slot", &root->transform());
    plainTower = scene.CreateGameObject("Tower", &towerSlot->transform())->AddComponent<AutoAttackTower>();
    eng::GameObject* oilSlot = scene.CreateGameObject("Oil Tower Slot", &root->transform());
    eng::GameObject* oilTowerObject = scene.CreateGameObject("Tower", &oilSlot->transform());
    oilTower = oilTowerObject->AddComponent<AutoAttackTower>();
    oilTowerObject->SetActive(false);  // inactive towers count too
    oil = scene.CreateGameObject("Oil", &oilSlot->transform())->AddComponent<HotOilTower>();
    // The oil is disabled, yet the purchase is expected to scale it too.
    oil->SetEnabled(false);
    empire = w.Branch<EmpireUpgrade>("Empire");
    empire->towerDamageMultiplyer = 1.25f;
    empire->meleeDamageMultiplyer = 1.25f;
    empire->universalResistanceMultiplyer = 1.1f;
  }
  // Replaces the balance instead of adding to it, so each dusk's gold is exactly the number given.
  void Dusk(int balance) {
    purse->balance = balance;
    empire->OnDusk();
  }
};

TEST(EmpireUpgrade, ThePurchaseScalesMeleeResistancesAndTheCastlesTowersOnce) {
  Empire e;
  e.w.Buy(e.empire);
  // Switching off and on must not apply the purchase again, which would give 1.25 x 1.25 = 1.5625.
  e.empire->gameObject().SetActive(false);
  e.empire->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(e.smith->meleeDamage, 1.25f);
  // The purchase leaves ranged damage alone; only the dusk factor touches it.
  EXPECT_FLOAT_EQ(e.smith->rangedDamage, 1);
  EXPECT_FLOAT_EQ(e.smith->meleeResistance, 1.1f);
  EXPECT_FLOAT_EQ(e.smith->rangedResistance, 1.1f);
  EXPECT_FLOAT_EQ(e.plainTower->damageMultiplyer, 1.25f) << "a tower without hot oil";
  EXPECT_FLOAT_EQ(e.oilTower->damageMultiplyer, 1.25f);
  EXPECT_FLOAT_EQ(e.oil->DamageMultiplyer, 1.25f);
}

TEST(EmpireUpgrade, EachDuskTheFactorsFollowTheGoldHeld) {
  Empire e;
  // Neutral purchase factors, set before buying, so every change below comes from a dusk.
  e.empire->meleeDamageMultiplyer = 1;
  e.empire->universalResistanceMultiplyer = 1;
  e.w.Buy(e.empire);
  e.Dusk(1000);
  EXPECT_FLOAT_EQ(e.smith->meleeDamage, 2);
  EXPECT_FLOAT_EQ(e.smith->rangedDamage, 2);
  EXPECT_FLOAT_EQ(e.smith->meleeResistance, 2);
  EXPECT_FLOAT_EQ(e.smith->rangedResistance, 2);
  // A factor stacked on the last one would give 4 here.
  e.Dusk(1000);
  EXPECT_FLOAT_EQ(e.smith->rangedDamage, 2) << "the same balance changes nothing";
  // The old factor of 2 is taken out before 1.25 goes in; stacking them would give 2.5.
  e.Dusk(250);
  EXPECT_FLOAT_EQ(e.smith->rangedDamage, 1.25f) << "x 1.25 of the level before the first dusk";
  // Without a floor at zero, -40 gold would give 0.96 and weaken the castle.
  e.Dusk(-40);
  EXPECT_FLOAT_EQ(e.smith->rangedDamage, 1) << "a debt counts as no gold";
  e.Dusk(500);
  EXPECT_FLOAT_EQ(e.smith->meleeDamage, 1.5f);

  e.empire->gameObject().SetActive(false);
  // An enabled upgrade would reach 3 at this balance.
  e.Dusk(2000);
  EXPECT_FLOAT_EQ(e.smith->meleeDamage, 1.5f) << "disabled, it does nothing";
}

TEST(EmpireUpgrade, ZeroGoldToDoubleIsRefusedNamingTheObject) {
  Empire e;
  e.empire->goldToDoublePower = 0;
  BuildSlot* castle = e.w.Slot("Castle", ETag::Building, {0, 0, 0}, 1,
                               {testing::OneBranchStep(1), testing::OneBranchStep(1)});
  // The castle's second step activates the upgrade, which is how the slot's check reaches it and
  // can name it.
  castle->upgrades[1].upgradeBranches[0].objectsToActivate.emplace_back(&e.empire->gameObject());
  const auto problems = castle->AuthoringProblems();
  // Must stop on failure, because the first entry is read next.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("'Empire' doubles at 0 gold"), std::string::npos) << problems[0];
  eng::ScopedLogCapture log;
  e.w.Buy(e.empire);
  EXPECT_TRUE(log.Contains("Empire"));
  e.Dusk(1000);
  // Ranged damage shows the dusk alone, as the purchase never scales it: 1 + 1000 / 1000 = 2.
  EXPECT_FLOAT_EQ(e.smith->rangedDamage, 2) << "doubles at the default 1000";
}

}  // namespace
}  // namespace vostamar
