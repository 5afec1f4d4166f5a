/*
 * Checks that the perk's price changes are added to a slot's upgrade steps by position. Each case
 * builds a slot with costs 3, 5, 7 and 9, puts the modifyer on a child object and compares all
 * costs after one step. The perk is equipped and the slot filled before that step, in which the
 * change is applied.
 */
#include "progression/perks/perk_cost_modifyer.h"

#include <gtest/gtest.h>

#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

TEST(PerkCostModifyer, AddsTheChangesByStepAndKeepsPricesTheSaveRestored) {
  struct Case {
    const char* what;
    // Entry i is added to the cost of step i; steps past its end keep their price.
    std::vector<int> change;
    // Positions of steps, not prices: {1} protects the second step, so its 5 stays 5 instead of
    // becoming 3.
    std::vector<int> restored;
    std::vector<int> costs;
  } cases[] = {
      {"a short list changes the first steps", {-1, -2}, {}, {2, 3, 7, 9}},
      {"a restored price stands", {-1, -2, -3}, {1}, {2, 5, 4, 9}},
      {"extra entries are ignored", {1, 1, 1, 1, 1, 1}, {}, {4, 6, 8, 10}},
  };
  for (const Case& c : cases) {
    eng::EngineHarness h;
    auto perk = std::make_shared<EquippablePerk>();
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    managers->AddComponent<PerkManager>();
    PerkManager::SetEquipped(perk, true);
    BuildSlot* slot;
    {
      eng::ActivationBatch batch(h.engine());
      eng::GameObject* slotObject = h.scene().CreateGameObject("House Slot");
      slot = slotObject->AddComponent<BuildSlot>();
      slot->startDeactivated = false;
      for (int cost : {3, 5, 7, 9}) {
        BuildSlot::Upgrade step;
        step.cost = cost;
        step.upgradeBranches.emplace_back();
        slot->upgrades.push_back(step);
      }
      slot->upgradesWithCostsLoadedFromSave = c.restored;
      // On a child of the slot: the slot is found above it.
      auto* m = h.scene()
                    .CreateGameObject("Perk Effects", &slotObject->transform())
                    ->AddComponent<PerkCostModifyer>();
      m->requiredPerk = perk;
      m->upgradeCostChange = c.change;
    }
    h.Step();
    std::vector<int> costs;
    for (const BuildSlot::Upgrade& u : slot->upgrades) costs.push_back(u.cost);
    EXPECT_EQ(costs, c.costs) << c.what;
  }
}

}  // namespace
}  // namespace vostamar
