// The hero's interaction: which interactor holds the focus, how "Interact" is routed, the coin
// magnet, and the purse with its true balance, save value and night-call test.
#include "economy/player_interaction.h"

#include <gtest/gtest.h>

#include <functional>

#include "combat/auto_attack.h"
#include "combat/manual_attack.h"
#include "combat/player_attack.h"
#include "core/save_load/match_save_load_handler.h"
#include "economy/building_interactor.h"
#include "economy/coin.h"
#include "economy/coin_spawner.h"
#include "engine/core/log.h"
#include "menus/hud/building_range_indicator.h"
#include "progression/tutorial/tutorial_manager.h"
#include "tests/economy/interaction_test_world.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

using testing::InteractionWorld;
using testing::TraceInteractor;
using Trace = std::vector<std::string>;

TEST(PlayerInteractionFocus, NearestByClosestPointWithTiesToTheFirstListed) {
  InteractionWorld w;
  // The big sphere's centre is farther, but its surface is nearer than the small one's.
  w.Interactor("Small", {2.5f, 0, 0}, 0.2f);
  // The surface is 3.5 - 2 = 1.5 from the origin, against 2.5 - 0.2 = 2.3 for Small. Comparing
  // centres would pick Small, 2.5 against 3.5.
  auto* big = w.Interactor("Big", {-3.5f, 0, 0}, 2.0f);
  w.Frame();
  EXPECT_EQ(w.hero->FocussedInteractor(), big);

  InteractionWorld t;
  // Both stand 2 units away on opposite sides. The trace holds a single entry, so the focus does
  // not pass through Second on its way to First.
  auto* first = t.Interactor("First", {2, 0, 0});
  t.Interactor("Second", {-2, 0, 0});
  t.Frame();
  EXPECT_EQ(t.hero->FocussedInteractor(), first);
  EXPECT_EQ(t.trace, (Trace{"First.Focus"}));
}

// The button goes down while Near is in focus, then the hero moves 50 units off. Two more frames
// pass with the button still down, so the focus has to last for the whole hold and not just for
// the frame of the press.
TEST(PlayerInteractionFocus, HeldButtonsKeepTheFocusOutOfReach) {
  for (const char* button : {"Interact", "Call Night"}) {
    SCOPED_TRACE(button);
    InteractionWorld w;
    auto* near = w.Interactor("Near", {1, 0, 0});
    w.Frame();
    ASSERT_EQ(w.hero->FocussedInteractor(), near);
    w.Frame(button);
    w.MoveHero({50, 0, 0});
    w.Frame();
    w.Frame();
    EXPECT_EQ(w.hero->FocussedInteractor(), near) << "kept while held";
    // Passing false releases the button and steps the frame. The focus is dropped in that same
    // frame, since the hero is already out of reach.
    w.Frame(button, false);
    EXPECT_EQ(w.hero->FocussedInteractor(), nullptr) << "lost once released";
    EXPECT_EQ(w.trace.back(), "Near.Unfocus");
  }
}

TEST(PlayerInteractionFocus, ABuildingWaitingForAChoiceKeepsTheFocus) {
  InteractionWorld w;
  auto* building = w.Interactor<testing::OpenBuilding>("Building", {2, 0, 0});
  w.Frame();
  ASSERT_EQ(w.hero->FocussedInteractor(), building);
  // While this flag is set, distance does not count: Nearer, at 0.5, cannot take the focus from
  // the building at 2. Once the flag is cleared, one frame is enough for the ordinary choice to
  // return.
  building->isWaitingForChoice = true;
  auto* nearer = w.Interactor("Nearer", {0.5f, 0, 0});
  w.Frame();
  EXPECT_EQ(w.hero->FocussedInteractor(), building);
  building->isWaitingForChoice = false;
  w.Frame();
  EXPECT_EQ(w.hero->FocussedInteractor(), nearer);
}

TEST(PlayerInteractionFocus, LostWhenUnusableAndReplacedWhenDestroyed) {
  InteractionWorld w;
  auto* a = w.Interactor("A", {1, 0, 0});
  w.Interactor("B", {2, 0, 0});
  w.Frame();
  ASSERT_EQ(w.hero->FocussedInteractor(), a);
  // A is still the nearest, so being usable must be checked before distance. The switch to B takes
  // one frame, and A hears Unfocus before B hears Focus.
  a->usable = false;
  w.Frame();
  EXPECT_EQ(w.hero->FocussedInteractor()->gameObject().name(), "B");
  EXPECT_EQ(w.trace, (Trace{"A.Focus", "A.Unfocus", "B.Focus"}));

  // Cleared so that the next check sees the calls of a single frame.
  w.trace.clear();
  // B is destroyed while it holds the focus. The hero has to notice that the reference is dead,
  // call nothing on it and choose A again, all within the next frame.
  eng::Destroy(&w.hero->FocussedInteractor()->gameObject());
  a->usable = true;
  w.Frame();
  EXPECT_EQ(w.hero->FocussedInteractor(), a);
  EXPECT_EQ(w.trace, (Trace{"A.Focus"})) << "a destroyed focus is not unfocused";
}

// The counters are compared at the end, after one frame in reach and one frame 40 units away, so a
// repeated event of either kind would show as a 2.
TEST(PlayerInteractionFocus, BuildingFocusRaisesThePaymentEvents) {
  InteractionWorld w;
  int focus = 0, unfocus = 0;
  auto c1 = w.hero->onFocusPaymentInteraction.Connect([&] { ++focus; });
  auto c2 = w.hero->onUnfocusPaymentInteraction.Connect([&] { ++unfocus; });
  w.Interactor<testing::OpenBuilding>("Building", {1, 0, 0});
  w.Frame();
  w.MoveHero({40, 0, 0});
  w.Frame();
  EXPECT_EQ(focus, 1);
  EXPECT_EQ(unfocus, 1);
}

TEST(PlayerInteractionRouting, PressHoldReleaseGoToTheFocus) {
  InteractionWorld w;
  w.Interactor("Site", {1, 0, 0});
  w.Frame();
  // Drops the Focus entry, which leaves the calls caused by the button.
  w.trace.clear();
  w.Frame("Interact");
  w.Frame();
  w.Frame("Interact", false);
  // One more frame after the release: End must stay the last entry, with no Hold behind it.
  w.Frame();
  EXPECT_EQ(w.trace, (Trace{"Site.Begin", "Site.Hold", "Site.Hold", "Site.End"}));
}

TEST(PlayerInteractionRouting, APressWithoutFocusFiresTheAbilityOnce) {
  InteractionWorld w;
  auto* ability = w.hero->gameObject().AddComponent<ManualAttack>();
  // With automatic attacks off, the press is what fires the ability, so the counter measures the
  // button alone.
  ability->autoAttack = false;
  ability->allowAttackWithoutTarget = true;  // no enemy in this field
  w.hero->gameObject().AddComponent<PlayerAttack>()->AssignManualAttack(ability);
  int fired = 0;
  auto c = ability->onAttack.Connect([&] { ++fired; });
  w.hero->EquipWeapon(ability, nullptr);
  // Press, hold and release take three frames, but the ability fires once: holding does not repeat
  // it and letting go does not fire it again.
  w.Frame("Interact");
  w.Frame();
  w.Frame("Interact", false);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(w.hero->GetManualAttack(), ability);
}

TEST(PlayerInteractionRouting, FrozenHeroStillPullsCoinsButDoesNotInteract) {
  InteractionWorld w;
  w.Interactor("Site", {1, 0, 0});
  eng::GameObject* c = w.harness.scene().CreateGameObject("Coin");
  c->SetLayer(testing::kCoinLayer);
  c->transform().SetPosition({5, 0, 0});
  c->AddComponent<eng::SphereCollider>()->isTrigger = true;
  Coin* coin = c->AddComponent<Coin>();
  w.Frame();
  w.match->SetPlayerFreezeState(true);
  // Interact is not released again in this test, so the trace is compared before the hero is
  // unfrozen and the held button can reach Site.
  w.Frame("Interact");
  w.Frame("Preview Build Options");
  EXPECT_EQ(w.trace, (Trace{"Site.Focus"})) << "no begin or hold while frozen";
  EXPECT_EQ(coin->target.get(), w.hero) << "the magnet works while frozen";
  EXPECT_FALSE(BuildingInteractor::displayAllBuildPreviews);
  w.match->SetPlayerFreezeState(false);
  // No new press here: the preview button has been down since the frozen frame. The previews
  // appear as soon as the freeze ends, so they follow the held state and not the moment of the
  // press.
  w.Frame();
  EXPECT_TRUE(BuildingInteractor::displayAllBuildPreviews);
  // The preview flag is static and outlives this world. Releasing the button sets it back to
  // false, so later tests do not inherit it.
  w.Frame("Preview Build Options", false);
  EXPECT_FALSE(BuildingInteractor::displayAllBuildPreviews);
}

TEST(PlayerInteractionRouting, RangeIndicatorOfAnAttackingBuildingActivatesInReach) {
  InteractionWorld w;
  int focus = 0, unfocus = 0;
  auto c1 = w.hero->onFocusInteraction.Connect([&] { ++focus; });
  auto c2 = w.hero->onUnfocusInteraction.Connect([&] { ++unfocus; });
  eng::GameObject* tower = w.harness.scene().CreateGameObject("Tower");
  tower->transform().SetPosition({2, 0, 0});
  // The attack sits on one child of the tower and the indicator on another, so the search for an
  // attack has to cover the whole building and not just the indicator's own object.
  eng::GameObject* gun = eng::CreateGameObject("Gun", &tower->transform());
  gun->AddComponent<AutoAttack>()->SetEnabled(false);
  gun->SetActive(false);  // found although inactive
  eng::GameObject* range = eng::CreateGameObject("Range", &tower->transform());
  range->SetLayer(testing::kInteractorLayer);
  range->AddComponent<eng::SphereCollider>()->isTrigger = true;
  auto* indicator = range->AddComponent<BuildingRangeIndicator>();
  w.Frame();
  EXPECT_TRUE(indicator->IsActive());
  EXPECT_EQ(focus, 1);
  // A second frame in reach separates an event raised on entering from one raised on every frame.
  w.Frame();
  EXPECT_EQ(focus, 1) << "raised once while it stays in reach";
  // Leaving reach switches the indicator off and raises the matching unfocus event in the same
  // frame.
  w.MoveHero({30, 0, 0});
  w.Frame();
  EXPECT_FALSE(indicator->IsActive());
  EXPECT_EQ(unfocus, 1);
}

TEST(PlayerInteractionPurse, TrueBalanceCountsFlyingAndQueuedCoinsAndIsSaved) {
  InteractionWorld w;
  eng::ScopedLogCapture quiet;
  w.hero->balance = 5;
  for (int i = 0; i < 3; ++i) {
    auto* coin = w.harness.scene().CreateGameObject("Coin")->AddComponent<Coin>();
    coin->transform().SetPosition({0, 100, 100});  // far away: still flying
    // A coin with a target counts as on its way to the hero. No frame is stepped in this test, so
    // none of the three can land and move from the flying count into the balance.
    coin->SetTarget(w.hero);
  }
  auto* spawner = w.harness.scene().CreateGameObject("Spawner")->AddComponent<CoinSpawner>();
  spawner->coinsLeft = 2;
  // 5 in the purse + 3 in flight + 2 still queued in the spawner = 10.
  EXPECT_EQ(w.hero->TrueBalance(), 10);

  MatchSaveLoadHandler::currentSave = MatchSave();
  // Writes the true balance, 10, and not the 5 in the purse. The coins under way are not stored as
  // objects here, so saving 5 would lose them on loading.
  w.hero->OnSave("hero");
  int saved = 0;
  EXPECT_TRUE(MatchSaveLoadHandler::TryLoadValue("hero", "balance", saved));
  EXPECT_EQ(saved, 10);

  w.hero->balance = 7;
  // A fresh save without a "balance" value. OnLoad must leave the 7 alone instead of overwriting
  // it with zero.
  MatchSaveLoadHandler::currentSave = MatchSave();
  w.hero->OnLoad("hero");
  EXPECT_EQ(w.hero->balance, 7) << "a missing value keeps the start gold";
  MatchSaveLoadHandler::SaveValue("hero", "balance", 12);
  w.hero->OnLoad("hero");
  EXPECT_EQ(w.hero->balance, 12);
  // The current save is static, so it is emptied here to keep it from reaching the next test.
  MatchSaveLoadHandler::currentSave.reset();
  spawner->coinsLeft = 0;
}

TEST(PlayerInteractionPurse, SpendingLowersTheBalanceButNotTheNetworth) {
  InteractionWorld w;
  int gained = 0, spent = 0;
  // The listeners add up the amounts, so the totals hold whether four coins are reported as one
  // event of 4 or as four events of 1.
  auto c1 = w.hero->onBalanceGain.Connect([&](int n) { gained += n; });
  auto c2 = w.hero->onBalanceSpend.Connect([&](int n) { spent += n; });
  w.hero->AddCoin(4);
  // 4 gained and 1 + 1 spent leave a balance of 2, while the net worth stays at 4 because it
  // counts income and ignores spending.
  w.hero->SpendCoins(1);
  w.hero->SpendCoins(1);
  EXPECT_EQ(w.hero->Balance(), 2);
  EXPECT_EQ(w.hero->Networth(), 4);
  EXPECT_EQ(gained, 4);
  EXPECT_EQ(spent, 2);
}

// The first case changes nothing and must answer yes. The other six each break a single condition
// and must answer no, so a condition that is no longer checked fails under its own name.
TEST(PlayerInteractionPurse, FreeToCallNightNeedsAllSixConditions) {
  struct Case {
    const char* what;
    // Runs after one frame with all conditions met. The castle is passed in because one of the
    // cases destroys it.
    std::function<void(InteractionWorld&, eng::GameObject* castle)> change;
  };
  const Case cases[] = {
      {"all hold", [](InteractionWorld&, eng::GameObject*) {}},
      {"frozen", [](InteractionWorld& w, eng::GameObject*) { w.match->SetPlayerFreezeState(true); }},
      {"something in focus",
       [](InteractionWorld& w, eng::GameObject*) {
         w.Interactor("Site", {1, 0, 0});
         // The extra frame lets the hero take the new interactor into focus, which is the
         // condition under test.
         w.Frame();
       }},
      {"no castle", [](InteractionWorld&, eng::GameObject* castle) { eng::Destroy(castle); }},
      {"tutorial forbids",
       [](InteractionWorld& w, eng::GameObject*) {
         w.harness.scene().CreateGameObject("Tutorial")->AddComponent<TutorialManager>()
             ->allowStartingTheNight = false;
       }},
      {"match over",
       [](InteractionWorld& w, eng::GameObject*) {
         auto* spawner = w.harness.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
         // A wave number equal to the wave count means there is no further wave to call.
         spawner->wavenumber = spawner->WaveCount();
       }},
      {"not in match",
       [](InteractionWorld& w, eng::GameObject*) { w.match->SetState(LocalGamestate::State::AfterMatchVictory); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::ScopedLogCapture quiet;
    InteractionWorld w;
    eng::GameObject* castle = nullptr;
    {
      // The tag is set before the batch closes, so the castle is already marked as the centre when
      // it becomes active.
      eng::ActivationBatch batch(w.harness.engine());
      castle = w.harness.scene().CreateGameObject("Castle");
      castle->AddComponent<TaggedObject>()->tags = {TagManager::ETag::CastleCenter};
    }
    w.Frame();
    c.change(w, castle);
    w.Frame();
    // Converting to std::string compares the text. Two const char* values would be compared by
    // address.
    EXPECT_EQ(w.hero->IsFreeToCallNight(), std::string(c.what) == "all hold");
  }
}

}  // namespace
}  // namespace vostamar
