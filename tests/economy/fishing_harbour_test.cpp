// The fishing harbour: a boat and one more income after each dawn it stood through, up to the
// cap (doubled by its upgrade, while the boats stop at the count set when it started); its
// second step's first branch adds the current income; a reload pays what an unbroken run pays,
// and corrupt saved counters neither hang nor build boats that never were.
#include "economy/fishing_harbour.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/economy/income_test_world.h"

namespace vostamar {
namespace {

using testing::IncomeBuilding;

struct HarbourWorld {
  eng::EngineHarness h{1.0f / 30.0f};
  IncomeBuilding b;
  FishingHarbour* harbour = nullptr;
  eng::Transform* boats = nullptr;

  explicit HarbourWorld(bool withUpgrade, bool load = false, int boatChildren = 5,
                        std::vector<std::vector<int>> steps = {{1}, {0}}) {
    h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    b = testing::MakeIncomeBuilding(
        h, "Harbour", {0, 0, 0}, steps,
        [&](IncomeBuilding& s) {
          eng::GameObject* parent = eng::CreateGameObject("Boats", &s.root()->transform());
          boats = &parent->transform();
          for (int i = 0; i < boatChildren; ++i)
            eng::CreateGameObject("Boat " + std::to_string(i), boats);
          harbour = s.root()->AddComponent<FishingHarbour>();
          harbour->buildSlot = s.slot;
          harbour->buildingInteractor = s.site;
          harbour->activeChildOnIncomeIncrease = boats;
          if (withUpgrade && s.slot->upgrades.size() > 1) {
            eng::GameObject* up = eng::CreateGameObject("Harbour Upgrade", &s.root()->transform());
            up->SetActive(false);
            up->AddComponent<FishingHarbourUpgrade>()->fishingHarbour = harbour;
            s.slot->upgrades[1].upgradeBranches[0].objectsToActivate = {up};
          }
        },
        load);
    h.Step(3);
  }
  void Step() { b.slot->ForceManualUpgradeWithoutFeedbackEffects(0); }
  std::vector<int> Dawns(int n, const std::vector<int>& knockedOut = {}) {
    return testing::PlayDawns(h, b, n, knockedOut);
  }
  int BoatsShown() const {
    int n = 0;
    for (eng::Transform* c : boats->children()) n += c->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
};

TEST(FishingHarbour, OneBoatAndOneIncomeADayUpToTheCapAndNoneAfterAKnockedOutNight) {
  HarbourWorld w(false);
  EXPECT_EQ(w.BoatsShown(), 0) << "the boats wait for the dawns";
  EXPECT_EQ(w.Dawns(1), (std::vector<int>{0})) << "unbuilt: nothing grows";
  EXPECT_EQ(w.BoatsShown(), 0);
  w.Step();
  EXPECT_EQ(w.Dawns(7), (std::vector<int>{1, 2, 3, 4, 5, 5, 5}));
  EXPECT_EQ(w.BoatsShown(), 5);
  EXPECT_EQ(w.harbour->shipsBuilt, 7);
  EXPECT_EQ(w.b.slot->upgrades[1].upgradeBranches[0].goldIncomeChange, 5)
      << "the upgrade adds the current income";

  HarbourWorld k(false);
  k.Step();
  EXPECT_EQ(k.Dawns(3, {1}), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(k.BoatsShown(), 2) << "no boat after the knocked-out night";
}

TEST(FishingHarbour, TheUpgradeAddsTheIncomeAndDoublesRiseAndCapButNotTheBoats) {
  HarbourWorld w(true);
  w.Step();
  EXPECT_EQ(w.Dawns(2), (std::vector<int>{1, 2}));
  w.Step();  // + the current income (3), and the rise and cap doubled
  EXPECT_EQ(w.b.slot->GoldIncome(), 6);
  EXPECT_EQ(w.harbour->maximumIncome, 10);
  EXPECT_EQ(w.Dawns(5), (std::vector<int>{6, 8, 10, 10, 10}));
  EXPECT_EQ(w.BoatsShown(), 5) << "the boats stop at the count set when it started";
}

/// Plays `before` dawns (stepping the slot after the dawns listed in `stepsAfter`), saves,
/// and answers the next `after` dawns' pay and the boats shown, either played on or reloaded.
struct HarbourRun {
  std::vector<int> paid;
  int boats = 0;
};
HarbourRun PlayHarbour(bool withUpgrade, int before, const std::vector<int>& stepsAfter, int after,
                bool reload) {
  MatchSaveLoadHandler::currentSave.reset();
  HarbourRun run;
  {
    HarbourWorld w(withUpgrade);
    w.Step();
    for (int d = 0; d < before; ++d) {
      w.Dawns(1);
      for (int s : stepsAfter)
        if (s == d) w.Step();
    }
    testing::SaveBuilding(w.b);
    if (!reload) {
      run.paid = w.Dawns(after);
      run.boats = w.BoatsShown();
      return run;
    }
  }
  HarbourWorld r(withUpgrade, true);
  run.paid = r.Dawns(after);
  run.boats = r.BoatsShown();
  MatchSaveLoadHandler::currentSave.reset();
  return run;
}

TEST(FishingHarbour, AReloadPaysWhatAnUnbrokenRunPays) {
  struct Case {
    const char* what;
    bool withUpgrade;
    int before;
    std::vector<int> stepsAfter;
  };
  const Case cases[] = {
      {"three boats", false, 3, {}},
      // Build income 1, two boats bring it to 3, the upgrade adds 3 (6), a third boat clamps
      // it to 5: the reload must not rebuild 1 + the authored 0 and three boats (4).
      {"upgraded past the cap, then a boat", false, 3, {1}},
      {"with the doubling upgrade", true, 4, {1}},
      {"at the cap", false, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HarbourRun unbroken = PlayHarbour(c.withUpgrade, c.before, c.stepsAfter, 4, false);
    const HarbourRun reloaded = PlayHarbour(c.withUpgrade, c.before, c.stepsAfter, 4, true);
    EXPECT_EQ(reloaded.paid, unbroken.paid);
    EXPECT_EQ(reloaded.boats, unbroken.boats);
  }
  EXPECT_EQ(PlayHarbour(false, 3, {1}, 2, false).paid, (std::vector<int>{5, 5}))
      << "the digest's example";
}

TEST(FishingHarbour, CorruptSavedCountsNeitherHangNorBuildBoats) {
  struct Case {
    int shipsBuilt;
    int boats;
    int income;
  };
  for (const Case& c : {Case{-7, 0, 1}, Case{INT_MAX, 5, 5}, Case{2, 2, 3}}) {
    SCOPED_TRACE(c.shipsBuilt);
    MatchSaveLoadHandler::currentSave = MatchSave();
    MatchSaveLoadHandler::SaveValue("Harbour", "level", 1);
    MatchSaveLoadHandler::SaveValue("Harbour", "appliedUpgrades", std::vector<int>{0});
    MatchSaveLoadHandler::SaveValue("Harbour", "shipsBuilt", c.shipsBuilt);
    eng::ScopedLogCapture log;
    HarbourWorld r(false, true);
    EXPECT_EQ(r.BoatsShown(), c.boats);
    EXPECT_EQ(r.b.slot->GoldIncome(), c.income) << "no saved income: the boats set it";
    EXPECT_EQ(log.Count(eng::LogLevel::Warning) > 0, c.shipsBuilt < 0);
    MatchSaveLoadHandler::currentSave.reset();
  }
}

TEST(FishingHarbour, TooFewStepsOrBoatsAreRefusedWithAnErrorNamingIt) {
  struct Case {
    const char* what;
    int boats;
    std::vector<std::vector<int>> steps;
  };
  const Case cases[] = {{"four boats for five", 4, {{1}, {0}}}, {"one step", 5, {{1}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::ScopedLogCapture log;
    HarbourWorld w(false, false, c.boats, c.steps);
    EXPECT_TRUE(w.harbour->Refused());
    EXPECT_TRUE(log.Contains("FishingHarbour 'Harbour'", eng::LogLevel::Error));
    w.Step();
    EXPECT_EQ(w.Dawns(2), (std::vector<int>{1, 1})) << "it changes nothing";
    EXPECT_EQ(w.BoatsShown(), 0);
  }
}

}  // namespace
}  // namespace vostamar
