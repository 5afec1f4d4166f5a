// The loadout frame on a small catalogue (two weapons, five perks, two mutators; one of each
// locked), built in code with the game's tile and quest-line templates: the rules applied to the
// tiles, clicks through the frame, the texts, the links, the buffer and the level resolution;
// and the frames of the UI scene through the real start-up.
#include "progression/loadout/loadout_ui_helper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/content/content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/localization.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "progression/level_select/level_interactor.h"
#include "progression/quest_entry.h"
#include "tests/core/perk_system/perk_test_world.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {
namespace {

using testing::MakeItem;
using Req = Equippable::UnlockRequirement;
using Map = Equippable::LevelName;

// Builds a loadout frame in code around nine items and drives it as a player would: choose a
// level, put items on, open the frame, click tiles, leave. A click goes through UIFrame's Select
// and Apply to the onApply connection, which calls TrySelectEquippableForLoadout; results are read
// from PerkManager's currentlyEquipped and the helper's tile lists. The chosen level and the
// current map are static, so the fixture clears them before and after a test, and a test sets its
// level before Open. A second fixture starts the real game and checks the frames of its UI scene.
template <class T>
std::shared_ptr<T> Item(const std::string& name, bool locked) {
  // A campaign item of a map the catalogue does not know stays locked.
  return MakeItem<T>(name, Req::CampaignProgress, locked ? Map::Nordfels : Map::DefaultUnlocked);
}

// The raw pointers are set by SetUp and Build and own nothing: the objects belong to the scene in
// the world. Tests change the level, the helper's fields or the loadout first and then call Open,
// which applies the rules to what it finds.
class LoadoutFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelInteractor::lastActiveLevelInfo = nullptr;
    MatchSaveLoadHandler::currentMap.clear();
    content = &eng::Content::Install(world.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    // Weapons, perks and mutators are mixed in the catalogue, so a grid has to pick out its own
    // kind. From W1 A B W2 C M1 D E M2 the tests expect the tiles W1 W2, A B C D E and M1 M2.
    const std::pair<std::string, std::shared_ptr<Equippable>> items[] = {
        {"W1", Item<EquippableWeapon>("W1", false)}, {"A", Item<EquippablePerk>("A", false)},
        {"B", Item<EquippablePerk>("B", false)},     {"W2", Item<EquippableWeapon>("W2", true)},
        {"C", Item<EquippablePerk>("C", false)},     {"M1", Item<EquippableMutation>("M1", false)},
        {"D", Item<EquippablePerk>("D", false)},     {"E", Item<EquippablePerk>("E", true)},
        {"M2", Item<EquippableMutation>("M2", true)}};
    for (const auto& [name, item] : items) {
      byName[name] = item;
      world.perks->allEquippables.push_back(item);
    }
    level = testing::MakeLevel("Coastline");
    // Four of the five perks are unlocked, so a limit of 3 can be passed with unlocked perks
    // alone.
    level->maxPerkCount = 3;
    world.levels->levelInfos.push_back(level);
    Build();
  }
  void TearDown() override {
    LevelInteractor::lastActiveLevelInfo = nullptr;
    MatchSaveLoadHandler::currentMap.clear();
    eng::Localization::SetSource("");  // the content's terms stay with this test
    eng::Localization::Reset();
  }

  eng::GameObject* Child(eng::GameObject* parent, const std::string& name) {
    eng::GameObject* go = world.harness.scene().CreateGameObject(name);
    go->AddComponent<eng::RectTransform>();
    go->transform().SetParent(&parent->transform(), false);
    return go;
  }
  // With two columns the weapons fill one row (W1 W2), the perks three (A B, C D, E) and the
  // mutators one (M1 M2). The link test counts on this layout, so a change of the column count
  // changes its expected neighbours.
  eng::GridLayoutGroup* Grid(eng::GameObject* root, const std::string& name) {
    auto* g = Child(root, name)->AddComponent<eng::GridLayoutGroup>();
    g->constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    return g;
  }
  void Build() {
    // Lives to the end of Build, so the components are created and their references set within one
    // batch.
    eng::ActivationBatch batch(world.harness.engine());
    root = world.harness.scene().CreateGameObject("Loadout Frame");
    root->AddComponent<eng::RectTransform>();
    frame = root->AddComponent<UIFrame>();
    helper = root->AddComponent<LoadoutUIHelper>();
    reset = root->AddComponent<ResetLoadoutOnCancel>();
    // The reset component reaches the buffered loadout through the helper, so both must refer to
    // the same one for Back to restore what the helper saved.
    reset->loadoutHelper = helper;
    helper->frame = frame;
    helper->weaponsParent = Grid(root, "Weapons");
    helper->perksParent = Grid(root, "Perks");
    helper->mutatorsParent = Grid(root, "Mutators");
    helper->perksText = Child(root, "Heading")->AddComponent<eng::Text>();
    helper->mutatorBonusText = Child(root, "Bonus")->AddComponent<eng::Text>();
    helper->currentEternalTrialBalanceText = Child(root, "Balance")->AddComponent<eng::Text>();
    helper->playButton = Child(root, "Play")->AddComponent<VOUITextButton>();
    // Child has already added the RectTransform, so it is fetched here and not added a second
    // time.
    helper->questsParent = Child(root, "Quests")->GetComponent<eng::RectTransform>();
    helper->fixedLoadoutWarning = Child(root, "Warning");
    helper->tileTemplate = content->LoadTemplate("templates/ui/loadout/loadout_tile.json");
    helper->questEntryTemplate = content->LoadTemplate("templates/ui/loadout/quest_line.json");
    // This passes the frame's apply on to the helper and is the path Click depends on to put items
    // on and take them off.
    connections.push_back(
        frame->onApply.Connect(helper, [this] { helper->TrySelectEquippableForLoadout(); }));
  }

  // Writes the list directly, past the frame's rules, so a test can start from a loadout the frame
  // would not accept, such as four perks under a limit of 3 or a locked item. A name that is not
  // in byName throws from at().
  void Equip(std::initializer_list<std::string> names) {
    world.perks->currentlyEquipped.clear();
    for (const auto& n : names) world.perks->currentlyEquipped.push_back(byName.at(n));
  }
  std::string Equipped() const { return Names(world.perks->currentlyEquipped); }
  // Joins the names in list order, so a comparison checks the order of the items as well as which
  // ones are there.
  static std::string Names(const loadout::Items& items) {
    std::string s;
    for (const auto& i : items) {
      if (!s.empty()) s.push_back(' ');
      s.append(i->displayName);
    }
    return s;
  }
  static std::string Tiles(const LoadoutUIHelper::Tiles& tiles) {
    std::string s;
    for (const auto& t : tiles) {
      if (!s.empty()) s.push_back(' ');
      s.append(t->Data()->displayName);
    }
    return s;
  }
  // Looks through the three grids and gives null when no tile has the name. Open rebuilds the
  // grids, so look a tile up again after it instead of keeping the pointer.
  VOUIEquippable* Tile(const std::string& name) {
    for (const auto* list : {&helper->weapons, &helper->perks, &helper->mutators})
      for (const auto& t : *list)
        if (t->Data()->displayName == name) return t.get();
    return nullptr;
  }
  // The assertion for an unknown name leaves Click but not the test that called it, so later
  // expectations still run.
  void Click(const std::string& name) {
    VOUIEquippable* t = Tile(name);
    ASSERT_NE(t, nullptr) << name;
    frame->Select(t);
    frame->Apply();
    world.harness.Step();  // one apply a frame
  }
  /// Errors of the loadout frame (tiles without an audio manager log their own).
  static int LoadoutErrors(const eng::ScopedLogCapture& log) {
    // The search is case-sensitive: a message counts when it holds the lower-case word "loadout"
    // and has the level Error.
    int n = 0;
    for (const auto& e : log.entries)
      if (e.level == eng::LogLevel::Error && e.message.find("loadout") != std::string::npos) ++n;
    return n;
  }
  // Shows the helper before the reset component. Both calls matter: the helper builds the tiles
  // and may buffer the loadout, and a reset component that was not shown ignores OnDeactivate.
  void Open() {
    frame->Activate(nullptr);
    helper->OnShow();
    reset->OnShow();
  }

  // Declared before the world, so it is constructed first and destroyed last; the world lives
  // entirely within the scoped save folder.
  eng::ScopedSaveFolder save;
  testing::CatalogueWorld world;
  eng::Content* content = nullptr;
  std::map<std::string, std::shared_ptr<Equippable>> byName;
  std::shared_ptr<LevelInfo> level;
  eng::GameObject* root = nullptr;
  UIFrame* frame = nullptr;
  LoadoutUIHelper* helper = nullptr;
  ResetLoadoutOnCancel* reset = nullptr;
  // Declared last and so destroyed first, before the world that holds the frame and the helper the
  // connection joins.
  std::vector<eng::Connection> connections;
};

TEST_F(LoadoutFrame, OpeningAppliesTheLevelsRulesToTheTiles) {
  eng::ScopedLogCapture log;
  LevelInteractor::lastActiveLevelInfo = level;
  // The perks are put on in the reverse of the grid order, with the locked E at the end, so the
  // lists below show which order is kept and which items go.
  Equip({"W1", "D", "C", "B", "A", "E"});
  Open();
  EXPECT_EQ(Tiles(helper->weapons), "W1 W2");
  EXPECT_EQ(Tiles(helper->perks), "A B C D E");
  EXPECT_EQ(Tiles(helper->mutators), "M1 M2");
  // This list follows the order of the grid, A B C, while the equipped list on the next line keeps
  // its own order, C B A.
  EXPECT_EQ(Tiles(helper->equippedPerks), "A B C");
  // E is locked and goes first, which leaves D C B A against a limit of 3. One perk is over, and
  // the earliest in the list, D, is dropped. The log line below speaks of 1 excess perk and not 2,
  // so the locked one is not counted as excess.
  EXPECT_EQ(Equipped(), "W1 C B A");
  EXPECT_TRUE(log.Contains("Unequipped 1 excess perks."));
  EXPECT_TRUE(Tile("A")->selectedForLoadout);
  EXPECT_FALSE(Tile("D")->selectedForLoadout);
  EXPECT_TRUE(Tile("E")->Locked());
  EXPECT_FALSE(Tile("D")->Locked());
  EXPECT_EQ(helper->perksText->text, TextTranslator::Translate("Menu/Perks") + " (3/3)");
  EXPECT_FALSE(helper->mutatorBonusText->gameObject().activeSelf()) << "no mutator picked";
  EXPECT_FALSE(helper->currentEternalTrialBalanceText->gameObject().activeSelf());
  EXPECT_FALSE(helper->fixedLoadoutWarning->activeSelf());
  EXPECT_EQ(helper->weaponsParent->transform().childCount(), 2);
  EXPECT_EQ(LoadoutErrors(log), 0);

  // Opened again, the grids are rebuilt, not added to.
  Open();
  EXPECT_EQ(helper->perksParent->transform().childCount(), 5);
}

TEST_F(LoadoutFrame, ClicksThroughTheFrameKeepTheRulesAndTheTexts) {
  LevelInteractor::lastActiveLevelInfo = level;
  Equip({"W1", "A", "B", "C"});
  Open();
  // Three of three perks are on, so picking D pushes out the one picked earliest: A B C becomes B
  // C D.
  Click("D");
  EXPECT_EQ(Tiles(helper->equippedPerks), "B C D");
  EXPECT_FALSE(Tile("A")->selectedForLoadout);
  EXPECT_TRUE(Tile("D")->selectedForLoadout);
  Click("E");  // locked
  // A click on a perk that is on takes it off, so B C D becomes C D. The click on E before it must
  // have changed nothing, or E would show up in this list and in the count 2/3.
  Click("B");
  EXPECT_EQ(Tiles(helper->equippedPerks), "C D");
  EXPECT_EQ(helper->perksText->text, TextTranslator::Translate("Menu/Perks") + " (2/3)");
  Click("M1");
  EXPECT_TRUE(helper->mutatorBonusText->gameObject().activeSelf());
  EXPECT_NE(helper->mutatorBonusText->text.find("+20%"), std::string::npos)
      << helper->mutatorBonusText->text;
  // W1 is already on. Unlike a perk, a weapon is not taken off by a second click; it moves to the
  // end of the list, from W1 C D M1 to C D M1 W1.
  Click("W1");
  EXPECT_EQ(Tiles(helper->equippedWeapons), "W1");
  EXPECT_EQ(Equipped(), "C D M1 W1");
}

TEST_F(LoadoutFrame, AFixedLoadoutIsPutOnWholeAndIgnoresClicks) {
  // The list breaks two plain rules at once: W2 is locked, and its four perks exceed the limit of
  // 1 set on the next line.
  level->fixedLoadout = {byName["W2"], byName["A"], byName["B"], byName["C"], byName["D"]};
  level->maxPerkCount = 1;
  LevelInteractor::lastActiveLevelInfo = level;
  Equip({"W1", "M1"});
  Open();
  // W1 and M1 are not in the fixed loadout and are gone. The expected order is the one in which
  // items are put on, perks before the weapon, not the order of the fixed list.
  EXPECT_EQ(Equipped(), "A B C D W2") << "fixed perks over the limit stay, the locked weapon too";
  EXPECT_TRUE(helper->fixedLoadoutWarning->activeSelf());
  // A fixed loadout leaves nothing to count, so the heading has no "(4/1)" after it.
  EXPECT_EQ(helper->perksText->text, TextTranslator::Translate("Menu/Perks"));
  EXPECT_FALSE(Tile("W2")->Locked()) << "a fixed item is never locked";
  // The two clicks cover both directions: W1 is unlocked but not on, A is on. Neither may be put
  // on or taken off.
  Click("W1");
  Click("A");
  EXPECT_EQ(Equipped(), "A B C D W2");
}

TEST_F(LoadoutFrame, WithoutALevelThePlainRulesApplyWithAnError) {
  struct Case {
    const char* what;
    std::function<void()> setup;
  };
  // This level is not added to levelInfos, so it can be chosen but not found in the catalogue.
  auto unregistered = testing::MakeLevel("Nowhere");
  const Case cases[] = {
      {"no level chosen", [] {}},
      {"a scene the catalogue does not know",
       [&] { LevelInteractor::lastActiveLevelInfo = unregistered; }},
      {"a trials frame without its level",
       [&] { helper->mode = LoadoutUIHelper::GameMode::EternalTrial; }},
  };
  // The cases share one fixture, so mode, levelInfo and the chosen level are set back before the
  // case's own setup runs; otherwise the trials mode or the unknown level would leak into the case
  // after it. The log capture is new for each case, which makes the expected count of one error a
  // count per case.
  for (const Case& c : cases) {
    eng::ScopedLogCapture log;
    LevelInteractor::lastActiveLevelInfo = nullptr;
    helper->mode = LoadoutUIHelper::GameMode::Classic;
    helper->levelInfo = nullptr;
    c.setup();
    Equip({"W1", "A", "B", "C", "D"});
    Open();
    EXPECT_EQ(LoadoutErrors(log), 1) << c.what;
    EXPECT_EQ(helper->rules().maxPerkCount, loadout::Rules::kPlainMaxPerkCount) << c.what;
    EXPECT_FALSE(helper->rules().hasFixedLoadout) << c.what;
    EXPECT_EQ(helper->questsParent->transform().childCount(), 0) << c.what;
  }
}

TEST_F(LoadoutFrame, TheTrialsFrameDropsPerksAndMutatorsAndCountsNothing) {
  helper->mode = LoadoutUIHelper::GameMode::EternalTrial;
  // The trials mode is given its level through the helper's own levelInfo; the static chosen level
  // stays null from SetUp.
  helper->levelInfo = testing::MakeLevel("");
  Equip({"W1", "A", "M1"});
  Open();
  // A is unlocked and under any perk limit above zero, and M1 is unlocked too, so it is the mode's
  // rules that take them off.
  EXPECT_EQ(Equipped(), "W1");
  EXPECT_TRUE(helper->mutators.empty());
  EXPECT_EQ(helper->perksText->text, TextTranslator::Translate("Menu/Perks"));
  EXPECT_TRUE(helper->currentEternalTrialBalanceText->gameObject().activeSelf());
  // Without mutator tiles the last perk leads to Play.
  EXPECT_EQ(helper->playButton->topNav.get(), helper->perks.back().get());
  // The link is checked from both ends: up from Play to the last perk, and right from that perk to
  // Play. The last perk is E, so a locked tile takes part in the links as well.
  EXPECT_EQ(helper->perks.back()->rightNav.get(), helper->playButton.get());
}

TEST_F(LoadoutFrame, TilesAreLinkedBetweenTheGridsAndPlay) {
  LevelInteractor::lastActiveLevelInfo = level;
  Open();
  VostamarUIElement* play = helper->playButton.get();
  // Play closes the ring: down and right lead to the first tile, W1, and up leads to the last, M2.
  // The ways back, left and up from W1 and right from M2, lead to Play again.
  EXPECT_EQ(play->botNav.get(), Tile("W1"));
  EXPECT_EQ(play->rightNav.get(), Tile("W1"));
  EXPECT_EQ(play->topNav.get(), Tile("M2"));
  EXPECT_EQ(Tile("W1")->leftNav.get(), play);
  EXPECT_EQ(Tile("W1")->topNav.get(), play);
  // W2 ends the weapons' row, so the step to the right crosses into the next grid and lands on its
  // first perk.
  EXPECT_EQ(Tile("W2")->rightNav.get(), Tile("A"));
  EXPECT_EQ(Tile("W1")->botNav.get(), Tile("A"));  // two columns: the perk below
  EXPECT_EQ(Tile("A")->topNav.get(), Tile("W2")) << "a full row above leads to its last tile";
  // Five perks in two columns leave E alone in the third row, in the left column, and the way down
  // leads to the left mutator, M1.
  EXPECT_EQ(Tile("E")->botNav.get(), Tile("M1"));
  EXPECT_EQ(Tile("M2")->rightNav.get(), play);
}

TEST_F(LoadoutFrame, BackRestoresTheBufferedLoadoutPlayKeepsItAndEachBufferIsUsedOnce) {
  LevelInteractor::lastActiveLevelInfo = level;
  // With this set, opening the frame saves the loadout. W1 A is saved by Open, the clicks add B
  // and M1, and leaving puts W1 A back.
  helper->bufferLastLoadoutOnShow = true;
  Equip({"W1", "A"});
  Open();
  Click("B");
  Click("M1");
  reset->OnDeactivate();  // Back
  EXPECT_EQ(Equipped(), "W1 A");

  Open();
  Click("C");
  // Must come before OnDeactivate: it marks the loadout as chosen, so leaving keeps C and the
  // buffer is gone afterwards. In the other order the leave would count as Back and restore W1 A.
  reset->LockInLoadout();
  reset->OnDeactivate();  // Play
  EXPECT_EQ(Equipped(), "W1 A C");
  EXPECT_FALSE(helper->HasBufferedLoadout());

  // A frame that does not buffer: leaving it keeps the loadout (with a warning).
  helper->bufferLastLoadoutOnShow = false;
  Open();
  Click("D");
  {
    eng::ScopedLogCapture log;
    reset->OnDeactivate();
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  }
  // D joins A and C, which makes exactly three perks, so the limit pushes nothing out and the list
  // shows just the effect of leaving.
  EXPECT_EQ(Equipped(), "W1 A C D");

  // The title's buffer (the first run's loadout) is put back once, not at every later Back.
  Equip({"W2"});
  // Saves W2 although it is locked. The first Back below brings it back all the same, so the
  // buffer is restored as it was saved and the lock rule is not applied to it.
  helper->BufferCurrentLoadout();
  Equip({"W1", "B"});
  Open();
  reset->OnDeactivate();
  EXPECT_EQ(Equipped(), "W2");
  Equip({"W1", "B"});
  Open();
  reset->OnDeactivate();
  // The first Back used up the buffer, so this one finds nothing to restore and W1 B stays; a kept
  // buffer would bring W2 back.
  EXPECT_EQ(Equipped(), "W1 B");

  // Deactivating a frame that was never shown (the frame manager's start) changes nothing.
  ResetLoadoutOnCancel* fresh = root->AddComponent<ResetLoadoutOnCancel>();
  fresh->loadoutHelper = helper;
  // The buffer holds W1 B while W2 is on. If the component acted without having been shown, W1 B
  // would return.
  helper->BufferCurrentLoadout();
  Equip({"W2"});
  fresh->OnDeactivate();
  EXPECT_EQ(Equipped(), "W2");
}

// The helper's OnShow is called directly, not through Open, because this path ends by hiding the
// frame instead of filling it. The loadout is buffered before the restart is attempted. The test
// world has no scene transition manager, so the attempt shows up as the log line checked at the
// end.
TEST_F(LoadoutFrame, TheInMatchFrameOnTheFirstRunMapRestartsBufferedAndHides) {
  eng::ScopedLogCapture log;
  helper->inMatch = true;
  MatchSaveLoadHandler::currentMap = MatchSaveLoadHandler::kTutorialMap;
  Equip({"W1"});
  helper->OnShow();
  EXPECT_TRUE(helper->HasBufferedLoadout());
  EXPECT_FALSE(root->activeSelf());
  EXPECT_TRUE(helper->weapons.empty()) << "no grid is built";
  EXPECT_TRUE(log.Contains("No SceneTransitionManager to restart the level."));
}

TEST_F(LoadoutFrame, QuestLinesOfTheResolvedLevelShareOneFontSize) {
  using T = Quest::EType;
  level->quests = {{T::BeatTheLevel, {}, 0, {}},
                   {T::AchieveScoreOf, {}, 3500, {}},
                   {T::BeatTheLevelWith, {byName["A"], byName["M1"]}, 0, {}},
                   {T::BeatTheLevelWithout, {}, 0, {byName["W1"]}}};
  // The quest lines read progress from this record, so it is marked as beaten before the frame
  // opens; done quests are struck through when the lines are built.
  auto record = world.levels->GetLevelDataForScene("Coastline");
  ASSERT_TRUE(record);
  record->beatenBest = true;
  // The level is chosen through its catalogue entry (no challenge name): the registered one.
  auto chosen = testing::MakeLevel("Coastline");
  // The chosen level has the same scene name but no quests of its own. Four lines can therefore
  // come only from the registered level that the helper finds by that name.
  LevelInteractor::lastActiveLevelInfo = chosen;
  Open();
  ASSERT_EQ(helper->questsParent->transform().childCount(), 4);
  std::vector<QuestEntry*> lines;
  for (eng::Transform* t : helper->questsParent->transform().children())
    lines.push_back(t->gameObject().GetComponent<QuestEntry>());
  // A find result of 0 means that the text begins with the style tag and the letter, not merely
  // that it contains them.
  EXPECT_EQ(lines[0]->questText->text.find("<style=\"Body Bold Italic\">A."), 0u);
  EXPECT_TRUE(lines[0]->questText->strikethrough) << "won: the first quest is done";
  EXPECT_FALSE(lines[1]->questText->strikethrough);
  EXPECT_TRUE(lines[1]->numericalCondition->gameObject().activeSelf());
  EXPECT_EQ(lines[1]->numericalCondition->text, "3500");
  // One entry for each required item, A and M1. A quest without items hides this parent, as the
  // next line checks for the first quest.
  EXPECT_EQ(lines[2]->equippableConditionsParent->transform().childCount(), 2);
  EXPECT_FALSE(lines[0]->equippableConditionsParent->activeSelf());

  // A frame later every line is fixed at the smallest size any of them needed.
  lines[2]->questText->text += " with a much longer tail that cannot fit at the largest size";
  // The text has to grow before these frames run: the common size is settled a frame after opening
  // and auto-sizing is then switched off, so a later change would no longer count.
  world.harness.Step(2);
  const float size = lines[0]->questText->fontSize;
  for (QuestEntry* l : lines) {
    EXPECT_FALSE(l->questText->enableAutoSizing);
    EXPECT_FLOAT_EQ(l->questText->fontSize, size);
  }
  // Without this check the test would also pass if no line had shrunk and all had stayed at the
  // largest size.
  EXPECT_LT(size, lines[0]->questText->fontSizeMax) << "the long line set the size";
}

// The frames as the UI scene places them, through the real start-up.
class LoadoutFramesInTheUI : public ::testing::Test {
 protected:
  void SetUp() override {
    content = &eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    input = &eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    StartGame(engine);
    // Start-up takes several frames, so the engine runs until a UI frame is active, for at most
    // 300 frames, or 10 seconds of game time at 1/30 second each. The assertion after it fails if
    // none has opened by then.
    for (int i = 0; i < 300 && !Open(); ++i) engine.RunFrame(1.0f / 30);
    ASSERT_NE(Open(), nullptr);
  }
  void TearDown() override {
    // The scenes are destroyed first, while the engine and the texts still exist; the static state
    // is reset after that.
    engine.scenes().DestroyEverything();
    LevelInteractor::lastActiveLevelInfo = nullptr;
    eng::Localization::SetSource("");
    eng::Localization::Reset();
  }
  // Gives null as long as there is no manager, so the start-up loop can ask from its first round
  // on.
  static UIFrame* Open() {
    return UIFrameManager::instance ? UIFrameManager::instance->ActiveFrame() : nullptr;
  }
  // Runs two frames after the key is scripted, so that the change of frame it causes is in place
  // when the test looks.
  void Tap(eng::KeyCode key) {
    input->scripted().TapKey(key);
    engine.RunFrame(1.0f / 30);
    engine.RunFrame(1.0f / 30);
  }

  // Declared before the engine and so destroyed after it: whatever the game saves up to its end
  // falls within the scoped folder.
  eng::ScopedSaveFolder save;
  eng::Engine engine;
  eng::Content* content = nullptr;
  eng::InputSystem* input = nullptr;
};

TEST_F(LoadoutFramesInTheUI, ThePreLevelAndTrialsFramesOpenWithTheirRules) {
  eng::ScopedLogCapture log;
  UIFrameManager* frames = UIFrameManager::instance.get();
  LevelProgressManager* levels = LevelProgressManager::instance();
  ASSERT_TRUE(frames && levels && PerkManager::instance());
  // Starts from an empty loadout, which makes the weapon put on at opening, the count 0/3 and the
  // restored state after Back easy to tell apart.
  PerkManager::instance()->currentlyEquipped.clear();

  ASSERT_TRUE(LoadoutUIHelper::OpenPreLevelLoadout(levels->GetLevelInfoFromSceneName("DemoLevel")));
  UIFrame* pre = frames->perkSelectFrame.get();
  ASSERT_EQ(Open(), pre);
  auto* helper = pre->GetComponent<LoadoutUIHelper>();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->rules().maxPerkCount, 3);
  EXPECT_FALSE(helper->mutators.empty());
  EXPECT_EQ(helper->equippedWeapons.size(), 1u) << "the first weapon is put on";
  EXPECT_NE(helper->perksText->text.find("(0/3)"), std::string::npos) << helper->perksText->text;
  EXPECT_EQ(helper->questsParent->transform().childCount(), 4);
  EXPECT_EQ(pre->CurrentSelection(), helper->playButton.get());
  Tap(eng::KeyCode::Escape);  // Back: the loadout as it was
  EXPECT_NE(Open(), pre);
  // The weapon put on at opening is gone too, so the loadout was buffered before the rules added
  // it.
  EXPECT_TRUE(PerkManager::instance()->currentlyEquipped.empty());

  // The trials loadout frame is no longer the trials' pick frame (their choice frame is); it is
  // opened here on its own.
  frames->CloseAllFrames();
  UIFrame* trials = nullptr;
  // Finds the frame by its helper's mode. An entry may be null or have no loadout helper, and both
  // are passed over. If several match, the last one is used.
  for (const eng::Ref<UIFrame>& f : frames->frames())
    if (auto* h = f ? f->GetComponent<LoadoutUIHelper>() : nullptr;
        h && h->mode == LoadoutUIHelper::GameMode::EternalTrial)
      trials = f.get();
  ASSERT_NE(trials, nullptr);
  EXPECT_NE(frames->eternalTrialsLoadoutPickFrame.get(), trials);
  frames->ChangeActiveFrame(trials);
  ASSERT_EQ(Open(), trials);
  auto* trialsHelper = trials->GetComponent<LoadoutUIHelper>();
  EXPECT_EQ(trialsHelper->mode, LoadoutUIHelper::GameMode::EternalTrial);
  EXPECT_TRUE(trialsHelper->mutators.empty());
  EXPECT_EQ(trialsHelper->perksText->text, TextTranslator::Translate("Menu/Perks"));
  EXPECT_TRUE(trialsHelper->currentEternalTrialBalanceText->gameObject().activeInHierarchy());
  // Read at the end, so content errors from opening either frame are counted.
  EXPECT_EQ(content->TakeErrorCount(), 0);
}

}  // namespace
}  // namespace vostamar
