/*
 * Drives the enemy spawner through small hand-built scenes and checks its wave counting, gold,
 * perks, saves, generated nights, spawn points and markers. A typical test creates its objects
 * inside an ActivationBatch, so that they wake together with their fields filled in, and lets a
 * first Step run the spawner's start. OnDusk then opens a night, and further steps release its
 * enemies. The spawner, the tag manager and the enemy counter are reached through statics, so a
 * test builds its own world and relies on the previous one being gone.
 */
#include "waves/enemy_spawner.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_interaction.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/navigation/nav_graph.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/navmesh_cut.h"
#include "engine/ui/sprite.h"
#include "menus/markers/screen_marker.h"
#include "menus/markers/screen_marker_icon.h"
#include "progression/tutorial/tutorial_manager.h"
#include "tests/waves/special_spawner_world.h"
#include "waves/eternal_trials/eternal_wave_generator.h"

namespace vostamar {
namespace {

// Builds a night of single-enemy entries that each carry the given gold. The spawn line stays
// unset, and without an enemy argument so does the template; that is enough for tests that look at
// counts and gold and release nothing.
Wave WaveOf(int spawns, int gold = 0, const eng::Template& enemy = {}) {
  Wave w;
  for (int i = 0; i < spawns; ++i) {
    Spawn s;
    s.enemyTemplate = enemy;
    s.count = 1;
    s.goldCoins = gold;
    w.spawns.push_back(s);
  }
  return w;
}

eng::Content& InstallContent(eng::EngineHarness& h) {
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // Combat first: the game-wide registration only fills in what no folder registered.
  RegisterAllGameTypes(content.types());
  return content;
}

// A level with the given number of one-enemy nights on a shared line. Night i carries 3 * (i + 1)
// coins, so 3, 6, 9 and so on tell the nights apart. The harness is declared first and is
// therefore destroyed last, after the template handle.
struct SpawnerWorld {
  explicit SpawnerWorld(int waves, float delta = 1.0f / 60.0f) : h(delta) {
    enemy = InstallContent(h).LoadTemplate("templates/waves/test_enemy.json");
    // Holds activation back until the constructor ends. The spawner then wakes with its nights and
    // lines in place, and EnemySpawner::instance is set before the test's first Step.
    eng::ActivationBatch batch(h.engine());
    h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
    auto* go = h.scene().CreateGameObject("Spawner");
    line = h.scene().CreateGameObject("Line");
    spawner = go->AddComponent<EnemySpawner>();
    for (int i = 0; i < waves; ++i) spawner->waves.push_back(WaveOf(1, 3 * (i + 1), enemy));
    // An entry without a line finishes at once with a warning and releases nothing, so each one
    // gets the shared line.
    for (Wave& w : spawner->waves)
      for (Spawn& s : w.spawns) s.spawnLine = &line->transform();
  }
  int Enemies() const {
    return TagManager::instance->CountAllTaggedObjectsWithTag(TagManager::ETag::EnemyOwned);
  }
  eng::EngineHarness h;
  eng::Template enemy;
  eng::GameObject* line = nullptr;
  EnemySpawner* spawner = nullptr;
};

// Wave numbers are indexes: with five nights the last is 4, and -1 means that none has begun. The
// numbers are set by hand, so no frame has to run.
TEST(EnemySpawnerQueries, WaveCountingQueries) {
  SpawnerWorld w(5);
  EnemySpawner& s = *w.spawner;
  EXPECT_EQ(EnemySpawner::instance, &s);
  EXPECT_EQ(s.wavenumber, -1);
  // The argument is the night just finished: after 3 comes 4, the last one, while after 2 comes 3,
  // which isn't.
  EXPECT_TRUE(s.FinalWaveComingUp(3));
  EXPECT_FALSE(s.FinalWaveComingUp(2));
  s.wavenumber = 2;
  EXPECT_TRUE(s.PreFinalWaveComingUp());
  EXPECT_FALSE(s.MatchOver());
  s.wavenumber = 4;
  EXPECT_TRUE(s.MatchOver());
  // The last index alone doesn't end the match. While its enemies are still being released
  // MatchOver stays false, and LevelBeatenAsSoonAsWaveFinished answers true instead.
  s.spawningInProgress = true;
  EXPECT_FALSE(s.MatchOver());
  EXPECT_TRUE(s.LevelBeatenAsSoonAsWaveFinished());
  s.DebugSkipWave();  // not while spawning
  EXPECT_EQ(s.wavenumber, 4);
  // Ends the spawning set by hand above, without which DebugSkipWave would go on doing nothing.
  s.StopSpawnAfterWaveAndReset();
  s.DebugSkipWave();  // past the last night: back to before the first
  EXPECT_EQ(s.wavenumber, -1);
  s.DebugSkipWave();
  EXPECT_EQ(s.wavenumber, 0);
}

// The wave passed in is the night just finished, so the bonus belongs to the one after it. With
// five nights, waves 1, 2 and 3 lead to indexes 2, 3 and 4 and pay 5, 10 and 15. After 4 no night
// follows, and after -1 and 0 the coming night is too early.
TEST(EnemySpawnerQueries, TreasureHunterBonusForTheLastThreeNights) {
  SpawnerWorld w(5);
  auto* pm = w.h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  pm->treasureHunterGoldAmountWave1 = 5;
  pm->treasureHunterGoldAmountWave2 = 10;
  pm->treasureHunterGoldAmountWave3 = 15;
  struct Case {
    int wave;
    bool granted;
    int amount;
  } cases[] = {{-1, false, 0}, {0, false, 0}, {1, true, 5},
               {2, true, 10},  {3, true, 15}, {4, false, 0}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, which proves that the amount is written even when no
    // bonus is granted.
    int amount = -7;
    EXPECT_EQ(w.spawner->GetTreasureHunterBonus(c.wave, amount), c.granted) << c.wave;
    EXPECT_EQ(amount, c.amount) << c.wave;
  }
}

TEST(EnemySpawnerQueries, WaveInfoByNumber) {
  {
    SpawnerWorld w(3);
    EXPECT_TRUE(Hp::adjustEnemyParametersAfterSpawn);
    // The query takes an index but reports a number counted from one: index 1 is night 2 of 3,
    // with 3 * 2 = 6 coins.
    WaveInfo info = EnemySpawner::GetWaveInfoByNumber(1);
    EXPECT_EQ(info.waveNumber, 2);
    EXPECT_EQ(info.outOfWaves, 3);
    EXPECT_EQ(info.goldReward, 6);
    ASSERT_EQ(info.enemies.size(), 1u);
    EXPECT_EQ(info.enemies[0].enemyCount, 1);
    // By day the coming night is summarised; the live record is the one the night will run.
    EXPECT_EQ(EnemySpawner::GetWaveInfoForNextWave().waveNumber, 1);
    EXPECT_EQ(&EnemySpawner::GetNextWave(), &w.spawner->waves[0]);
    // Index 3 is past the last of three nights, so an empty summary with number 0 comes back.
    EXPECT_EQ(EnemySpawner::GetWaveInfoByNumber(3).waveNumber, 0);
  }
  // The spawner went with its level: the static reads none and the query answers empty, and
  // enemies rising where others fall no longer reach it.
  EXPECT_EQ(EnemySpawner::instance, nullptr);
  EXPECT_FALSE(Hp::adjustEnemyParametersAfterSpawn);
  EXPECT_EQ(EnemySpawner::GetWaveInfoByNumber(0).goldReward, 0);
  EXPECT_EQ(EnemySpawner::GetWaveInfoForNextWave().waveNumber, 0);
  EXPECT_TRUE(EnemySpawner::GetNextWave().spawns.empty());
  // With no spawner to ask for a graph, the requested point is returned unchanged.
  glm::vec3 target(1, 2, 3);
  EXPECT_EQ(EnemySpawner::GetValidSpawnPointForEnemy(true, false, target), target);
}

// Runs three dusks on a level of two nights, so the third repeats the last wave instead of reading
// past the list.
TEST(EnemySpawnerNights, DuskStartsTheNextWaveAndSpawningEnds) {
  SpawnerWorld w(2);
  w.h.Step();
  EnemySpawner& s = *w.spawner;
  for (int night = 0; night < 3; ++night) {
    s.OnDusk();
    EXPECT_TRUE(s.spawningInProgress);
    EXPECT_EQ(s.wavenumber, std::min(night, 1));  // clamped to the last wave
    EXPECT_EQ(EnemySpawner::totalEnemiesSpawnedThisWave, 0);
    // Two frames are enough to release the single enemy, which has no delay, and to notice that
    // the wave is finished.
    w.h.Step(2);
    EXPECT_FALSE(s.spawningInProgress);
    EXPECT_EQ(EnemySpawner::totalEnemiesSpawnedThisWave, 1);
    // Spawning is over while its enemy still stands: the night is not the spawner's to end.
    EXPECT_EQ(s.numberOfEnemiesOnTheMap, night + 1);
  }
  // True although three enemies still stand: MatchOver looks at the wave number and at spawning,
  // not at the map.
  EXPECT_TRUE(s.MatchOver());
}

// Index 7 can't exist among three nights. The spawner goes back to -1 and also drops
// loadedBalanceFromSave, so that the match counts as new and not as one resumed with its own
// balance.
TEST(EnemySpawnerSave, OutOfRangeWaveNumberFromASaveStartsFresh) {
  eng::ScopedLogCapture log;
  SpawnerWorld w(3);
  w.spawner->wavenumberLoadedFromSave = 7;
  w.spawner->loadedBalanceFromSave = true;
  w.h.Step();
  EXPECT_EQ(w.spawner->wavenumber, -1);
  EXPECT_FALSE(w.spawner->loadedBalanceFromSave);
  EXPECT_TRUE(log.Contains("outside the level", eng::LogLevel::Warning));
}

TEST(EnemySpawnerSave, DestroyedSpawnLineFinishesTheSpawnWithAWarning) {
  eng::ScopedLogCapture log;
  Spawn s;
  s.count = 3;
  // The line is left null, which the update treats like a destroyed one. One call finishes the
  // entry although three enemies are still due; otherwise the wave would wait for them for good.
  s.Reset(true);
  s.Update(1);
  EXPECT_TRUE(s.finished);
  EXPECT_TRUE(log.Contains(
      "Spawn line for enemy '?' was destroyed - skipping remaining spawns of this entry.",
      eng::LogLevel::Warning));
  // A wave without entries has nothing to wait for and counts as finished from the start.
  Wave empty;
  EXPECT_TRUE(empty.HasFinished());
}

// Nine coins don't divide evenly by four, so the test fixes the sum and the number of shares and
// leaves open who gets the odd coin. Reset(false) keeps one share per enemy but sets it to 0,
// which is how a repeated endless wave pays nothing.
TEST(EnemySpawnerSave, CoinsAreDealtOverTheEnemies) {
  Spawn s;
  s.count = 4;
  s.goldCoins = 9;
  s.Reset(true);
  int total = 0;
  for (int c : s.goldCoinsPerEnemy) total += c;
  EXPECT_EQ(s.goldCoinsPerEnemy.size(), 4u);
  EXPECT_EQ(total, 9);
  s.Reset(false);
  EXPECT_EQ(s.goldCoinsPerEnemy, std::vector<int>(4, 0));
}

// Five perks act together on the spawner's first frame. They are equipped inside the batch because
// the start gold and the reshaping of the waves are worked out in that one Step.
TEST(EnemySpawnerPerks, StartGoldAndWaveReshaping) {
  eng::EngineHarness h;
  PerkManager* pm;
  PlayerInteraction* hero;
  EnemySpawner* s;
  std::shared_ptr<Equippable> mint = std::make_shared<EquippablePerk>(),
                              loan = std::make_shared<EquippablePerk>(),
                              rat = std::make_shared<EquippableMutation>(),
                              elite = std::make_shared<EquippableMutation>(),
                              cheese = std::make_shared<EquippableMutation>();
  {
    eng::ActivationBatch batch(h.engine());
    pm = h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    hero = h.scene().CreateGameObject("Hero")->AddComponent<PlayerInteraction>();
    s = h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    pm->royalMint = mint;
    pm->loan = loan;
    pm->loanBonusMoney = 30;
    pm->loanInterestMoney = 7;
    pm->ratGodPerk = rat;
    pm->eliteGod = elite;
    pm->eliteGodSpawnInterval = 2;
    pm->cheeseGod = cheese;
    pm->cheeseGod_affectedNights = 1;
    pm->currentlyEquipped = {mint, loan, rat, elite, cheese};
    // Five entries of 3 coins over two nights. The odd amount makes the halving leave fractions,
    // and the split between nights shows which effects carry on across the border.
    Wave first = WaveOf(3, 3), second = WaveOf(2, 3);
    first.spawns[0].count = 3;
    first.spawns[0].interval = 2;
    s->waves = {first, second};
  }
  h.Step();
  EXPECT_EQ(hero->balance, 10 + 30 + 1);  // start gold, loan, royal mint
  // Rat god: half of 3 coins each, the fractions carried (2, 1, 2, 1, 2); then the loan takes 7
  // coins from the earliest spawns.
  std::vector<int> gold;
  for (auto& w : s->waves)
    for (auto& sp : w.spawns) gold.push_back(sp.goldCoins);
  // The halved coins add up to 2 + 1 + 2 + 1 + 2 = 8. Taking 7 from the front empties the first
  // four entries and leaves 1 in the last.
  EXPECT_EQ(gold, (std::vector<int>{0, 0, 0, 0, 1}));
  // Elite god: every second spawn; cheese god: the first night doubled and twice as fast.
  EXPECT_FALSE(s->waves[0].spawns[0].eliteEnemies);
  EXPECT_TRUE(s->waves[0].spawns[1].eliteEnemies);
  // The elite count doesn't restart with the night: the first night holds entries 1 to 3, so this
  // one is the fourth and gets its turn.
  EXPECT_TRUE(s->waves[1].spawns[0].eliteEnemies);
  EXPECT_EQ(s->waves[0].spawns[0].count, 6);
  EXPECT_FLOAT_EQ(s->waves[0].spawns[0].interval, 1.6f);
  // cheeseGod_affectedNights is 1, so the second night keeps its authored count.
  EXPECT_EQ(s->waves[1].spawns[0].count, 1);
}

// A saved wave number of 2 means that the night with index 2 is done and index 3 comes next. The
// test follows this through the markers, the next dusk and the bonus of the following dawn.
TEST(EnemySpawnerSave, AMatchResumedAtTheDawnAfterTheThirdNightGoesOnWithTheFourth) {
  SpawnerWorld w(5);
  auto hunter = std::make_shared<EquippablePerk>();
  PlayerInteraction* hero;
  {
    eng::ActivationBatch batch(w.h.engine());
    auto* pm = w.h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    pm->treasureHunter = hunter;
    pm->treasureHunterGoldAmountWave1 = 5;
    pm->treasureHunterGoldAmountWave2 = 10;
    pm->treasureHunterGoldAmountWave3 = 15;
    pm->currentlyEquipped = {hunter};
    w.h.scene().CreateGameObject("Spawn Manager")->AddComponent<EnemySpawnManager>()
        ->markerTemplateEnemySpawns =
        eng::Content::Of(w.h.engine())->LoadTemplate("templates/waves/test_marker.json");
    auto* heroObject = w.h.scene().CreateGameObject("Hero");
    heroObject->AddComponent<TaggedObject>()->tags = {TagManager::ETag::Player};
    hero = heroObject->AddComponent<PlayerInteraction>();
  }
  MatchSaveLoadHandler::currentSave = MatchSave{};
  // The save holds nothing but the wave number. OnLoad has to run before the first Step, because
  // the spawner's start decides there whether the match is new.
  MatchSaveLoadHandler::SaveValue("spawner", "wavenumber", 2);
  w.spawner->OnLoad("spawner");
  MatchSaveLoadHandler::currentSave.reset();
  w.h.Step();
  EXPECT_EQ(w.spawner->wavenumber, 2);
  EXPECT_EQ(hero->balance, 0);  // no starting gold, no treasure for the loaded day
  ASSERT_EQ(w.spawner->screenMarkersEnemySpawns.size(), 1u);
  // The markers belong to wavenumber + 1, here index 3, whose single entry gives a single marker.
  EXPECT_EQ(w.spawner->screenMarkersEnemySpawns[0]->Number(), w.spawner->waves[3].spawns[0].count);
  w.spawner->OnDusk();
  EXPECT_EQ(w.spawner->wavenumber, 3);
  w.h.Step(3);
  w.spawner->OnDawn_AfterSunrise();
  // Night 3 is finished and index 4 is the last of five, which pays the third amount. The hero
  // started from 0, so the balance is the bonus alone.
  EXPECT_EQ(hero->balance, 15);  // the coming night is the last
}

TEST(EnemySpawnerPerks, LoadedMatchPaysNoStartGold) {
  eng::EngineHarness h;
  PlayerInteraction* hero;
  {
    eng::ActivationBatch batch(h.engine());
    hero = h.scene().CreateGameObject("Hero")->AddComponent<PlayerInteraction>();
    auto* s = h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    s->waves = {WaveOf(1), WaveOf(1), WaveOf(1)};
    // Index 1 lies inside the three nights, so unlike the out-of-range save it is kept by the
    // first Step.
    s->wavenumberLoadedFromSave = 1;
    s->loadedBalanceFromSave = true;
    s->goldBalanceAtStart = 0;
  }
  h.Step();
  EXPECT_EQ(hero->balance, 0);
  EXPECT_EQ(EnemySpawner::instance->wavenumber, 1);
}

// The summary reports the difficulty factor and the elite flag beside the enemy's figures and
// doesn't multiply them in. Both entries, the elite one included, must therefore show the same
// numbers from the template.
TEST(EnemySpawnerQueries, TheFullSummaryReadsTheTemplatesUnscaledStats) {
  SpawnerWorld w(2);
  w.spawner->waves[1].difficultyMulti = 3;
  w.spawner->waves[1].spawns.push_back(w.spawner->waves[1].spawns[0]);
  w.spawner->waves[1].spawns[1].eliteEnemies = true;
  w.h.Step();
  WaveInfo info = w.spawner->GetWaveInfo(1);
  EXPECT_FLOAT_EQ(info.difficultyMulti, 3);
  ASSERT_EQ(info.enemies.size(), 2u);
  for (const WaveEnemyInfo& e : info.enemies) {
    EXPECT_EQ(e.enemyName, "test_enemy");
    EXPECT_FLOAT_EQ(e.maxHP, 10);
    EXPECT_FLOAT_EQ(e.attackCooldown, 2);
    EXPECT_FLOAT_EQ(e.range, 6);         // the rule that aims at the hero
    EXPECT_FLOAT_EQ(e.attackDamage, 6);  // (0 + 3) * 2; the building bonus is not the hero's
    EXPECT_FLOAT_EQ(e.projectileSpeed, 12);
    EXPECT_FLOAT_EQ(e.speed, 0);
  }
  EXPECT_TRUE(info.enemies[1].eliteEnemy);
  // Reading the stats released nothing: the copy read from never woke.
  w.h.Step();
  EXPECT_EQ(w.Enemies(), 0);
  EXPECT_EQ(w.spawner->GetWaveInfo(1).enemies.size(), 2u);
}

// An authored cap above 200 is lowered to 200, and a smaller one such as 150 is kept. The crowd is
// made exactly as large as the effective cap, so the night begins with spawning on hold.
TEST(EnemySpawnerNights, TheEnemyCapHoldsSpawningAndReleasesBelowIt) {
  struct Case {
    int authored, effective;
  } cases[] = {{275, 200}, {150, 150}};
  for (const Case& c : cases) {
    SpawnerWorld w(1);
    w.spawner->pauseSpawningAtEnemyCount = c.authored;
    // Refers to the entry inside the spawner's own list, so the counters read below are the live
    // ones.
    Spawn& spawn = w.spawner->waves[0].spawns[0];
    spawn.count = 2;
    spawn.delay = 0;
    spawn.interval = 0.5f;
    std::vector<eng::GameObject*> crowd;
    {
      eng::ActivationBatch batch(w.h.engine());
      // Bare objects with the EnemyOwned tag are enough, since the count goes by tag.
      for (int i = 0; i < c.effective; ++i) {
        auto* go = w.h.scene().CreateGameObject("Crowd");
        go->AddComponent<TaggedObject>()->tags = {TagManager::ETag::EnemyOwned};
        crowd.push_back(go);
      }
    }
    // Lets the spawner's start lower the cap and the frame after it run before dusk.
    w.h.Step(2);
    EXPECT_EQ(w.spawner->pauseSpawningAtEnemyCount, c.effective);
    w.spawner->OnDusk();
    // Half a second at 1/60 s a frame. With a delay of 0 the first enemy would long be out if the
    // cap didn't hold it.
    w.h.Step(30);
    EXPECT_EQ(spawn.spawnedUnits, 0) << c.authored;
    EXPECT_FLOAT_EQ(spawn.waitBeforeNextSpawn, 0) << "timers stand still at the cap";
    // One fewer leaves the crowd just below the cap: room for one enemy, whose arrival fills it
    // again.
    eng::Destroy(crowd.back());
    w.h.Step();  // the frame that counts one fewer
    EXPECT_EQ(spawn.spawnedUnits, 0);
    w.h.Step();  // the next due enemy comes the following frame
    EXPECT_EQ(spawn.spawnedUnits, 1) << c.authored;
    w.h.Step(5);
    EXPECT_EQ(spawn.spawnedUnits, 1) << "back at the cap";
  }
}

// With no nights the dusk must not start a wave or move the wave number. The day and night cycle
// then returns to day on its own, and the match ends as a victory instead of waiting for a spawner
// that has nothing to do.
TEST(EnemySpawnerNights, AnEmptyWaveListIsWonAtTheEndOfTheFirstDay) {
  eng::ScopedLogCapture log;
  eng::EngineHarness h(0.1f);
  InstallContent(h);
  LocalGamestate* game;
  DayNightCycle* cycle;
  EnemySpawner* spawner;
  {
    eng::ActivationBatch batch(h.engine());
    auto* go = h.scene().CreateGameObject("Level");
    go->AddComponent<TagManager>();
    game = go->AddComponent<LocalGamestate>();
    cycle = go->AddComponent<DayNightCycle>();
    spawner = go->AddComponent<EnemySpawner>();
  }
  h.Step(2);
  EXPECT_TRUE(
      log.Contains("The level has no nights to play; it is won at the end of its first day.",
                   eng::LogLevel::Error));
  ASSERT_TRUE(LocalGamestate::InMatch());
  cycle->SwitchToNight();
  EXPECT_EQ(spawner->wavenumber, -1);
  EXPECT_FALSE(spawner->spawningInProgress);
  EXPECT_TRUE(
      log.Contains("The level has no nights to play; no wave starts.", eng::LogLevel::Error));
  // Forty frames of 0.1 s, time for the empty night to pass and the next day to begin.
  h.StepSeconds(4);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Day);
  EXPECT_EQ(game->currentState, LocalGamestate::State::AfterMatchVictory);
}

// A new match appends its starting gold of 10 to the networth list, while a resumed one has
// already done so and must not add a second entry.
TEST(EnemySpawnerSave, StartingGoldOpensTheNetworthRecordOncePerMatch) {
  for (bool resumed : {false, true}) {
    eng::EngineHarness h;
    InstallContent(h);
    LevelProgressManager* levels;
    {
      eng::ActivationBatch batch(h.engine());
      levels = h.scene().CreateGameObject("Levels")->AddComponent<LevelProgressManager>();
      auto* s = h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
      s->waves = {WaveOf(1), WaveOf(1)};
      if (resumed) {
        s->wavenumberLoadedFromSave = 0;
        s->loadedBalanceFromSave = true;
      }
    }
    auto record = levels->GetLevelDataForActiveScene();
    ASSERT_NE(record, nullptr);
    // Filled in before the first Step, as that is when the spawner writes to the record. The old
    // entries must survive in both cases.
    record->dayToDayNetworth = {10, 25};  // two days of an earlier session
    h.Step();
    EXPECT_EQ(record->dayToDayNetworth,
              resumed ? std::vector<int>({10, 25}) : std::vector<int>({10, 25, 10}));
    h.engine().scenes().DestroyEverything();
  }
}

/// Records what the spawner asked for and makes one night per call.
class RecordingGenerator : public EternalWaveGenerator {
 public:
  std::vector<int> seeds, stages;
  std::vector<Wave> GenerateWaves(const std::vector<EnemySpawnLine*>& lines, const LevelInfo*,
                                  int stage, int& startingGold, int seed, int) override {
    seeds.push_back(seed);
    stages.push_back(stage);
    // Differs from the usual starting gold of 10, so the test can tell that the spawner took over
    // the generator's value.
    startingGold = 33;
    lineCount = static_cast<int>(lines.size());
    // One wave, even an empty one, counts as a result. An empty list would make the spawner keep
    // its authored nights.
    return {Wave{}};
  }
  int lineCount = 0;
};

// Starts four separate engines with one shared generator, which collects the seeds in order. The
// seed must follow the clock and stay within -1000000 to 999999 even after 2000 hours, which is
// 7200000 seconds.
TEST(EnemySpawnerGenerated, EndlessSeedsComeFromALongClockWithoutOverflow) {
  auto gen = std::make_shared<RecordingGenerator>();
  for (double hoursSinceStart : {0.0, 3.0, 3.0, 2000.0}) {
    eng::EngineHarness h;
    InstallContent(h);
    EnemySpawner* s;
    {
      eng::ActivationBatch batch(h.engine());
      auto* go = h.scene().CreateGameObject("Spawner");
      s = go->AddComponent<EnemySpawner>();
      s->endlessMode = true;
      s->endlessModeWaveGeneratorScript = gen;
      // The line is a child of the spawner, and the generator is expected to be handed exactly
      // this one.
      auto* line = h.scene().CreateGameObject("Line", &go->transform());
      line->AddComponent<EnemySpawnLine>();
    }
    // Set before the first Step, because the spawner draws its seed from the clock when it starts.
    eng::Time::State().unscaledTime = hoursSinceStart * 3600.0;
    h.Step();
    EXPECT_EQ(s->WaveCount(), 1);
    EXPECT_EQ(s->goldBalanceAtStart, 33);
    EXPECT_EQ(gen->lineCount, 1);
    EXPECT_EQ(s->endlessSeed, gen->seeds.back());
    EXPECT_GE(s->endlessSeed, -1000000);
    EXPECT_LT(s->endlessSeed, 1000000);
  }
  // In endless mode the generator is asked for stage 3 on each of the four starts.
  EXPECT_EQ(gen->stages, std::vector<int>(4, 3));
  EXPECT_EQ(gen->seeds[1], gen->seeds[2]);  // the same clock gives the same seed
  EXPECT_NE(gen->seeds[0], gen->seeds[1]);
}

// A generator that returns nothing is logged as an error and otherwise ignored. The two authored
// nights and the starting gold of 17 stay, so the level remains playable and doesn't count as
// already over.
TEST(EnemySpawnerGenerated, AGeneratorWithNoNightsLeavesTheAuthoredNights) {
  eng::ScopedLogCapture log;
  auto gen = std::make_shared<EternalWaveGenerator>();  // the base makes none
  eng::EngineHarness h;
  InstallContent(h);
  EnemySpawner* s;
  {
    eng::ActivationBatch batch(h.engine());
    auto* go = h.scene().CreateGameObject("Spawner");
    s = go->AddComponent<EnemySpawner>();
    s->endlessMode = true;
    s->endlessModeWaveGeneratorScript = gen;
    s->goldBalanceAtStart = 17;
    s->waves = {WaveOf(2), WaveOf(3)};
  }
  h.Step();
  EXPECT_EQ(s->WaveCount(), 2);
  EXPECT_EQ(s->goldBalanceAtStart, 17);
  EXPECT_TRUE(log.Contains("made no nights", eng::LogLevel::Error));
  EXPECT_FALSE(s->MatchOver());
}

// In this mode a finished wave starts again, but not before the map is clear. The restart keeps
// the night open and pays no coins, so a player can't earn gold by holding it open.
TEST(EnemySpawnerNights, AnEndlessNightRestartsItsWaveOnceTheMapIsClearWithoutGold) {
  SpawnerWorld w(1);
  w.h.Step();
  EnemySpawner& s = *w.spawner;
  s.SetInfinitelySpawning(true);
  s.OnDusk();
  w.h.Step(2);
  EXPECT_EQ(EnemySpawner::totalEnemiesSpawnedThisWave, 1);
  EXPECT_TRUE(s.spawningInProgress);  // finished, but an enemy still stands
  w.h.Step(10);
  EXPECT_EQ(EnemySpawner::totalEnemiesSpawnedThisWave, 1);
  Hp::KillAllEnemyUnits();
  w.h.Step(3);
  // The restart adds to the night's counter, which goes from 1 to 2; dusk is what sets it back to
  // 0.
  EXPECT_EQ(EnemySpawner::totalEnemiesSpawnedThisWave, 2);
  EXPECT_EQ(s.waves[0].spawns[0].goldCoinsPerEnemy, std::vector<int>{0});
  // Turning the mode off doesn't remove the enemy that the restart released. Once it is killed the
  // wave isn't repeated, and spawning ends.
  s.SetInfinitelySpawning(false);
  Hp::KillAllEnemyUnits();
  w.h.Step(3);
  EXPECT_FALSE(s.spawningInProgress);
}

// The growth is spread over the steps between the nights, four for five nights, so the first night
// stays at the template's 10 hit points and the last reaches the full factor: 10 * 16 = 160.
TEST(EnemySpawnerPerks, TheGrowthGodReachesItsMaximumOnTheLastNight) {
  SpawnerWorld w(5);
  auto growth = std::make_shared<EquippableMutation>();
  auto* pm = w.h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  pm->growthGod = growth;
  pm->growthGodMaxHpMulti = 16;
  pm->growthGodMaxDamageMulti = 2;
  pm->currentlyEquipped = {growth};
  w.h.Step();
  std::vector<float> hp;
  for (int night = 0; night < 5; ++night) {
    w.spawner->OnDusk();
    w.h.Step(2);
    Hp* newest = nullptr;
    for (Hp* e : eng::FindObjectsOfType<Hp>()) newest = e;
    ASSERT_NE(newest, nullptr);
    hp.push_back(newest->maxHp);
    // Clearing the map each night leaves one living enemy for the next search, so the one found
    // there is that night's.
    Hp::KillAllEnemyUnits();
    w.h.Step(2);
  }
  // 16^(1/4) = 2 per night on 10 hit points.
  const std::vector<float> expected = {10, 20, 40, 80, 160};
  // A tolerance is used because the factor comes from a fractional power in floating point.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(hp[i], expected[i], 1e-3f) << i;
}

// An entry can name an enemy already standing in the scene instead of a template. Dusk removes the
// cut from its parent at once, before any frame runs, and the enemy itself is switched on when its
// turn comes.
TEST(EnemySpawnerNights, APlacedEnemyLeavesItsNavmeshCutAtDusk) {
  SpawnerWorld w(1);
  eng::GameObject* camp = w.h.scene().CreateGameObject("Camp");
  camp->AddComponent<eng::NavmeshCut>();
  eng::GameObject* placed = eng::Instantiate(w.enemy, &camp->transform());
  placed->SetActive(false);
  Spawn& spawn = w.spawner->waves[0].spawns[0];
  // The template is cleared so that the placed object is what the entry releases. The count of 1
  // at the end shows that it was woken and not copied.
  spawn.enemyTemplate = {};
  spawn.enemyInScene = placed;
  w.h.Step();
  w.spawner->OnDusk();
  EXPECT_EQ(camp->GetComponent<eng::NavmeshCut>(), nullptr);
  w.h.Step(2);
  EXPECT_TRUE(placed->activeSelf());
  EXPECT_EQ(w.Enemies(), 1);
}

TEST(EnemySpawnerQueries, SpawnPointsSnapToTheNamedGraphOfTheirKind) {
  eng::EngineHarness h;
  auto* nav = h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
  // Small ground enemies walk the low floor, large ones the raised one.
  struct Graph {
    const char* name;
    int layer;
    float height;
  } graphs[] = {{"Enemy Units S", 0, 0}, {"Enemy Units L", 1, 3}};
  for (const Graph& g : graphs) {
    eng::NavGraphSettings settings;
    settings.name = g.name;
    // One bit per layer: layer 0 gives mask 1 and layer 1 gives mask 2, so a graph picks up its
    // own floor and not the other's.
    settings.layerMask = 1u << g.layer;
    nav->AddGraph(settings);
    eng::GameObject* floor = h.scene().CreateGameObject(g.name);
    floor->SetLayer(g.layer);
    floor->AddComponent<eng::NavMeshSource>()->AddPlane({0, g.height, 0}, {20, 20});
  }
  // Built after both floors exist, since the graphs are made from the sources present at this
  // moment.
  nav->Build();
  InstallContent(h);
  h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
  h.Step();
  // A height of 1.5 lies halfway between the floors at 0 and 3. Nearness can't decide, so the
  // height of the answer shows which graph was used.
  const glm::vec3 target(2, 1.5f, 2);
  EXPECT_NEAR(EnemySpawner::GetValidSpawnPointForEnemy(false, false, target).y, 0, 0.3f);
  EXPECT_NEAR(EnemySpawner::GetValidSpawnPointForEnemy(true, false, target).y, 3, 0.3f);
  // No graph for flyers in this level: they may start on any graph.
  const glm::vec3 flyer = EnemySpawner::GetValidSpawnPointForEnemy(false, true, target);
  EXPECT_TRUE(std::abs(flyer.y) < 0.3f || std::abs(flyer.y - 3) < 0.3f);
}

// Entries that agree in enemy, spawn point and elite flag are added up into one marker. Each line
// also gets a difficulty marker when the night is harder than normal. The test builds a night with
// one pair to merge and two entries that must stay apart, then follows the markers through dusk,
// dawn, a tutorial and the last night.
TEST(EnemySpawnerMarkers, GroupsOfTheComingNightShareAMarkerPerEnemyPointAndEliteFlag) {
  SpawnerWorld w(3);
  EnemySpawnManager* manager;
  eng::GameObject* other;
  {
    eng::ActivationBatch batch(w.h.engine());
    manager = w.h.scene().CreateGameObject("Spawn Manager")->AddComponent<EnemySpawnManager>();
    other = w.h.scene().CreateGameObject("Other Line");
    other->transform().SetPosition({0, 0, 20});
    // The two points lie evenly around x = 0, so their middle is (0, 0, 20), where the line's
    // markers are expected.
    for (float x : {-4.0f, 4.0f}) {
      auto* p = w.h.scene().CreateGameObject("Point", &other->transform());
      p->transform().SetPosition({x, 0, 20});
    }
  }
  manager->markerTemplateEnemySpawns =
      eng::Content::Of(w.h.engine())->LoadTemplate("templates/waves/test_marker.json");
  w.spawner->difficultySprite = eng::Content::Of(w.h.engine())->Load<eng::Sprite>(
      "resources/Sprite Assets/Default.json#heart");
  ASSERT_TRUE(w.spawner->difficultySprite);
  w.line->transform().SetPosition({10, 0, 0});
  Wave& first = w.spawner->waves[0];
  first.difficultyMulti = 1.25f;
  first.spawns[0].count = 2;
  // A copy with the same enemy, line and flag, so it merges with the first entry. The copies made
  // from it differ in one property each and get markers of their own.
  Spawn more = first.spawns[0];
  more.count = 3;
  Spawn elite = more;
  elite.eliteEnemies = true;
  Spawn far = more;
  far.spawnLine = &other->transform();
  first.spawns.insert(first.spawns.end(), {more, elite, far});
  w.h.Step();
  // Day one shows the first night: 2 + 3 on the line, 3 elite there, 3 at the other line's
  // middle, and the difficulty step (1.25 - 1) / 0.1 = 2.5, to even 2, at both lines.
  const auto& markers = w.spawner->screenMarkersEnemySpawns;
  // Three groups come first, in the order of their entries, followed by two difficulty markers,
  // one for each line.
  ASSERT_EQ(markers.size(), 5u);
  for (const auto& m : markers) ASSERT_TRUE(m);
  auto point = [&](size_t i) { return markers[i]->transform().position(); };
  const auto icon = ScreenMarkerIcon::OfTemplate(w.enemy)->sprite;
  ASSERT_TRUE(icon);
  EXPECT_EQ(markers[0]->Number(), 5);
  EXPECT_FALSE(markers[0]->Elite());
  EXPECT_EQ(markers[0]->Sprite(), icon);
  EXPECT_EQ(markers[0]->enemyTemplate, w.enemy);
  EXPECT_EQ(point(0), glm::vec3(10, 0, 0));
  EXPECT_EQ(markers[1]->Number(), 3);
  EXPECT_TRUE(markers[1]->Elite());
  EXPECT_EQ(point(2), glm::vec3(0, 0, 20));
  for (size_t i = 3; i < 5; ++i) {
    EXPECT_FALSE(markers[i]->enemyTemplate) << "a difficulty marker";
    EXPECT_EQ(markers[i]->Sprite(), w.spawner->difficultySprite);
    EXPECT_EQ(markers[i]->Number(), 2);
  }
  EXPECT_EQ(point(4), glm::vec3(0, 0, 20));
  // Kept to show that dusk destroys the marker object itself and doesn't just empty the list; the
  // reference then reads as null.
  eng::Ref<ScreenMarker> shown = markers[0];
  // Night: the markers go; the next day shows the second night's single group.
  w.spawner->OnDusk();
  EXPECT_TRUE(markers.empty());
  EXPECT_FALSE(shown);
  w.h.Step(3);
  w.spawner->OnDawn_AfterSunrise();
  ASSERT_EQ(markers.size(), 1u);
  // Only one marker, because the second night has one entry and no raised difficulty.
  EXPECT_EQ(markers[0]->Number(), 1);
  // A tutorial that holds the markers back hides them until it lets them show.
  auto* tutorial = w.h.scene().CreateGameObject("Tutorial")->AddComponent<TutorialManager>();
  // The spawner has to rebuild its markers once the tutorial exists, as they were made before it.
  w.spawner->Refresh();
  w.spawner->EnemySpawnersHornUnFocussed();
  EXPECT_FALSE(markers[0]->showWhenOnScreen);
  EXPECT_FALSE(markers[0]->showWhenOffScreen);
  tutorial->mayShowEnemySpawn = true;
  w.spawner->EnemySpawnersHornFocussed();
  EXPECT_TRUE(markers[0]->showWhenOnScreen);
  EXPECT_TRUE(markers[0]->showWhenOffScreen);
  // No markers once no night is left.
  w.spawner->wavenumber = 2;
  w.spawner->Refresh();
  EXPECT_TRUE(markers.empty());
}

// A gravecaller released by the night rises as a skeleton where it fell, scaled like any enemy
// made outside a wave (the level's perks, then the elite treatment), and the night's fighting
// is over only once the last skeleton is down.
TEST(EnemySpawnerNights, GravecallersRiseAsSkeletonsWhereTheyFellAndTheNightEndsWithTheLast) {
  testing::SpecialSpawnerWorld w;
  auto turtle = std::make_shared<EquippableMutation>();
  auto* pm = w.h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  pm->turtleGodPerk = turtle;
  pm->tauntTheTurtle_hpMultiplyer = 1.5f;
  pm->currentlyEquipped = {turtle};
  const eng::Template caller = w.content->LoadTemplate("templates/waves/enemies/gravecaller.json");
  Spawn ordinary(caller, &w.line->transform(), 1, 0, 0, 0, false);
  Spawn elite(caller, &w.line->transform(), 1, 0, 0, 0, true);
  w.spawner->waves = {Wave(std::vector<Spawn>{ordinary, elite})};
  // What the day and night cycle waits for to call the day.
  auto nightOver = [&] {
    return !w.spawner->spawningInProgress && w.spawner->numberOfEnemiesOnTheMap <= 0;
  };
  w.h.Step();
  w.cycle->SwitchToNight();
  w.h.Step(4);
  std::vector<Hp*> callers = eng::FindObjectsOfType<Hp>();
  ASSERT_EQ(callers.size(), 2u);
  EXPECT_FALSE(nightOver());

  // The skeleton's hit points before any scaling, which hpOritinal must still hold after the perk
  // and elite factors.
  const float skeletonHp = 14;
  for (Hp* c : callers) {
    // The flag and the position are read before the kill, as the caller's object may not outlast
    // it.
    const bool wasElite = c->elite;
    // Moved off the spawn line, so a skeleton rising on the line instead of where its caller fell
    // would be noticed.
    const glm::vec3 fell = c->transform().position() + glm::vec3(1.5f, 0, -2);
    c->transform().SetPosition(fell);
    c->TakeDamage(1e6f, nullptr, true, true);
    w.h.Step();
    EXPECT_FALSE(nightOver()) << "a skeleton still stands";
    // The elite flag picks the right skeleton, since in the second round the one from the first is
    // still standing.
    Hp* risen = nullptr;
    for (Hp* e : eng::FindObjectsOfType<Hp>())
      if (e->gameObject().name().rfind("Skeleton", 0) == 0 && e->elite == wasElite) risen = e;
    ASSERT_NE(risen, nullptr) << (wasElite ? "elite" : "ordinary");
    EXPECT_NEAR(glm::distance(risen->transform().position(), fell), 0, 1e-3f);
    EXPECT_TRUE(risen->GetComponent<TaggedObject>()->Contains(TagManager::ETag::Undead));
    EXPECT_FLOAT_EQ(risen->hpOritinal, skeletonHp);
    // 14 * 1.5 = 21 for the ordinary skeleton, and four times that, 84, for the elite one.
    EXPECT_FLOAT_EQ(risen->maxHp, skeletonHp * 1.5f * (wasElite ? 4 : 1));
    EXPECT_FLOAT_EQ(risen->hp, risen->maxHp);
  }
  // Skeletons end their line: killing them leaves nothing behind.
  std::vector<Hp*> skeletons = eng::FindObjectsOfType<Hp>();
  // One skeleton for each caller and no caller left over, as the search would find those too.
  ASSERT_EQ(skeletons.size(), 2u);
  skeletons[0]->TakeDamage(1e6f, nullptr, true, true);
  w.h.Step(2);
  EXPECT_FALSE(nightOver());
  skeletons[1]->TakeDamage(1e6f, nullptr, true, true);
  w.h.Step(2);
  EXPECT_TRUE(eng::FindObjectsOfType<Hp>().empty());
  EXPECT_TRUE(nightOver());
}

}  // namespace
}  // namespace vostamar
