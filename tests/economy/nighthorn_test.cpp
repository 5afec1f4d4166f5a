// The night horn collects before it blows and blows only in a running match; its tooltip
// follows the waves. The launchable defence fires once per load and reloads at dawn.
#include "economy/nighthorn.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/coin.h"
#include "economy/coin_spawner.h"
#include "economy/launchable_defense_mechanism_interactor.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "tests/economy/interaction_test_world.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

struct HornWorld : testing::InteractionWorld {
  DayNightCycle* cycle = nullptr;
  EnemySpawner* spawner = nullptr;
  Nighthorn* horn = nullptr;
  std::vector<BuildingInteractor*> houses;
  std::vector<Coin*> coins;
  HornWorld(int buildings, int freeCoins) {
    eng::ScopedLogCapture quiet;
    cycle = harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    spawner = harness.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    // Five waves put the last one at index 4; the tooltip and end-of-match tests rely on that.
    spawner->waves.resize(5);
    eng::ActivationBatch batch(harness.engine());
    for (int i = 0; i < buildings; ++i) {
      eng::GameObject* go = harness.scene().CreateGameObject("House " + std::to_string(i));
      // Houses stand from x = 30 upwards and coins from x = -30 downwards, far from the hero at
      // the origin, so that what is collected is the horn's doing.
      go->transform().SetPosition({30.0f + 5 * i, 0, 0});
      auto* slot = go->AddComponent<BuildSlot>();
      slot->startDeactivated = false;
      // Level and income are set directly, which gives a house with gold to harvest without
      // playing through its build.
      slot->level = 1;
      slot->goldIncome = 1;
      auto* house = go->AddComponent<BuildingInteractor>();
      house->targetBuilding = slot;
      house->coinSpawner = go->AddComponent<CoinSpawner>();
      houses.push_back(house);
    }
    for (int i = 0; i < freeCoins; ++i) {
      auto* coin = harness.scene().CreateGameObject("Coin")->AddComponent<Coin>();
      // Registers the loose coins with the tag registry, where they can be found without being
      // near the hero.
      coin->registerInTagManager = true;
      coin->transform().SetPosition({-30.0f - i, 0.3f, 0});
      coins.push_back(coin);
    }
    horn = harness.scene().CreateGameObject("Horn")->AddComponent<Nighthorn>();
    horn->startNightTooltip = "night";
    horn->startPreFinalNightTooltip = "pre-final";
    horn->startFinalNightTooltip = "final";
    horn->autoCollectGoldTooltip = "collect";
  }
};

TEST(Nighthorn, TheFirstPressCollectsTheSecondBlows) {
  HornWorld w(2, 3);
  w.harness.Step();
  EXPECT_EQ(w.horn->ReturnTooltip(), "collect");
  w.horn->InteractionBegin(w.hero);
  // Outstanding gold uses up the first press: harvests start and loose coins fly to the hero, but
  // it stays day.
  EXPECT_EQ(w.cycle->currentTimestate, DayNightCycle::Timestate::Day);
  for (BuildingInteractor* h : w.houses) EXPECT_FALSE(h->canBeHarvested()) << "harvest started";
  for (Coin* c : w.coins) EXPECT_EQ(c->target.get(), w.hero);
  EXPECT_TRUE(Nighthorn::AllCoinsHarvested()) << "flying coins count as collected";
  // No frame runs between the two presses, so the coins are still in the air; the horn blows
  // because they already have a target.
  w.horn->InteractionBegin(w.hero);
  EXPECT_EQ(w.cycle->currentTimestate, DayNightCycle::Timestate::Night);
}

TEST(Nighthorn, BlowsOnlyWhileTheMatchRunsAndIsNotOver) {
  for (int kind = 0; kind < 2; ++kind) {
    // With no houses and no coins the press cannot be spent on collecting, so staying in daytime
    // can only come from the match state or the wave number.
    HornWorld w(0, 0);
    w.harness.Step();
    eng::ScopedLogCapture quiet;
    if (kind == 0)
      w.match->SetState(LocalGamestate::State::AfterMatchDefeat);
    else
      w.spawner->wavenumber = 4;  // the last night was fought
    w.horn->InteractionBegin(w.hero);
    EXPECT_EQ(w.cycle->currentTimestate, DayNightCycle::Timestate::Day) << kind;
  }
}

TEST(Nighthorn, TooltipNamesTheComingNight) {
  HornWorld w(0, 0);
  w.harness.Step();
  struct Case {
    int wavenumber;
    const char* tooltip;
  } cases[] = {{0, "night"}, {2, "pre-final"}, {3, "final"}};
  // The number is that of the last wave fought, so the tooltip describes the one after it: with
  // five waves, 2 leads to wave 3, the last but one, and 3 leads to wave 4, the last.
  for (const Case& c : cases) {
    w.spawner->wavenumber = c.wavenumber;
    EXPECT_EQ(w.horn->ReturnTooltip(), c.tooltip) << c.wavenumber;
  }
}

TEST(LaunchableDefense, FiresOncePerLoadAndReloadsAtDawnWhenAsked) {
  for (bool autoReload : {true, false}) {
    SCOPED_TRACE(autoReload);
    testing::InteractionWorld w;
    eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // The projectile template below names its component type in text, so the types must be
    // registered before anything is launched.
    RegisterAllGameTypes(content.types());
    auto* cycle = w.harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    // Set before the first step, so the device starts at night, when it is shown and can be fired.
    cycle->currentTimestate = DayNightCycle::Timestate::Night;
    auto* device =
        w.harness.scene().CreateGameObject("Ramp")->AddComponent<LaunchableDefenseMechanismInteractor>();
    device->autoReloadOnDawn = autoReload;
    device->projectileTemplate = content.TemplateFromText(
        R"({"objects": [{"id": 1, "name": "Log", "components": [{"type": "LaunchableProjectile"}]}]})",
        "log");
    w.harness.Step();
    ASSERT_TRUE(device->Loaded());
    device->InteractionBegin(w.hero);
    EXPECT_FALSE(device->Loaded());
    device->InteractionBegin(w.hero);  // empty: nothing happens
    // Dawn is called directly. It hides the device in both cases, while the load returns only with
    // autoReloadOnDawn, so hiding and reloading are checked apart.
    device->OnDawn_AfterSunrise();
    EXPECT_FALSE(device->gameObject().activeSelf()) << "hidden by day";
    EXPECT_EQ(device->Loaded(), autoReload);
  }
}

}  // namespace
}  // namespace vostamar
