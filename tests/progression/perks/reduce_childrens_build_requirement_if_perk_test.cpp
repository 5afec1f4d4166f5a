/*
 * Builds a small tree of build slots under a castle, once with the perk equipped and once without,
 * and checks which activation levels the component on the castle lowers. The perk state is set
 * before the slots exist, and the results are read after three steps.
 */
#include "progression/perks/reduce_childrens_build_requirement_if_perk.h"

#include <gtest/gtest.h>

#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

TEST(ReduceChildrensBuildRequirementIfPerk, SlotsItActivatesNeedOneLevelLessNotBelowZero) {
  for (bool equipped : {true, false}) {
    eng::EngineHarness h;
    auto perk = std::make_shared<EquippablePerk>();
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    managers->AddComponent<LocalGamestate>();
    managers->AddComponent<PerkManager>();
    PerkManager::SetEquipped(perk, equipped);
    h.Step();
    BuildSlot *root, *direct, *atZero, *further;
    {
      eng::ActivationBatch batch(h.engine());
      auto slot = [&](const char* name, BuildSlot* activator, int level) {
        BuildSlot* s = h.scene().CreateGameObject(name)->AddComponent<BuildSlot>();
        s->upgrades.resize(3);
        // An upgrade starts without branches, so each of the three gets one.
        for (auto& u : s->upgrades) u.upgradeBranches.emplace_back();
        s->startDeactivated = activator != nullptr;
        s->activatorBuilding = activator;
        s->activatorLevel = level;
        return s;
      };
      root = slot("Castle", nullptr, 0);
      direct = slot("Tower", root, 2);
      atZero = slot("House", root, 0);
      further = slot("Tower Top", direct, 1);  // rooted at the castle, activated by the tower
      root->gameObject().AddComponent<ReduceChildrensBuildRequirementIfPerk>()->perk = perk;
    }
    h.Step(3);
    // With the perk 2 becomes 1; without it the 2 stays.
    EXPECT_EQ(direct->activatorLevel, equipped ? 1 : 2);
    // One less would be -1 here, so this slot shows the floor at zero.
    EXPECT_EQ(atZero->activatorLevel, 0);
    // A reduction that followed the whole tree would turn this 1 into 0.
    EXPECT_EQ(further->activatorLevel, 1) << "only the slots it activates itself";
    // The component is gone from the castle in both runs, whether or not it had anything to
    // reduce.
    EXPECT_EQ(root->GetComponent<ReduceChildrensBuildRequirementIfPerk>(), nullptr);
  }
}

}  // namespace
}  // namespace vostamar
