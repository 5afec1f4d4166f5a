// The level sites of the level-select map: how many reward buildings a visit shows and how the
// new ones rise, and, on the real map, each site's look, counter and cue by the player's record.
#include "progression/level_select/level_interactor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/scene_transition_manager.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "progression/level_select/bonus_level_interactor.h"
#include "progression/level_select/eternal_trials_interactor.h"
#include "progression/level_select/tele_player.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

// The rows follow n * done / total. With 6 buildings and 3 quests, 2 done allow 6 * 2 / 3 = 4, and
// the 1 stored from the last visit gives 6 * 1 / 3 = 2 at once. The number at once is also capped
// by upTo: a stored 99 reads as 3, which alone would give 6 buildings, but 1 done quest allows
// just 2.
TEST(RewardBuildings, ShownAtOnceAndUpToByQuestsDoneStoredAndBuildings) {
  struct Case {
    int done, total, n, stored;
    // remembered is the count to store for the next visit. It equals done in every row, so an
    // out-of-range stored count is replaced, and a site without buildings still remembers its
    // quests.
    int shownAtOnce, upTo, remembered;
  } cases[] = {
      {1, 3, 6, 0, 0, 2, 1},   // the first quest: two rise
      {2, 3, 6, 1, 2, 4, 2},   // the two of last time at once, two more rise
      {2, 6, 3, 2, 1, 1, 2},   // nothing new: the one building at once, none rises
      {0, 0, 4, 0, 0, 0, 0},   // no quests: no building (no 0 / 0)
      {3, 3, 4, -5, 0, 4, 3},  // a negative stored count reads as none
      {1, 3, 6, 99, 2, 2, 1},  // a stored count above the total reads as the total
      {3, 3, 0, 1, 0, 0, 3},   // no buildings
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total) + " n " +
                 std::to_string(c.n) + " stored " + std::to_string(c.stored));
    const RewardBuildings r = CountRewardBuildings(c.done, c.total, c.n, c.stored);
    EXPECT_EQ(r.shownAtOnce, c.shownAtOnce);
    EXPECT_EQ(r.upTo, c.upTo);
    EXPECT_EQ(r.stored, c.remembered);
  }
}

// A site with a row of reward buildings, each with its appearance effect as its first child;
// it has no level, so it skips the start that would look one up.
class BareSite : public LevelInteractor {
 public:
  // The bare site has no levelInfo, so the tests call ShowRewardBuildings themselves with counts
  // of their own.
  void Start() override {}
};

// Holds its own engine harness, so each row starts from an empty scene. Building i and effect i
// share an index, which lets a test check that a building and its own effect appear together.
struct RewardRow {
  eng::EngineHarness h;
  LevelInteractor* site = nullptr;
  std::vector<eng::GameObject*> buildings, effects;
  explicit RewardRow(int count) {
    eng::GameObject* root = h.scene().CreateGameObject("Site");
    eng::GameObject* row = eng::CreateGameObject("Rewards", &root->transform());
    for (int i = 0; i < count; ++i) {
      eng::GameObject* b = eng::CreateGameObject("House", &row->transform());
      eng::GameObject* e = eng::CreateGameObject("Puff", &b->transform());
      e->SetActive(false);
      // One building starts shown, so a test can tell a row that was hidden first from one that
      // was never touched.
      b->SetActive(i == 0);  // whatever the authoring left shown is hidden first
      buildings.push_back(b);
      effects.push_back(e);
    }
    // The site is added while the root is inactive and gets its row before the root is activated,
    // so the component never becomes active without its parent transform.
    root->SetActive(false);
    site = root->AddComponent<BareSite>();
    site->rewardBuildingsParent = &row->transform();
    root->SetActive(true);
  }
  // Counts each building's own flag and not the effects, so an effect that stays on or goes off
  // doesn't change the number.
  int Shown() const {
    int n = 0;
    for (auto* b : buildings) n += b->activeSelf() ? 1 : 0;
    return n;
  }
};

// Two of six stand at once and the row may grow to four. The third comes 0.75 s after the call and
// the fourth 0.5 s later, so each wait is checked just before and just after its moment.
TEST(RewardBuildings, TheEarnedStandAtOnceAndTheNewRiseOneByOneWithTheirEffect) {
  RewardRow w(6);
  w.site->ShowRewardBuildings(2, 4);
  w.h.Step();
  EXPECT_EQ(w.Shown(), 2);
  EXPECT_FALSE(w.effects[0]->activeSelf()) << "no effect for a building shown at once";
  // Still short of the first wait, so the two shown at once must be the only ones.
  w.h.StepSeconds(0.7f);
  EXPECT_EQ(w.Shown(), 2);
  w.h.StepSeconds(0.1f);  // 0.75 s
  EXPECT_EQ(w.Shown(), 3);
  EXPECT_TRUE(w.buildings[2]->activeSelf());
  EXPECT_TRUE(w.effects[2]->activeSelf());
  w.h.StepSeconds(0.4f);
  EXPECT_EQ(w.Shown(), 3);
  w.h.StepSeconds(0.15f);  // 1.25 s
  EXPECT_EQ(w.Shown(), 4);
  EXPECT_TRUE(w.effects[3]->activeSelf());
  // Two more seconds would be time for further buildings at this pace; the count has to stop at
  // upTo although two of the six are still hidden.
  w.h.StepSeconds(2);
  EXPECT_EQ(w.Shown(), 4);
}

// Each case breaks one count against a row of two: upTo 3 is too many in the first, while in the
// second upTo 2 would fit and shownAtOnce 3 is the one too many. The two give different warnings,
// so a log tells which count was wrong.
TEST(RewardBuildings, TooFewBuildingsForEitherCountWarnAndShowNone) {
  struct Case {
    int shownAtOnce, upTo;
    const char* warning;
  } cases[] = {{0, 3, LevelInteractor::kNotEnoughForUpTo},
               {3, 2, LevelInteractor::kNotEnoughForShown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // The capture has to exist before ShowRewardBuildings is called, or the warning would be
    // missed.
    eng::ScopedLogCapture log;
    RewardRow w(2);
    w.site->ShowRewardBuildings(c.shownAtOnce, c.upTo);
    w.h.StepSeconds(3);
    EXPECT_TRUE(log.Contains(c.warning, eng::LogLevel::Warning));
    // The one shown is the first building, left active by RewardRow. A count of 0 would mean the
    // row was hidden before the counts were checked.
    EXPECT_EQ(w.Shown(), 1) << "the row is left as it was";
  }
}

// ---- The real map ------------------------------------------------------------------------

constexpr float kStep = 1.0f / 30.0f;

// Runs the real content in an engine of its own for each test. A test changes the player's
// records, calls ToTheMap again and looks the sites up anew, because each call makes a fresh
// transition to the map.
class LevelMap : public ::testing::Test {
 protected:
  void SetUp() override {
    // This is a static member and outlives the engine, so it is cleared both before and after a
    // test; otherwise a level opened in one test would show up in the next.
    LevelInteractor::lastActiveLevelInfo.reset();
    content = &eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
  }
  void TearDown() override {
    // Scenes go while the engine and its content are still alive, before the members of the
    // fixture are destroyed.
    engine.scenes().DestroyEverything();
    LevelInteractor::lastActiveLevelInfo.reset();
  }
  // The condition is tested before each frame and once more at the end, so one that already holds
  // costs no frame and one met by the very last frame still counts. At 30 frames a second a limit
  // of 300 is 10 seconds of game time.
  template <class F>
  bool RunUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) engine.RunFrame(kStep);
    return done();
  }
  // The first call starts the game and waits for a UI frame to be active; later calls find the
  // transition manager and skip that. An ASSERT that fails in here leaves this helper only, and
  // the calling test goes on.
  void ToTheMap(const std::string& comingFrom = "") {
    if (!SceneTransitionManager::instance) {
      StartGame(engine);
      ASSERT_TRUE(RunUntil([] { return UIFrameManager::instance && UIFrameManager::instance->ActiveFrame(); }, 300));
    }
    stm = SceneTransitionManager::instance.get();
    // Set before the transition begins, so the map already knows the scene the hero came from when
    // it loads.
    stm->comingFromGameplayScene = comingFrom;
    stm->TransitionFromNullToLevelSelect();
    // Both conditions are needed: the map can be the active scene while the transition is still
    // running.
    ASSERT_TRUE(RunUntil(
        [&] {
          return !stm->sceneTransitionIsRunning &&
                 engine.scenes().GetActiveScene()->name() == "_LevelSelect";
        },
        300));
    // One more frame after the transition, for work the map does on a later update, such as
    // placing the hero.
    engine.RunFrame(kStep);
  }
  // The search includes inactive objects, since hidden sites have to be found too. Sites without
  // level info are passed over, and null means no site leads to that scene.
  static LevelInteractor* Site(const std::string& scene) {
    for (LevelInteractor* s : eng::FindObjectsOfType<LevelInteractor>(true))
      if (s->levelInfo && s->levelInfo->sceneName == scene) return s;
    return nullptr;
  }
  // The tests write through this pointer to change the player's record, and the next visit to the
  // map shows the change.
  static std::shared_ptr<LevelData> Record(const std::string& scene) {
    return LevelProgressManager::instance()->GetLevelDataForScene(scene);
  }
  // The names of all active visuals are joined, so two looks at once read as "lockedunlocked" and
  // none as an empty text; both fail a comparison with a single look.
  static std::string Look(const LevelInteractor* s) {
    if (!s->gameObject().activeInHierarchy()) return "hidden";
    std::string look;
    if (s->lockedLevelVisuals->activeSelf()) look += "locked";
    if (s->unlockedLevelVisuals->activeSelf()) look += "unlocked";
    if (s->beatenLevelVisuals->activeSelf()) look += "beaten";
    return look;
  }
  // The badge is the parent of the counter text. The text is filled in even while the badge is
  // hidden, so the two are checked apart.
  static bool BadgeShown(const LevelInteractor* s) {
    return s->questsComplete->transform().parent()->gameObject().activeSelf();
  }

  // Declared before the engine, so it is made first and destroyed last; the engine lives wholly
  // within the scoped save folder.
  eng::ScopedSaveFolder save;
  eng::Engine engine;
  eng::Content* content = nullptr;
  SceneTransitionManager* stm = nullptr;
};

// Three visits with a growing record: a fresh player, the first island won, then DemoLevel and
// Nordfels won as well. The looks are compared only after a new visit, because the changes are
// made to the records and not to the sites.
TEST_F(LevelMap, EachSiteShowsItsLookAndCounterByTheRecord) {
  ToTheMap();
  EXPECT_EQ(content->TakeErrorCount(), 0);
  // The last two maps: a site without a scene file is hidden, its plinth stays; built, it stands
  // locked until the map before it is won.
  for (const std::string map : {"Freifort", "Totend"}) {
    ASSERT_NE(Site(map), nullptr) << map;
    // Read from the disk, so the expectation fits whether or not the scene file has been added.
    const bool built =
        std::filesystem::exists(VOSTAMAR_SOURCE_DIR "/content/scenes/" + map + ".json");
    EXPECT_EQ(Look(Site(map)), built ? "locked" : "hidden") << map;
    EXPECT_TRUE(Site(map)->transform().parent()->gameObject().activeInHierarchy())
        << map << ": its plinth stays";
  }
  EXPECT_EQ(Look(Site("Nordfels")), "locked") << "built, shown once the first-run island is won";
  EXPECT_EQ(Look(Site("Durststein")), "locked") << "built, opens once Nordfels is won";
  EXPECT_EQ(Look(Site("Derorad(Adiruriv)")), "unlocked");
  EXPECT_EQ(Site("Derorad(Adiruriv)")->questsComplete->text, "0/0");
  EXPECT_EQ(Site("Derorad(Adiruriv)")->questsComplete->color.vec4(),
            Site("Derorad(Adiruriv)")->allQuestComplete.vec4())
      << "a level without quests has them all";
  EXPECT_FALSE(BadgeShown(Site("Derorad(Adiruriv)"))) << "and shows no crown count";
  LevelInteractor* demo = Site("DemoLevel");
  EXPECT_EQ(Look(demo), "locked");
  EXPECT_FALSE(BadgeShown(demo));
  EXPECT_EQ(demo->questsComplete->text, "0/4");
  EXPECT_EQ(demo->questsComplete->color.vec4(), demo->notAllQuestComplete.vec4());

  Record("Derorad(Adiruriv)")->beatenBest = true;
  // One of the four quests is met by the score alone, without a win, so the counter below goes
  // from 0/4 to 1/4.
  Record("DemoLevel")->highscoreBest = 5000;  // the score quest
  ToTheMap();
  EXPECT_EQ(Look(Site("Derorad(Adiruriv)")), "beaten");
  EXPECT_EQ(Look(Site("Nordfels")), "unlocked");
  EXPECT_EQ(Look(Site("Durststein")), "locked") << "Nordfels is not won yet";
  EXPECT_EQ(Look(Site("DemoLevel")), "unlocked");
  EXPECT_TRUE(BadgeShown(Site("DemoLevel")));
  EXPECT_EQ(Site("DemoLevel")->questsComplete->text, "1/4");
  // The visit itself writes the count of 1 into the record; it is the number the next visit starts
  // its reward buildings from.
  EXPECT_EQ(Record("DemoLevel")->questsCompleteWhenLastVisitingMap, 1) << "remembered";

  // Winning DemoLevel completes one more quest, which makes 2/4 together with the score.
  Record("DemoLevel")->beatenBest = true;
  Record("Nordfels")->beatenBest = true;
  ToTheMap();
  EXPECT_EQ(Look(Site("DemoLevel")), "beaten");
  EXPECT_EQ(Look(Site("Durststein")), "unlocked") << "after Nordfels";
  EXPECT_EQ(Site("DemoLevel")->questsComplete->text, "2/4");
}

// Winning the two earlier maps isn't enough: the site looks at Durststein, the map directly before
// it, and changes only after that one's record is beaten.
TEST_F(LevelMap, FrostseeIsShownLockedUntilDurststeinIsBeaten) {
  ToTheMap();
  ASSERT_NE(Site("Frostsee"), nullptr);
  EXPECT_EQ(Look(Site("Frostsee")), "locked") << "built: its site stands";
  EXPECT_EQ(Site("Frostsee")->questsComplete->text, "0/3");
  Record("Derorad(Adiruriv)")->beatenBest = true;
  Record("Nordfels")->beatenBest = true;
  ToTheMap();
  EXPECT_EQ(Look(Site("Frostsee")), "locked") << "Durststein not beaten yet";
  Record("Durststein")->beatenBest = true;
  ToTheMap();
  EXPECT_EQ(Look(Site("Frostsee")), "unlocked");
}

// The same steps are run on a locked and on an unlocked site. Focus shows one of two panels, and
// only the unlocked site reacts to the interaction.
TEST_F(LevelMap, ALockedSiteTellsWhyAndIgnoresInteract) {
  ToTheMap();
  LevelInteractor* demo = Site("DemoLevel");
  ASSERT_FALSE(demo->CanBePlayed());
  EXPECT_EQ(demo->ReturnTooltip(), "");
  demo->Focus(nullptr);
  EXPECT_TRUE(demo->cantBePlayedPanel->activeSelf());
  EXPECT_FALSE(demo->focusPanel->activeSelf());
  // The cue names the level to win first by its display name, which has a space that the scene
  // name lacks.
  EXPECT_NE(demo->cantBePlayedCue->text.find("Derorad (Adiruriv)"), std::string::npos)
      << demo->cantBePlayedCue->text;
  // Both traces of an interaction must be missing: no menu frame opens and no level is noted as
  // the last active one.
  demo->InteractionBegin(nullptr);
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), nullptr);
  EXPECT_EQ(LevelInteractor::lastActiveLevelInfo, nullptr);
  demo->Unfocus(nullptr);
  EXPECT_FALSE(demo->cantBePlayedPanel->activeSelf());

  LevelInteractor* island = Site("Derorad(Adiruriv)");
  EXPECT_NE(island->ReturnTooltip(), "");
  island->Focus(nullptr);
  EXPECT_TRUE(island->focusPanel->activeSelf());
  EXPECT_FALSE(island->cantBePlayedPanel->activeSelf());
  island->InteractionBegin(nullptr);
  // The interaction notes the level and opens the level-select frame, so the menu can tell which
  // level it was opened for.
  EXPECT_EQ(LevelInteractor::lastActiveLevelInfo, island->levelInfo);
  ASSERT_NE(UIFrameManager::instance->ActiveFrame(), nullptr);
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(),
            UIFrameManager::instance->levelSelectFrame.get());
}

TEST_F(LevelMap, TheHeroReturnsBesideTheSiteOfTheMatchLeftOnTheSecondUpdate) {
  ToTheMap("DemoLevel");
  TelePlayer* tele = eng::FindObjectsOfType<TelePlayer>()[0];
  // The hero is placed at the target plus this offset, so near adds it to every expected position.
  const glm::vec3 offset = tele->spawnOnLevelOffsetPositon;
  auto hero = [] { return PlayerMovement::instance->transform().position(); };
  auto near = [&](glm::vec3 at) { return glm::length(hero() - (at + offset)) < 0.3f; };
  EXPECT_TRUE(near(Site("DemoLevel")->PlayerTeleportPosition()));

  const auto trials = eng::FindObjectsOfType<EternalTrialsInteractor>();
  const auto bonus = eng::FindObjectsOfType<BonusLevelInteractor>();
  // Exactly one of each is required, because the cases below index the first.
  ASSERT_EQ(trials.size(), 1u);
  ASSERT_EQ(bonus.size(), 1u);
  // The scene left is matched to a trials banner, a level site or the bonus site. A name that
  // matches none, or an empty one, returns false and leaves the hero alone.
  struct Case {
    const char* from;
    bool moves;
    glm::vec3 to;
  } cases[] = {
      {"Eternal Trials", true, trials[0]->banner->position()},
      {"Derorad(Adiruriv)", true, Site("Derorad(Adiruriv)")->PlayerTeleportPosition()},
      {"DemoLevelEndless", true, bonus[0]->transform().position()},
      {"NoSuchLevel", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // Each case starts from the origin, so a position reached in the case before can't pass for
    // this one. The frame after it lets the hero settle before the position is noted.
    PlayerMovement::instance->TeleportTo({0, 0, 0});
    engine.RunFrame(kStep);
    const glm::vec3 before = hero();
    EXPECT_EQ(tele->ReturnHeroFrom(c.from), c.moves);
    engine.RunFrame(kStep);
    if (c.moves)
      EXPECT_TRUE(near(c.to));
    else
      EXPECT_LT(glm::length(hero() - before), 0.01f);
  }
  // Later updates leave the hero where the player walks it.
  PlayerMovement::instance->TeleportTo({0, 0, 0});
  // If the return were repeated on each update, these five frames would pull the hero from the
  // origin back to the site.
  for (int i = 0; i < 5; ++i) engine.RunFrame(kStep);
  EXPECT_LT(glm::length(hero()), 0.3f);
}

}  // namespace
}  // namespace vostamar
