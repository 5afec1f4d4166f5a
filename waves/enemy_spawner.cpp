#include "waves/enemy_spawner.h"

#include <algorithm>
#include <cmath>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace vostamar {

EnemySpawner* EnemySpawner::instance = nullptr;
int EnemySpawner::totalEnemiesSpawnedThisWave = 0;

void EnemySpawner::Describe(eng::Fields<EnemySpawner>& f) {
  f.Field("currentMode", &EnemySpawner::currentMode);
  f.Field("goldBalanceAtStart", &EnemySpawner::goldBalanceAtStart);
  f.Field("waves", &EnemySpawner::waves);
  f.Field("pauseSpawningAtEnemyCount", &EnemySpawner::pauseSpawningAtEnemyCount);
  f.Field("endlessMode", &EnemySpawner::endlessMode);
}

void EnemySpawner::Awake() { instance = this; }

void EnemySpawner::OnDestroy() {
  if (registered_ && DayNightCycle::instance)
    DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
  if (instance == this) instance = nullptr;
}

void EnemySpawner::Start() {
  pauseSpawningAtEnemyCount = std::min(pauseSpawningAtEnemyCount, kEnemyCap);
  if (LocalGamestate::GameModeSet())
    currentMode = LocalGamestate::SelectedGameMode();
  else
    LocalGamestate::selectedGameMode = currentMode;
  if (DayNightCycle::instance) {
    DayNightCycle::instance->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  spawningInProgress = false;
  // A wave number read from a file must name a night of this level.
  if (wavenumberLoadedFromSave < -1 || wavenumberLoadedFromSave >= WaveCount()) {
    eng::Log::Warning("Saved wave number " + std::to_string(wavenumberLoadedFromSave) +
                          " is outside the level's " + std::to_string(WaveCount()) +
                          " nights; starting from the first.",
                      this);
    wavenumberLoadedFromSave = -1;
    loadedBalanceFromSave = false;
  }
  wavenumber = wavenumberLoadedFromSave;
  PerkManager* pm = PerkManager::instance();
  if (pm) ApplyPerksToWaves(*pm);
  if (!loadedBalanceFromSave) PayEveryHero(goldBalanceAtStart);
  if (LevelProgressManager* lpm = LevelProgressManager::instance())
    if (auto record = lpm->GetLevelDataForActiveScene())
      record->dayToDayNetworth.push_back(goldBalanceAtStart);
  if (pm) {
    treasureHunterActive = pm->TreasureHunterActive();
    cheeseGodActive = pm->CheeseGodActive();
  }
  if (cheeseGodActive && pm) {
    int nights = std::min(pm->cheeseGod_affectedNights, WaveCount());
    float speed = pm->cheeseGod_firstWavesSpawnSpeed;
    for (int i = 0; i < nights; ++i)
      for (Spawn& sp : waves[static_cast<size_t>(i)].spawns) {
        sp.count = eng::RoundToInt(pm->cheeseGod_spawnAmountMulti * static_cast<float>(sp.count));
        // A speed of 0 or below would make the timers infinite; such a factor changes nothing.
        if (speed > 0) {
          sp.interval /= speed;
          sp.delay /= speed;
        }
      }
  }
  OnStartOfTheDay();
}

void EnemySpawner::ApplyPerksToWaves(const PerkManager& pm) {
  if (pm.EliteGodEquipped()) {
    int counter = pm.eliteGodSpawnInterval;
    for (Wave& w : waves)
      for (Spawn& sp : w.spawns) {
        if (sp.eliteEnemies) continue;
        if (--counter <= 0) {
          sp.eliteEnemies = true;
          counter = pm.eliteGodSpawnInterval;
        }
      }
  }
  if (pm.RatGodActive()) {
    float carry = 0;
    for (Wave& w : waves)
      for (Spawn& sp : w.spawns) {
        carry += pm.ratGod_GoldModifyer * static_cast<float>(sp.goldCoins);
        sp.goldCoins = static_cast<int>(std::ceil(std::max(carry, 0.0f)));
        carry -= static_cast<float>(sp.goldCoins);
      }
  }
  if (pm.LoanEquipped()) {
    goldBalanceAtStart += pm.loanBonusMoney;
    int interest = pm.loanInterestMoney;
    for (Wave& w : waves)
      for (Spawn& sp : w.spawns) {
        if (interest <= 0) break;
        int taken = std::max(0, std::min(sp.goldCoins, interest));
        sp.goldCoins -= taken;
        interest -= taken;
      }
  }
  if (pm.RoyalMintActive() && !loadedBalanceFromSave)
    goldBalanceAtStart += pm.royalMint_startGoldBonus;
}

void EnemySpawner::PayEveryHero(int amount) {
  if (amount == 0) return;
  TagManager* tags = TagManager::instance();
  bool paid = false;
  if (tags) {
    for (TaggedObject* hero : tags->Players()) {
      if (!hero) continue;
      if (auto* purse = hero->GetComponent<PlayerInteraction>()) {
        purse->AddCoin(amount);
        paid = true;
      }
    }
  }
  // Without a tag registry the one hero is reached through its static instance.
  if (!paid && !tags && PlayerInteraction::instance) PlayerInteraction::instance->AddCoin(amount);
}

int EnemySpawner::CountEnemies() const {
  TagManager* tags = TagManager::instance();
  return tags ? tags->CountAllTaggedObjectsWithTag(TagManager::ETag::EnemyOwned) : 0;
}

void EnemySpawner::Update() {
  float dt = eng::Time::deltaTime();
  lastSpawnPeriodClock += dt;
  if (!spawningInProgress) {
    numberOfEnemiesOnTheMap = CountEnemies();
    timeSinceSpaningEnded += dt;
    return;
  }
  lastSpawnPeriodDuration += dt;
  if (wavenumber < 0 || wavenumber >= WaveCount()) {
    spawningInProgress = false;
    return;
  }
  Wave& wave = waves[static_cast<size_t>(wavenumber)];
  if (numberOfEnemiesOnTheMap < pauseSpawningAtEnemyCount) wave.Update();
  if (wave.HasFinished()) {
    if (!infinitelySpawning)
      spawningInProgress = false;
    else if (CountEnemies() == 0)
      for (Spawn& s : wave.spawns) s.Reset(false);
  }
  numberOfEnemiesOnTheMap = CountEnemies();
  if (numberOfEnemiesOnTheMap <= 0) wave.ReduceMaxDelayTillNextSpawn();
}

void EnemySpawner::OnDusk() {
  loadedFromSave = false;
  timeSinceSpaningEnded = 0;
  totalEnemiesSpawnedThisWave = 0;
  StartSpawning();
}

void EnemySpawner::StartSpawning() {
  if (spawningInProgress || waves.empty()) return;
  lastSpawnPeriodDuration = 0;
  lastSpawnPeriodClock = 0;
  wavenumber = std::clamp(wavenumber + 1, 0, WaveCount() - 1);
  waves[static_cast<size_t>(wavenumber)].Reset(true);
  spawningInProgress = true;
}

void EnemySpawner::OnDawn_AfterSunrise() { OnStartOfTheDay(); }

void EnemySpawner::OnStartOfTheDay() {
  timeSinceSpaningEnded = 0;
  if (wavenumber + 1 >= WaveCount()) return;
  int bonus = 0;
  if (treasureHunterActive && !loadedFromSave && GetTreasureHunterBonus(wavenumber, bonus))
    PayEveryHero(bonus);
}

bool EnemySpawner::GetTreasureHunterBonus(int wave, int& amount) const {
  amount = 0;
  PerkManager* pm = PerkManager::instance();
  if (!pm) return false;
  int count = WaveCount();
  if (count == wave + 4)
    amount = pm->treasureHunterGoldAmountWave1;
  else if (count == wave + 3)
    amount = pm->treasureHunterGoldAmountWave2;
  else if (count == wave + 2)
    amount = pm->treasureHunterGoldAmountWave3;
  else
    return false;
  return true;
}

WaveInfo EnemySpawner::GetWaveInfo(int waveNumber) const {
  WaveInfo info;
  if (waveNumber < 0 || waveNumber >= WaveCount()) return info;
  const Wave& wave = waves[static_cast<size_t>(waveNumber)];
  info.waveNumber = waveNumber + 1;
  info.outOfWaves = WaveCount();
  info.difficultyMulti = wave.difficultyMulti;
  for (const Spawn& s : wave.spawns) info.goldReward += s.goldCoins;
  return info;
}

WaveInfo EnemySpawner::GetWaveInfoByNumber(int waveNumber) {
  return instance ? instance->GetWaveInfo(waveNumber) : WaveInfo{};
}

glm::vec3 EnemySpawner::GetValidSpawnPointForEnemy(bool, bool, const glm::vec3& targetPosition) {
  return targetPosition;
}

void EnemySpawner::EnemySpawnersHornFocussed() {}
void EnemySpawner::EnemySpawnersHornUnFocussed() {}

void EnemySpawner::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, "wavenumber", wavenumber);
  MatchSaveLoadHandler::SaveValue(guid, "endlessSeed", endlessSeed);
}

void EnemySpawner::OnLoad(const std::string& guid) {
  goldBalanceAtStart = 0;
  int loaded = -1;
  loadedBalanceFromSave = MatchSaveLoadHandler::TryLoadValue(guid, "wavenumber", loaded);
  wavenumberLoadedFromSave = loaded;
  loadedFromSave = true;
}

}  // namespace vostamar
