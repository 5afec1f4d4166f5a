// The mine: its income falls by one a dawn to its floor (a higher floor and a reset after a
// knocked-out night with the sustainable-mining perk); a reload pays what an unbroken run pays,
// corrupt saved counters neither hang nor go below 0; and the shafts carry a hero that walks
// into a mouth for long enough to the next built, standing mine in position order.
#include "economy/mine_shaft.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/economy/hero_test_world.h"
#include "tests/economy/income_test_world.h"

namespace vostamar {
namespace {

using testing::IncomeBuilding;

struct MineWorld {
  eng::EngineHarness h{1.0f / 30.0f};
  PerkManager* perks = nullptr;
  // The same object is equipped and handed to the mine, so the mine's perk is the one the manager
  // knows as equipped.
  std::shared_ptr<Equippable> perk = std::make_shared<EquippablePerk>();
  IncomeBuilding b;
  MineShaft* mine = nullptr;

  explicit MineWorld(bool withPerk, bool load = false) {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    perks = managers->AddComponent<PerkManager>();
    // The manager component has to exist before a perk is equipped, and the perk is equipped
    // before the mine is made, so the mine sees it from its first frame.
    if (withPerk) PerkManager::SetEquipped(perk, true);
    b = testing::MakeIncomeBuilding(
        h, "Mine", {0, 0, 0}, {{4}},
        [&](IncomeBuilding& s) {
          mine = s.root()->AddComponent<MineShaft>();
          mine->sustainableMiningPerk = perk;
        },
        load);
    h.Step(3);
  }
  // `knockedOut` holds zero-based indices into the `n` dawns played by this call: {1} is the night
  // before the second one.
  std::vector<int> Dawns(int n, const std::vector<int>& knockedOut = {}) {
    return testing::PlayDawns(h, b, n, knockedOut);
  }
};

TEST(MineShaft, IncomeByDawnFallsToItsFloorAndTheRestedMineRecoversWithThePerk) {
  struct Case {
    const char* what;
    bool perk;
    std::vector<int> knockedOut;
    std::vector<int> paid;
  };
  // With {1} the second dawn still pays 3. The perk then lifts the third to 6, above the starting
  // 4, and the fall begins again; without it the 3 is merely paid once more before the fall goes
  // on. The floor is 1, or 3 with the perk.
  const Case cases[] = {
      {"plain", false, {}, {4, 3, 2, 1, 1}},
      {"sustainable mining", true, {}, {4, 3, 3, 3, 3}},
      {"knocked out with the perk", true, {1}, {4, 3, 6, 5, 4}},
      {"knocked out without it: unchanged", false, {1}, {4, 3, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MineWorld w(c.perk);
    // A dawn before the mine is built pays nothing and does not count towards the fall, as the
    // first built dawn still pays 4.
    EXPECT_EQ(w.Dawns(1), (std::vector<int>{0})) << "unbuilt";
    w.b.slot->ForceManualUpgradeWithoutFeedbackEffects(0);
    EXPECT_EQ(w.Dawns(5, c.knockedOut), c.paid);
  }
}

// Both variants build, play and save alike, then part: the unbroken run plays on in the same
// world, while the reload leaves the block, which destroys that world, and starts a new one from
// the save.
std::vector<int> PlayMine(bool perk, int before, const std::vector<int>& knockedOut, int after,
                          bool reload) {
  // Clearing first makes every call independent of the save that an earlier unbroken run leaves
  // behind on its early return.
  MatchSaveLoadHandler::currentSave.reset();
  std::vector<int> paid;
  {
    MineWorld w(perk);
    w.b.slot->ForceManualUpgradeWithoutFeedbackEffects(0);
    w.Dawns(before, knockedOut);
    testing::SaveBuilding(w.b);
    if (!reload) return w.Dawns(after);
  }
  MineWorld r(perk, true);
  paid = r.Dawns(after);
  MatchSaveLoadHandler::currentSave.reset();
  return paid;
}

TEST(MineShaft, AReloadPaysWhatAnUnbrokenRunPays) {
  struct Case {
    const char* what;
    bool perk;
    int before;
    std::vector<int> knockedOut;
  };
  const Case cases[] = {
      {"two steps down", false, 2, {}},
      {"at the floor", false, 6, {}},
      {"reset by sustainable mining", true, 3, {2}},
      {"perk floor", true, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlayMine(c.perk, c.before, c.knockedOut, 3, true),
              PlayMine(c.perk, c.before, c.knockedOut, 3, false));
  }
  // Comparing two runs would miss an error common to both, so this pins the numbers: a knock-out
  // at the third dawn is followed by 6 and 5 after the reload.
  EXPECT_EQ(PlayMine(true, 3, {2}, 2, true), (std::vector<int>{6, 5})) << "reset, not 4";
}

TEST(MineShaft, CorruptSavedDecreaseLevelsNeitherHangNorPassTheFloor) {
  // A negative count could raise the income above its start, and a loop up to INT_MAX would seem
  // to hang.
  for (int saved : {-3, INT_MAX}) {
    SCOPED_TRACE(saved);
    MatchSaveLoadHandler::currentSave = MatchSave();
    // The save is written by hand under the name that MineWorld gives its building; level 1 with
    // branch 0 applied makes the mine load as built.
    MatchSaveLoadHandler::SaveValue("Mine", "level", 1);
    MatchSaveLoadHandler::SaveValue("Mine", "appliedUpgrades", std::vector<int>{0});
    MatchSaveLoadHandler::SaveValue("Mine", "currentIncomeDecreaseLevel", saved);
    eng::ScopedLogCapture log;
    MineWorld r(false, true);
    // -3 is read as 0 and leaves the full income of 4. INT_MAX is kept as the counter, but the
    // income stops at the floor of 1.
    EXPECT_EQ(r.b.slot->GoldIncome(), saved < 0 ? 4 : 1);
    EXPECT_EQ(r.mine->currentIncomeDecreaseLevel, saved < 0 ? 0 : saved);
    MatchSaveLoadHandler::currentSave.reset();
  }
}

// ---- Travel ---------------------------------------------------------------------------------

struct ShaftWorld : testing::HeroWorld {
  IncomeBuilding north, south;
  MineShaft* northShaft = nullptr;
  MineShaft* southShaft = nullptr;
  PlayerMovement* hero = nullptr;

  /// A mine at `at` whose mouth looks along `into` (into the mine), with a wall behind it.
  MineShaft* Mine(IncomeBuilding& b, const std::string& name, glm::vec3 at, float yaw) {
    b = testing::MakeIncomeBuilding(harness, name, at, {{4}}, [&](IncomeBuilding& s) {
      eng::GameObject* mouth = eng::CreateGameObject(name + " Mouth", &s.root()->transform());
      mouth->transform().SetEulerAngles({0, yaw, 0});
      eng::GameObject* wall = eng::CreateGameObject(name + " Rock", &mouth->transform());
      // The rock is 1 thick and centred 1.5 in, so its face is 1 unit inside the mouth. It holds a
      // walking hero there instead of letting him pass through.
      wall->transform().SetLocalPosition({0, 1, 1.5f});
      wall->AddComponent<eng::BoxCollider>()->size = {6, 2, 1};
      MineShaft* m = s.root()->AddComponent<MineShaft>();
      m->mineEntrance = &mouth->transform();
    });
    return b.root()->GetComponent<MineShaft>();
  }
  ShaftWorld() {
    Scripted();
    northShaft = Mine(north, "North Mine", {0, 0, 6}, 0);     // mouth into +z
    southShaft = Mine(south, "South Mine", {8, 0, -8}, 180);  // mouth into -z
    hero = Hero({0, 0, 3});
    harness.Step();
  }
  // Clears the axis and runs a frame, so that no walking input carries over into the next part of
  // a test.
  void Stand() {
    Scripted().SetActionAxis("Move Vertical", 0);
    harness.Step();
  }
  void Build(IncomeBuilding& b) { b.slot->ForceManualUpgradeWithoutFeedbackEffects(0); }
  /// Seconds of walking along `vertical` until the hero is carried, up to `limit`; -1 if not.
  float WalkUntilCarried(float vertical, float limit) {
    const glm::vec3 start = hero->transform().position();
    for (float t = 0; t < limit; t += eng::Time::deltaTime()) {
      Scripted().SetActionAxis("Move Vertical", vertical);
      harness.Step();
      // Only a jump can exceed 5 units: from the start at z = 3, the north rock's face at z = 7
      // ends a walk after 4 at most.
      if (glm::distance(hero->transform().position(), start) > 5) {
        Stand();
        return t;
      }
    }
    Stand();
    return -1;
  }
};

TEST(MineShaftTravel, WalkingInForLongEnoughCarriesTheHeroToTheNextBuiltStandingMine) {
  ShaftWorld w;
  w.Build(w.north);
  // This walk also leaves the hero pressed against the north rock, so the later attempts start
  // inside the mouth and measure the walk-in time alone.
  EXPECT_LT(w.WalkUntilCarried(1, 2), 0) << "no other built mine: the hero stays";
  w.Build(w.south);
  w.harness.StepSeconds(2);
  EXPECT_LT(w.WalkUntilCarried(0, 2), 0) << "standing still at the mouth is not carried";
  const float carried = w.WalkUntilCarried(1, 2);
  EXPECT_GE(carried, 0.74f);
  EXPECT_LT(carried, 0.85f);
  const glm::vec3 arrival = w.hero->transform().position();
  EXPECT_NEAR(arrival.x, 8, 0.2f);
  // The south mouth is at z = -8 and leads into -z, so one unit outside is z = -7. The arrival
  // puts both shafts on their rest of 1 s, not just the one that was entered.
  EXPECT_NEAR(arrival.z, -7, 0.3f) << "one unit out of the south mouth";
  EXPECT_NEAR(w.northShaft->cooldown, 1, 0.05f);
  EXPECT_NEAR(w.southShaft->cooldown, 1, 0.05f);

  // Straight back into the south mouth: it rests 1 s, then wants the full walk-in again.
  const float back = w.WalkUntilCarried(-1, 3);
  // About 1 s of rest plus 0.75 s of walking in gives 1.75 s.
  EXPECT_GE(back, 1.65f);
  EXPECT_LT(back, 1.9f);
  EXPECT_NEAR(w.hero->transform().position().z, 5, 0.3f) << "back out of the north mouth";
}

TEST(MineShaftTravel, AKnockedOutMineIsNoDestinationAndTheListDropsDestroyedShafts) {
  ShaftWorld w;
  w.Build(w.north);
  w.Build(w.south);
  w.south.hp->TakeDamage(1000, nullptr, false, false);
  w.harness.Step();
  // Both mines are built, so only the knocked-out state can keep the south one from being a
  // destination.
  EXPECT_LT(w.WalkUntilCarried(1, 2), 0);
  ASSERT_EQ(MineShaft::allMineShafts.size(), 2u);
  // South lies at z = -8 and north at z = 6, so south comes first although it was created second.
  EXPECT_EQ(MineShaft::allMineShafts[0].get(), w.southShaft) << "sorted by z";
  eng::Destroy(w.south.root());
  // No frame runs after Destroy, so the shaft must leave the shared list at once.
  EXPECT_EQ(MineShaft::allMineShafts.size(), 1u);
}

}  // namespace
}  // namespace vostamar
