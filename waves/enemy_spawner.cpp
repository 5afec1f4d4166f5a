/*
 * Runs a match's nights from a list of waves and an index, wavenumber, which names the last
 * started night. Start settles the list (authored or generated), restores the index from the save,
 * lets perks edit the list, pays the heroes and opens the first day. By day, markers announce the
 * night at wavenumber + 1; OnDusk removes them and advances the index, after which Update feeds
 * that wave frame by frame until it has finished. The summaries and GetNextWave read the same
 * list, so perk edits show in them. OnLoad has to come before Start, which consumes the loaded
 * index.
 */
#include "waves/enemy_spawner.h"

#include <charconv>

#include <algorithm>
#include <cmath>
#include <exception>

#include "combat/auto_attack.h"
#include "combat/damage_modifyer.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/weapon.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/navigation/navigation_world.h"
#include "engine/navigation/navmesh_cut.h"
#include "engine/ui/sprite.h"
#include "menus/markers/screen_marker.h"
#include "menus/markers/screen_marker_icon.h"
#include "progression/tutorial/tutorial_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"
#include "waves/eternal_trials/eternal_wave_generator.h"

namespace vostamar {

eng::Ref<EnemySpawner> EnemySpawner::instance;
eng::Ref<EnemySpawnManager> EnemySpawnManager::instance;
int EnemySpawner::totalEnemiesSpawnedThisWave = 0;

namespace {
/// The range of endless-mode seeds drawn for a fresh match.
constexpr int kEndlessSeedMin = -1000000;
constexpr int kEndlessSeedMax = 1000000;
/// The stage endless mode always generates for.
constexpr int kEndlessStage = 3;

/// Microseconds since start folded to 32 bits: a long session never overflows the seed.
uint32_t FoldedMicrosecondsSinceStart() {
  const double us = std::nearbyint(eng::Time::unscaledTimeAsDouble() * 1e6);
  const uint64_t wide = static_cast<uint64_t>(static_cast<int64_t>(std::max(us, 0.0)));
  // Combining the two halves lets the high bits count too: 4294967301 microseconds (2^32 + 5) has
  // halves 1 and 5 and gives 4.
  return static_cast<uint32_t>(wide ^ (wide >> 32));
}
}  // namespace

void EnemySpawnManager::Describe(eng::Fields<EnemySpawnManager>& f) {
  f.Field("markerTemplateEnemySpawns", &EnemySpawnManager::markerTemplateEnemySpawns);
  f.Field("weaponOnSpawn", &EnemySpawnManager::weaponOnSpawn);
  f.Field("weaponAttackHeight", &EnemySpawnManager::weaponAttackHeight);
}

void EnemySpawner::Describe(eng::Fields<EnemySpawner>& f) {
  f.Field("currentMode", &EnemySpawner::currentMode);
  f.Field("goldBalanceAtStart", &EnemySpawner::goldBalanceAtStart);
  f.Field("waveGeneratorScript", &EnemySpawner::waveGeneratorScript);
  f.Field("waves", &EnemySpawner::waves);
  f.Field("pauseSpawningAtEnemyCount", &EnemySpawner::pauseSpawningAtEnemyCount);
  f.Field("endlessMode", &EnemySpawner::endlessMode);
  f.Field("endlessModeWaveGeneratorScript", &EnemySpawner::endlessModeWaveGeneratorScript);
  f.Field("difficultySprite", &EnemySpawner::difficultySprite);
}

void EnemySpawner::Awake() {
  instance = this;
  // Enemies created where another falls get the level's perk adjustments.
  Hp::adjustEnemyParametersAfterSpawn = [](eng::GameObject* spawned, bool elite) {
    Spawn::AdjustEnemyParametersAfterSpawn(spawned, elite);
  };
}

void EnemySpawner::OnDestroy() {
  if (registered_ && DayNightCycle::instance)
    DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
  // If a newer spawner has already taken over instance in its Awake, the reference and the Hp hook
  // belong to it and must survive this one's destruction.
  if (instance == this) {
    instance = nullptr;
    Hp::adjustEnemyParametersAfterSpawn = nullptr;
  }
}

// The order of the steps matters. The game mode must be settled before BuildWaveList branches on
// it, the list must exist before the saved night number is checked against its length, and the
// perks may change goldBalanceAtStart, so payment follows them. The day opens last, because its
// markers read the finished spawn counts.
void EnemySpawner::Start() {
  // A level without path graphs has nothing to look the names up in.
  if (eng::NavigationWorld* nav = eng::NavigationWorld::Of(*this); nav && nav->graphCount() > 0) {
    // A level whose graphs go by other names keeps searching all of them.
    auto mask = [nav](const char* name, eng::NearestConstraint& c) {
      if (nav->GraphIndexFromName(name) >= 0) c.graphMask = nav->GraphMaskFromName(name);
    };
    mask("Enemy Units Air", flyingConstraint);
    mask("Enemy Units S", groundConstraint);
    mask("Enemy Units L", groundConstraintLarge);
  }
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
  BuildWaveList();
  // A death spawn that comes back to a template it passed would never let a night end: its
  // enemies refuse the spawn; the level says so as it loads.
  std::vector<eng::Template> checked;
  for (const Wave& w : waves)
    for (const Spawn& s : w.spawns)
      if (s.enemyTemplate &&
          std::find(checked.begin(), checked.end(), s.enemyTemplate) == checked.end()) {
        checked.push_back(s.enemyTemplate);
        Hp::DeathSpawnChainEnds(s.enemyTemplate, this);
      }
  if (waves.empty())
    eng::Log::Error("The level has no nights to play; it is won at the end of its first day.",
                    this);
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
  // The starting gold opens the day-by-day record once per match; a resumed match already has
  // its entries.
  if (!loadedBalanceFromSave)
    if (LevelProgressManager* lpm = LevelProgressManager::instance())
      if (auto record = lpm->GetLevelDataForActiveScene())
        record->dayToDayNetworth.push_back(goldBalanceAtStart);
  if (pm) {
    treasureHunterActive = pm->TreasureHunterActive();
    cheeseGodActive = pm->CheeseGodActive();
  }
  if (cheeseGodActive && pm) {
    // Capped to the list length so the index below stays valid when the perk covers more nights
    // than the level has. With an amount factor of 1.5 and a speed of 2, a spawn of 4 enemies at
    // interval 3 becomes 6 enemies at interval 1.5.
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

void EnemySpawner::BuildWaveList() {
  // Eternal Trials wins over endless when both are set up. Each needs its generator; an Eternal
  // Trials level without one still falls through to endless if that flag and generator are set,
  // and otherwise keeps its authored nights.
  const bool eternal = currentMode == LocalGamestate::GameMode::EternalTrial && waveGeneratorScript;
  const bool endless = !eternal && endlessMode && endlessModeWaveGeneratorScript;
  if (!eternal && !endless) return;
  std::shared_ptr<LevelInfo> levelInfo;
  if (LevelProgressManager* lpm = LevelProgressManager::instance())
    levelInfo = lpm->GetLevelInfoFromCurrentSceneName();
  if (!levelInfo)
    eng::Log::Error("Warning! We apparently did not recieve correct Level Info.", this);
  std::vector<EnemySpawnLine*> lines = gameObject().GetComponentsInChildren<EnemySpawnLine>(true);
  // The generator works on this copy, which is written back only once nights have come back, so an
  // empty result leaves goldBalanceAtStart as it was.
  int gold = goldBalanceAtStart;
  std::vector<Wave> generated;
  if (eternal) {
    EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
    generated = waveGeneratorScript->GenerateWaves(lines, levelInfo.get(), run.stage, gold,
                                                   run.currentStageSeed, -1);
  } else {
    // The seed was read with the rest of the match save (OnLoad runs before Start).
    if (!endlessSeedLoadedFromSave || MatchSaveLoadHandler::OverwriteCurrentSave) {
      // Reached when the save held no seed or is to be overwritten; otherwise endlessSeed keeps
      // the value OnLoad read, and the resumed match hands the generator the same seed.
      eng::Random::InitState(FoldedMicrosecondsSinceStart());
      endlessSeed = eng::Random::Range(kEndlessSeedMin, kEndlessSeedMax);
    }
    generated = endlessModeWaveGeneratorScript->GenerateWaves(lines, levelInfo.get(), kEndlessStage,
                                                              gold, endlessSeed, -1);
  }
  // A generator can come back with no nights (everything bought at once, missing inputs); the
  // authored nights and start gold then stand rather than a level won at once.
  if (generated.empty()) {
    eng::Log::Error("The wave generator made no nights; the level plays its authored nights.",
                    this);
    return;
  }
  waves = std::move(generated);
  goldBalanceAtStart = gold;
  for (int i = 0; i < WaveCount(); ++i) {
    const Wave& w = waves[static_cast<size_t>(i)];
    WaveInfo info;
    w.AddInfoToExisting(info);
    std::string line = "Generated night " + std::to_string(i + 1) + "/" +
                       std::to_string(WaveCount()) + " (" + std::to_string(w.spawns.size()) +
                       " spawns, difficulty ";
    char multi[32];
    line.append(multi, std::to_chars(multi, multi + sizeof multi, w.difficultyMulti).ptr);
    line += "):";
    for (const WaveEnemyInfo& e : info.enemies) {
      line += ' ';
      line += std::to_string(e.enemyCount);
      line += e.eliteEnemy ? " elite " : " ";
      line += e.enemyName;
    }
    line += "; ";
    line += std::to_string(info.goldReward);
    line += " gold";
    eng::Log::Info(line, this);
  }
}

// Edits the spawns in place, walking the nights in order so that counters and remainders carry
// over from one night to the next. A second call on the same list would stack the changes. OnSave
// stores no waves, so a resumed match builds its list anew and goes through these edits again.
void EnemySpawner::ApplyPerksToWaves(const PerkManager& pm) {
  if (pm.EliteGodEquipped()) {
    int counter = pm.eliteGodSpawnInterval;
    for (Wave& w : waves)
      for (Spawn& sp : w.spawns) {
        if (sp.eliteEnemies) continue;
        // Spawns that are elite already were skipped above and do not count. With an interval of
        // 3, the third, sixth and ninth ordinary spawns turn elite, across night boundaries.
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
        // For a positive factor the carry keeps the rounding error of the whole match below one
        // coin. At 0.5, two spawns of 3 coins give 1.5, paid as 2 with -0.5 carried, then 1.0,
        // paid as 1: together 3, half of the original 6.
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
        // The earliest spawns pay the interest first. An interest of 5 against spawns worth 3 and
        // 4 leaves them 0 and 2. If the whole list holds less than the interest, the rest goes
        // uncollected; the max keeps a spawn with negative coins from adding to the debt.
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
  TagManager* tags = TagManager::instance.get();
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
  TagManager* tags = TagManager::instance.get();
  return tags ? tags->CountAllTaggedObjectsWithTag(TagManager::ETag::EnemyOwned) : 0;
}

void EnemySpawner::Update() {
  float dt = eng::Time::deltaTime();
  // This clock runs on by day and night, lastSpawnPeriodDuration only while a wave spawns, and
  // timeSinceSpaningEnded only while none does. The idle branch refreshes the enemy count too, so
  // the limit test at dusk starts from a recent number.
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
  // Uses the count taken in the previous frame. With a limit of 200 the wave advances at 199 and
  // stands still at 200; the test is not repeated for enemies that this call releases.
  if (numberOfEnemiesOnTheMap < pauseSpawningAtEnemyCount) wave.Update();
  if (wave.HasFinished()) {
    // In infinite mode the flag stays set, and the wave's spawns are rewound only once no enemy is
    // counted; until then the finished wave is simply tested again next frame.
    if (!infinitelySpawning)
      spawningInProgress = false;
    else if (CountEnemies() == 0)
      for (Spawn& s : wave.spawns) s.Reset(false);
  }
  numberOfEnemiesOnTheMap = CountEnemies();
  if (numberOfEnemiesOnTheMap <= 0) wave.ReduceMaxDelayTillNextSpawn();
}

void EnemySpawner::OnDusk() {
  // From here on a resumed match is treated like any other, so the next dawn can pay the
  // treasure-hunter bonus.
  loadedFromSave = false;
  timeSinceSpaningEnded = 0;
  totalEnemiesSpawnedThisWave = 0;
  DestroyMarkers();
  StartSpawning();
}

void EnemySpawner::StartSpawning() {
  if (spawningInProgress) return;
  if (waves.empty()) {
    eng::Log::Error("The level has no nights to play; no wave starts.", this);
    return;
  }
  lastSpawnPeriodDuration = 0;
  lastSpawnPeriodClock = 0;
  // The first dusk turns -1 into 0. Past the end the last night repeats: with 5 nights, 4 + 1 is
  // clamped back to 4. The empty-list return above is needed, because std::clamp requires an upper
  // bound that is not below the lower one.
  wavenumber = std::clamp(wavenumber + 1, 0, WaveCount() - 1);
  waves[static_cast<size_t>(wavenumber)].Reset(true);
  spawningInProgress = true;
  // An enemy waiting in the level kept its spot cut out of the navmesh until it moves.
  for (const Spawn& s : waves[static_cast<size_t>(wavenumber)].spawns) {
    eng::GameObject* placed = s.enemyInScene.get();
    if (!placed) continue;
    try {
      eng::GameObject* parent = placed->parentObject();
      if (!parent) continue;
      if (auto* cut = parent->GetComponentInChildren<eng::NavmeshCut>(true)) eng::Destroy(cut);
    } catch (const std::exception&) {
      eng::Log::Warning(
          "Enemy was spawned form scene but something went wrong with disabling potential "
          "NavmeshCuts.",
          this);
    }
  }
}

void EnemySpawner::OnDawn_AfterSunrise() { OnStartOfTheDay(); }

void EnemySpawner::OnStartOfTheDay() {
  timeSinceSpaningEnded = 0;
  if (wavenumber + 1 >= WaveCount()) return;
  int bonus = 0;
  // loadedFromSave holds the bonus back on the day a match is resumed; without it, each reload on
  // such a day would pay it again.
  if (treasureHunterActive && !loadedFromSave && GetTreasureHunterBonus(wavenumber, bonus))
    PayEveryHero(bonus);
  PlaceMarkersForNextWave();
  ApplyMarkerVisibility();
}

// Adds to screenMarkersEnemySpawns without clearing it. Call DestroyMarkers first, as Refresh and
// DebugSkipWave do: leftover markers could match the merge test below and have the new counts
// added to their old numbers.
void EnemySpawner::PlaceMarkersForNextWave() {
  const int next = wavenumber + 1;
  if (next < 0 || next >= WaveCount()) return;
  const Wave& wave = waves[static_cast<size_t>(next)];
  /// Two marker points closer than this (squared, units²) are one point.
  constexpr float kSamePointSqr = 1e-10f;
  EnemySpawnManager* manager = EnemySpawnManager::instance.get();
  auto make = [&](const glm::vec3& point, const std::shared_ptr<eng::Sprite>& sprite, int number,
                  bool elite, const eng::Template& enemy) {
    if (!manager || !manager->markerTemplateEnemySpawns) return;
    eng::GameObject* object =
        eng::Instantiate(manager->markerTemplateEnemySpawns, point, glm::quat(1, 0, 0, 0));
    if (!object) return;
    ScreenMarker* marker = object->GetComponent<ScreenMarker>();
    if (!marker) {
      eng::Log::Error("The next-wave marker template " + manager->markerTemplateEnemySpawns.path() +
                          " carries no ScreenMarker; no marker is shown.",
                      this);
      eng::Destroy(object);
      return;
    }
    marker->SetSprite(sprite);
    marker->SetNumber(number);
    marker->SetElite(elite);
    marker->enemyTemplate = enemy;
    screenMarkersEnemySpawns.emplace_back(marker);
  };
  std::vector<glm::vec3> points;
  for (const Spawn& s : wave.spawns) {
    eng::Transform* line = s.spawnLine.get();
    if (!line) continue;
    const auto& children = line->children();
    // The midpoint between the first and last point of the line, not the average of its points:
    // children at x = 0, 2 and 10 give 5. A line without children is marked at its own position.
    const glm::vec3 p = children.empty()
                            ? line->position()
                            : (children.front()->position() + children.back()->position()) * 0.5f;
    // Recorded before the icon test, so a line whose enemies have no marker icon can still get a
    // difficulty marker.
    if (std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
    const ScreenMarkerIcon* icon = nullptr;
    if (const eng::GameObject* placed = s.enemyInScene.get())
      icon = placed->GetComponent<ScreenMarkerIcon>();
    if (!icon) icon = ScreenMarkerIcon::OfTemplate(s.enemyTemplate);
    if (!icon) continue;
    // Spawns that share icon, elite flag and point are merged: entries of 5 and 7 enemies on one
    // line show a single marker with 12. The squared limit of 1e-10 means points less than 0.00001
    // units apart.
    auto same = std::find_if(screenMarkersEnemySpawns.begin(), screenMarkersEnemySpawns.end(),
                             [&](const eng::Ref<ScreenMarker>& m) {
                               if (!m) return false;
                               const glm::vec3 d = m->transform().position() - p;
                               return m->Sprite() == icon->sprite && m->Elite() == s.eliteEnemies &&
                                      glm::dot(d, d) < kSamePointSqr;
                             });
    if (same != screenMarkersEnemySpawns.end()) {
      (*same)->SetNumber((*same)->Number() + s.count);
      continue;
    }
    make(p, icon->sprite, s.count, s.eliteEnemies, s.enemyTemplate);
  }
  if (wave.difficultyMulti != 1) {
    // One step per 0.1 away from 1: 1.2 gives 2 and 0.9 gives -1. Rounding is needed because the
    // float division need not come out as exactly 2.
    const int step = eng::RoundToInt((wave.difficultyMulti - 1.0f) / 0.1f);
    for (const glm::vec3& p : points) make(p, difficultySprite, step, false, eng::Template{});
  }
}

void EnemySpawner::DestroyMarkers() {
  for (const eng::Ref<ScreenMarker>& m : screenMarkersEnemySpawns)
    if (m) eng::Destroy(&m->gameObject());
  screenMarkersEnemySpawns.clear();
}

bool EnemySpawner::GetTreasureHunterBonus(int wave, int& amount) const {
  amount = 0;
  PerkManager* pm = PerkManager::instance();
  if (!pm) return false;
  int count = WaveCount();
  // Here wave is the index of the last started night. With 10 nights, 6 means the eighth is coming
  // and gives the first amount, 7 gives the second, and 8, just before the last night, the third.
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

eng::GameObject* EnemySpawner::PrototypeOf(const eng::Template& enemy) const {
  if (!enemy) return nullptr;
  // Looking up the id first means a template is copied once per spawner. The result of the copy is
  // stored even when it is null, and later calls then return null without another try.
  for (auto& [id, ref] : prototypes_)
    if (id == enemy.id()) return ref.get();
  if (!prototypeHolder_) {
    eng::GameObject* holder = eng::CreateGameObject("Enemy Prototypes", &transform());
    // Switched off before the first copy goes under it; a copy placed under an active holder would
    // come alive in the level.
    holder->SetActive(false);
    prototypeHolder_ = holder;
  }
  eng::GameObject* copy = eng::Instantiate(enemy, &prototypeHolder_->transform());
  prototypes_.emplace_back(enemy.id(), copy);
  return copy;
}

namespace {
template <class T>
T* RootFirst(eng::GameObject& root) {
  if (T* t = root.GetComponent<T>()) return t;
  return root.GetComponentInChildren<T>(true);
}

bool Requires(const std::vector<TagManager::ETag>& tags, TagManager::ETag tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

/// The unscaled stats of an enemy for its summary entry.
void FillStats(eng::GameObject& enemy, WaveEnemyInfo& e) {
  if (Hp* hp = RootFirst<Hp>(enemy)) e.maxHP = hp->maxHp;
  if (auto* mover = RootFirst<PathfindMovementEnemy>(enemy)) e.speed = mover->movementSpeed;
  AutoAttack* attack = RootFirst<AutoAttack>(enemy);
  if (!attack) return;
  e.attackCooldown = attack->cooldownDuration;
  if (!attack->targetPriorities.empty()) e.range = attack->targetPriorities.front().range;
  for (const TargetPriority& p : attack->targetPriorities)
    if (Requires(p.mustHaveTags, TagManager::ETag::Player)) {
      e.range = p.range;
      break;
    }
  if (!attack->weapon) return;
  e.attackDamage = 0;
  // Modifiers apply in list order, and the order matters: adding 10 at factor 1 and then 5 at
  // factor 2 gives (10 + 5) * 2 = 30, while the reverse gives 20. Entries that do not require
  // PlayerOwned are left out.
  for (const DamageModifyer& m : attack->weapon->directDamage)
    if (Requires(m.requiredTags, TagManager::ETag::PlayerOwned))
      e.attackDamage = (e.attackDamage + m.damageAdded) * m.damageMultiplyer;
  e.projectileSpeed = attack->weapon->projectileSpeed;
}
}  // namespace

bool EnemySpawner::EnemyCarriesAnyTag(const Spawn& spawn,
                                      std::span<const TagManager::ETag> tags) const {
  eng::GameObject* source =
      spawn.enemyInScene ? spawn.enemyInScene.get() : PrototypeOf(spawn.enemyTemplate);
  const TaggedObject* tagged = source ? RootFirst<TaggedObject>(*source) : nullptr;
  if (!tagged) return false;
  // The prototype never wakes, so its tag mask is unset: the authored list is read.
  const std::vector<TagManager::ETag>& carried = tagged->Tags();
  return std::any_of(tags.begin(), tags.end(), [&](TagManager::ETag tag) {
    return std::find(carried.begin(), carried.end(), tag) != carried.end();
  });
}

WaveInfo EnemySpawner::GetWaveInfo(int waveNumber) const {
  WaveInfo info;
  if (waveNumber < 0 || waveNumber >= WaveCount()) return info;
  const Wave& wave = waves[static_cast<size_t>(waveNumber)];
  const size_t before = info.enemies.size();
  wave.AddInfoToExisting(info);
  // New entries take their stats from the first spawn of their kind.
  for (size_t i = before; i < info.enemies.size(); ++i) {
    WaveEnemyInfo& e = info.enemies[i];
    for (const Spawn& s : wave.spawns) {
      if (!s.HasEnemy() || s.eliteEnemies != e.eliteEnemy) continue;
      if (s.EnemyName() != e.enemyName) continue;
      eng::GameObject* source =
          s.enemyInScene ? s.enemyInScene.get() : PrototypeOf(s.enemyTemplate);
      if (source) FillStats(*source, e);
      break;
    }
  }
  info.waveNumber = waveNumber + 1;
  info.outOfWaves = WaveCount();
  info.difficultyMulti = wave.difficultyMulti;
  return info;
}

namespace {
// A level without a day-night cycle counts as day, so the callers look at wavenumber + 1.
bool IsNight() {
  return DayNightCycle::instance &&
         DayNightCycle::instance->currentTimestate == DayNightCycle::Timestate::Night;
}
}  // namespace

WaveInfo EnemySpawner::GetWaveInfoForNextWave() {
  if (!instance) return WaveInfo{};
  return instance->GetWaveInfo(IsNight() ? instance->wavenumber : instance->wavenumber + 1);
}

Wave& EnemySpawner::GetNextWave() {
  // Shared by the calls that find no wave and emptied on each of them, so spawns that one caller
  // adds do not reach the next.
  static Wave detached;
  if (!instance || instance->waves.empty()) {
    detached = Wave{};
    return detached;
  }
  const int last = instance->WaveCount() - 1;
  // Unlike the summary, which is empty after the last night, this stays on that night: with 8
  // nights, 7 + 1 is clamped to 7. The returned reference points into waves and dies when that
  // vector is replaced or reallocated.
  const int index =
      std::clamp(IsNight() ? instance->wavenumber : instance->wavenumber + 1, 0, last);
  return instance->waves[static_cast<size_t>(index)];
}

WaveInfo EnemySpawner::GetWaveInfoByNumber(int waveNumber) {
  return instance ? instance->GetWaveInfo(waveNumber) : WaveInfo{};
}

glm::vec3 EnemySpawner::GetValidSpawnPointForEnemy(bool large, bool flying,
                                                   const glm::vec3& targetPosition) {
  if (!instance) return targetPosition;
  const eng::NavigationWorld* nav = eng::NavigationWorld::Of(*instance);
  if (!nav) return targetPosition;
  // The large flag is tested first, so flying matters only for enemies that are not large.
  const eng::NearestConstraint& c = large    ? instance->groundConstraintLarge
                                    : flying ? instance->flyingConstraint
                                             : instance->groundConstraint;
  return nav->GetNearest(targetPosition, c).position;
}

void EnemySpawner::DebugSkipWave() {
  if (spawningInProgress) return;
  DestroyMarkers();
  // In a level of 8 nights, 6 becomes 7, and the next skip goes through 8 to -1, after which the
  // first night is marked again.
  ++wavenumber;
  if (wavenumber >= WaveCount()) wavenumber = -1;
  PlaceMarkersForNextWave();
}

bool EnemySpawner::MarkersVisible() const {
  return !TutorialManager::instance || TutorialManager::instance->mayShowEnemySpawn;
}

void EnemySpawner::ApplyMarkerVisibility() {
  const bool visible = MarkersVisible();
  for (const eng::Ref<ScreenMarker>& m : screenMarkersEnemySpawns) {
    if (!m) continue;
    m->showWhenOnScreen = visible;
    m->showWhenOffScreen = visible;
  }
}

// Gaining and losing focus do the same thing: they read again whether the tutorial allows markers,
// so a change since the last call takes effect.
void EnemySpawner::EnemySpawnersHornFocussed() { ApplyMarkerVisibility(); }
void EnemySpawner::EnemySpawnersHornUnFocussed() { ApplyMarkerVisibility(); }

void EnemySpawner::OnSave(const std::string& guid) {
  // The key names must match those in OnLoad. The nights themselves are not stored: authored ones
  // come with the level, and generated ones are built again from a seed.
  MatchSaveLoadHandler::SaveValue(guid, "wavenumber", wavenumber);
  MatchSaveLoadHandler::SaveValue(guid, "endlessSeed", endlessSeed);
}

void EnemySpawner::OnLoad(const std::string& guid) {
  goldBalanceAtStart = 0;
  int loaded = -1;
  loadedBalanceFromSave = MatchSaveLoadHandler::TryLoadValue(guid, "wavenumber", loaded);
  wavenumberLoadedFromSave = loaded;
  int seed = 0;
  endlessSeedLoadedFromSave = MatchSaveLoadHandler::TryLoadValue(guid, "endlessSeed", seed);
  if (endlessSeedLoadedFromSave) endlessSeed = seed;
  loadedFromSave = true;
}

}  // namespace vostamar
