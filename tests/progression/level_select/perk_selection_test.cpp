// The mouse menu of the level-select fixture scene: its groups keep at most their selectable
// amount selected and in the loadout, dropping the oldest; rebuilds keep the loadout; the play
// button starts the opened level in the Classic mode with a copy of its fixed loadout.
#include "progression/level_select/perk_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "progression/level_select/level_interactor.h"
#include "progression/level_select/level_select_manager.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;

// Every test loads the fixture scene anew and begins with an empty loadout. Groups and icons are
// reached through their components, and clicks go straight to the icons without a pointer.
class MouseMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelInteractor::lastActiveLevelInfo.reset();
    content = &eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    ASSERT_NE(engine.scenes().LoadScene("test_level_select"), nullptr);
    // A few frames let the scene's components start and the groups build their icons before a test
    // looks at them.
    for (int i = 0; i < 3; ++i) engine.RunFrame(kStep);
    EXPECT_EQ(content->TakeErrorCount(), 0);
    perks = PerkManager::instance();
    ASSERT_NE(perks, nullptr);
    // Emptied so that each item found later was put there by the test's own clicks.
    perks->currentlyEquipped.clear();
  }
  void TearDown() override {
    engine.scenes().DestroyEverything();
    LevelInteractor::lastActiveLevelInfo.reset();
    // The mode is static and some tests switch it to EternalTrial, so it is put back for the tests
    // that follow.
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  }
  static PerkSelectionGroup* Group(PerkSelectionGroup::Type type) {
    for (PerkSelectionGroup* g : eng::FindObjectsOfType<PerkSelectionGroup>())
      if (g->type == type) return g;
    return nullptr;
  }
  // Empty references are skipped. The plain pointers hold only until the group rebuilds, since
  // UpdateVisuals makes new icons; fetch them again after each rebuild.
  static std::vector<PerkSelectionItem*> Icons(PerkSelectionGroup* g) {
    std::vector<PerkSelectionItem*> out;
    for (const auto& r : g->Items())
      if (r) out.push_back(r.get());
    return out;
  }
  // Looks in the loadout itself and not at the icon's mark, so a test can check that the two
  // agree.
  bool Equipped(const PerkSelectionItem* icon) const {
    return std::find(perks->currentlyEquipped.begin(), perks->currentlyEquipped.end(),
                     icon->Item()) != perks->currentlyEquipped.end();
  }
  /// Unlocks every item of the catalogue (the player at a high level with every map won).
  void UnlockAll() {
    // The level covers items that open by level, the beaten maps those that open by a win. Groups
    // already built don't show it until their UpdateVisuals is called.
    perks->level = 1000;
    for (const auto& info : LevelProgressManager::instance()->levelInfos)
      if (info && info->LevelData()) info->LevelData()->beatenBest = true;
  }

  eng::ScopedSaveFolder save;
  eng::Engine engine;
  eng::Content* content = nullptr;
  PerkManager* perks = nullptr;
};

// The weapon group asks with the same "perk" wording as the perk group. Its header has the warning
// colour while nothing is selected and turns normal after one click.
TEST_F(MouseMenu, AFreshPlayersPerksReadNoneUnlockedAndOneWeaponIsAsked) {
  PerkSelectionGroup* perkGroup = Group(PerkSelectionGroup::Type::Perks);
  PerkSelectionGroup* weapons = Group(PerkSelectionGroup::Type::Weapons);
  ASSERT_NE(perkGroup, nullptr);
  ASSERT_NE(weapons, nullptr);
  EXPECT_EQ(perkGroup->headerText->text, "No perks unlocked yet.") << "no perk point yet";
  EXPECT_EQ(weapons->headerText->text, "Select one perk.");
  EXPECT_EQ(weapons->headerText->color.vec4(), weapons->textColorWarning.vec4())
      << "nothing selected yet";
  ASSERT_FALSE(Icons(weapons).empty());
  Icons(weapons)[0]->Click();
  engine.RunFrame(kStep);
  EXPECT_EQ(weapons->headerText->color.vec4(), weapons->textColorNormal.vec4());
}

// Clicks one icon more than the perk points allow. With 3 points the icons 0 to 3 are clicked, 0
// is dropped and 1 to 3 stay, both marked and in the loadout.
TEST_F(MouseMenu, PerksKeepAsManyAsThePointsDroppingTheFirstSelected) {
  UnlockAll();
  PerkSelectionGroup* g = Group(PerkSelectionGroup::Type::Perks);
  g->UpdateVisuals();
  const int points = g->selectableAmount;
  // With at least two points, the test can tell dropping the oldest from replacing the whole
  // selection.
  ASSERT_GE(points, 2);
  EXPECT_EQ(g->headerText->text, "Select " + std::to_string(points) + " perks.");
  std::vector<PerkSelectionItem*> icons = Icons(g);
  ASSERT_GT(static_cast<int>(icons.size()), points);
  for (int i = 0; i <= points; ++i) icons[i]->Click();
  EXPECT_FALSE(icons[0]->Selected()) << "the first selected is dropped";
  EXPECT_FALSE(Equipped(icons[0]));
  for (int i = 1; i <= points; ++i) {
    EXPECT_TRUE(icons[i]->Selected());
    EXPECT_TRUE(Equipped(icons[i]));
  }
  EXPECT_EQ(static_cast<int>(g->selectedInMyGroup.size()), points);

  // Two rebuilds: the icons are new, the loadout and its marks stay.
  const auto loadout = perks->currentlyEquipped;
  // A second rebuild works on icons that the first one made, so marks have to be carried over from
  // rebuilt icons too.
  g->UpdateVisuals();
  g->UpdateVisuals();
  EXPECT_EQ(perks->currentlyEquipped, loadout);
  EXPECT_EQ(static_cast<int>(g->selectedInMyGroup.size()), points);
  // The group must refer to the new icons: a reference left from before the rebuild would be empty
  // here.
  for (const auto& r : g->selectedInMyGroup) EXPECT_TRUE(r && r->Selected());
  // A further click drops the oldest of the rebuilt icons, never one destroyed with the last.
  icons = Icons(g);
  PerkSelectionItem* unselected = nullptr;
  // No break, so the last unselected icon is taken; one exists because there are more icons than
  // points.
  for (PerkSelectionItem* i : icons)
    if (!i->Selected()) unselected = i;
  ASSERT_NE(unselected, nullptr);
  unselected->Click();
  // The whole loadout can be compared with the perk points, since no weapon was clicked in this
  // test.
  EXPECT_EQ(static_cast<int>(perks->currentlyEquipped.size()), points);
  EXPECT_TRUE(Equipped(unselected));
}

// A weapon group holds one item, so the second click pushes out the first. A click on the selected
// weapon is ignored while canDeselectPerks is false.
TEST_F(MouseMenu, AnotherWeaponReplacesTheSelectedOneWhichCannotBeDeselected) {
  UnlockAll();
  PerkSelectionGroup* g = Group(PerkSelectionGroup::Type::Weapons);
  g->UpdateVisuals();
  ASSERT_FALSE(g->canDeselectPerks);
  std::vector<PerkSelectionItem*> icons = Icons(g);
  ASSERT_GE(icons.size(), 2u);
  icons[0]->Click();
  icons[1]->Click();
  EXPECT_FALSE(icons[0]->Selected());
  EXPECT_TRUE(icons[1]->Selected());
  EXPECT_FALSE(Equipped(icons[0]));
  EXPECT_TRUE(Equipped(icons[1]));
  icons[1]->Click();
  EXPECT_TRUE(icons[1]->Selected()) << "a weapon cannot be deselected here";
  // The flag is read at the click, so changing it needs no rebuild.
  g->canDeselectPerks = true;
  icons[1]->Click();
  EXPECT_FALSE(icons[1]->Selected());
  EXPECT_FALSE(Equipped(icons[1]));
}

TEST_F(MouseMenu, AFixedLoadoutsEquippedItemEndsUnmarkedAndAnUnequippedOneMarked) {
  LevelSelectManager* manager = LevelSelectManager::instance.get();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->openedLevel);
  LevelInteractor::lastActiveLevelInfo = manager->openedLevel->levelInfo;
  // at(0) throws if the level has no fixed loadout, instead of reading past the end.
  const auto sword = LevelInteractor::lastActiveLevelInfo->fixedLoadout.at(0);
  PerkSelectionGroup* any = Group(PerkSelectionGroup::Type::Weapons);
  eng::GameObject* holder = eng::CreateGameObject("Fixed", any->transform().parent());
  // The holder is inactive while the group gets its type and icon template, so the group isn't
  // activated half set up.
  holder->SetActive(false);
  PerkSelectionGroup* fixed = holder->AddComponent<PerkSelectionGroup>();
  fixed->type = PerkSelectionGroup::Type::FixedLoadout;
  fixed->perkItemTemplate = any->perkItemTemplate;
  holder->SetActive(true);
  // The mark ends as the opposite of the state before: equipped before gives unmarked, not
  // equipped before gives marked. In both rounds the sword is out of the loadout afterwards.
  for (bool equippedBefore : {false, true}) {
    SCOPED_TRACE(equippedBefore ? "equipped before" : "not equipped before");
    // Emptied in each round, so the second doesn't inherit what the first left.
    perks->currentlyEquipped.clear();
    if (equippedBefore) perks->currentlyEquipped.push_back(sword);
    fixed->UpdateVisuals();
    ASSERT_EQ(Icons(fixed).size(), 1u);
    EXPECT_EQ(fixed->selectableAmount, 1);
    EXPECT_EQ(Icons(fixed)[0]->Selected(), !equippedBefore);
    EXPECT_EQ(PerkManager::IsEquipped(sword), false);
  }
}

TEST_F(MouseMenu, PlayStartsTheOpenedLevelInClassicWithACopyOfItsFixedLoadout) {
  LevelSelectManager* manager = LevelSelectManager::instance.get();
  ASSERT_TRUE(manager->PreLevelMenuIsOpen());
  LevelInfo& level = *manager->openedLevel->levelInfo;
  const auto authored = level.fixedLoadout;
  // Starts from another mode, so finding Classic afterwards proves that the button set it.
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  {
    eng::ScopedLogCapture log;
    manager->PlayButtonPressed();  // the fixture has no scene transitions: logged
  }
  EXPECT_EQ(LocalGamestate::selectedGameMode, LocalGamestate::GameMode::Classic);
  EXPECT_EQ(perks->currentlyEquipped, authored);
  // If the loadout shared its list with the level, clearing it here would empty the level's fixed
  // loadout as well.
  perks->currentlyEquipped.clear();
  EXPECT_EQ(level.fixedLoadout, authored) << "the level's own list is untouched";

  manager->openedLevel = nullptr;
  EXPECT_FALSE(manager->PreLevelMenuIsOpen());
  // Set once more, because the first press left Classic behind; that it stays shows the button
  // returned without touching the mode.
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  manager->PlayButtonPressed();
  EXPECT_EQ(LocalGamestate::selectedGameMode, LocalGamestate::GameMode::EternalTrial)
      << "nothing without an opened level";
}

}  // namespace
}  // namespace vostamar
