// The hero's command on the scripted input: gathering and following, placing by day and by night
// with spacing, holding after a second, the smart command, the select-all hotkeys, control
// groups, a frozen game, and what commanding must undo exactly when units leave it.
#include "combat/command_units.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/auto_attack.h"
#include "combat/command_indicators.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/day_night_cycle.h"
#include "economy/player_upgrade_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/services/scoped_save_folder.h"
#include "tests/combat/movement_test_world.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

// Measures on the ground plane only, dropping y, so a difference in height never counts: {3, 0, 4}
// and {0, 7, 0} are 5 apart.
float Horizontal(const glm::vec3& a, const glm::vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// The world steps at 1/50 s, so Frames(50) is one second. The raw pointers are borrowed from
// objects of the world `w`, and gtest builds a new fixture for each test, so no unit or command
// state carries over.
struct CommandTest : ::testing::Test {
  MoverWorld w{1.0f / 50.0f};
  eng::InputSystem* input = nullptr;
  eng::GameObject* hero = nullptr;
  CommandUnits* command = nullptr;
  Hp* heroHp = nullptr;

  void SetUp() override {
    w.OpenFloor({0, 0, 0}, {60, 60});
    w.Build();
    input = &eng::InputSystem::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    // The batch lives to the end of SetUp, so the hero's components start only once the tags, the
    // knock-out flag and the range below are in place.
    eng::ActivationBatch batch(w.harness.engine());
    hero = w.harness.scene().CreateGameObject("Hero");
    hero->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player};
    heroHp = hero->AddComponent<Hp>();
    // Lethal damage leaves the hero's object in the scene, so `command` can still be read after
    // the hero goes down.
    heroHp->getsKnockedOutInsteadOfDying = true;
    command = hero->AddComponent<CommandUnits>();
    // The distances in the tests are chosen around this 6: units at 3 and 5.95 are in range, those
    // at 9 and 20 are not.
    command->attractRange = 6;
  }
  // The time scale is static and outlives the fixture. Without the reset, a test that ended at
  // scale 0 would freeze the next ones in the same process.
  void TearDown() override { eng::Time::SetTimeScale(1); }

  // Makes a melee unit that is knocked out rather than destroyed, so tests may keep using its
  // pointer after lethal damage. `extra` tags are added to the three basic ones, not put in their
  // place.
  PathfindMovementPlayerunit* Unit(const glm::vec3& at, const char* name = "Soldier",
                                   std::vector<ETag> extra = {}) {
    std::vector<ETag> tags{ETag::PlayerOwned, ETag::PlayerUnit, ETag::MeeleFighter};
    tags.insert(tags.end(), extra.begin(), extra.end());
    PathfindMovementPlayerunit* u = w.Unit(
        at,
        [&](PathfindMovementPlayerunit& m) {
          m.gameObject().SetName(name);
          Hp* h = m.gameObject().AddComponent<Hp>();
          h->getsKnockedOutInsteadOfDying = true;
          m.gameObject().AddComponent<AutoAttack>();
        },
        true, tags);
    return u;
  }
  // Changes only the scripted state; the command sees it on the next stepped frame. The action
  // stays held across frames until Release is called for the same name.
  void Hold(const char* action = "Command Units") { input->scripted().HoldAction(action); }
  void Release(const char* action = "Command Units") { input->scripted().ReleaseAction(action); }
  void Frames(int n) { w.harness.Step(n); }
  void Seconds(float s) { w.harness.StepSeconds(s); }
  bool Commanded(PathfindMovementPlayerunit* u) const {
    // Looks the unit up by pointer in the command's own list, independently of the AUTO_Commanded
    // tag, so tests can check that list and tag agree.
    for (PathfindMovementPlayerunit* c : command->PlayerUnitsCommanding())
      if (c == u) return true;
    return false;
  }
  /// Gathers every unit in range and lets go: they follow.
  void Gather() {
    Hold();
    Frames(2);
    // Letting go is what ends the gathering: `commanding` turns true only in a frame that sees the
    // button up after it was down, and only if somebody was gathered.
    Release();
    Frames(2);
  }
  /// Presses once (placing while commanding) and lets go.
  void Tap(int heldFrames = 2) {
    // The default two frames are 0.04 s, far below the second after which placed units switch to
    // holding their position.
    Hold();
    Frames(heldFrames);
    Release();
    Frames(2);
  }
};

TEST_F(CommandTest, HoldingGathersUnitsInRangeAndLettingGoMakesThemFollow) {
  PathfindMovementPlayerunit* near = Unit({3, 0, 0});
  PathfindMovementPlayerunit* far = Unit({9, 0, 0});
  // A flyer one unit up at 5.95 on the ground plane: its full distance is beyond the radius.
  PathfindMovementPlayerunit* flyer = Unit({5.95f, 0, 0.5f}, "Falcon", {ETag::Flying});
  // The full distance is sqrt(5.95² + 1²) = 6.03, just past the radius of 6, while on the ground
  // plane it is 5.95. Only a measure without height takes this unit.
  flyer->transform().SetPosition({5.95f, 1, 0});
  AutoAttack* attack = near->GetComponent<AutoAttack>();

  Hold();
  Frames(2);
  EXPECT_TRUE(command->rangeIndicatorActive);
  EXPECT_TRUE(Commanded(near));
  EXPECT_TRUE(Commanded(flyer)) << "flyers are measured on the ground plane";
  EXPECT_FALSE(Commanded(far));
  EXPECT_FALSE(command->commanding) << "still gathering";
  EXPECT_TRUE(near->GetComponent<TaggedObject>()->Contains(ETag::AUTO_Commanded));
  EXPECT_TRUE(near->FollowingPlayer());
  EXPECT_FALSE(attack->enabled()) << "followers do not attack";

  Release();
  Frames(1);
  EXPECT_TRUE(command->commanding);
  EXPECT_FALSE(command->rangeIndicatorActive);
  // The hero moves after the release, so the next check tells a home that tracks the hero from one
  // fixed where the unit was gathered.
  hero->transform().SetPosition({-5, 0, 4});
  Frames(1);
  EXPECT_EQ(near->HomePosition(), glm::vec3(-5, 0, 4)) << "home is the hero";
  // The unit starts almost 9 from the hero's new place; at speed 2, six seconds are enough for up
  // to 12.
  Seconds(6);
  EXPECT_LT(Horizontal(near->transform().position(), hero->transform().position()), 3.0f);
}

TEST_F(CommandTest, GatheringNobodyLeavesTheHeroIdleAndTheNextPressShowsTheRadiusAgain) {
  Unit({20, 0, 0});
  Gather();
  EXPECT_FALSE(command->commanding);
  EXPECT_FALSE(command->rangeIndicatorActive);
  // If the empty gathering had left the hero commanding, this press would place units and show no
  // radius.
  Hold();
  Frames(1);
  EXPECT_TRUE(command->rangeIndicatorActive);
}

TEST_F(CommandTest, PlacingByDaySpreadsTheUnitsAroundTheHeroAndHoldingASecondMakesThemHold) {
  std::vector<PathfindMovementPlayerunit*> units;
  // Neighbours start about 0.58 apart, well inside the spacing, so placing has to push them apart.
  // The last one, at {2.5, 0, 2.5}, is 3.54 from the hero and still in range.
  for (int i = 0; i < 6; ++i) units.push_back(Unit({1.0f + 0.3f * i, 0, 0.5f * i}));
  Gather();
  ASSERT_TRUE(command->commanding);
  hero->transform().SetPosition({2, 0, 2});
  Hold();
  Frames(1);  // the press places
  for (PathfindMovementPlayerunit* u : units) {
    EXPECT_FALSE(Commanded(u));
    EXPECT_FALSE(u->FollowingPlayer());
    EXPECT_FALSE(u->GetComponent<TaggedObject>()->Contains(ETag::AUTO_Commanded));
    EXPECT_TRUE(u->GetComponent<AutoAttack>()->enabled()) << "attacks are back";
    // Exact equality is meant: the unit is set onto its home, so a single frame of walking could
    // not pass.
    EXPECT_EQ(u->transform().position(), u->HomePosition()) << "by day: put there at once";
    EXPECT_LT(Horizontal(u->HomePosition(), {2, 0, 2}), 6.0f);
  }
  // Spread: apart by at least the spacing, unless five passes were not enough.
  float closest = 1e9f;
  for (size_t i = 0; i < units.size(); ++i)
    for (size_t j = i + 1; j < units.size(); ++j)
      closest = std::min(closest, Horizontal(units[i]->HomePosition(), units[j]->HomePosition()));
  // The bound is looser than the spacing of 2 because six crowded units may still be too close
  // when the passes run out.
  EXPECT_GT(closest, 1.0f);

  // The button has been down for one frame already, so this reaches about 0.92 s, short of the
  // second; the 0.2 s below bring it to about 1.12 s.
  Seconds(0.9f);
  EXPECT_FALSE(units[0]->HoldPosition());
  Seconds(0.2f);
  for (PathfindMovementPlayerunit* u : units) EXPECT_TRUE(u->HoldPosition());
  EXPECT_TRUE(command->switchedToHold);
  Release();
  Frames(1);
  // The release that ends a placing press must not start a new command.
  EXPECT_FALSE(command->commanding);
}

TEST_F(CommandTest, TwoUnitsPlacedApartAtLeastTheSpacing) {
  PathfindMovementPlayerunit* a = Unit({1, 0, 0});
  PathfindMovementPlayerunit* b = Unit({-1, 0, 0});
  Gather();
  Tap();
  // With only two units the passes suffice, so the full spacing of 2 is required; the small
  // tolerance absorbs float rounding.
  EXPECT_GE(Horizontal(a->HomePosition(), b->HomePosition()), 2.0f - 1e-3f);
}

TEST_F(CommandTest, ByNightPlacedUnitsWalkToTheirHomes) {
  auto* cycle = w.harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  Frames(1);
  // Written after a frame has run, so the cycle has started before its state is overridden.
  cycle->currentTimestate = DayNightCycle::Timestate::Night;
  PathfindMovementPlayerunit* u = Unit({2, 0, 0});
  Gather();
  // The unit is now about 10 from the hero. Tap runs four frames, 0.08 s, too short to walk far,
  // so a gap above 5 shows that it was not set down at its home.
  hero->transform().SetPosition({-8, 0, 0});
  Tap();
  EXPECT_GT(Horizontal(u->transform().position(), u->HomePosition()), 5.0f) << "not put there";
  EXPECT_TRUE(w.StepUntil(
      [&] { return Horizontal(u->transform().position(), u->HomePosition()) < 0.5f; }, 8));
}

TEST_F(CommandTest, TheSmartCommandPlacesOneTypeAtATime) {
  // The two units carry the same tags and differ only in name and place, so it is not a fighter
  // tag that tells their types apart.
  PathfindMovementPlayerunit* soldier = Unit({2, 0, 0}, "Soldier");
  PathfindMovementPlayerunit* archer = Unit({-2, 0, 0}, "Archer");
  Hold();
  Frames(2);
  Release();
  Frames(2);
  ASSERT_TRUE(Commanded(soldier) && Commanded(archer)) << "the plain command takes both";
  const char* first = command->PlayerUnitsCommanding().front()->gameObject().name().c_str();
  // The test does not presume the order of the list; it reads who is first and derives both
  // expectations from it. With the soldier first, the soldier must be placed and the archer must
  // stay commanded.
  const bool soldierFirst = std::string(first) == "Soldier";
  Hold("Smart Command Units");
  Frames(1);
  Release("Smart Command Units");
  Frames(1);
  EXPECT_NE(Commanded(soldier), soldierFirst) << "only the first unit's type is placed";
  EXPECT_EQ(Commanded(archer), soldierFirst);
}

TEST_F(CommandTest, SelectAllHotkeysTakeTheirKindAndAPressWhileCommandingPlaces) {
  // Both units stand 20 away, far outside the radius of 6, so the hotkeys have to reach them
  // regardless of range.
  PathfindMovementPlayerunit* soldier = Unit({20, 0, 0}, "Soldier");
  // Built directly through the world, since the fixture's Unit would also tag it as a melee
  // fighter.
  PathfindMovementPlayerunit* archer = w.Unit({-20, 0, 0}, [](PathfindMovementPlayerunit& m) {
    m.gameObject().SetName("Archer");
    m.gameObject().AddComponent<Hp>();
  }, true, {ETag::PlayerOwned, ETag::PlayerUnit, ETag::RangedFighter});
  Hold("Select All Ranged");
  Frames(1);
  Release("Select All Ranged");
  Frames(1);
  EXPECT_TRUE(Commanded(archer));
  EXPECT_FALSE(Commanded(soldier));
  EXPECT_TRUE(command->commanding);
  // A different hotkey from the one that gathered: while commanding, it places the archer instead
  // of adding the rest of the army.
  Hold("Select All Army");
  Frames(1);
  Release("Select All Army");
  Frames(1);
  EXPECT_FALSE(command->commanding) << "while commanding it places instead";
  EXPECT_FALSE(Commanded(archer));
}

TEST_F(CommandTest, GroupTwoIsSetAfterTwelveTenthsHeldAndRecalledOnRelease) {
  eng::ScopedSaveFolder save;
  auto* settings = w.harness.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
  Frames(1);
  settings->SetEnableControlGroups(true);
  PathfindMovementPlayerunit* a = Unit({2, 0, 0});
  PathfindMovementPlayerunit* b = Unit({-2, 0, 0});
  PathfindMovementPlayerunit* other = Unit({20, 0, 0});
  // Tagged beforehand, and too far off to be gathered, to show that setting the group also removes
  // its earlier members.
  other->GetComponent<TaggedObject>()->AddUnitGroupTag(ETag::Group2);
  Gather();
  ASSERT_TRUE(command->commanding);
  Hold("Select Group 2");
  // 1.1 s is short of the 1.2 s needed; the 0.2 s below bring the hold to 1.3 s.
  Seconds(1.1f);
  EXPECT_FALSE(a->GetComponent<TaggedObject>()->Contains(ETag::Group2)) << "not yet";
  Seconds(0.2f);
  EXPECT_TRUE(a->GetComponent<TaggedObject>()->Contains(ETag::Group2));
  EXPECT_TRUE(b->GetComponent<TaggedObject>()->Contains(ETag::Group2));
  EXPECT_FALSE(other->GetComponent<TaggedObject>()->Contains(ETag::Group2))
      << "a group is exactly the units commanded when it was set";
  // The hold has set the group, yet the release still counts as a recall, and a recall while
  // commanding places.
  Release("Select Group 2");
  Frames(1);
  EXPECT_FALSE(command->commanding) << "recalling while commanding places the units";
  EXPECT_FALSE(Commanded(a));

  Hold("Select Group 2");
  // Two frames are 0.04 s, too short to set the group anew, so the release only recalls it.
  Frames(2);
  Release("Select Group 2");
  Frames(1);
  EXPECT_TRUE(Commanded(a) && Commanded(b) && !Commanded(other)) << "recalled";
}

TEST_F(CommandTest, AFrozenGameCommandsNothingAndKeepsTheHeldState) {
  PathfindMovementPlayerunit* u = Unit({2, 0, 0});
  Hold();
  Frames(1);
  eng::Time::SetTimeScale(0);
  // Let go while frozen: the command must neither act on this nor record it, or the change from
  // down to up would be lost.
  Release();
  Frames(5);
  EXPECT_FALSE(command->commanding);
  EXPECT_TRUE(command->commandUnitsButtonLast) << "the last running frame's state";
  const glm::vec3 at = u->transform().position();
  Frames(5);
  EXPECT_EQ(u->transform().position(), at);
  eng::Time::SetTimeScale(1);
  Frames(1);
  EXPECT_TRUE(command->commanding) << "the release is seen once the game runs";
}

TEST_F(CommandTest, LeavingTheCommandUndoesExactlyWhatJoiningApplied) {
  auto* upgrades = w.harness.scene().CreateGameObject("Upgrades")->AddComponent<PlayerUpgradeManager>();
  Frames(1);
  PathfindMovementPlayerunit* u = Unit({2, 0, 0});
  Gather();
  EXPECT_FLOAT_EQ(u->movementSpeed, 2) << "no upgrade: no speed bonus";
  // The upgrade changes between joining and leaving. If leaving looked at the upgrade instead of
  // at what was applied, the speed would drop to 2 / 1.6 = 1.25.
  upgrades->commander = true;  // bought while the unit follows
  Tap();
  EXPECT_FLOAT_EQ(u->movementSpeed, 2) << "nothing divided that was not multiplied";

  Gather();
  EXPECT_FLOAT_EQ(u->movementSpeed, 2 * 1.6f);
  EXPECT_TRUE(u->GetComponent<AutoAttack>()->enabled()) << "with the upgrade they keep attacking";
  // The reverse case: the unit joined with the bonus, so leaving has to take it off although the
  // upgrade is gone, or the speed would stay at 3.2.
  upgrades->commander = false;
  Tap();
  EXPECT_FLOAT_EQ(u->movementSpeed, 2);
}

TEST_F(CommandTest, AUnitKnockedOutWhileCommandedLeavesAndFightsAgainWhenRevived) {
  PathfindMovementPlayerunit* u = Unit({2, 0, 0});
  PathfindMovementPlayerunit* gone = Unit({-2, 0, 0});
  Gather();
  Hp* h = u->GetComponent<Hp>();
  h->TakeDamage(1e6f, nullptr, false, false);
  // One unit is knocked out and one destroyed in the same frame; `gone` must not be used from here
  // on.
  eng::Destroy(&gone->gameObject());
  Frames(1);
  EXPECT_FALSE(Commanded(u));
  EXPECT_TRUE(command->PlayerUnitsCommanding().empty()) << "the destroyed unit left too";
  // A leftover entry would keep an attack listed for a unit that is no longer commanded.
  EXPECT_TRUE(command->autoAttacksToEnable.empty());
  h->Revive(true, 1);
  EXPECT_TRUE(u->GetComponent<AutoAttack>()->enabled());
  EXPECT_FALSE(u->GetComponent<TaggedObject>()->Contains(ETag::AUTO_Commanded));
}

TEST_F(CommandTest, ABuildingsRingFillsOnlyWithinFourOfItsCollider) {
  Frames(1);  // the command has started (and cleared the registry of an earlier level)
  // The two gaps lie on either side of the limit, which itself still counts as within.
  for (const float gap : {4.0f, 4.01f}) {
    eng::GameObject* go = w.harness.scene().CreateGameObject("Barracks");
    // The centre is 5 or 5.01 away, so a distance taken to the object's position instead of its
    // collider would fail the first case.
    go->transform().SetPosition({gap + 1, 0, 0});  // a 2 x 2 box: its face is `gap` away
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->size = {2, 2, 2};
    auto* selector = go->AddComponent<UnitProductionSelector>();
    selector->measureDistanceCollider = eng::Ref<eng::Collider>(box);
    Hold();
    Frames(10);
    Release();
    Frames(1);
    EXPECT_EQ(selector->currentSelectProgress > 0, gap == 4.0f) << gap;
    // Removed before the next pass, so the nearer building cannot take part in the second
    // measurement.
    eng::Destroy(go);
    Frames(1);
  }
}

TEST_F(CommandTest, TheHeroGoingDownPlacesEveryUnit) {
  PathfindMovementPlayerunit* u = Unit({2, 0, 0});
  Gather();
  // No button is touched here, so the knock-out alone has to end the command.
  heroHp->TakeDamage(1e6f, nullptr, false, false);
  Frames(1);
  EXPECT_FALSE(command->commanding);
  EXPECT_FALSE(Commanded(u));
}

}  // namespace
}  // namespace vostamar
