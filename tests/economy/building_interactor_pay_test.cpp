// Hold-to-pay at a building: prices paid on a stepped clock, an empty purse, the choice wait
// with its pick, cancel and the night that comes meanwhile, and payments that must give their
// coins back: a sub-part waiting on its owner's choice, a refused step, a refresh mid-payment,
// an interactor destroyed or switched off mid-payment.
#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/coinslot.h"
#include "economy/cost_display.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/services/feedback/feedback_player.h"
#include "tests/economy/interaction_test_world.h"

namespace vostamar {
namespace {

using Outcome = BuildSlot::UpgradeOutcome;

// Plays out payments at a building on a fixed clock and checks where the hero's coins end up. Each
// test builds a PayWorld, places a site with a list of steps, calls Approach so the site gets the
// focus and shows its price, then holds "Interact" frame by frame. Coins leave the hero's balance
// one at a time and fill the cost display; a full display raises the slot by one level or opens a
// choice first. Whatever breaks off a payment must return the coins: TrueBalance counts them at
// once, balance only after they have flown back.
BuildSlot::Upgrade Step(int cost, int branches, int income = 1) {
  BuildSlot::Upgrade u;
  u.cost = cost;
  for (int i = 0; i < branches; ++i) {
    BuildSlot::UpgradeBranch b;
    // Names the branches by index, so three branches are called B0, B1 and B2.
    b.choiceDetails.name = std::string(1, 'B').append(std::to_string(i));
    b.goldIncomeChange = income;
    u.upgradeBranches.push_back(b);
  }
  return u;
}

// Adds what paying needs to the interaction world: the real content for the cost display template,
// a choice manager and a day/night cycle, both on the registry's game object.
struct PayWorld : testing::InteractionWorld {
  eng::Content* content = nullptr;
  ChoiceManager* choices = nullptr;
  DayNightCycle* cycle = nullptr;
  eng::ScopedLogCapture quiet;  // no frame manager for the choice frame

  // The default clock runs at 60 frames a second, which turns the frame counts in the tests into
  // times: 180 frames are 3 seconds, 240 are 4.
  explicit PayWorld(float delta = 1.0f / 60.0f) : InteractionWorld(delta) {
    content = &eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // The game's types have to be known to the content before Site loads a template that contains
    // game components.
    RegisterAllGameTypes(content->types());
    choices = registry->gameObject().AddComponent<ChoiceManager>();
    cycle = registry->gameObject().AddComponent<DayNightCycle>();
  }
  // Places a complete building: trigger sphere, slot, interactor and its own cost display. With an
  // activator the slot is tied to another building, and subPart makes it a part that is upgraded
  // and paid for through that owner.
  BuildingInteractor* Site(const std::string& name, glm::vec3 at, std::vector<BuildSlot::Upgrade> steps,
                           BuildSlot* activator = nullptr, bool subPart = false) {
    // The batch lasts until the function returns, so the components are added and wired as one
    // group and not one by one.
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* go = harness.scene().CreateGameObject(name);
    go->SetLayer(testing::kInteractorLayer);
    go->transform().SetPosition(at);
    auto* sphere = go->AddComponent<eng::SphereCollider>();
    sphere->radius = 0.5f;
    sphere->isTrigger = true;
    auto* slot = go->AddComponent<BuildSlot>();
    slot->buildingName = name;
    slot->upgrades = std::move(steps);
    slot->activatorBuilding = activator;
    slot->activatorUpgradesThis = subPart;
    slot->activatorLevel = -1;
    slot->startDeactivated = false;
    auto* site = go->AddComponent<BuildingInteractor>();
    // Slot and interactor refer to each other, and both links are set by hand here.
    site->targetBuilding = slot;
    slot->interactor = site;
    site->costDisplay = eng::Instantiate(content->LoadTemplate("templates/ui/cost_display.json"),
                                         &go->transform())
                            ->GetComponentInChildren<CostDisplay>(true);
    return site;
  }
  static BuildSlot* SlotOf(BuildingInteractor* s) { return s->targetBuilding.get(); }
  /// Focuses what is in reach and lets the price appear.
  void Approach() { harness.Step(30); }
  /// Holds "Interact" for `frames` frames (the press included).
  void Hold(int frames) {
    // No frame with the button up lies between two calls, so Hold after Hold or HoldUntil
    // continues the same press; only Release ends it.
    for (int i = 0; i < frames; ++i) Frame("Interact", true);
  }
  void Release() { Frame("Interact", false); }
  /// Frames of holding until `done` (at most `limit`).
  template <class F>
  int HoldUntil(F done, int limit = 600) {
    int frames = 0;
    // The condition is tested before each frame, so an already true one costs no frame and returns
    // 0. Reaching the limit is not reported as a failure; the caller's next expectations have to
    // notice it.
    while (!done() && frames < limit) {
      Frame("Interact", true);
      ++frames;
    }
    return frames;
  }
};

// The times grow more slowly than the prices: 3 coins take 0.8 s, but 20 take only 1.75 s, so
// later coins go faster than the first ones.
TEST(HoldToPay, APriceIsPaidCoinByCoinAndBuildsWhenTheLastSlotIsFull) {
  struct Case {
    int price;
    float seconds;
  };
  for (const Case c : {Case{3, 0.8f}, Case{10, 1.35f}, Case{20, 1.75f}}) {
    SCOPED_TRACE(c.price);
    const float dt = 1.0f / 100.0f;
    PayWorld w(dt);
    // 25 coins pay the dearest price and still leave 5, more than the next step's 4. A held button
    // that went on paying would therefore reach level 2 and be caught below.
    w.hero->balance = 25;
    BuildingInteractor* site = w.Site("House", {1, 0, 0}, {Step(c.price, 1), Step(4, 1)});
    int builds = 0;
    // BuildAction belongs to the class and not to one site, so the count would include a build by
    // any interactor in this world.
    auto counter = BuildingInteractor::BuildAction.Connect([&] { ++builds; });
    w.Approach();
    ASSERT_TRUE(site->Focussed());
    EXPECT_EQ(site->costDisplay->currentAmount, c.price);
    const int frames = w.HoldUntil([&] { return w.SlotOf(site)->level == 1; });
    // Every slot may take one frame more (its overflow is not carried on); the build comes in
    // the frame after the last slot filled.
    EXPECT_GE(frames * dt, c.seconds);
    // For price 3 the window is 0.80 to 0.85 s: three frames for the slots' overflow, one for the
    // build that follows the last slot, and one spare.
    EXPECT_LE(frames * dt, c.seconds + (c.price + 2) * dt) << frames;
    EXPECT_EQ(w.hero->balance, 25 - c.price);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(site->interactionComplete);
    EXPECT_TRUE(site->harvestedToday) << "no harvest on the day it was built";
    // 200 frames are 2 seconds here, longer than even ten coins need, so the unchanged level comes
    // from the held button and not from a lack of time.
    w.Hold(200);
    EXPECT_EQ(w.SlotOf(site)->level, 1) << "a held button builds once";
    EXPECT_EQ(site->costDisplay->currentAmount, 4) << "the next price is shown";
    w.Release();
  }
}

TEST(HoldToPay, AnEmptyPurseRefusesOnceAndAReleaseReturnsThePaidCoins) {
  PayWorld w;
  w.hero->balance = 2;
  BuildingInteractor* site = w.Site("House", {1, 0, 0}, {Step(3, 1)});
  w.Approach();
  int denials = 0;
  // Taken after Approach, because the display's active slots belong to the price being shown.
  // Index 2 is the coin that the purse of 2 cannot cover.
  auto* third = site->costDisplay->currentlyActiveCoinslots[2].get();
  auto c = third->deniedFeedback->OnPlay.Connect([&] { ++denials; });
  // Three seconds is far more than the 0.8 s a price of 3 takes, so the payment stalls on the
  // purse. It also gives a refusal repeated every frame ample time to push the count above 1.
  w.Hold(180);
  EXPECT_EQ(w.hero->balance, 0);
  EXPECT_EQ(site->costDisplay->currentlyFilledCoins, 2);
  EXPECT_EQ(third->fill01, 0) << "the third slot does not start";
  EXPECT_EQ(denials, 1);
  EXPECT_EQ(w.SlotOf(site)->level, 0);
  w.Release();
  EXPECT_EQ(site->costDisplay->currentlyFilledCoins, 0);
  // The release credits the coins to TrueBalance in the same frame, while balance is read only
  // after four more seconds.
  EXPECT_EQ(w.hero->TrueBalance(), 2) << "two coins fly back";
  w.harness.Step(240);
  EXPECT_EQ(w.hero->balance, 2);
}

TEST(HoldToPay, AChoiceIsWaitedForThenPickedOrCancelled) {
  enum class End { Pick, Cancel, CancelAtNight };
  for (End end : {End::Pick, End::Cancel, End::CancelAtNight}) {
    SCOPED_TRACE(static_cast<int>(end));
    PayWorld w;
    w.hero->balance = 10;
    BuildingInteractor* site = w.Site("Tower", {1, 0, 0}, {Step(3, 1), Step(4, 3), Step(6, 1)});
    BuildSlot* slot = w.SlotOf(site);
    // Builds level 1 without payment, with branch 0. The purse stays at 10, the next price is 4,
    // and the applied list already starts with 0.
    slot->ForceManualUpgradeWithoutFeedbackEffects(0);
    w.Approach();
    // Someone else nearer does not take the focus while the choice is open.
    w.Interactor("Nearer", {0.2f, 0, 0});
    w.HoldUntil([&] { return site->IsWaitingForChoice(); });
    ASSERT_TRUE(w.choices->ChoiceRunning());
    // The 4 coins are gone before the choice is answered, 10 - 4 = 6, so a cancel has something to
    // give back.
    EXPECT_EQ(w.hero->balance, 6);
    EXPECT_FALSE(site->costDisplay->gameObject().activeSelf()) << "hidden while choosing";
    w.Release();
    w.harness.Step(5);
    EXPECT_EQ(w.hero->FocussedInteractor(), site);
    if (end == End::Pick) {
      // The manager is given the address of the record inside the slot's own list, not a copy.
      // Branch 1 here becomes the second entry of the applied list {0, 1}.
      ASSERT_TRUE(w.choices->Pick(&slot->upgrades[1].upgradeBranches[1].choiceDetails));
    } else {
      if (end == End::CancelAtNight) {
        // The time of day is set by hand and dusk is announced to this site alone, so the cancel
        // arrives when it is already night.
        w.cycle->currentTimestate = DayNightCycle::Timestate::Night;
        site->OnDusk();  // the automatic night while the frame is open
      }
      w.choices->CancelChoice();
    }
    // The answer reaches the slot some frames after the pick or cancel, so the results can't be
    // read straight away.
    w.harness.Step(3);
    EXPECT_FALSE(site->IsWaitingForChoice());
    if (end == End::Pick) {
      EXPECT_EQ(slot->level, 2);
      EXPECT_EQ(slot->appliedUpgrades, (std::vector<int>{0, 1}));
      EXPECT_EQ(w.hero->TrueBalance(), 6);
      EXPECT_TRUE(site->interactionComplete);
    } else {
      EXPECT_EQ(slot->level, 1);
      EXPECT_EQ(w.hero->TrueBalance(), 10) << "the four coins fly back";
    }
    const bool night = end == End::CancelAtNight;
    // Only the cancel at night ends in None. After a pick or a cancel by day the site must be in
    // another state.
    EXPECT_EQ(site->currentState == BuildingInteractor::InteractionState::None, night);
    if (night) {
      // Two seconds give a price that wrongly came back time to appear.
      w.harness.Step(120);
      EXPECT_FALSE(site->costDisplay->gameObject().activeSelf()) << "no price at night";
    }
  }
}

// A sub-part's interactor waits for the choice its owner presents, and hears its end.
TEST(HoldToPayFaults, ASubPartWaitsOnItsOwnersChoiceAndIsRefundedOnCancel) {
  struct Case {
    int ownerBranches, ownBranches;
    bool cancel;
  };
  // The owner's branch count decides whether there is a wait. The last case gives the part two
  // branches of its own and the owner one, and no choice may open.
  for (const Case c : {Case{3, 1, false}, Case{3, 1, true}, Case{1, 2, false}}) {
    SCOPED_TRACE(::testing::Message() << c.ownerBranches << " " << c.ownBranches << c.cancel);
    PayWorld w;
    w.hero->balance = 10;
    // The mill stands 30 units away, so the hero can pay only at the field. Zero income on both
    // sites leaves the price as the only thing that moves the balance.
    BuildingInteractor* mill =
        w.Site("Mill", {30, 0, 0}, {Step(3, 1, 0), Step(5, c.ownerBranches, 0), Step(5, 1, 0)});
    BuildingInteractor* field =
        w.Site("Field", {1, 0, 0}, {Step(3, 1, 0), Step(5, c.ownBranches, 0), Step(5, 1, 0)},
               w.SlotOf(mill), true);
    w.harness.Step();
    // Brings the owner to level 1 with no payer, so the field asks for the second step's 5 coins.
    w.SlotOf(mill)->TryToBuildOrUpgradeAndPay(nullptr, false);
    w.Approach();
    ASSERT_TRUE(field->Focussed());
    EXPECT_EQ(field->costDisplay->currentAmount, 5) << "the owner's price";
    // Without a choice the loop may stop as soon as the fifth coin is taken, at balance 5; the
    // three held frames after it let the build happen.
    w.HoldUntil([&] {
      return field->IsWaitingForChoice() || field->interactionComplete || w.hero->balance == 5;
    });
    w.Hold(3);
    w.Release();
    if (c.ownerBranches > 1) {
      ASSERT_TRUE(field->IsWaitingForChoice());
      if (c.cancel)
        w.choices->CancelChoice();
      else
        w.choices->Pick(&w.SlotOf(mill)->upgrades[1].upgradeBranches[2].choiceDetails);
      w.harness.Step(3);
    }
    EXPECT_FALSE(field->IsWaitingForChoice()) << "the focus and the night call are free again";
    EXPECT_EQ(w.SlotOf(mill)->level, c.cancel ? 1 : 2);
    EXPECT_EQ(w.hero->TrueBalance(), c.cancel ? 10 : 5);
    // A field still waiting would keep the focus, as the tower does during its choice. Losing it
    // here shows the wait is really over.
    w.MoveHero({10, 0, 0});
    w.harness.Step(2);
    EXPECT_EQ(w.hero->FocussedInteractor(), nullptr);
  }
}

// A step refused after the coins were paid gives them back.
TEST(HoldToPayFaults, ARefusedStepRefundsEveryPaidCoin) {
  PayWorld w;
  w.hero->balance = 5;
  BuildingInteractor* site = w.Site("House", {1, 0, 0}, {Step(3, 1)});
  w.Approach();
  // Stops between the last coin and the build, which comes one frame later. The step can thus be
  // disabled when all 3 coins are paid but the slot has not yet been asked.
  w.HoldUntil([&] { return site->costDisplay->CompletelyFilled(); });
  EXPECT_EQ(w.hero->balance, 2);
  w.SlotOf(site)->upgrades[0].disableInThisMode = true;  // taken away in the same frame
  w.Hold(3);
  EXPECT_EQ(w.SlotOf(site)->level, 0);
  EXPECT_EQ(w.hero->TrueBalance(), 5);
  EXPECT_FALSE(site->interactionComplete);
}

// A refresh in focus, and an interactor destroyed or switched off, mid-payment.
TEST(HoldToPayFaults, APaymentInterruptedMidwayKeepsTheCoins) {
  enum class Cut { Refresh, Disable, Destroy };
  for (Cut cut : {Cut::Refresh, Cut::Disable, Cut::Destroy}) {
    SCOPED_TRACE(static_cast<int>(cut));
    PayWorld w;
    w.hero->balance = 8;
    BuildingInteractor* site = w.Site("House", {1, 0, 0}, {Step(6, 1)});
    w.Approach();
    // Cuts in halfway: 3 of 6 coins paid, 8 - 3 = 5 left in the purse.
    w.HoldUntil([&] { return site->costDisplay->currentlyFilledCoins == 3; });
    EXPECT_EQ(w.hero->balance, 5);
    switch (cut) {
      case Cut::Refresh: site->UpdateInteractionState(); break;
      case Cut::Disable: site->SetEnabled(false); break;
      // From here on site may point to a destroyed object, so the rest of the test reads only the
      // hero.
      case Cut::Destroy: eng::Destroy(&site->gameObject()); break;
    }
    // The button stays down for two frames after the cut, so coins paid again after a refresh must
    // come back as well.
    w.Hold(2);
    w.Release();
    w.harness.Step(240);
    EXPECT_EQ(w.hero->balance, 8);
  }
}

}  // namespace
}  // namespace vostamar
