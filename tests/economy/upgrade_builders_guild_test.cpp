// The builders' guild: the nearer house at level 1 is raised two frames after purchase, the
// other at the next early dusk, then nothing; it registers once, does nothing while disabled,
// leaves the cycle when destroyed, and its flag (its value) survives a reload.
#include "economy/upgrade_builders_guild.h"

#include <gtest/gtest.h>

#include "core/save_load/match_save_load_handler.h"
#include "tests/economy/castle_test_world.h"

namespace vostamar {
namespace {

using testing::CastleWorld;
using testing::OneBranchStep;

// Checks which house the guild raises and at what moment, by buying its branch in a fresh castle
// and then stepping frames or switching to night. ThreeHouses gives each test the same layout, and
// the levels of the slots in Houses show what was built. The purchase starts a delayed first
// build, so a test must step frames after Buy before it reads the result. The reload test also
// puts a match save in static memory and has to clear it again.
struct Houses {
  BuildSlot* nearAtOne;
  BuildSlot* farAtOne;
  BuildSlot* atTwo;
};

// The house at distance 3 is the closest but already at level 2, so a choice by distance alone
// would pick it wrongly. A slot's level indexes its next step: at level 1 that is steps()[1],
// which costs 6 and adds an income of 2.
Houses ThreeHouses(CastleWorld& w) {
  auto steps = [] { return std::vector{OneBranchStep(3, 1), OneBranchStep(6, 2), OneBranchStep(9)}; };
  return {w.Slot("House Near", ETag::House, {5, 0, 0}, 1, steps()),
          w.Slot("House Far", ETag::House, {10, 0, 0}, 1, steps()),
          w.Slot("House Nearest", ETag::House, {3, 0, 0}, 2, steps())};
}

TEST(UpgradeBuildersGuild, TheNearerLevelOneHouseRisesAfterPurchaseTheOtherAtEarlyDuskThenNone) {
  CastleWorld w;
  Houses houses = ThreeHouses(w);
  auto* guild = w.Branch<UpgradeBuildersGuild>("Builders Guild");
  w.Buy(guild);
  EXPECT_EQ(guild->GetIncomeChangeIfNextUpgradeIsPossible(), 2) << "the next free step's income";
  EXPECT_EQ(houses.nearAtOne->Level(), 1) << "one frame after purchase";
  // Buy has already let one frame pass, so this is the second, on which the delayed build is due.
  w.harness.Step();
  EXPECT_EQ(houses.nearAtOne->Level(), 2);
  EXPECT_EQ(houses.farAtOne->Level(), 1);
  EXPECT_EQ(houses.atTwo->Level(), 2);

  w.cycle->SwitchToNight();
  EXPECT_EQ(houses.farAtOne->Level(), 2);
  EXPECT_EQ(guild->GetIncomeChangeIfNextUpgradeIsPossible(), 0);
  // Called directly for a further dusk: no house is left at level 1, and those at level 2 must
  // stay there although they still have a third step.
  guild->OnDuskEarly();
  EXPECT_EQ(houses.nearAtOne->Level(), 2);
  EXPECT_EQ(houses.farAtOne->Level(), 2);
  EXPECT_EQ(houses.atTwo->Level(), 2);
}

TEST(UpgradeBuildersGuild, RegistersOnceDoesNothingWhileDisabledAndLeavesWhenDestroyed) {
  CastleWorld w;
  Houses houses = ThreeHouses(w);
  // The castle may have listeners of its own, so later counts are compared with this baseline.
  const int before = w.cycle->RegisteredListenerCount();
  auto* guild = w.Branch<UpgradeBuildersGuild>("Builders Guild");
  w.Buy(guild);
  w.harness.Step();
  ASSERT_EQ(houses.nearAtOne->Level(), 2);
  guild->gameObject().SetActive(false);
  guild->gameObject().SetActive(true);
  // Three frames outlast the two-frame delay, so a build wrongly started by the re-enable would
  // have reached the far house by now.
  w.harness.Step(3);
  EXPECT_EQ(houses.farAtOne->Level(), 1) << "a re-enable is not a second purchase";
  EXPECT_EQ(w.cycle->RegisteredListenerCount(), before + 1) << "listed once";

  guild->gameObject().SetActive(false);
  w.cycle->SwitchToNight();
  EXPECT_EQ(houses.farAtOne->Level(), 1) << "a disabled guild builds nothing";
  EXPECT_EQ(UpgradeBuildersGuild::instance.get(), nullptr);

  eng::Destroy(&guild->gameObject());
  EXPECT_EQ(w.cycle->RegisteredListenerCount(), before);
}

TEST(UpgradeBuildersGuild, TheSavedFlagsValueDecidesAfterAReload) {
  struct Case {
    const char* what;
    bool saved;  // the value under the guild's key
    bool rises;  // the nearer house rises after the reload
  };
  const Case cases[] = {{"used before the save", true, false},
                        {"stored as not used", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CastleWorld w;
    Houses houses = ThreeHouses(w);
    MatchSaveLoadHandler::currentSave = MatchSave();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    auto* guild = w.Branch<UpgradeBuildersGuild>("Builders Guild");
    EXPECT_EQ(guild->SaveIdentifier(), "Castle Level 3_Builders Guild_build_used");
    // The value goes in before Buy, because the guild must find it there when the purchase
    // activates it. A stored false still lets the house rise to 2, so the presence of the key
    // alone does not block the build.
    MatchSaveLoadHandler::SaveValue("castle", guild->SaveIdentifier(), c.saved);
    w.Buy(guild);
    w.harness.Step(2);
    EXPECT_EQ(houses.nearAtOne->Level(), c.rises ? 2 : 1);
    guild->OnSave("castle");
    // Starts as false, so the check below passes only if true was really read back.
    bool stored = false;
    EXPECT_TRUE(MatchSaveLoadHandler::TryLoadValue("castle", guild->SaveIdentifier(), stored));
    EXPECT_TRUE(stored) << "written as used either way";
    // The save is static and would otherwise carry over into the next case or test.
    MatchSaveLoadHandler::currentSave.reset();
  }
}

}  // namespace
}  // namespace vostamar
