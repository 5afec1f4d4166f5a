// Build slots: when a step may be taken, the three-step slot of one, three and two branches,
// sub-parts, activation, what a branch changes, refused picks, and the match save round trip.
#include "economy/build_slot.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/local_gamestate.h"
#include "core/perk_system/equippable.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/choice_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_filter.h"
#include "engine/services/scoped_save_folder.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

using Outcome = BuildSlot::UpgradeOutcome;

// Builds slots from short step descriptions, takes their steps by payment, by choice or by load,
// and compares level, branches, income and price with the expected values. Step makes one upgrade
// step whose branches share the same income and hit point change, and SlotWorld supplies the
// managers and wires a slot to its activator. A slot gets its fields first, then the harness
// steps, and only then are upgrades bought. Tests that save or load set the static match save
// themselves and reset it when done.
BuildSlot::Upgrade Step(int cost, int branches, int income = 0, int hp = 0) {
  BuildSlot::Upgrade u;
  u.cost = cost;
  for (int i = 0; i < branches; ++i) {
    BuildSlot::UpgradeBranch b;
    b.choiceDetails.name = "B" + std::to_string(i);
    b.goldIncomeChange = income;
    b.hpChange = hp;
    u.upgradeBranches.push_back(b);
  }
  return u;
}

struct SlotWorld {
  eng::EngineHarness h;
  ChoiceManager* choices = nullptr;
  LocalGamestate* match = nullptr;
  SlotWorld() {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    match = managers->AddComponent<LocalGamestate>();
    choices = managers->AddComponent<ChoiceManager>();
    // Lets the managers start before a test adds its first slot.
    h.Step();
  }
  BuildSlot* Slot(const std::string& name, std::vector<BuildSlot::Upgrade> steps,
                  BuildSlot* activator = nullptr, bool subPart = false) {
    // Holds back activation until the function returns, so the slot wakes with its steps and
    // activator already in place.
    eng::ActivationBatch batch(h.engine());
    auto* s = h.scene().CreateGameObject(name)->AddComponent<BuildSlot>();
    s->buildingName = name;
    s->upgrades = std::move(steps);
    s->activatorBuilding = activator;
    s->activatorUpgradesThis = subPart;
    // A slot with an activator waits hidden for it; one without is there from the start.
    s->startDeactivated = activator != nullptr;
    return s;
  }
};

TEST(BuildSlotSteps, CanBeUpgradedFollowsLevelStepsModeAndTheRoot) {
  struct Case {
    const char* what;
    int level, steps;
    bool disabled;
    int rootLevel, difference;
    bool expected;
  };
  // A difference of -100 is so low that the root never holds the slot back. With 0, a slot at
  // level 1 under a root at 2 may step, while one at level 2 may not. The last row is level with
  // its root too, but a first build is exempt.
  const Case cases[] = {
      {"a fresh slot", 0, 2, false, 0, -100, true},
      {"maxed", 2, 2, false, 5, -100, false},
      {"step disabled in this mode", 1, 2, true, 5, -100, false},
      {"difference 0, below the root", 1, 3, false, 2, 0, true},
      {"difference 0, level with the root", 2, 3, false, 2, 0, false},
      {"building is never held back", 0, 3, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SlotWorld w;
    // Six steps, so that the highest root level in the table, 5, is one the root can really have.
    BuildSlot* root = w.Slot("Root", {Step(1, 1), Step(1, 1), Step(1, 1), Step(1, 1), Step(1, 1),
                                      Step(1, 1)});
    root->startDeactivated = false;
    std::vector<BuildSlot::Upgrade> steps;
    for (int i = 0; i < c.steps; ++i) steps.push_back(Step(1, 1));
    BuildSlot* slot = w.Slot("Slot", steps, root);
    // A slot waits for its activator to pass this level, and a root at level 0 has already passed
    // -1.
    slot->activatorLevel = -1;
    slot->requiredRootLevelDifference = c.difference;
    w.h.Step();
    // The levels are written directly after the start, so no upgrade runs and only the rule itself
    // is tested.
    root->level = c.rootLevel;
    slot->level = c.level;
    if (c.disabled) slot->upgrades[static_cast<size_t>(c.level)].disableInThisMode = true;
    EXPECT_EQ(slot->CanBeUpgraded(), c.expected);
  }
}

TEST(BuildSlotSteps, OneThenThreeThenTwoBranches) {
  SlotWorld w;
  eng::ScopedLogCapture quiet;
  eng::GameObject* frame = w.h.scene().CreateGameObject("Choice Frame");
  // The second step opens a choice, which needs a frame to show it in.
  w.h.scene().CreateGameObject("UI")->AddComponent<UIFrameManager>()->choiceFrame = frame->AddComponent<UIFrame>();
  BuildSlot* slot = w.Slot("Tower", {Step(5, 1, 1), Step(8, 3, 1), Step(12, 2)});
  slot->startDeactivated = false;
  w.h.Step();
  int upgrades = 0;
  auto c = slot->OnUpgrade.Connect([&] { ++upgrades; });

  EXPECT_EQ(slot->NextUpgradeOrBuildCost(), 5);
  EXPECT_FALSE(slot->NextUpgradeIsChoice());
  // The second argument asks for a choice to be offered, but a step with a single branch has
  // nothing to choose and is applied at once.
  EXPECT_EQ(slot->TryToBuildOrUpgradeAndPay(nullptr, true), Outcome::Applied) << "no frame";
  EXPECT_FALSE(w.choices->ChoiceRunning());
  EXPECT_EQ(slot->Level(), 1);

  EXPECT_TRUE(slot->NextUpgradeIsChoice());
  // The step is not taken yet: the level stays at 1 until a branch is picked.
  EXPECT_EQ(slot->TryToBuildOrUpgradeAndPay(nullptr, true), Outcome::ChoicePending);
  EXPECT_EQ(w.choices->availableChoices.size(), 3u);
  EXPECT_EQ(slot->TryToBuildOrUpgradeAndPay(nullptr, true), Outcome::Refused)
      << "nothing else steps while a choice is open";
  // The pick must point at the slot's own choice, because the slot recognises it by address.
  ASSERT_TRUE(w.choices->Pick(&slot->upgrades[1].upgradeBranches[2].choiceDetails));
  w.h.Step(2);
  EXPECT_EQ(slot->Level(), 2);
  // One branch index for each step taken, in order: branch 0 of the first step, branch 2 of the
  // second.
  EXPECT_EQ(slot->AppliedUpgrades(), (std::vector<int>{0, 2}));
  // 1 from the first step and 1 from the picked branch.
  EXPECT_EQ(slot->GoldIncome(), 2);

  // With false no choice is offered and the slot takes one of the two branches itself; which one
  // is left open, so only the level is checked.
  EXPECT_EQ(slot->TryToBuildOrUpgradeAndPay(nullptr, false), Outcome::Applied) << "random branch";
  EXPECT_EQ(slot->Level(), 3);
  EXPECT_FALSE(slot->CanBeUpgraded());
  // A slot without a next step still answers with a price, 100, so callers have to ask
  // CanBeUpgraded instead of judging by the cost.
  EXPECT_EQ(slot->NextUpgradeOrBuildCost(), 100);
  EXPECT_EQ(slot->ReturnTooltip(), "");
  EXPECT_EQ(slot->TryToBuildOrUpgradeAndPay(nullptr, true), Outcome::Refused);
  // One event per step taken; the pending choice and the two refusals raise none.
  EXPECT_EQ(upgrades, 3);
}

TEST(BuildSlotTexts, TheTooltipShowsTheNextStepsHitPointsAndIncome) {
  eng::ScopedSaveFolder folder;  // the language is read from the preferences
  SlotWorld w;
  eng::Content::Install(w.h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  eng::ScopedLogCapture quiet;  // a name without texts: its keys read as themselves
  BuildSlot::Upgrade market = Step(6, 1, 2), manor = Step(6, 1, 1, 200);
  market.upgradeBranches[0].choiceDetails.name = "Market";
  manor.upgradeBranches[0].choiceDetails.name = "Manor";
  BuildSlot::Upgrade choice;
  // Joins two single-branch steps into one step with a choice: the market adds 2 income, the manor
  // 1 income and 200 hit points.
  choice.upgradeBranches = {market.upgradeBranches[0], manor.upgradeBranches[0]};
  BuildSlot* slot = w.Slot("Hut", {Step(3, 1, 1), Step(6, 1, 1), choice});
  slot->startDeactivated = false;
  eng::GameObject* look = eng::CreateGameObject("Look", &slot->transform());
  look->AddComponent<Hp>()->maxHp = 150.5f;
  // The tooltip must find the hit points of a building that is not shown yet; 150.5 is printed as
  // 150.
  look->SetActive(false);
  w.h.Step();
  const std::string numerals = "<style=\"Tooltip Numerals\">";
  const std::string arrow = "<sprite name=\"arrow_right\">", heart = "<sprite name=\"heart\">",
                    coin = "<sprite name=\"coin\">";
  EXPECT_EQ(slot->ReturnTooltip(),
            "<style=\"Tooltip Header\">Build Building/Hut:</style>\n"
            "<style=\"Tooltip Default\">Building/Hut Upgrade 0</style>\n" +
                numerals + "\n" + arrow + " 150" + heart + "\n" + arrow + " 1" + coin + "</style>");
  slot->ForceManualUpgradeWithoutFeedbackEffects(0);
  EXPECT_EQ(slot->ReturnTooltip(),
            "<style=\"Tooltip Header\">Upgrade Building/Hut:</style>\n"
            "<style=\"Tooltip Default\">Building/Hut Upgrade 1</style>\n" +
                numerals + "\n150" + heart + "\n1" + coin + " " + arrow + " 2" + coin + "</style>")
      << "the hit points do not change: no arrow";
  slot->ForceManualUpgradeWithoutFeedbackEffects(0);
  // With a choice ahead, each number lists the possible results from low to high, not by branch.
  // Hit points are 150 (market) or 150 + 200 = 350 (manor). Income is 2 + 1 = 3 (manor) or 2 + 2 =
  // 4 (market), so the market's 4 comes second although it is the first branch.
  EXPECT_EQ(slot->ReturnTooltip(),
            "<style=\"Tooltip Header\">Upgrade Building/Hut:</style>\n"
            "<style=\"Tooltip Default\">Building/Hut Upgrade 2</style>\n" +
                numerals + "\n150" + heart + " " + arrow + " 150/350" + heart + "\n2" + coin + " " +
                arrow + " 3/4" + coin + "</style>");
}

TEST(BuildSlotSteps, CancelAndAForeignPickChangeNothing) {
  SlotWorld w;
  eng::ScopedLogCapture quiet;
  BuildSlot* slot = w.Slot("House", {Step(3, 2)});
  slot->startDeactivated = false;
  w.h.Step();
  int cancels = 0;
  auto c = slot->OnUpgradeCancel.Connect([&] { ++cancels; });
  // Puts the slot in the state of an open choice for its first step without going through the
  // choice manager.
  slot->upgradeSelected = 0;
  // A null choice stands for a cancelled one.
  EXPECT_FALSE(slot->OnUpgradeChoiceComplete(nullptr));
  Choice stranger;
  EXPECT_FALSE(slot->OnUpgradeChoiceComplete(&stranger));
  Choice copy = slot->upgrades[0].upgradeBranches[0].choiceDetails;
  EXPECT_FALSE(slot->OnUpgradeChoiceComplete(&copy)) << "matched by identity, not by value";
  EXPECT_EQ(slot->level, 0);
  EXPECT_TRUE(slot->appliedUpgrades.empty());
  // Each of the three refused picks raises the cancel event, not only the null one.
  EXPECT_EQ(cancels, 3);
}

TEST(BuildSlotChain, ASubPartStepsWithItsOwnerAndActivationWaitsForTheLevel) {
  SlotWorld w;
  BuildSlot* castle = w.Slot("Castle", {Step(1, 1), Step(1, 1), Step(1, 1)});
  castle->startDeactivated = false;
  BuildSlot* wall = w.Slot("Wall", {Step(1, 1), Step(1, 2), Step(1, 1)}, castle, true);
  // Waits for the castle to pass level 0, so the castle's first step shows the wall. The market,
  // at 1, needs the second.
  wall->activatorLevel = 0;
  BuildSlot* market = w.Slot("Market", {Step(1, 1)}, castle);
  market->activatorLevel = 1;
  w.h.Step();
  EXPECT_FALSE(wall->gameObject().activeSelf());
  // A sub-part has no price of its own: it quotes its owner's.
  EXPECT_EQ(wall->NextUpgradeOrBuildCost(), castle->NextUpgradeOrBuildCost());

  // Paid for at the wall, although the wall is still inactive; the step is passed on to the
  // castle.
  EXPECT_EQ(wall->TryToBuildOrUpgradeAndPay(nullptr, false), Outcome::Applied);
  EXPECT_EQ(castle->level, 1) << "the owner takes the step";
  EXPECT_EQ(wall->level, 1) << "its sub-part steps with it";
  EXPECT_TRUE(wall->gameObject().activeSelf());
  EXPECT_FALSE(market->gameObject().activeSelf()) << "waits for the castle to pass level 1";
  castle->TryToBuildOrUpgradeAndPay(nullptr, false);
  // The castle's step has one branch but the wall's second step has two; without a player's choice
  // the wall still moves on.
  EXPECT_EQ(wall->level, 2);
  EXPECT_EQ(wall->Level(), 2);
  EXPECT_TRUE(market->gameObject().activeSelf());
}

TEST(BuildSlotBranches, ABranchRevivesHealsRetagsAndSwitchesObjects) {
  SlotWorld w;
  BuildSlot* slot = w.Slot("House", {Step(3, 1, 1, 150), Step(6, 1, 1, 200)});
  slot->startDeactivated = false;
  eng::GameObject* built = nullptr;
  Hp* hp = nullptr;
  {
    // Keeps the building asleep until its tags and hit points are set, so it wakes with a maximum
    // of 100. The block ends the batch before the other objects are made.
    eng::ActivationBatch batch(w.h.engine());
    built = eng::CreateGameObject("Built", &slot->transform());
    built->AddComponent<TaggedObject>()->tags = {TagManager::ETag::PlayerOwned,
                                                TagManager::ETag::Building};
    hp = built->AddComponent<Hp>();
    hp->maxHp = 100;
    hp->getsKnockedOutInsteadOfDying = true;
  }
  eng::GameObject* flag = eng::CreateGameObject("Flag", &slot->transform());
  eng::GameObject* scaffold = eng::CreateGameObject("Scaffold", &slot->transform());
  auto* mesh = eng::CreateGameObject("Mesh", &slot->transform())->AddComponent<eng::MeshFilter>();
  slot->buildingParent = built;
  slot->mainMesh = mesh;
  slot->upgrades[1].upgradeBranches[0].objectsToActivate = {flag};
  slot->upgrades[1].upgradeBranches[0].objectsToDisable = {scaffold};
  slot->upgrades[1].upgradeBranches[0].replacementMesh = "Cylinder";
  // The slot woke before its branch lists were filled, so it has to be enabled again to find the
  // flag and switch it off.
  slot->SetEnabled(false);
  slot->SetEnabled(true);  // enabling switches the branch objects off
  w.h.Step();
  EXPECT_FALSE(flag->activeSelf()) << "branch objects are off until their branch is taken";

  slot->TryToBuildOrUpgradeAndPay(nullptr, false);
  // 100 at the start plus 150 from the first branch.
  EXPECT_FLOAT_EQ(hp->maxHp, 250);
  // More than the 250 hit points it has, so the building is knocked out and the next step has
  // something to revive.
  hp->TakeDamage(1000, nullptr, false, true);
  ASSERT_LE(hp->hp, 0);
  // The upgrade must also take this tag away, or it would stay on a building that is standing
  // again.
  hp->TaggedObj()->AddTag(TagManager::ETag::AUTO_NoReviveNextMorning);
  slot->TryToBuildOrUpgradeAndPay(nullptr, false);
  EXPECT_FLOAT_EQ(hp->maxHp, 450);
  // 1 from the revival plus the 200 that the branch adds to the maximum, not a full heal to 450.
  EXPECT_FLOAT_EQ(hp->hp, 201) << "revived at 1, then healed by the change";
  EXPECT_FALSE(hp->TaggedObj()->Contains(TagManager::ETag::AUTO_NoReviveNextMorning));
  EXPECT_TRUE(flag->activeSelf());
  EXPECT_FALSE(scaffold->activeSelf());
  EXPECT_EQ(mesh->sharedMesh(), eng::MeshFilter::Builtin("Cylinder"));
  EXPECT_EQ(slot->GoldIncome(), 2);
}

TEST(BuildSlotSave, AReloadRestoresLevelsBranchesAndPricesWithoutEvents) {
  MatchSaveLoadHandler::currentSave = MatchSave();
  {
    SlotWorld w;
    BuildSlot* slot = w.Slot("House", {Step(3, 1, 1), Step(6, 2, 2), Step(9, 1)});
    slot->startDeactivated = false;
    w.h.Step();
    slot->TryToBuildOrUpgradeAndPay(nullptr, false);
    slot->TryToBuildOrUpgradeAndPay(nullptr, false);
    // Changed after the purchases and before the save, so the reloaded slot can only know 4 from
    // the save; its own third step says 9.
    slot->upgrades[2].cost = 4;  // a price cut
    slot->OnSave("house");
  }
  SlotWorld w;
  BuildSlot* slot = w.Slot("House", {Step(3, 1, 1), Step(6, 2, 2), Step(9, 1)});
  int events = 0;
  auto c = slot->OnUpgrade.Connect([&] { ++events; });
  // Called before the first harness step, so the slot starts with its saved state already
  // requested.
  slot->OnLoad("house");
  w.h.Step(2);
  EXPECT_TRUE(slot->gameObject().activeSelf()) << "a saved level shows the slot";
  EXPECT_EQ(slot->level, 2);
  EXPECT_EQ(slot->appliedUpgrades.size(), 2u);
  // 1 + 2. Both branches of the second step give 2, so the sum holds whichever one was taken at
  // random.
  EXPECT_EQ(slot->GoldIncome(), 3);
  EXPECT_EQ(slot->NextUpgradeOrBuildCost(), 4);
  EXPECT_EQ(events, 0);
  MatchSaveLoadHandler::currentSave.reset();
}

TEST(BuildSlotSave, ACorruptSaveIsClampedAndItsBadBranchesSkipped) {
  MatchSaveLoadHandler::currentSave = MatchSave();
  // Level -3 is raised to 0 and its branch list dropped. Level 7 is cut to the two steps that
  // exist: branch 0 of the first gives 1, while the second has no branch 9, so its 5 is not added.
  for (const auto& [savedLevel, applied, level, income] :
       {std::tuple{-3, std::vector<int>{9}, 0, 0}, std::tuple{7, std::vector<int>{0, 9}, 2, 1}}) {
    SCOPED_TRACE(savedLevel);
    MatchSaveLoadHandler::SaveValue("slot", "level", savedLevel);
    MatchSaveLoadHandler::SaveValue("slot", "appliedUpgrades", applied);
    SlotWorld w;
    eng::ScopedLogCapture log;
    BuildSlot* slot = w.Slot("Slot", {Step(3, 1, 1), Step(6, 2, 5)});
    slot->OnLoad("slot");
    w.h.Step(2);
    EXPECT_EQ(slot->level, level);
    // The list keeps one entry per level even where the saved branch does not exist.
    EXPECT_EQ(static_cast<int>(slot->appliedUpgrades.size()), level);
    EXPECT_EQ(slot->GoldIncome(), income) << "only the branches that exist are re-applied";
    EXPECT_TRUE(log.Contains("BuildSlot 'Slot'", eng::LogLevel::Warning));
  }
  MatchSaveLoadHandler::currentSave.reset();
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

// Half is rounded down: two of five branches are locked, none of one, one of two.
TEST(BuildSlotChoiceLocking, HalfTheBranchesByTheGuidButNeverTheLastPickable) {
  SlotWorld w;
  BuildSlot* slot = w.Slot("Tower", {Step(1, 5), Step(1, 1), Step(1, 2)});
  auto locked = [&](size_t step) {
    std::vector<int> out;
    const auto& branches = slot->upgrades[step].upgradeBranches;
    for (size_t i = 0; i < branches.size(); ++i)
      if (branches[i].choiceDetails.disabledInThisMode) out.push_back(static_cast<int>(i));
    return out;
  };
  slot->LockChoices("tower-guid-7");
  const std::vector<int> first = locked(0);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_TRUE(locked(1).empty());
  EXPECT_EQ(locked(2).size(), 1u);
  // A second call starts from clean flags, so locks do not pile up.
  slot->LockChoices("tower-guid-7");
  EXPECT_EQ(locked(0), first) << "the same GUID locks the same branches";

  // One of the two branches needs an item that is not unlocked: the other stays pickable.
  auto item = std::make_shared<EquippableBuildingUpgrade>();
  // The branch that the GUID would lock is not known here, so the required item is tried on both.
  // Locking the other branch would leave nothing to pick, so the lock set by the earlier calls has
  // to be gone as well.
  for (size_t i = 0; i < 2; ++i) {
    slot->upgrades[2].upgradeBranches[i].choiceDetails.requiresUnlocked = item;
    slot->upgrades[2].upgradeBranches[1 - i].choiceDetails.requiresUnlocked = nullptr;
    slot->LockChoices("tower-guid-7");
    EXPECT_TRUE(locked(2).empty());
  }
}

}  // namespace
}  // namespace vostamar
