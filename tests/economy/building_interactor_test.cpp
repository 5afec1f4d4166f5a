// The building interactor's harvest: the dawn pay and its income modifiers, the knock-out that
// denies it, the reload that skips it, and the coins the day/night cycle counts as waiting.
#include "economy/building_interactor.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/save_load/match_save_load_handler.h"
#include "economy/build_slot.h"
#include "economy/coin_spawner.h"
#include "economy/income_modifyer.h"
#include "engine/core/log.h"
#include "tests/economy/interaction_test_world.h"

namespace vostamar {
namespace {

// Checks how a building pays its income by calling the dusk, knock-out and dawn hooks by hand,
// without waiting for a real night. HarvestWorld prepares a level 1 house with income 2 and a coin
// spawner; a test sets its options, calls Start, and then runs the two dawn calls in order, before
// and after sunrise. The modifier here logs the income it finds and adds 1, so the trace shows
// both the order of the modifiers and that each sees the previous one's change.
class RecordingModifier : public IncomeModifyer {
 public:
  std::vector<std::string>* trace = nullptr;
  BuildSlot* slot = nullptr;
  void OnDawn() override {
    trace->push_back(gameObject().name() + " sees income " + std::to_string(slot->GoldIncome()));
    slot->SetGoldIncome(slot->GoldIncome() + 1);
  }
  const char* typeName() const override { return "RecordingModifier"; }
};

// The constructor only builds and wires the house. Start runs the first frame, so modifiers, perks
// or loaded values have to be set before it.
struct HarvestWorld : testing::InteractionWorld {
  DayNightCycle* cycle = nullptr;
  BuildSlot* slot = nullptr;
  BuildingInteractor* house = nullptr;
  CoinSpawner* spawner = nullptr;
  HarvestWorld() {
    cycle = harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* go = harness.scene().CreateGameObject("House");
    go->transform().SetPosition({40, 0, 0});  // out of the hero's reach
    slot = go->AddComponent<BuildSlot>();
    slot->startDeactivated = false;
    slot->level = 1;
    slot->goldIncome = 2;
    spawner = go->AddComponent<CoinSpawner>();
    house = go->AddComponent<BuildingInteractor>();
    house->targetBuilding = slot;
    house->coinSpawner = spawner;
  }
  void Start() { harness.Step(); }
};

TEST(BuildingHarvest, DawnPaysTheIncomeThenTheModifiersActInOrder) {
  HarvestWorld w;
  RecordingModifier* a = w.slot->gameObject().AddComponent<RecordingModifier>();
  eng::GameObject* second = eng::CreateGameObject("Second", &w.slot->transform());
  RecordingModifier* b = second->AddComponent<RecordingModifier>();
  a->trace = b->trace = &w.trace;
  a->slot = b->slot = w.slot;
  // The list order is the order of action: House finds 2 and makes it 3, then Second finds 3. The
  // payout stays at 2 because it comes before both.
  w.house->incomeModifiers = {a, b};
  w.Start();
  EXPECT_EQ(w.cycle->CoinCountToBeHarvested(), 2) << "the income waits";
  w.house->OnDawn_BeforeSunrise();
  w.house->OnDawn_AfterSunrise();
  // CoinsLeft doesn't include the coin already thrown out, so 1 left + 1 out = 2.
  EXPECT_EQ(w.spawner->CoinsLeft() + 1, 2) << "the first coin is out at once";
  EXPECT_EQ(w.trace, (std::vector<std::string>{"House sees income 2", "Second sees income 3"}));
  EXPECT_FALSE(w.house->canBeHarvested()) << "harvested today";
  EXPECT_EQ(w.cycle->CoinCountToBeHarvested(), 1) << "the spawner's coin still to come";
}

TEST(BuildingHarvest, AKnockOutDeniesTheNextHarvestUnlessAPerkForbids) {
  for (bool neverDeny : {false, true}) {
    SCOPED_TRACE(neverDeny);
    HarvestWorld w;
    w.house->neverDenyHarvest = neverDeny;
    w.Start();
    // The knock-out falls between dusk and dawn, and the call before sunrise turns it into a
    // denial that the payout after sunrise obeys.
    w.house->OnDusk();
    w.house->OnKnockOut();
    w.house->OnDawn_BeforeSunrise();
    EXPECT_EQ(w.house->harvestIsDenied(), !neverDeny);
    w.house->OnDawn_AfterSunrise();
    // With the perk one coin is out and one is left, 1 + 1 = 2; when denied, nothing has been
    // spawned and the sum is 0.
    EXPECT_EQ(w.spawner->CoinsLeft() + (neverDeny ? 1 : 0), neverDeny ? 2 : 0);
  }
}

TEST(BuildingHarvest, FocusCollectsAWaitingHarvestAndAReloadSkipsTheDay) {
  HarvestWorld w;
  w.Start();
  w.MoveHero({40, 0, 0});
  // The house becomes reachable only now, with its layer and trigger, so the next frame is the
  // first in which it can take the focus.
  w.house->gameObject().SetLayer(testing::kInteractorLayer);
  w.house->gameObject().AddComponent<eng::SphereCollider>()->isTrigger = true;
  w.harness.Step();
  EXPECT_TRUE(w.house->Focussed());
  EXPECT_EQ(w.hero->TrueBalance(), 2) << "walking up collects the income";

  HarvestWorld r;
  // The current save is shared by the whole program, so it is filled for this world and reset at
  // the end; otherwise later tests would find it.
  MatchSaveLoadHandler::currentSave = MatchSave();
  MatchSaveLoadHandler::SaveValue("house", "knockedOutTonight", true);
  // Loading comes before the first frame, so the house starts already knowing it was knocked out.
  r.house->OnLoad("house");
  r.Start();
  EXPECT_FALSE(r.house->canBeHarvested());
  EXPECT_TRUE(r.house->KnockedOutTonight());
  MatchSaveLoadHandler::currentSave.reset();
}

}  // namespace
}  // namespace vostamar
