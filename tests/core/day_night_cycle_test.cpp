// The day/night cycle: listener order and isolation, the order of a dusk and a dawn, the sunrise
// wait on scaled time.
#include "core/day_night_cycle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "combat/hp.h"
#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/choice_manager.h"
#include "economy/coin.h"
#include "economy/player_interaction.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "ui/ui_frame_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

using Trace = std::vector<std::string>;

// A listener that writes down its calls. It is a component as well as a listener because the cycle
// refuses to register anything that is not a component.
class Recorder : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  // Not owned. It has to be set before the first call arrives, which Add does before registering.
  Trace* trace = nullptr;
  std::string label;
  std::string throwIn;  // name of the call that throws
  std::function<void(const std::string&)> onCall;

  // The order matters: the call is written down first, then the test's own action runs, and the
  // throw comes last. A listener that throws therefore still shows up in the trace.
  void Note(const std::string& call) {
    trace->push_back(label + "." + call);
    if (onCall) onCall(call);
    if (call == throwIn) throw std::runtime_error("listener failure");
  }
  void OnDuskEarly() override { Note("OnDuskEarly"); }
  void OnDusk() override { Note("OnDusk"); }
  void OnDawn_AfterSunrise() override { Note("OnDawn_AfterSunrise"); }
  void OnDawn_BeforeSunrise() override { Note("OnDawn_BeforeSunrise"); }
};

class DayNightCycleTest : public ::testing::Test {
 public:
  // Declared before the engine, so it is built first and destroyed last and also catches what is
  // logged while the engine shuts down.
  eng::ScopedLogCapture quiet;  // dusk and dawn notes, and no audio in these levels
  void SetUp() override {
    cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    // Puts the event into the same trace as the listener calls, so a test can check where it falls
    // among them.
    timeChange = cycle->OnTimeChange.Connect([this] { trace.push_back("OnTimeChange"); });
  }
  // Registers with whatever cycle points to at that moment, so a test that swaps in another cycle
  // gets its listeners there. The order of Add calls is the registration order.
  Recorder* Add(const std::string& label) {
    auto* r = eng::CreateGameObject(label)->AddComponent<Recorder>();
    r->trace = &trace;
    r->label = label;
    cycle->RegisterDaytimeSensitiveObject(r);
    return r;
  }

  // A frame lasts 0.1 seconds, so StepSeconds(2.4f) is about 24 frames.
  eng::EngineHarness h{0.1f};
  DayNightCycle* cycle = nullptr;
  Trace trace;
  eng::Connection timeChange;
};

// The later one gives way during AddComponent, before any frame has run, and the first stays the
// instance.
TEST_F(DayNightCycleTest, IsTheInstanceAndADuplicateRemovesItself) {
  EXPECT_EQ(DayNightCycle::instance, cycle);
  auto* second = h.scene().CreateGameObject("Second")->AddComponent<DayNightCycle>();
  EXPECT_EQ(DayNightCycle::instance, cycle);
  EXPECT_FALSE(second->alive());
  EXPECT_TRUE(second->gameObject().alive());  // only the component goes
}

// Each call goes to all listeners before the next call starts. OnTimeChange comes first at dusk
// but last at dawn, after the sunrise wait.
TEST_F(DayNightCycleTest, DuskAndDawnReachListenersLastToFirstInTheirOrder) {
  Add("A");
  Add("B");
  Add("C");

  cycle->SwitchToNight();
  EXPECT_EQ(trace, (Trace{"OnTimeChange", "C.OnDuskEarly", "B.OnDuskEarly", "A.OnDuskEarly",
                          "C.OnDusk", "B.OnDusk", "A.OnDusk"}));
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
  EXPECT_FALSE(cycle->afterSunrise);

  trace.clear();
  cycle->SwithToDay();
  EXPECT_EQ(trace,
            (Trace{"C.OnDawn_BeforeSunrise", "B.OnDawn_BeforeSunrise", "A.OnDawn_BeforeSunrise"}));
  // The state is already Day while the sun is still rising. Code that needs the sunrise to be over
  // has to look at afterSunrise.
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Day);
  EXPECT_FALSE(cycle->afterSunrise);  // sunrise still running

  trace.clear();
  // The two steps bracket the wait: nothing has come after 2.4 seconds, and everything has after
  // 2.6.
  h.StepSeconds(2.4f);
  EXPECT_TRUE(trace.empty());
  h.StepSeconds(0.2f);
  EXPECT_EQ(trace, (Trace{"C.OnDawn_AfterSunrise", "B.OnDawn_AfterSunrise", "A.OnDawn_AfterSunrise",
                          "OnTimeChange"}));
  EXPECT_TRUE(cycle->afterSunrise);
  EXPECT_FALSE(cycle->currentlySwitchingToDay);
}

// A second request must neither repeat the calls before sunrise nor start a second wait, so each
// dawn call shows up once.
TEST_F(DayNightCycleTest, SecondSwitchToDayWhileOneRunsIsIgnored) {
  Add("A");
  cycle->SwitchToNight();
  trace.clear();
  cycle->SwithToDay();
  cycle->SwithToDay();
  h.StepSeconds(3);
  EXPECT_EQ(trace, (Trace{"A.OnDawn_BeforeSunrise", "A.OnDawn_AfterSunrise", "OnTimeChange"}));
  // By day both requests do nothing.
  trace.clear();
  cycle->SwithToDay();
  h.StepSeconds(3);
  EXPECT_TRUE(trace.empty());
}

// The wait counts scaled time: ten seconds of frames at scale 0 add nothing, and the full wait is
// still to come afterwards.
TEST_F(DayNightCycleTest, SunriseWaitHoldsWhileTimeIsFrozen) {
  Add("A");
  cycle->SwitchToNight();
  cycle->SwithToDay();
  // Drops the call made before sunrise, which SwithToDay has already sent at this point.
  trace.clear();
  eng::Time::SetTimeScale(0);
  h.StepSeconds(10);
  EXPECT_TRUE(trace.empty());
  eng::Time::SetTimeScale(1);
  h.StepSeconds(2.6f);
  EXPECT_EQ(trace, (Trace{"A.OnDawn_AfterSunrise", "OnTimeChange"}));
}

// The toggle skips the sunrise wait, so no frame is stepped here. It also raises OnTimeChange
// after the listener calls in both directions, while SwitchToNight raises it before them.
TEST_F(DayNightCycleTest, ToggleFromNightCallsBothDawnCallsAtOnce) {
  Add("A");
  cycle->ToggleDaytime();
  EXPECT_EQ(trace, (Trace{"A.OnDuskEarly", "A.OnDusk", "OnTimeChange"}));
  trace.clear();
  cycle->ToggleDaytime();
  EXPECT_EQ(trace, (Trace{"A.OnDawn_BeforeSunrise", "A.OnDawn_AfterSunrise", "OnTimeChange"}));
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Day);
  EXPECT_TRUE(cycle->afterSunrise);
}

// The walk goes from C to A, so A.OnDusk after B's throw shows that the remaining listeners were
// still reached. The throw does not leave SwitchToNight either.
TEST_F(DayNightCycleTest, ThrowingListenerIsLoggedAndTheOthersStillHearTheCall) {
  Add("A");
  Add("B")->throwIn = "OnDusk";
  Add("C");
  eng::ScopedLogCapture log;
  cycle->SwitchToNight();
  EXPECT_EQ(trace, (Trace{"OnTimeChange", "C.OnDuskEarly", "B.OnDuskEarly", "A.OnDuskEarly",
                          "C.OnDusk", "B.OnDusk", "A.OnDusk"}));
  EXPECT_TRUE(log.Contains("listener failure", eng::LogLevel::Error));
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
}

// The walk runs from the last registered listener to the first while B changes the list in the
// middle of it. Whoever is removed before their turn is not called, nobody is called twice or
// skipped by a shift, and a new listener lands behind the walk and waits for the next dusk.
TEST_F(DayNightCycleTest, ListenersChangingTheListDuringAWalk) {
  struct Case {
    const char* name;
    // What B does when it hears OnDusk; A, B, C, D are registered in that order.
    std::function<void(DayNightCycleTest&, Recorder* a, Recorder* b, Recorder* c, Recorder* d)> act;
    Trace duskOrder;      // who hears OnDusk in this walk
    Trace nextDuskOrder;  // who hears OnDusk at the next dusk
  };
  const std::vector<Case> cases = {
      {"unregisters itself",
       [](DayNightCycleTest& t, Recorder*, Recorder* b, Recorder*, Recorder*) {
         // B stands at index 1. Taking it out does not move A at index 0, so A is still next.
         t.cycle->UnregisterDaytimeSensitiveObject(b);
       },
       {"D", "C", "B", "A"},
       {"D", "C", "A"}},
      {"unregisters one already called",
       [](DayNightCycleTest& t, Recorder*, Recorder*, Recorder*, Recorder* d) {
         // D has had its turn and lies behind the walk. It is missing from the next dusk but not
         // from this one.
         t.cycle->UnregisterDaytimeSensitiveObject(d);
       },
       {"D", "C", "B", "A"},
       {"C", "B", "A"}},
      {"unregisters one still to come",
       [](DayNightCycleTest& t, Recorder* a, Recorder*, Recorder*, Recorder*) {
         t.cycle->UnregisterDaytimeSensitiveObject(a);
       },
       {"D", "C", "B"},
       {"D", "C", "B"}},
      {"unregisters everyone",
       [](DayNightCycleTest& t, Recorder* a, Recorder* b, Recorder* c, Recorder* d) {
         // D, C and B have already heard the call when the list empties, so just A misses it, and
         // the walk must cope with a list shorter than its position.
         for (Recorder* r : {a, b, c, d}) t.cycle->UnregisterDaytimeSensitiveObject(r);
       },
       {"D", "C", "B"},
       {}},
      {"destroys one still to come",
       [](DayNightCycleTest&, Recorder* a, Recorder*, Recorder*, Recorder*) {
         // The object is still there until the end of the frame, yet a destroyed listener is
         // already passed over.
         eng::Destroy(&a->gameObject());
       },
       {"D", "C", "B"},
       {"D", "C", "B"}},
      {"registers a new one",
       [](DayNightCycleTest& t, Recorder*, Recorder*, Recorder*, Recorder*) { t.Add("E"); },
       {"D", "C", "B", "A"},
       {"E", "D", "C", "B", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    // Each case gets its own engine, so listeners and list changes do not carry over to the next
    // one.
    eng::EngineHarness local{0.1f};
    // The fixture's cycle still holds the instance. Without this the new cycle would take itself
    // for a duplicate and remove itself.
    DayNightCycle::instance = nullptr;  // a fresh level
    cycle = local.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    Recorder* a = Add("A");
    Recorder* b = Add("B");
    Recorder* cc = Add("C");
    Recorder* d = Add("D");
    // B hears OnDusk at both dusks, but the change must happen at the first one alone. A second
    // run would, for example, register another E.
    bool done = false;
    b->onCall = [&](const std::string& call) {
      if (call != "OnDusk" || done) return;
      done = true;
      c.act(*this, a, b, cc, d);
    };
    // Reduces the trace to the labels that heard OnDusk. Comparing the last seven characters keeps
    // "C.OnDusk" and drops "C.OnDuskEarly", and the size check keeps the subtraction from going
    // below zero.
    auto onlyDusk = [&] {
      Trace who;
      for (auto& s : trace)
        if (s.size() > 7 && s.substr(s.size() - 7) == ".OnDusk") who.push_back(s.substr(0, 1));
      return who;
    };
    cycle->SwitchToNight();
    EXPECT_EQ(onlyDusk(), c.duskOrder);
    local.Step();  // destroyed objects go at the end of the frame
    // Back to day without a sunrise wait, so the second dusk can follow at once. The trace of this
    // dawn is thrown away.
    cycle->ToggleDaytime();
    trace.clear();
    cycle->SwitchToNight();
    EXPECT_EQ(onlyDusk(), c.nextDuskOrder);
  }
}

// Nobody unregisters the destroyed listener: the cycle drops it by itself, and the count is down
// to 1 after the next dusk.
TEST_F(DayNightCycleTest, DestroyedListenersAreDroppedAndANonComponentIsRefused) {
  Recorder* a = Add("A");
  Add("B");
  eng::Destroy(&a->gameObject());
  h.Step();
  cycle->SwitchToNight();
  EXPECT_EQ(cycle->RegisteredListenerCount(), 1);
  EXPECT_EQ(trace, (Trace{"OnTimeChange", "B.OnDuskEarly", "B.OnDusk"}));

  // Implements the interface but is no component, so the cycle logs one error and leaves the list
  // as it was.
  struct Plain : DayNightCycle::IDaytimeSensitive {
    void OnDuskEarly() override {}
    void OnDusk() override {}
    void OnDawn_AfterSunrise() override {}
    void OnDawn_BeforeSunrise() override {}
  } plain;
  eng::ScopedLogCapture log;
  cycle->RegisterDaytimeSensitiveObject(&plain);
  EXPECT_EQ(cycle->RegisteredListenerCount(), 1);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

// Registering twice makes two entries and unregistering takes out one, so A still hears each call
// exactly once.
TEST_F(DayNightCycleTest, UnregisterRemovesOnlyTheFirstOfDuplicates) {
  Recorder* a = Add("A");
  cycle->RegisterDaytimeSensitiveObject(a);
  cycle->UnregisterDaytimeSensitiveObject(a);
  cycle->SwitchToNight();
  EXPECT_EQ(trace, (Trace{"OnTimeChange", "A.OnDuskEarly", "A.OnDusk"}));
}

}  // namespace
}  // namespace vostamar

// The per-frame rules inside a running match.
namespace vostamar {
namespace {

// Puts a cycle beside the managers its per-frame rules look at, so nights can end and automatic
// days can run out by themselves.
class CycleInMatchTest : public ::testing::Test {
 protected:
  eng::ScopedLogCapture quiet;  // dusk and dawn notes, and no audio in these levels
  void SetUp() override {
    eng::GameObject* managers = h.scene().CreateGameObject("Level Managers");
    // Kept inactive while the components are added, so none of them wakes before the others and
    // the waves are in place.
    managers->SetActive(false);
    managers->AddComponent<TagManager>();
    state = managers->AddComponent<LocalGamestate>();
    cycle = managers->AddComponent<DayNightCycle>();
    spawner = managers->AddComponent<EnemySpawner>();
    spawner->waves.resize(3);
    managers->SetActive(true);
    h.Step();
  }
  // The tags are set while the object is inactive, so the castle already carries CastleCenter when
  // it becomes active.
  TaggedObject* AddCastle() {
    eng::GameObject* castle = h.scene().CreateGameObject("Castle");
    castle->SetActive(false);
    castle->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Building,
                                                  ETag::CastleCenter};
    castle->SetActive(true);
    return castle->GetComponent<TaggedObject>();
  }

  eng::EngineHarness h{0.1f};
  LocalGamestate* state = nullptr;
  DayNightCycle* cycle = nullptr;
  EnemySpawner* spawner = nullptr;
};

// Two conditions have to hold in the same frame: spawning is over and no enemy is left. The test
// sets one without the other in both ways before it sets both.
TEST_F(CycleInMatchTest, NightEndsOnTheFirstFrameWithSpawningOverAndNoEnemyLeft) {
  spawner->SetEnabled(false);  // the test plays the spawner's counts
  cycle->SwitchToNight();
  // A disabled spawner still hears the dusk call. Disabling stops just its per-frame work, so the
  // values set below stay as they are.
  ASSERT_TRUE(spawner->spawningInProgress);  // its dusk started the wave
  // The last enemy dying while spawning goes on does not end the night.
  spawner->numberOfEnemiesOnTheMap = 0;
  h.Step(5);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
  // Five frames of 0.1 seconds.
  EXPECT_NEAR(cycle->currentNightLength, 0.5f, 1e-4f);
  // Spawning over with one enemy up: the night goes on.
  spawner->spawningInProgress = false;
  spawner->numberOfEnemiesOnTheMap = 1;
  h.Step(3);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
  // The first frame with neither ends it.
  spawner->numberOfEnemiesOnTheMap = 0;
  h.Step();
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Day);
  // A night that ends this way goes through the normal sunrise wait, unlike a toggle.
  EXPECT_FALSE(cycle->afterSunrise);
}

// Without a castle centre the countdown stands still: three seconds pass and all 2 remain. Once
// there is one, 1.55 seconds are too few and 2.15 are enough.
TEST_F(CycleInMatchTest, AutomaticDayCountsDownOnlyWithACastleCentre) {
  spawner->SetEnabled(false);  // keeps the night from ending at once
  cycle->SetToAutoDayLength(2);
  h.StepSeconds(3);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Day);
  EXPECT_FLOAT_EQ(cycle->remainingAutoDayTime, 2);
  AddCastle();
  h.StepSeconds(1.55f);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Day);
  h.StepSeconds(0.6f);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
  // The rest is held at 0 and does not go negative, although the steps ran past the end.
  EXPECT_FLOAT_EQ(cycle->remainingAutoDayTime, 0);
}

// Two automatic days end here. The first has no choice running and must leave the choice manager
// alone. The second has both a choice and an open frame, and both have to be gone when night
// falls.
TEST_F(CycleInMatchTest, AutomaticDayCancelsAnOpenChoiceAndClosesTheFrames) {
  spawner->SetEnabled(false);
  eng::GameObject* ui = h.scene().CreateGameObject("UI");
  // Inactive until the frame is assigned, so the manager wakes with it in place.
  ui->SetActive(false);
  auto* frames = ui->AddComponent<UIFrameManager>();
  eng::GameObject* choiceFrame = h.scene().CreateGameObject("Choice Frame", &ui->transform());
  frames->endOfMatchFrame = choiceFrame->AddComponent<UIFrame>();  // stands for the choice frame
  ui->SetActive(true);
  auto* choices = h.scene().CreateGameObject("Choices")->AddComponent<ChoiceManager>();
  AddCastle();
  h.Step();
  // Before any choice nothing is cancelled.
  cycle->SetToAutoDayLength(0.5f);
  h.StepSeconds(0.6f);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
  EXPECT_FALSE(choices->choiceCanceled);

  // The new day starts with the full automatic length again, so another 0.6 seconds are enough to
  // end it.
  cycle->ToggleDaytime();
  // Opens a frame, so that the null check on the active frame below has something to prove.
  UIFrameManager::TriggerEndOfMatch();
  choices->choiceRunning = true;
  h.StepSeconds(0.6f);
  EXPECT_TRUE(choices->choiceCanceled);
  EXPECT_EQ(frames->ActiveFrame(), nullptr);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
}

// The automatic length ends a night that the enemy count would keep going. Outside the match a
// switch by call still works, but the per-frame rules do not run.
TEST_F(CycleInMatchTest, AutomaticNightEndsTheNightAndNothingRunsOutsideTheMatch) {
  cycle->SetToAutoNightLength(1);
  spawner->waves.clear();
  cycle->SwitchToNight();
  spawner->spawningInProgress = true;  // a night that would never end by itself
  h.StepSeconds(1.05f);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Day);
  h.StepSeconds(3);
  // The automatic end also takes the normal way through the sunrise wait.
  EXPECT_TRUE(cycle->afterSunrise);

  state->currentState = LocalGamestate::State::PreMatch;
  cycle->SwitchToNight();
  h.StepSeconds(3);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
  // Three seconds passed with an automatic length of 1, yet the night neither counted them nor
  // ended.
  EXPECT_FLOAT_EQ(cycle->currentNightLength, 0);
}

// At dawn the hero's 7 coins and the one coin lying free are written to the level record as 8, and
// the free coin is given the hero as its target.
TEST_F(CycleInMatchTest, DawnAppendsTheNetWorthAndSendsFreeCoinsToTheHero) {
  auto* levels = h.scene().CreateGameObject("Levels")->AddComponent<LevelProgressManager>();
  eng::GameObject* heroObject = h.scene().CreateGameObject("Hero");
  heroObject->SetActive(false);
  heroObject->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Player};
  auto* hero = heroObject->AddComponent<PlayerInteraction>();
  heroObject->SetActive(true);
  auto* coin = h.scene().CreateGameObject("Coin")->AddComponent<Coin>();
  // Put on the list by hand, since dawn looks for free coins there.
  TagManager::instance->freeCoins.push_back(coin);
  h.Step();
  hero->AddCoin(7);
  // The first toggle makes it night and the second makes it dawn, with no frame between them.
  cycle->ToggleDaytime();
  cycle->ToggleDaytime();
  std::shared_ptr<LevelData> record = levels->GetLevelDataForActiveScene();
  ASSERT_NE(record, nullptr);
  ASSERT_FALSE(record->dayToDayNetworth.empty());
  EXPECT_EQ(record->dayToDayNetworth.back(), 7 + 1);  // net worth + one free coin
  EXPECT_EQ(coin->target.get(), hero);
}

// The enemy must survive dusk and be gone after dawn. No frame is stepped after the toggles, so
// the kill happens inside the dawn call itself.
TEST_F(CycleInMatchTest, EnemiesLeftAtDawnAreKilledBeforeSunrise) {
  h.scene().CreateGameObject("Dawn Sweeper")->AddComponent<AutoKillAllEnemiesBeforeSunrise>();
  eng::GameObject* enemy = h.scene().CreateGameObject("Raider");
  enemy->SetActive(false);
  enemy->AddComponent<TaggedObject>()->tags = {ETag::EnemyOwned};
  enemy->AddComponent<Hp>();
  enemy->SetActive(true);
  h.Step();
  cycle->ToggleDaytime();
  EXPECT_TRUE(enemy->alive());
  cycle->ToggleDaytime();
  EXPECT_FALSE(enemy->alive());
}

// The revival belongs to the call after sunrise: one second into the wait the house is still down,
// and after three it is up. It then stays invulnerable through the day.
TEST_F(CycleInMatchTest, DawnRevivesKnockedOutBuildingsUntilTheNextDusk) {
  eng::GameObject* house = h.scene().CreateGameObject("House");
  house->SetActive(false);
  house->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Building};
  Hp* hp = house->AddComponent<Hp>();
  // Without this the hit would destroy the house, and dawn would have nothing to revive.
  hp->getsKnockedOutInsteadOfDying = true;
  house->SetActive(true);
  h.Step();
  cycle->SwitchToNight();
  hp->TakeDamage(1e6f, nullptr, false, true);
  ASSERT_TRUE(hp->KnockedOut());
  cycle->SwithToDay();
  h.StepSeconds(1);
  EXPECT_TRUE(hp->KnockedOut());  // not before the sun is up
  h.StepSeconds(2);
  EXPECT_FALSE(hp->KnockedOut());
  EXPECT_TRUE(hp->invulnerable);
  cycle->SwitchToNight();
  // Dusk takes the protection away within the call, before any frame runs.
  EXPECT_FALSE(hp->invulnerable);
}

// The fixture has neither a level progress manager nor a hero, so the net worth and coin steps
// find nothing to work with and must not keep the dawn from finishing.
TEST_F(CycleInMatchTest, DawnWithoutLevelRecordOrHeroStillCompletes) {
  cycle->ToggleDaytime();
  cycle->ToggleDaytime();
  EXPECT_TRUE(cycle->afterSunrise);
}

}  // namespace
}  // namespace vostamar
