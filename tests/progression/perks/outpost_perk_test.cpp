/*
 * Checks that the outpost perk builds the two tower slots farthest from the outpost, a few frames
 * after the start and with no player in the scene to pay. OutpostWorld ties four slots to the
 * outpost through activatorBuilding; they ask for level 2 and the outpost is never upgraded here,
 * so whatever gets built is the work of the perk or of the test itself. The tests let enough
 * frames pass and then read each slot's Level().
 */
#include "progression/perks/outpost_perk.h"

#include <gtest/gtest.h>

#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "economy/build_slot.h"
#include "economy/choice_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vostamar {
namespace {

BuildSlot::Upgrade OneBranch() {
  BuildSlot::Upgrade step;
  step.upgradeBranches.emplace_back().choiceDetails.name = "Build";
  return step;
}

// An outpost with three tower slots 10, 20 and 30 units away that wait for a level it never
// reaches, and one more dependent slot that is no tower.
struct OutpostWorld {
  eng::EngineHarness h;
  BuildSlot* outpost = nullptr;
  std::vector<BuildSlot*> towers;  // near to far
  BuildSlot* wall = nullptr;
  OutpostPerk* perk = nullptr;

  explicit OutpostWorld(bool equipped) {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    managers->AddComponent<LocalGamestate>();
    managers->AddComponent<ChoiceManager>();
    PerkManager* perks = managers->AddComponent<PerkManager>();
    perks->outpost = std::make_shared<EquippablePerk>();
    PerkManager::SetEquipped(perks->outpost, equipped);
    // Lets the managers run a frame before any slot exists.
    h.Step();
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* o = h.scene().CreateGameObject("Outpost");
    outpost = o->AddComponent<BuildSlot>();
    outpost->startDeactivated = false;
    outpost->upgrades = {OneBranch(), OneBranch(), OneBranch()};
    for (float d : {10.0f, 20.0f, 30.0f})
      towers.push_back(Dependent("Outpost Tower " + std::to_string(int(d)), d));
    // Farther away than any tower, so distance alone would pick it first; besides distance, only
    // its name sets it apart from the tower slots.
    wall = Dependent("Outpost Wall", 40);
    perk = o->AddComponent<OutpostPerk>();
    perk->buildSlot = outpost;
  }
  BuildSlot* Dependent(const std::string& name, float distance) {
    eng::GameObject* g = h.scene().CreateGameObject(name);
    g->transform().SetPosition({distance, 0, 0});
    BuildSlot* s = g->AddComponent<BuildSlot>();
    s->activatorBuilding = outpost;
    s->activatorLevel = 2;
    s->upgrades = {OneBranch()};
    return s;
  }
};

TEST(OutpostPerk, BuildsTheTwoFarthestTowerSlotsForFree) {
  OutpostWorld w(true);
  w.h.Step(2);
  EXPECT_EQ(w.towers[2]->Level(), 0) << "three frames first";
  w.h.Step(8);
  EXPECT_EQ(w.towers[2]->Level(), 1);
  EXPECT_EQ(w.towers[1]->Level(), 1);
  EXPECT_EQ(w.towers[0]->Level(), 0);
  EXPECT_FALSE(w.towers[0]->gameObject().activeSelf()) << "the third is not considered";
  EXPECT_EQ(w.wall->Level(), 0) << "only tower slots";
  // A reload (the component enabled again) builds nothing more.
  w.perk->SetEnabled(false);
  w.perk->SetEnabled(true);
  w.h.Step(10);
  EXPECT_EQ(w.towers[0]->Level(), 0);
}

TEST(OutpostPerk, ABuiltSlotStillCountsAndWithoutThePerkNothingIsBuilt) {
  {
    OutpostWorld w(true);
    w.h.Step();
    // Builds the farthest slot by hand after one frame, before the perk's wait is over. It still
    // takes one of the two places, so the slot at 20 units is built and the one at 10 is not.
    w.towers[2]->ActivateIgrnoringActivatorLevel();
    w.towers[2]->TryToBuildOrUpgradeAndPay(nullptr, false);
    w.h.Step(10);
    EXPECT_EQ(w.towers[2]->Level(), 1) << "not built twice";
    EXPECT_EQ(w.towers[1]->Level(), 1);
    EXPECT_EQ(w.towers[0]->Level(), 0);
  }
  // The braces above end the first world, engine included, before this one starts.
  OutpostWorld w(false);
  w.h.Step(10);
  for (BuildSlot* t : w.towers) EXPECT_EQ(t->Level(), 0);
}

}  // namespace
}  // namespace vostamar
