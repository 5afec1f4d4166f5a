// The trials result panels over a stepped unscaled clock with the game frozen.
#include "waves/eternal_trials/eternal_trials_result_panels.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "core/save_load/save_load_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "tests/waves/eternal_trials/trials_screens_world.h"

namespace vostamar {
namespace {

// Checks the booking arithmetic alone. Level 1 reads the table's first entry, so leaving it costs
// 100 and leaving level 2 costs 200. Experience 40 plus 260 makes 300, which pays for both and
// ends on level 3 with nothing left; of the 5,000 in the fourth case the 4,700 beyond that are
// dropped.
TEST(TrialsExperience, BookingByTheMetaTable) {
  testing::CatalogueWorld w([](PerkManager& p, LevelProgressManager&) {
    p.metaLevels = {MetaLevel(100, nullptr), MetaLevel(200, nullptr), MetaLevel(0, nullptr)};
    p.trophyPerkForPastMaxMeta = nullptr;
  });
  struct Case {
    int level, xp, amount, levelAfter, xpAfter;
  };
  // In the row with 150 the level asks for only 100: the 50 too many are lost and just the new 10
  // count on level 2. An amount of 0 changes nothing, even with 250 held against a requirement of
  // 200.
  for (const Case c : {Case{1, 40, 30, 1, 70}, Case{1, 40, 60, 2, 0}, Case{1, 40, 260, 3, 0},
                       Case{1, 0, 5000, 3, 0},  // the third level asks for nothing: it ends
                       Case{1, 150, 10, 2, 10},  // above the requirement: the level is left
                       Case{2, 250, 0, 2, 250}}) {
    const auto [level, xp] = EternalTrialsRunManager::AddExperience(*w.perks, c.level, c.xp, c.amount);
    EXPECT_EQ(level, c.levelAfter) << c.level << " " << c.xp << " +" << c.amount;
    EXPECT_EQ(xp, c.xpAfter) << c.level << " " << c.xp << " +" << c.amount;
  }
}

// Plays the panels from the real templates while the test steps the clock itself. A test books a
// result through the run manager, starts a panel with Play and has RunUntil tick until `done`; the
// texts and bumps seen on the way are kept for the checks.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<testing::TrialsScreensWorld>();
    // RunUntil counts its seconds in the same 0.02, so the two have to change together.
    w->world->harness.delta = 0.02f;
    content = &eng::Content::Install(w->world->harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    input = &eng::InputSystem::Install(w->world->harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    eng::AudioSettings loopback;  // the panels' clips play into the loopback buffer
    loopback.output = eng::AudioSettings::Output::Loopback;
    ASSERT_TRUE(eng::AudioSystem::Of(w->world->harness.engine()).Open(loopback));
    {
    eng::ActivationBatch batch(w->world->harness.engine());
    eng::GameObject* managers = w->Scene().CreateGameObject("Managers 2");
    transitions = managers->AddComponent<SceneTransitionManager>();
    profile = managers->AddComponent<SaveLoadManager>();
    sounds = std::make_shared<AudioSet>();
    // Eight slots, eight separate clip objects with the same samples: a test can tell by pointer
    // which sound was played.
    for (auto clip : {&AudioSet::pointScreenBuildA, &AudioSet::pointScreenBuildB,
                       &AudioSet::pointScreenBuildC, &AudioSet::pointFill,
                       &AudioSet::pointLockInMajor, &AudioSet::pointLockInMinor,
                       &AudioSet::newHighscore, &AudioSet::levelUp})
      sounds.get()->*clip = eng::AudioClip::FromSamples("clip", std::vector<float>(480, 0.1f), 1, 48000);
    audio = managers->AddComponent<VostamarAudioManager>();
    audio->audioContent = sounds;
    endFrame = w->MakeFrame("End");
    rewardFrame = w->MakeFrame("Reward");
    w->frames->levelUpRewardFrame = rewardFrame;
    accept = testing::TrialsScreensWorld::MakeButton(rewardFrame->gameObject(), "Accept");
    }
    w->Step();  // the frame manager starts and closes its frames
  }
  // The scale goes back to 1 while the world still exists. Destroying the world leaves the raw
  // pointers below dangling, so nothing may use them after this.
  void TearDown() override {
    eng::Time::SetTimeScale(1);
    w.reset();
  }
  // Gives null when no object is made or when its root has no T.
  template <class T>
  T* MakePanel(const char* file) {
    eng::GameObject* made = eng::Instantiate(
        content->LoadTemplate(std::string("templates/ui/eternal_trials/") + file),
        &endFrame->gameObject().transform());
    return made ? made->GetComponent<T>() : nullptr;
  }
  /// Starts the panel's sequence in the end frame; `done` is set when it ends.
  void Play(IUIAnimationSequence& panel) {
    w->frames->ChangeActiveFrame(endFrame);
    done = false;
    // The coroutine outlives Play, so it takes the pointers as parameters, which are copied into
    // its own state. Captures would live in the lambda, which is gone when Play returns. The flag
    // points at a member and stays valid.
    auto run = [](IUIAnimationSequence* p, UIFrame* f, bool* flag) -> eng::Coroutine {
      co_await p->PlayAnimation(f);
      *flag = true;
    };
    w->frames->StartCoroutine(run(&panel, endFrame, &done));
  }
  // One step, then one look at the score text. Only a text that differs from the last one is kept,
  // so `shown` is a sequence of values, not of frames. A bump is counted where the scale rises
  // above 1: 1, 1.1, 1.05, 1 is a single bump.
  void Tick(eng::Text* overall) {
    w->Step();
    if (overall && (shown.empty() || shown.back() != overall->text)) shown.push_back(overall->text);
    const float scale = overall ? overall->transform().localScale().x : 1;
    if (scale > 1.001f && !inBump) ++bumps;
    inBump = scale > 1.001f;
  }
  // Asks the condition before each step, so one that already holds costs no time, and once more
  // after the last. The 60 seconds are stepped time, about 3,000 ticks. Conditions may do work of
  // their own, as the listener and the pop-up closer below do.
  bool RunUntil(const std::function<bool()>& until, eng::Text* overall, float seconds = 60) {
    for (float t = 0; t < seconds; t += 0.02f) {
      if (until()) return true;
      Tick(overall);
    }
    return until();
  }
  void PressInteract(eng::Text* overall) {
    input->scripted().HoldAction("Interact");
    Tick(overall);
    input->scripted().HoldAction("Interact", false);
  }
  bool Contains(const std::string& value) const {
    return std::find(shown.begin(), shown.end(), value) != shown.end();
  }

  // Owns the scene in which the frames, managers and button below are made; those pointers own
  // nothing.
  std::unique_ptr<testing::TrialsScreensWorld> w;
  eng::Content* content = nullptr;
  eng::InputSystem* input = nullptr;
  SceneTransitionManager* transitions = nullptr;
  SaveLoadManager* profile = nullptr;
  VostamarAudioManager* audio = nullptr;
  std::shared_ptr<AudioSet> sounds;
  UIFrame *endFrame = nullptr, *rewardFrame = nullptr;
  VOUITextButton* accept = nullptr;
  std::vector<std::string> shown;
  int bumps = 0;
  bool inBump = false, done = false;
};

// The run holds 5,000 and the stage adds 840 and then 120 for the gold, so the count goes 5,000,
// 5,840, 5,960. The bonus of 1,000 for stage 1 is not part of this number.
TEST_F(PanelTest, AVictoryCountsTheStageIntoTheRunOnUnscaledTime) {
  auto* panel = MakePanel<EternalTrialsVictoryUI>("victory_panel.json");
  ASSERT_NE(panel, nullptr);
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.score = 5000;
  transitions->ingameScoreFromLastMatch = 840;
  transitions->goldBonusScoreFromLastMatch = 120;
  EternalTrialsRunManager::OnVictory(960);  // stage 1 won, the run at 5,960
  panel->Reset();
  EXPECT_FALSE(panel->parentObject->activeSelf());
  Play(*panel);
  eng::Text* overall = panel->overallScore.get();
  ASSERT_TRUE(RunUntil([&] { return done; }, overall));
  EXPECT_EQ(eng::Time::timeScale(), 0) << "the game stays frozen";
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[1], "5000") << "after the panel's placeholder, the run before this stage";
  EXPECT_TRUE(Contains("5840"));
  EXPECT_EQ(shown.back(), "5960");
  // Starts by comparing with the placeholder, so that too has to be a number, and no larger than
  // 5,000.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(std::stoi(shown[i]), std::stoi(shown[i - 1]));
  EXPECT_EQ(bumps, 2) << "a lock-in after each part";
  EXPECT_NE(panel->stageDisplay->text.find("<style=Body Numerals> 1"), std::string::npos);
  EXPECT_EQ(endFrame->CurrentSelection(), panel->continueButton.get());
}

TEST_F(PanelTest, InteractSkipsOnlyWhileTheNumbersCount) {
  auto* panel = MakePanel<EternalTrialsVictoryUI>("victory_panel.json");
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.score = 5000;
  transitions->ingameScoreFromLastMatch = 840;
  transitions->goldBonusScoreFromLastMatch = 120;
  EternalTrialsRunManager::OnVictory(960);
  Play(*panel);
  eng::Text* overall = panel->overallScore.get();
  PressInteract(overall);  // during the fade: nothing
  EXPECT_FALSE(panel->skipped());
  // The placeholder also differs from 5000, so the text alone does not show that the count has
  // begun.
  ASSERT_TRUE(RunUntil([&] { return overall->text != "5000" && panel->inScoreUnroll(); }, overall));
  PressInteract(overall);
  EXPECT_TRUE(panel->skipped());
  ASSERT_TRUE(RunUntil([&] { return done; }, overall));
  EXPECT_EQ(overall->text, "5960");
  EXPECT_EQ(panel->goldScore->text, "120");
  EXPECT_TRUE(panel->goldScore->gameObject().activeSelf());
  EXPECT_FALSE(Contains("5840")) << "the count stopped before the gold";
  EXPECT_EQ(bumps, 1) << "one lock-in for the filled-in numbers";
}

// Follows one booking through the saved profile and then the bar. Stage 3 is worth 9,000 on top of
// 8,000 + 1,000, and those 18,000 are also the experience: with the 2,000 held they make 20,000,
// exactly the two levels of 10,000, so level 3 starts at 0.
TEST_F(PanelTest, ADefeatIsBookedWhenTheRunEndsAndThePanelShowsTheBooking) {
  w->world->perks->metaLevels = {MetaLevel(10000, nullptr), MetaLevel(10000, nullptr),
                                 MetaLevel(100000, nullptr)};
  auto weapon = testing::MakeItem<EquippableWeapon>("Bow");
  auto perk = testing::MakeItem<EquippablePerk>("Greed");
  w->world->perks->metaLevels[0].reward = weapon;
  w->world->perks->metaLevels[1].reward = perk;
  w->world->perks->level = 1;
  w->world->perks->xp = 2000;
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.stage = 3;
  run.score = 8000;
  EternalTrialsRunManager::OnDefeat(1000);  // 9,000 and the bonus of 9,000

  // Booked at once: closing the game now keeps the best and the experience.
  EXPECT_EQ(w->world->levels->EternalTrialsHighscore(), 18000);
  EXPECT_EQ(w->world->perks->level, 3);
  EXPECT_EQ(w->world->perks->xp, 0);
  ASSERT_FALSE(w->games->submitted.empty());
  EXPECT_EQ(w->games->submitted.back().second, 18000);
  // The live values are spoiled on purpose: only what OnDefeat had already saved can bring them
  // back.
  w->world->perks->level = 1;  // what a fresh start would read back
  w->world->levels->SetEternalTrialsHighscore(0);
  profile->LoadGame(false);
  EXPECT_EQ(w->world->perks->level, 3);
  EXPECT_EQ(w->world->levels->EternalTrialsHighscore(), 18000);
  w->world->perks->level = 3;

  auto* panel = MakePanel<EternalTrialsDefeatUI>("defeat_panel.json");
  ASSERT_NE(panel, nullptr);
  panel->frame = endFrame;
  panel->rewardFrame = rewardFrame;
  panel->rewardAcceptButton = accept;
  Play(*panel);
  eng::Text* overall = panel->overallScore.get();
  int popUps = 0;
  std::vector<int> levelAtPopUp;
  // Runs as the RunUntil condition. An active accept button means that the panel waits; 20 more
  // ticks (0.4 seconds, not counted by RunUntil) must leave the bar still before the frame is
  // closed and the panel goes on.
  auto closePopUps = [&] {
    if (w->frames->ActiveFrame() == rewardFrame && accept->gameObject().activeSelf()) {
      // Waiting: frames go by and the bar does not move.
      const int xp = panel->animationXp();
      for (int i = 0; i < 20; ++i) Tick(overall);
      EXPECT_EQ(panel->animationXp(), xp);
      levelAtPopUp.push_back(panel->animationLevel());
      ++popUps;
      w->frames->CloseActiveFrame();
    }
    return done;
  };
  ASSERT_TRUE(RunUntil(closePopUps, overall, 120));
  EXPECT_EQ(panel->baseScore->text, "9000");
  EXPECT_EQ(panel->stageBonus->text, "9000");
  EXPECT_EQ(overall->text, "18000");
  EXPECT_EQ(panel->bestScore->text, "18000");
  EXPECT_TRUE(panel->newHighscore());
  EXPECT_TRUE(panel->newHighscoreIndicator->activeSelf());
  EXPECT_EQ(popUps, 2);
  EXPECT_EQ(levelAtPopUp, (std::vector<int>{2, 3}));
  EXPECT_EQ(panel->animationLevel(), 3) << "the bar ends where the profile is";
  EXPECT_EQ(panel->animationXp(), 0);
  EXPECT_EQ(panel->xpDisplay->text, "0 / 100000");
  EXPECT_EQ(endFrame->CurrentSelection(), panel->continueButton.get());
}

// 2,000 and the bonus of 1,000 for stage 1 stay far below 50,000, so the submitted score is the
// old best and not this run's 3,000.
TEST_F(PanelTest, BelowTheBestNoIndicatorAndTheOldBestIsUploaded) {
  w->world->perks->metaLevels = {MetaLevel(1000000, nullptr)};
  w->world->levels->SetEternalTrialsHighscore(50000);
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.stage = 1;
  EternalTrialsRunManager::OnDefeat(2000);
  ASSERT_FALSE(w->games->submitted.empty());
  EXPECT_EQ(w->games->submitted.back(), std::make_pair(std::string("Eternal Trials Season 4"),
                                                       int64_t{50000}));
  auto* panel = MakePanel<EternalTrialsDefeatUI>("defeat_panel.json");
  panel->frame = endFrame;
  Play(*panel);
  // The clips of the panel play on its own source.
  std::vector<const eng::AudioClip*> heard;
  uint64_t newest = 0;
  auto listen = [&] {
    // A clip can stay in the list over several steps. The highest order already heard keeps it
    // from being counted twice.
    for (const auto& s : panel->audioSource->oneShots())
      if (s.order > newest) {
        heard.push_back(s.clip.get());
        newest = s.order;
      }
    return done;
  };
  ASSERT_TRUE(RunUntil(listen, panel->overallScore.get()));
  EXPECT_FALSE(panel->newHighscore());
  EXPECT_FALSE(panel->newHighscoreIndicator->activeSelf());
  EXPECT_EQ(panel->bestScore->text, "50000");
  EXPECT_EQ(panel->overallScore->text, "3000");
  auto count = [&](std::shared_ptr<eng::AudioClip> AudioSet::*clip) {
    return std::count(heard.begin(), heard.end(), (sounds.get()->*clip).get());
  };
  EXPECT_EQ(count(&AudioSet::pointLockInMajor), 2);
  EXPECT_EQ(count(&AudioSet::newHighscore), 0);
  EXPECT_GE(count(&AudioSet::pointScreenBuildB), 2) << "the divider and the level";
  EXPECT_EQ(count(&AudioSet::pointLockInMinor), 1) << "the bar's last bump";
}

// Level 1 now asks for 10,000 while 15,000 are held. The level is left, the 5,000 too many are
// dropped and the 5,000 just earned land on level 2; stage 0 adds no bonus. The bar has to reach
// the same place and stop.
TEST_F(PanelTest, ExperienceAboveAChangedRequirementLevelsUpAndTheBarGoesOn) {
  w->world->perks->metaLevels = {MetaLevel(10000, nullptr), MetaLevel(10000, nullptr)};
  w->world->perks->level = 1;
  w->world->perks->xp = 15000;  // the table asked for more when this was earned
  EternalTrialsRunManager::OnDefeat(5000);
  EXPECT_EQ(w->world->perks->level, 2);
  EXPECT_EQ(w->world->perks->xp, 5000) << "no experience is made up";
  auto* panel = MakePanel<EternalTrialsDefeatUI>("defeat_panel.json");
  panel->frame = endFrame;
  Play(*panel);
  ASSERT_TRUE(RunUntil([&] { return done; }, panel->overallScore.get(), 30)) << "the bar ends";
  EXPECT_EQ(panel->animationLevel(), 2);
  EXPECT_EQ(panel->animationXp(), 5000);
  EXPECT_EQ(panel->xpDisplay->text, "5000 / 10000");
}

}  // namespace
}  // namespace vostamar
