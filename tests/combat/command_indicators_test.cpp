// The helpers of commanding: which building's selector is in reach, its ring filling and emptying,
// the gathering radius growing in and out, the unit-type icon and the control-group icon.
#include "combat/command_indicators.h"

#include <gtest/gtest.h>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "menus/hud/select_unit_ui.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

// Covers the commanding helpers, most of them driven without a full game around them. The
// selectors share static state, a list of enabled buildings and the one last aimed at, so the
// fixture empties it before and after each test. Their ring moves only through CustomUpdate, with
// the time passed in by hand. The radius and the group icon run on harness steps instead, and the
// icon also answers at once to changes of tag and setting.
struct SelectorTest : ::testing::Test {
  eng::EngineHarness h;
  void SetUp() override { UnitProductionSelector::Clear(); }
  void TearDown() override { UnitProductionSelector::Clear(); }
  /// A building whose 2 x 2 collider is centred at x, with a ring to watch.
  UnitProductionSelector* Building(float x) {
    eng::GameObject* go = h.scene().CreateGameObject("Barracks");
    go->transform().SetPosition({x, 0, 0});
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->size = {2, 2, 2};
    auto* s = go->AddComponent<UnitProductionSelector>();
    // Reach is measured to this box and not to the building's centre: from the origin, a building
    // at x = 5 is 4 away.
    s->measureDistanceCollider = eng::Ref<eng::Collider>(box);
    s->mySelectUnitUI = eng::Ref<SelectUnitUI>(go->AddComponent<SelectUnitUI>());
    return s;
  }
};

TEST_F(SelectorTest, TheClosestColliderWinsAndALaterSelectorWinsATie) {
  UnitProductionSelector* left = Building(-5);
  UnitProductionSelector* right = Building(5);
  float d = 0;
  // Both boxes are 4 away, and the one registered later is chosen.
  EXPECT_EQ(UnitProductionSelector::FindClosestToPoint({0, 0, 0}, d), right) << "a tie";
  EXPECT_FLOAT_EQ(d, 4);
  // From x = -1 the left box is 3 away and the right one 5.
  EXPECT_EQ(UnitProductionSelector::FindClosestToPoint({-1, 0, 0}, d), left);
  right->SetEnabled(false);
  // The right box is only 1 away here, yet a disabled selector has left the list, so the left one
  // 7 away is found.
  EXPECT_EQ(UnitProductionSelector::FindClosestToPoint({3, 0, 0}, d), left) << "disabled: not found";
  // Switching off and on again must not leave a second entry in the list.
  right->SetEnabled(true);
  right->SetEnabled(false);
  right->SetEnabled(true);
  EXPECT_EQ(UnitProductionSelector::allUnitProductionSelectors.size(), 2u) << "registered once";
  // No step follows: a destroyed building has to leave the list immediately, or the search would
  // meet a dead selector.
  eng::Destroy(&left->gameObject());
  EXPECT_EQ(UnitProductionSelector::FindClosestToPoint({-5, 0, 0}, d), right);
  EXPECT_EQ(UnitProductionSelector::allUnitProductionSelectors.size(), 1u);
}

TEST_F(SelectorTest, TheRingFillsWhileHeldEmptiesAtItsOwnRateAndResetsWhenLeft) {
  UnitProductionSelector* a = Building(0);
  UnitProductionSelector* b = Building(10);
  // Held for 0.6 s at one full ring per second.
  for (int i = 0; i < 6; ++i) UnitProductionSelector::CustomUpdate(a, true, false, 0.1f);
  EXPECT_NEAR(a->currentSelectProgress, 0.6f, 1e-5f);
  // Emptying runs at 1.5 per second, faster than filling: 0.6 - 3 x 0.15 = 0.15. The next call
  // takes the rest and stops at zero.
  for (int i = 0; i < 3; ++i) UnitProductionSelector::CustomUpdate(a, false, false, 0.1f);
  EXPECT_NEAR(a->currentSelectProgress, 0.15f, 1e-5f);
  UnitProductionSelector::CustomUpdate(a, false, false, 0.1f);
  EXPECT_FLOAT_EQ(a->currentSelectProgress, 0) << "60 % empties in 0.4 s";
  UnitProductionSelector::CustomUpdate(a, true, false, 0.3f);
  // The call names only b, so a can be reset only because the selector of the previous call is
  // remembered.
  UnitProductionSelector::CustomUpdate(b, true, false, 0.1f);
  EXPECT_FLOAT_EQ(a->currentSelectProgress, 0) << "moving to another building resets the first";
  EXPECT_NEAR(b->currentSelectProgress, 0.1f, 1e-5f);
}

TEST_F(SelectorTest, AFullRingCommandsTheBuildingsActiveUnitsOnce) {
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  auto* command = h.scene().CreateGameObject("Hero")->AddComponent<CommandUnits>();
  UnitProductionSelector* s = Building(0);
  std::vector<TaggedObject*> units;
  for (int i = 0; i < 3; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("Soldier");
    // The selector commands the units found beneath its building, so the soldiers have to be its
    // children.
    go->transform().SetParent(&s->transform(), false);
    auto* t = go->AddComponent<TaggedObject>();
    t->tags = {ETag::PlayerOwned, ETag::PlayerUnit};
    go->AddComponent<Hp>();
    go->AddComponent<PathfindMovementPlayerunit>();
    units.push_back(t);
  }
  h.Step();
  // Switched off after it has started, so it is still a child but must be left out of the command:
  // two of three.
  units[2]->gameObject().SetActive(false);
  // 1.5 s of holding, half a second more than the ring needs; progress must stop at 1.
  for (int i = 0; i < 15; ++i) UnitProductionSelector::CustomUpdate(s, true, false, 0.1f);
  EXPECT_EQ(command->PlayerUnitsCommanding().size(), 2u);
  EXPECT_FLOAT_EQ(s->currentSelectProgress, 1);
}

TEST(CommandRadius, GrowsByItsCurveAndShrinksOutOfSight) {
  eng::EngineHarness h(0.05f);
  eng::GameObject* go = h.scene().CreateGameObject("Radius");
  auto* r = go->AddComponent<UnitCommandRadiusAnimation>();
  // Straight curves make the scale equal to the share of the time elapsed, rising here and falling
  // in the hide curve.
  r->animationCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  r->hideCurve = eng::AnimationCurve::Linear(0, 1, 1, 0);
  r->animationTime = 0.2f;
  h.Step();
  EXPECT_FALSE(go->activeSelf()) << "hidden until shown";
  r->Activate();
  EXPECT_TRUE(go->activeSelf());
  // Two steps of 0.05 s are half of the 0.2 s. Three more run past the end, where the scale must
  // stay at 1.
  h.Step(2);
  EXPECT_NEAR(go->transform().localScale().x, 0.5f, 1e-4f);
  h.Step(3);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1);
  r->Deactivate();
  // Turns false at once, before the shrinking has had a single step; the object itself is switched
  // off when the shrinking is done.
  EXPECT_FALSE(r->Active());
  h.Step(6);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 0);
}

TEST(GroupIcon, ShowsTheGroupsIconAndKeepsItThroughALeaveAndReturnWithinTheRemoveTime) {
  // Declared before the harness, so it is destroyed after it and the settings changed here stay in
  // the temporary folder throughout.
  eng::ScopedSaveFolder save;
  eng::EngineHarness h(0.1f);
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  auto* settings = h.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
  h.Step();
  settings->SetEnableControlGroups(true);
  eng::GameObject* unit = h.scene().CreateGameObject("Soldier");
  auto* tagged = unit->AddComponent<TaggedObject>();
  tagged->tags = {ETag::PlayerOwned, ETag::PlayerUnit};
  eng::GameObject* iconObject = h.scene().CreateGameObject("Group Icon");
  // Attached to the soldier before the indicator is added, since the icon shows the groups of the
  // unit it sits on.
  iconObject->transform().SetParent(&unit->transform(), false);
  auto* image = iconObject->AddComponent<eng::Image>();
  auto* icon = iconObject->AddComponent<UnitGroupIndicator>();
  // Without sprites, the colour is what tells the two groups apart in the checks.
  icon->groups = {{ETag::Group1, nullptr, eng::Color(1, 0, 0, 1)},
                  {ETag::Group2, nullptr, eng::Color(0, 0, 1, 1)}};
  h.Step();
  // Longer than the half second an icon is kept, so nothing from the start can still be showing.
  h.Step(6);
  EXPECT_FALSE(image->enabled()) << "in no group";

  tagged->AddUnitGroupTag(ETag::Group2);
  // Checked without a step: joining a group shows the icon at once, and only leaving is delayed.
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(image->color, eng::Color(0, 0, 1, 1));
  tagged->RemoveUnitGroupTag(ETag::Group2);
  h.Step(3);
  EXPECT_TRUE(image->enabled()) << "kept for half a second";
  tagged->AddUnitGroupTag(ETag::Group1);
  // 0.8 s after the first leave, past the moment at which that hide was due. Were it still
  // pending, it would blank the new group's icon.
  h.Step(5);
  EXPECT_TRUE(image->enabled()) << "back in a group: the stale hide is cancelled";
  EXPECT_EQ(image->color, eng::Color(1, 0, 0, 1));
  tagged->RemoveUnitGroupTag(ETag::Group1);
  // This time nothing cancels the hide, and 0.6 s is more than the half second.
  h.Step(6);
  EXPECT_FALSE(image->enabled());

  tagged->AddUnitGroupTag(ETag::Group1);
  // The unit is still in Group1; switching the setting off hides the icon without the usual delay.
  settings->SetEnableControlGroups(false);
  EXPECT_FALSE(image->enabled()) << "control groups off";
}

}  // namespace
}  // namespace vostamar
