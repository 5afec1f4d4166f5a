#include "waves/enemy_spawner.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "economy/player_interaction.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

Wave WaveOf(int spawns, int gold = 0) {
  Wave w;
  for (int i = 0; i < spawns; ++i) {
    Spawn s;
    s.count = 1;
    s.goldCoins = gold;
    w.spawns.push_back(s);
  }
  return w;
}

struct SpawnerWorld {
  explicit SpawnerWorld(int waves) {
    eng::ActivationBatch batch(h.engine());
    auto* go = h.scene().CreateGameObject("Spawner");
    line = h.scene().CreateGameObject("Line");
    spawner = go->AddComponent<EnemySpawner>();
    for (int i = 0; i < waves; ++i) spawner->waves.push_back(WaveOf(1, 3 * (i + 1)));
    for (Wave& w : spawner->waves)
      for (Spawn& s : w.spawns) s.spawnLine = &line->transform();
  }
  eng::EngineHarness h;
  eng::GameObject* line = nullptr;
  EnemySpawner* spawner = nullptr;
};

TEST(EnemySpawnerQueries, WaveCountingQueries) {
  SpawnerWorld w(5);
  EnemySpawner& s = *w.spawner;
  EXPECT_EQ(EnemySpawner::instance, &s);
  EXPECT_EQ(s.wavenumber, -1);
  EXPECT_TRUE(s.FinalWaveComingUp(3));
  EXPECT_FALSE(s.FinalWaveComingUp(2));
  s.wavenumber = 2;
  EXPECT_TRUE(s.PreFinalWaveComingUp());
  EXPECT_FALSE(s.MatchOver());
  s.wavenumber = 4;
  EXPECT_TRUE(s.MatchOver());
  s.spawningInProgress = true;
  EXPECT_FALSE(s.MatchOver());
  EXPECT_TRUE(s.LevelBeatenAsSoonAsWaveFinished());
}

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
    int amount = -7;
    EXPECT_EQ(w.spawner->GetTreasureHunterBonus(c.wave, amount), c.granted) << c.wave;
    EXPECT_EQ(amount, c.amount) << c.wave;
  }
}

TEST(EnemySpawnerQueries, WaveInfoByNumber) {
  {
    SpawnerWorld w(3);
    WaveInfo info = EnemySpawner::GetWaveInfoByNumber(1);
    EXPECT_EQ(info.waveNumber, 2);
    EXPECT_EQ(info.outOfWaves, 3);
    EXPECT_EQ(info.goldReward, 6);
    EXPECT_EQ(EnemySpawner::GetWaveInfoByNumber(3).waveNumber, 0);
  }
  // The spawner went with its level: the static reads none and the query answers empty.
  EXPECT_EQ(EnemySpawner::instance, nullptr);
  EXPECT_EQ(EnemySpawner::GetWaveInfoByNumber(0).goldReward, 0);
  glm::vec3 target(1, 2, 3);
  EXPECT_EQ(EnemySpawner::GetValidSpawnPointForEnemy(true, false, target), target);
}

TEST(EnemySpawnerNights, DuskStartsTheNextWaveAndSpawningEnds) {
  SpawnerWorld w(2);
  w.h.Step();
  EnemySpawner& s = *w.spawner;
  for (int night = 0; night < 3; ++night) {
    s.OnDusk();
    EXPECT_TRUE(s.spawningInProgress);
    EXPECT_EQ(s.wavenumber, std::min(night, 1));  // clamped to the last wave
    EXPECT_EQ(EnemySpawner::totalEnemiesSpawnedThisWave, 0);
    w.h.Step(2);
    EXPECT_FALSE(s.spawningInProgress);
    EXPECT_EQ(EnemySpawner::totalEnemiesSpawnedThisWave, 1);
  }
  EXPECT_TRUE(s.MatchOver());
}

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
  s.Reset(true);
  s.Update(1);
  EXPECT_TRUE(s.finished);
  EXPECT_TRUE(log.Contains(
      "Spawn line for enemy '?' was destroyed - skipping remaining spawns of this entry.",
      eng::LogLevel::Warning));
  Wave empty;
  EXPECT_TRUE(empty.HasFinished());
}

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
  EXPECT_EQ(gold, (std::vector<int>{0, 0, 0, 0, 1}));
  // Elite god: every second spawn; cheese god: the first night doubled and twice as fast.
  EXPECT_FALSE(s->waves[0].spawns[0].eliteEnemies);
  EXPECT_TRUE(s->waves[0].spawns[1].eliteEnemies);
  EXPECT_TRUE(s->waves[1].spawns[0].eliteEnemies);
  EXPECT_EQ(s->waves[0].spawns[0].count, 6);
  EXPECT_FLOAT_EQ(s->waves[0].spawns[0].interval, 1.6f);
  EXPECT_EQ(s->waves[1].spawns[0].count, 1);
}

TEST(EnemySpawnerPerks, LoadedMatchPaysNoStartGold) {
  eng::EngineHarness h;
  PlayerInteraction* hero;
  {
    eng::ActivationBatch batch(h.engine());
    hero = h.scene().CreateGameObject("Hero")->AddComponent<PlayerInteraction>();
    auto* s = h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
    s->waves = {WaveOf(1), WaveOf(1), WaveOf(1)};
    s->wavenumberLoadedFromSave = 1;
    s->loadedBalanceFromSave = true;
    s->goldBalanceAtStart = 0;
  }
  h.Step();
  EXPECT_EQ(hero->balance, 0);
  EXPECT_EQ(EnemySpawner::instance->wavenumber, 1);
}

}  // namespace
}  // namespace vostamar
