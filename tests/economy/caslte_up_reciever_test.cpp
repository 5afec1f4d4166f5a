// The wall and tower slots' receiver of the castle's price cut: each upgrade of its slot reaches
// the cut while the castle has it, and nothing happens without it.
#include "economy/caslte_up_reciever.h"

#include <gtest/gtest.h>

#include "economy/build_slot.h"
#include "economy/upgrade_castle_up.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

TEST(CaslteUpReciever, EachUpgradeOfItsSlotReachesThePriceCutWhileTheCastleHasIt) {
  eng::EngineHarness h;
  eng::GameObject* go = h.scene().CreateGameObject("Palisade");
  BuildSlot* slot = go->AddComponent<BuildSlot>();
  slot->startDeactivated = false;
  for (int cost : {2, 10, 10, 10}) {
    BuildSlot::Upgrade u;
    u.cost = cost;
    u.upgradeBranches.emplace_back();
    slot->upgrades.push_back(u);
  }
  go->AddComponent<CaslteUpReciever>()->buildSlot = slot;
  h.Step();
  slot->TryToBuildOrUpgradeAndPay(nullptr, false);
  EXPECT_EQ(slot->NextUpgradeOrBuildCost(), 10) << "no castle upgrade yet";

  eng::GameObject* castle = h.scene().CreateGameObject("Castle Up");
  castle->AddComponent<UpgradeCastleUp>();
  slot->TryToBuildOrUpgradeAndPay(nullptr, false);
  EXPECT_EQ(slot->NextUpgradeOrBuildCost(), 6) << "level 2: 4 less";
  slot->TryToBuildOrUpgradeAndPay(nullptr, false);
  EXPECT_EQ(slot->NextUpgradeOrBuildCost(), 10) << "level 3 is not cut";
}

}  // namespace
}  // namespace vostamar
