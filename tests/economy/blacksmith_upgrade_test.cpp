// Blacksmith research: the factor rises at the second dawn after purchase (a knocked-out night
// adds one, the research-speed perk with a time of 1 finishes at the next dawn), the bar fills
// in fractions, a reload resumes a running research and applies a finished one once, and a
// research time of 0 is refused at load with the object's name.
#include "economy/blacksmith_upgrade.h"

#include <gtest/gtest.h>

#include "core/save_load/match_save_load_handler.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/building_interactor.h"
#include "engine/core/log.h"
#include "menus/hud/production_bar.h"
#include "tests/economy/castle_test_world.h"

namespace vostamar {
namespace {

using testing::CastleWorld;
using testing::HeroWorld;
using testing::OneBranchStep;
using EUpgrade = BlacksmithUpgrade::EUpgrade;

// Plays one blacksmith research through whole nights in a small castle scene and reads the outcome
// from the smith's factor, the interactor's busy flag and the bar's fill. Smithy owns the scene,
// Research puts a research object into it, and Dawn plays one night with the sunrise after it.
// Buying enables the research, so a test that changes one of its fields does so before the
// purchase. The match save and the equipped perks are static and outlive a Smithy, so the tests
// that set them clear them at the end.
struct Smithy {
  eng::ScopedLogCapture quiet;  // the dawn's sounds have no audio manager here
  CastleWorld w;
  BlacksmithUpgrades* smith = nullptr;
  BuildSlot* slot = nullptr;
  BuildingInteractor* interactor = nullptr;
  ProductionBar* bar = nullptr;

  Smithy() {
    w.cycle->SetEnabled(true);  // its dawn runs as a sequence; out of a match its clock stays idle
    smith = w.harness.scene().CreateGameObject("Factors")->AddComponent<BlacksmithUpgrades>();
    slot = w.Slot("Blacksmith", ETag::Building, {0, 0, 6}, 1,
                  {OneBranchStep(6), OneBranchStep(8), OneBranchStep(10)});
    interactor = slot->gameObject().AddComponent<BuildingInteractor>();
    interactor->targetBuilding = slot;
    eng::GameObject* barObject = w.harness.scene().CreateGameObject("Bar", &w.castle->transform());
    bar = barObject->AddComponent<ProductionBar>();
    // Hidden at first, so a bar found active after a purchase was shown by the research.
    barObject->SetActive(false);
    w.harness.Step();
  }

  /// A research object under the castle's save entity, bought (enabled) at once unless `buy`
  /// is false.
  BlacksmithUpgrade* Research(int time = 2, bool buy = true) {
    auto* r = w.Branch<BlacksmithUpgrade>("Ranged Damage", "Blacksmith Level 2");
    r->upgrade = EUpgrade::MultiplyBy_RangedDamage;
    r->researchTime = time;
    r->buildingInteractor = interactor;
    r->productionBar = bar;
    if (buy) w.Buy(r);
    return r;
  }
  void Dawn(bool knockedOut = false) {
    w.cycle->SwitchToNight();
    // Written on each call between nightfall and day, so a knocked-out night does not carry over
    // into the next call.
    interactor->knockedOutTonight = knockedOut;
    w.cycle->SwithToDay();
    // The extra 0.1 seconds carries the clock past the end of the sunrise, so the sequence has run
    // before a test reads its results.
    w.harness.StepSeconds(w.cycle->sunriseTime + 0.1f);
  }
};

TEST(BlacksmithUpgrade, TheFactorRisesAtTheDawnItsResearchTimeNamesCountingOnlyStandingNights) {
  struct Case {
    const char* what;
    int time;
    bool perk;
    bool knockedOutFirstNight;
    int appliedAtDawn;
  };
  const Case cases[] = {
      {"bought on day 1, the defaults", 2, false, false, 2},
      {"a knocked-out first night adds a dawn", 2, false, true, 3},
      {"the perk with a time of 1 finishes at the next dawn", 1, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Smithy s;
    std::shared_ptr<Equippable> perk = HeroWorld::Perk();
    s.w.Perks();
    if (c.perk) PerkManager::SetEquipped(perk, true);
    BlacksmithUpgrade* r = s.Research(c.time, false);
    // Has to be set between creation and purchase: the research starts when it is bought, and the
    // perk row expects it to finish at dawn 1.
    r->researchSpeedPerk = perk;
    s.w.Buy(r);
    EXPECT_TRUE(s.interactor->buildingIsCurrentlyBusyAndCantBeUpgraded);
    EXPECT_TRUE(s.bar->gameObject().activeSelf());
    // All rows run three dawns, so those that finish earlier also show that the factor stays at
    // 1.2 and is not multiplied again.
    for (int dawn = 1; dawn <= 3; ++dawn) {
      s.Dawn(dawn == 1 && c.knockedOutFirstNight);
      const bool applied = dawn >= c.appliedAtDawn;
      EXPECT_FLOAT_EQ(s.smith->rangedDamage, applied ? 1.2f : 1) << "dawn " << dawn;
      EXPECT_EQ(s.interactor->buildingIsCurrentlyBusyAndCantBeUpgraded, !applied) << dawn;
    }
    EXPECT_FALSE(s.bar->gameObject().activeSelf()) << "the bar goes when it is done";
    EXPECT_FLOAT_EQ(s.smith->meleeDamage, 1);
    PerkManager::ClearAllEquipped();
  }
}

TEST(BlacksmithUpgrade, TheBarFillsInFractionsOfTheResearchTime) {
  Smithy s;
  BlacksmithUpgrade* r = s.Research(4);
  // Nothing is researched yet, so the bar shows only its offset of 0.075. Each dawn of four then
  // adds 0.25: 0.325, then 0.575.
  EXPECT_FLOAT_EQ(s.bar->fillAmount, 0.075f);
  s.Dawn();
  EXPECT_FLOAT_EQ(r->ProgressFill(), 0.25f + 0.075f);
  EXPECT_FLOAT_EQ(s.bar->fillAmount, 0.325f);
  s.Dawn();
  EXPECT_FLOAT_EQ(s.bar->fillAmount, 0.575f);
}

TEST(BlacksmithUpgrade, AReloadResumesARunningResearchAndAppliesAFinishedOneOnce) {
  MatchSaveLoadHandler::currentSave = MatchSave();
  MatchSaveLoadHandler::OverwriteCurrentSave = false;
  {
    Smithy s;
    BlacksmithUpgrade* r = s.Research();
    r->OnSave("castle");
    int stored = 0;
    EXPECT_FALSE(MatchSaveLoadHandler::TryLoadValue("castle", r->SaveIdentifier(), stored))
        << "not saved before its first dawn";
    s.Dawn();
    r->OnSave("castle");
    ASSERT_TRUE(MatchSaveLoadHandler::TryLoadValue("castle", r->SaveIdentifier(), stored));
    // A research time of 2 less the one dawn that has passed.
    EXPECT_EQ(stored, 1);
  }
  {
    Smithy reloaded;
    // Created under the same names as before, so it finds the stored 1 and needs one more dawn
    // instead of two.
    reloaded.Research();
    EXPECT_FLOAT_EQ(reloaded.smith->rangedDamage, 1) << "resumed, not applied";
    EXPECT_TRUE(reloaded.interactor->buildingIsCurrentlyBusyAndCantBeUpgraded);
    reloaded.Dawn();
    EXPECT_FLOAT_EQ(reloaded.smith->rangedDamage, 1.2f) << "one dawn was left";
  }
  // The key holds the two names that Research passes to Branch. If they change there, this 0 is no
  // longer found and the research below starts afresh.
  MatchSaveLoadHandler::SaveValue("castle", "Blacksmith Level 2_Ranged Damage_researchTimeLeft", 0);
  {
    Smithy finished;
    // Counted before the research exists, so a listener it registered would show up as a
    // difference.
    const int listeners = finished.w.cycle->RegisteredListenerCount();
    BlacksmithUpgrade* r = finished.Research();
    EXPECT_FLOAT_EQ(finished.smith->rangedDamage, 1.2f) << "applied when its branch is enabled";
    EXPECT_EQ(r->researchTimeLeft, BlacksmithUpgrade::kLoadedFinished);
    EXPECT_EQ(finished.w.cycle->RegisteredListenerCount(), listeners) << "no dawns to count";
    // Switching the object off and on enables it a second time; applying the factor again would
    // give 1.2 * 1.2 = 1.44.
    r->gameObject().SetActive(false);
    r->gameObject().SetActive(true);
    finished.Dawn();
    EXPECT_FLOAT_EQ(finished.smith->rangedDamage, 1.2f) << "once";
    EXPECT_FALSE(finished.interactor->buildingIsCurrentlyBusyAndCantBeUpgraded);
  }
  MatchSaveLoadHandler::currentSave.reset();
}

TEST(BlacksmithUpgrade, AResearchTimeOfZeroIsRefusedAtLoadNamingTheObject) {
  Smithy s;
  BlacksmithUpgrade* r = s.Research(0, false);
  BuildSlot::Upgrade step = OneBranchStep(8);
  // The slot reaches the research through the objects its branches activate, so the object must be
  // listed here for the check to report it.
  step.upgradeBranches[0].objectsToActivate.emplace_back(&r->gameObject());
  s.slot->upgrades.push_back(step);
  const auto problems = s.slot->AuthoringProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("'Ranged Damage' has a research time of 0"), std::string::npos)
      << problems[0];

  eng::ScopedLogCapture log;
  s.w.Buy(r);
  EXPECT_TRUE(log.Contains("Ranged Damage")) << "the object names itself when it is used";
  s.Dawn();
  EXPECT_FLOAT_EQ(s.smith->rangedDamage, 1) << "the default two dawns, not zero";
  // One of the two default dawns is done: 1/2 + 0.075.
  EXPECT_FLOAT_EQ(s.bar->fillAmount, 0.575f);
  s.Dawn();
  EXPECT_FLOAT_EQ(s.smith->rangedDamage, 1.2f);
}

}  // namespace
}  // namespace vostamar
