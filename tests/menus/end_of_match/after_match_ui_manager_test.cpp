// The simpler end screen over a stepped scaled clock: the score panel, the trickle into the bar
// with a reward panel that waits at each level reached, the surplus kept, the last step never
// more than what is left, a replay paid above its run's best only, the experience in the saved
// profile before any panel waits, a time scale of 0 holding the trickle, and the bar filling
// from the left.
#include "menus/end_of_match/after_match_ui_manager.h"

#include <filesystem>
#include <functional>
#include <vector>

#include "core/levels/level_data.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/safe_file_writer.h"
#include "core/save_load/save_load_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/cloud_save.h"
#include "engine/services/files.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/menus/menus_fixture.h"

namespace vostamar {
namespace {

// A file that can't be read comes back as an empty string, so a search in it finds nothing and the
// expectation fails, where a thrown exception would end the test early.
std::string ReadFile(const std::string& path) {
  try {
    return SafeFileWriter::ReadAllText(path);
  } catch (const std::exception&) {
    return {};
  }
}

// Builds the two neighbouring entries as the save file spells them. Tests search the file for the
// whole fragment, so level and experience have to match together: Profile(2, 30) isn't found in a
// file with level 2 and 60 experience.
std::string Profile(int level, int xp) {
  return "Perk Level\n" + std::to_string(level) + "\n\nPerk XP\n" + std::to_string(xp) + "\n";
}

// Builds the screen by hand around a profile that stands 40 short of level 2. The saves and the
// time scale are global state, so SetUp and TearDown put them back around each test.
class AfterMatchTest : public testing_menus::MenuTest {
 public:
  void SetUp() override {
    // The save folder is a member and so already exists here. The cloud save goes in before the
    // base SetUp and the SaveLoadManager, and TearDown removes it after the base has been torn
    // down.
    eng::CloudSave::SetInstance(std::make_unique<eng::LocalCloudSave>(
        eng::LocalCloudSave::DefaultPathFor(eng::Files::persistentDataPath())));
    MenuTest::SetUp();
    harness.delta = 0.02f;
    profile = managers->AddComponent<SaveLoadManager>();
    weapon->displayName = "TestBow";
    weapon->description = "Shoots far.";
    perk->displayName = "TestGreed";
    // Each entry pairs the size of a level's bar with the reward shown when that bar is full:
    // filling the 100 of level 1 shows the weapon as the reward of level 2.
    perks->metaLevels = {MetaLevel(100, weapon), MetaLevel(100, perk), MetaLevel(1000, nullptr)};
    perks->trophyPerkForPastMaxMeta = nullptr;
    perks->level = 1;
    perks->xp = 60;
    // Without a match save there is no run's best to subtract, so a score is paid in full unless a
    // test puts a save here.
    MatchSaveLoadHandler::currentSave.reset();
    transitions->comingFromGameplayScene = "Test";
  }
  void TearDown() override {
    MatchSaveLoadHandler::currentSave.reset();
    eng::Time::SetTimeScale(1);
    MenuTest::TearDown();
    eng::CloudSave::SetInstance(nullptr);
  }
  eng::GameObject* Obj(const std::string& name, eng::GameObject* parent) {
    auto* go = eng::CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->AddComponent<eng::RectTransform>();
    return go;
  }
  eng::Text* Txt(const std::string& name, eng::GameObject* parent) {
    return Obj(name, parent)->AddComponent<eng::Text>();
  }
  /// The screen for a match of `total` points, started.
  void Start(int total) {
    transitions->ingameScoreFromLastMatch = total;
    transitions->totalScoreFromLastMatch = total;
    root = Obj("After Match", nullptr);
    // The object stays inactive while its references are filled in, so the screen comes alive at
    // SetActive(true) with its panels and texts already in place.
    root->SetActive(false);
    screen = root->AddComponent<AfterMatchUIManager>();
    auto& s = *screen;
    s.scoreScreenUI = Obj("Score Panel", root);
    s.ingameHighscore = Txt("Score", s.scoreScreenUI.get());
    s.totalScore = Txt("Total", s.scoreScreenUI.get());
    s.newPersonalBest = Obj("Best", s.scoreScreenUI.get());
    s.levelingProgressUI = Obj("Level Panel", root);
    s.currentLevelTxt1 = Txt("Level", s.levelingProgressUI.get());
    s.xpDisplay = Txt("Xp", s.levelingProgressUI.get());
    auto* back = Obj("Bar Back", s.levelingProgressUI.get())->GetComponent<eng::RectTransform>();
    // Back and front share one width, 400. The offsets expected of the fill in the last test
    // follow from it.
    back->SetSizeDelta({400, 20});
    s.levelingBarBack = back;
    auto* front = Obj("Bar Front", &back->gameObject())->GetComponent<eng::RectTransform>();
    front->SetSizeDelta({400, 20});
    s.levelingBarFront = front;
    s.rewardDisplayUI = Obj("Reward Panel", root);
    s.currentLevelTxt2 = Txt("Reward Level", s.rewardDisplayUI.get());
    s.itemName = Txt("Name", s.rewardDisplayUI.get());
    s.itemDescription = Txt("Description", s.rewardDisplayUI.get());
    s.maxLevelReachedUI = Obj("Max Level", root);
    s.graphs = Obj("Graphs", root);
    root->SetActive(true);
    Step();
  }
  bool Shown(const eng::Ref<eng::GameObject>& panel) const { return panel->activeSelf(); }
  /// A press once the panel on show takes one (each waits a quarter second first).
  void PressInteract() {
    // 0.3 s outlasts the quarter second in which a panel ignores presses. The frame after the
    // release lets the next call count as a new press.
    harness.StepSeconds(0.3f);
    scripted().HoldAction("Interact");
    Step();
    scripted().ReleaseAction("Interact");
    Step();
  }
  // Tests the condition before each step, so one that already holds costs no frame, and once more
  // after the last step. The limit counts frame lengths, not scaled time, so it also ends while
  // the time scale is 0.
  template <class F>
  bool RunUntil(F done, float seconds = 30) {
    for (float t = 0; t < seconds; t += harness.delta) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  eng::ScopedSaveFolder folder;
  SaveLoadManager* profile = nullptr;
  std::shared_ptr<EquippableWeapon> weapon = std::make_shared<EquippableWeapon>();
  std::shared_ptr<EquippablePerk> perk = std::make_shared<EquippablePerk>();
  eng::GameObject* root = nullptr;
  AfterMatchUIManager* screen = nullptr;
};

TEST_F(AfterMatchTest, ALevelCrossedWaitsAtItsRewardAndTheSurplusCountsOn) {
  Start(70);  // 60 + 70: level 2 is reached with 30 to spare
  // In the saved profile at once, before the first panel waits for anything.
  EXPECT_NE(ReadFile(profile->FullSaveFilePath()).find(Profile(2, 30)), std::string::npos);
  EXPECT_TRUE(Shown(screen->scoreScreenUI));
  EXPECT_EQ(screen->totalScore->text, "70");
  EXPECT_EQ(screen->shownLevel(), 1);
  EXPECT_EQ(screen->shownXp(), 60);
  harness.StepSeconds(2);
  EXPECT_TRUE(Shown(screen->scoreScreenUI));  // waits for "Interact"

  PressInteract();
  ASSERT_TRUE(RunUntil([&] { return Shown(screen->levelingProgressUI); }));
  EXPECT_EQ(screen->currentLevelTxt1->text, "Level 1");
  // After a quarter second, 100 experience a bar in 5 s: 20 a second, so 40 more take 2 s.
  harness.StepSeconds(1.25f);
  // A quarter second of waiting leaves 1 s at 20 a second: 60 + 20 = 80. One frame adds 0.4, so
  // the tolerance of 2 allows for about five frames spent around the press.
  EXPECT_NEAR(screen->shownXp(), 80, 2);
  EXPECT_EQ(screen->xpDisplay->text, std::to_string(screen->shownXp()) + " / 100");
  ASSERT_TRUE(RunUntil([&] { return Shown(screen->rewardDisplayUI); }, 3));
  // The bar stays full at 100 of level 1 while the reward is up. The display moves on to level 2
  // after the press, and the 30 left over wait with it.
  EXPECT_EQ(screen->shownXp(), 100);
  EXPECT_EQ(screen->experienceLeft(), 30);
  EXPECT_EQ(screen->currentLevelTxt2->text, "Level 2");
  EXPECT_EQ(screen->itemName->text, "TestBow");
  EXPECT_EQ(screen->itemDescription->text, "Shoots far.");
  harness.StepSeconds(3);
  EXPECT_TRUE(Shown(screen->rewardDisplayUI));  // the reward waits for "Interact"
  EXPECT_EQ(screen->experienceLeft(), 30);

  PressInteract();
  EXPECT_TRUE(Shown(screen->levelingProgressUI));
  EXPECT_EQ(screen->shownLevel(), 2);
  EXPECT_EQ(screen->currentLevelTxt1->text, "Level 2");
  ASSERT_TRUE(RunUntil([&] { return screen->experienceLeft() == 0; }, 3));
  EXPECT_EQ(screen->shownXp(), 30);
  EXPECT_FALSE(screen->finished());  // the last press stores and leaves
  PressInteract();
  EXPECT_TRUE(screen->finished());
  EXPECT_TRUE(transitions->sceneTransitionIsRunning);
  // The perks hold the same result that was saved at the start; shownLevel() and shownXp() are the
  // display's own count, which has now caught up.
  EXPECT_EQ(perks->level, 2);
  EXPECT_EQ(perks->xp, 30);
}

TEST_F(AfterMatchTest, AFrameWorthManyBarsNeverGivesMoreThanIsLeft) {
  Start(30);
  screen->timeToFillUpABar = 0.001f;  // 100 000 experience a second: one frame is 2 000
  PressInteract();
  ASSERT_TRUE(RunUntil([&] { return screen->experienceLeft() == 0; }, 2));
  // The step is cut from 2 000 to the 30 left, giving 60 + 30 = 90. Uncut, it would have crossed
  // into level 2 and paid for points never scored.
  EXPECT_EQ(screen->shownXp(), 90);
  EXPECT_EQ(screen->shownLevel(), 1);
}

TEST_F(AfterMatchTest, AReplayIsPaidOnlyAboveItsRunsBest) {
  // A total of 70 over a best of 50 pays 20. Over a best of 100 the difference is negative and
  // pays 0, so experience is never taken away.
  for (const auto& [best, paid] : {std::pair{50, 20}, std::pair{100, 0}}) {
    SCOPED_TRACE(best);
    perks->level = 1;
    perks->xp = 60;
    MatchSaveLoadHandler::currentSave.emplace();
    MatchSaveLoadHandler::currentSave->highestScoreThisRun = best;
    Start(70);
    EXPECT_EQ(screen->experienceGiven(), paid);
    // Checked straight after Start, with no press: the perks are credited at once, before the bar
    // moves.
    EXPECT_EQ(perks->xp, 60 + paid);
    // The old screen is destroyed and given a frame to go before the next round builds its own.
    eng::Destroy(root);
    Step();
  }
}

TEST_F(AfterMatchTest, ATimeScaleOfZeroHoldsTheTrickle) {
  Start(70);
  PressInteract();
  ASSERT_TRUE(RunUntil([&] { return Shown(screen->levelingProgressUI); }));
  // A quarter second of waiting and a quarter of counting bring the bar to about 65, well short of
  // the reward at 100. What stops the count next can then only be the time scale.
  harness.StepSeconds(0.5f);
  const int xp = screen->shownXp();
  eng::Time::SetTimeScale(0);
  harness.StepSeconds(2);
  EXPECT_EQ(screen->shownXp(), xp);
  eng::Time::SetTimeScale(1);
  harness.StepSeconds(0.5f);
  EXPECT_GT(screen->shownXp(), xp);
}

TEST_F(AfterMatchTest, ALevelWithoutARewardOpensNoPanel) {
  perks->metaLevels = {MetaLevel(100, nullptr), MetaLevel(100, nullptr)};
  eng::ScopedLogCapture log;
  Start(70);
  PressInteract();
  // No second press is made: with no reward to show, the count must run through level 2 by itself,
  // about 2 s for the first 40 and 1.5 s for the other 30.
  ASSERT_TRUE(RunUntil([&] { return screen->experienceLeft() == 0; }, 10));
  EXPECT_EQ(screen->shownLevel(), 2);
  EXPECT_EQ(screen->shownXp(), 30);
  EXPECT_TRUE(log.Contains("level 2 has no reward to show", eng::LogLevel::Warning));
}

TEST_F(AfterMatchTest, PanelsOneAtATimeAndTheBarFillsFromTheLeft) {
  Start(0);
  AfterMatchUIManager& m = *screen;
  // Same order as the functions below, so enabling entry i must leave panel i as the one that
  // shows.
  const std::vector<eng::GameObject*> panels = {m.scoreScreenUI.get(), m.levelingProgressUI.get(),
                                                m.rewardDisplayUI.get(), m.maxLevelReachedUI.get(),
                                                m.graphs.get()};
  const std::vector<std::function<void()>> enable = {
      [&] { m.EnableScoreUI(); }, [&] { m.EnableLevelingProgressUI(); },
      [&] { m.EnableRewardDisplayUI(); }, [&] { m.EnableMaxLevelReachedUI(); },
      [&] { m.EnableGraphsUI(); }};
  for (size_t i = 0; i < enable.size(); ++i) {
    enable[i]();
    for (size_t k = 0; k < panels.size(); ++k) EXPECT_EQ(panels[k]->activeSelf(), k == i) << i;
  }
  m.DisableAllUI();
  for (eng::GameObject* panel : panels) EXPECT_FALSE(panel->activeSelf());

  eng::RectTransform* front = screen->levelingBarFront.get();
  // Scaling shrinks the front around its centre, so it also has to move left by half the empty
  // width, 200 * (1 - p). At 0.25 the fill is 100 wide and centred at -150: it spans -200 to -100,
  // flush with the left edge of the back.
  for (const auto& [p, x] : {std::pair{0.f, -200.f}, std::pair{0.25f, -150.f}, std::pair{1.f, 0.f}}) {
    screen->SetLevelingParPercentage(p);
    EXPECT_FLOAT_EQ(front->transform().localScale().x, p);
    EXPECT_FLOAT_EQ(front->anchoredPosition().x, x);
  }
}

}  // namespace
}  // namespace vostamar
