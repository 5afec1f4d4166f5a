/*
 * Turns three progression curves into tables of strength, gold and type limit per wave, then
 * spends each wave's strength on random enemies, bundles them into groups and lays the groups on
 * spawn lines with growing delays. GenerateWaves refills the tables, the line lists and the kind
 * cache on each call, and the wave loop reads the tables by index, so they must hold wavecount
 * entries before it starts. The seeded generator decides the enemies, while the global one decides
 * lines and the gold split. Strength grows with the stage of the running trials run, not with the
 * stage argument.
 */
#include "waves/eternal_trials/orvels_wave_generator.h"

#include <algorithm>

#include "core/local_gamestate.h"
#include "core/utils/randomize_extensions_for_lists.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"
#include "waves/eternal_trials/wave_draft.h"

namespace vostamar {

namespace {
constexpr float kGroupInterval = 0.15f;
}  // namespace

void OrvelsWaveGenerator::Describe(eng::Fields<OrvelsWaveGenerator>& f) {
  using O = OrvelsWaveGenerator;
  // The tables and line lists are not described here, since they are worked out again from these
  // fields and the spawn lines.
  f.Field("startGold", &O::startGold);
  f.Field("wavecount", &O::wavecount);
  f.Field("maxNumberOfGroupsToSpawnSimultaneously", &O::maxNumberOfGroupsToSpawnSimultaneously);
  f.Field("delayBetweenGroups", &O::delayBetweenGroups);
  f.Field("initialWaveStrength", &O::initialWaveStrength);
  f.Field("targetWaveStrength", &O::targetWaveStrength);
  f.Field("waveStrengthPerStageMultiplier", &O::waveStrengthPerStageMultiplier);
  f.Field("strengthProgression", &O::strengthProgression);
  f.Field("minGoldPerWave", &O::minGoldPerWave);
  f.Field("maxGoldPerWave", &O::maxGoldPerWave);
  f.Field("goldProgression", &O::goldProgression);
  f.Field("minEnemyTypeLimitPerWave", &O::minEnemyTypeLimitPerWave);
  f.Field("maxEnemyTypeLimitPerWave", &O::maxEnemyTypeLimitPerWave);
  f.Field("enemyTypeLimitProgression", &O::enemyTypeLimitProgression);
  f.Field("enemySet", &O::enemySet);
}

// Places the first wave at 0 and the last at 1 on the curve; with 13 waves, wave 6 reads it at
// 0.5. A wavecount of 1 would divide by zero and uses 0 instead. The curve's result is clamped as
// well, so an overshooting curve cannot carry a value past its configured ends.
float OrvelsWaveGenerator::Progress(const eng::AnimationCurve& curve, int wave) const {
  const float t = wavecount <= 1 ? 0.0f
                                 : std::clamp(static_cast<float>(wave) /
                                                  static_cast<float>(wavecount - 1),
                                              0.0f, 1.0f);
  return std::clamp(curve.Evaluate(t), 0.0f, 1.0f);
}

void OrvelsWaveGenerator::RecalculateWaveParameters() {
  RecalculateStrengthPerWave();
  RecalculateGoldPerWave();
  RecalculateEnemyTypeLimitPerWave();
}

// With the defaults, wave 6 of 13 gets 6 + 294 * 0.5 = 153. A wavecount of 0 or less leaves the
// table empty.
void OrvelsWaveGenerator::RecalculateStrengthPerWave() {
  strengthPerWave.clear();
  for (int i = 0; i < wavecount; ++i)
    strengthPerWave.push_back(initialWaveStrength + (targetWaveStrength - initialWaveStrength) *
                                                        Progress(strengthProgression, i));
}

void OrvelsWaveGenerator::RecalculateGoldPerWave() {
  goldPerWave.clear();
  // With the defaults, wave 6 gives 3 + 17 * 0.5 = 11.5, which rounds to the even 12.
  for (int i = 0; i < wavecount; ++i)
    goldPerWave.push_back(RoundHalfToEven(
        minGoldPerWave + static_cast<double>(maxGoldPerWave - minGoldPerWave) *
                             Progress(goldProgression, i)));
}

void OrvelsWaveGenerator::RecalculateEnemyTypeLimitPerWave() {
  enemyTypeLimitPerWave.clear();
  for (int i = 0; i < wavecount; ++i)
    enemyTypeLimitPerWave.push_back(RoundHalfToEven(
        minEnemyTypeLimitPerWave +
        static_cast<double>(maxEnemyTypeLimitPerWave - minEnemyTypeLimitPerWave) *
            Progress(enemyTypeLimitProgression, i)));
}

// A kind has at most one open group, because a full one moves to the closed list and the next
// purchase opens a new one. Seven purchases of one kind leave a closed group of 5 and an open
// group of 2.
void OrvelsWaveGenerator::TryAddEnemyToGroup(EternalTrialEnemy* e,
                                             std::vector<EnemySpawnGroup>& open,
                                             std::vector<EnemySpawnGroup>& closed) {
  auto it = std::find_if(open.begin(), open.end(),
                         [e](const EnemySpawnGroup& g) { return g.enemy == e; });
  if (it == open.end()) {
    open.emplace_back(e, 1);
    return;
  }
  it->count += 1;
  if (it->count >= EternalTrialEnemy::kDesiredGroupSize) {
    // The count is copied out before the erase, which invalidates the iterator.
    closed.emplace_back(e, it->count);
    open.erase(it);
  }
}

int OrvelsWaveGenerator::CurrentStage() {
  // Reading the run loads or creates the run file; only a trials match may do that.
  if (LocalGamestate::SelectedGameMode() != LocalGamestate::GameMode::EternalTrial) return 0;
  return std::clamp(EternalTrialsRunManager::CurrentRun().stage, 0,
                    EternalTrialsRunManager::kMaxStage);
}

std::vector<Wave> OrvelsWaveGenerator::GenerateWaves(const std::vector<EnemySpawnLine*>& lines,
                                                     const LevelInfo*, int, int& startingGold,
                                                     int seed, int) {
  // The cache is keyed by the address of the catalogue entry, so answers from an earlier call
  // could belong to entries that have since been replaced.
  kinds_.Clear();
  // The global generator is not reseeded: only the enemy choice follows the seed.
  eng::SeededRandom rng(seed);
  startingGold = startGold;
  flyingSpawns.clear();
  groundedSpawns.clear();
  // Big ground is not looked at: large enemies take the small-ground lines.
  for (EnemySpawnLine* l : lines) {
    if (!l) continue;
    // A line that permits both sorts enters both lists, and one that permits neither is not used.
    if (l->canSpawnFlying) flyingSpawns.emplace_back(&l->transform());
    if (l->canSpawnSmallGround) groundedSpawns.emplace_back(&l->transform());
  }
  RecalculateWaveParameters();
  if (!CatalogueUsable(enemySet.get(), "Orvel's wave generator", this)) return {};
  // These pointers lead into the catalogue's own vector, which must not grow or be replaced while
  // the waves are being built.
  std::vector<EternalTrialEnemy*> pool;
  for (EternalTrialEnemy& e : enemySet->enemies) pool.push_back(&e);
  const int stage = CurrentStage();
  if (wavecount <= 0) return {};

  std::vector<Wave> waves;
  bool warnedNoLine = false;
  for (int i = 0; i < wavecount; ++i) {
    std::vector<EternalTrialEnemy*> kinds;
    std::vector<EnemySpawnGroup> open, closed;
    // At stage 2 with the default multiplier the factor is 1.3, so a first wave of strength 6
    // becomes 7.8.
    float strength = (waveStrengthPerStageMultiplier * static_cast<float>(stage) + 1) *
                     strengthPerWave[static_cast<size_t>(i)];
    int gold = goldPerWave[static_cast<size_t>(i)];
    const int typeLimit = enemyTypeLimitPerWave[static_cast<size_t>(i)];
    // Every value is above 0 (the catalogue check), so the strength falls with each purchase.
    while (strength > 0) {
      // Below the type limit the whole pool is open; once it is reached, purchases come from the
      // kinds this wave already has. A limit of 0 selects the empty list, so that wave buys
      // nothing.
      std::vector<EternalTrialEnemy*>& from =
          static_cast<int>(kinds.size()) < typeLimit ? pool : kinds;
      // Shuffles in place, so the pool's order carries over into the next wave and a wave's choice
      // depends on the purchases before it.
      RandomizeExtensionsForLists::ETShuffle(from, rng);
      auto fit = std::find_if(from.begin(), from.end(), [strength](const EternalTrialEnemy* e) {
        return e->difficultyValue <= strength;
      });
      // Strength too small for any candidate is left unspent: with 2 left and a cheapest value of
      // 3, buying ends.
      if (fit == from.end()) break;
      EternalTrialEnemy* bought = *fit;
      strength -= bought->difficultyValue;
      TryAddEnemyToGroup(bought, open, closed);
      if (std::find(kinds.begin(), kinds.end(), bought) == kinds.end()) kinds.push_back(bought);
    }
    // Groups still open close in the order they were opened.
    for (const EnemySpawnGroup& g : open) closed.push_back(g);

    Wave wave;
    // The batch counter restarts at 0, not 1: the first batch holds the limit's groups, every
    // later one a group more (0, 0, 5, 5, 5, 10 s with the default 2).
    int batch = 0;
    float delay = 0;
    for (const EnemySpawnGroup& g : closed) {
      // Counted before a line is looked for, so a group that is left out still takes its place in
      // the batch and can move the delay on.
      batch += 1;
      if (batch > maxNumberOfGroupsToSpawnSimultaneously) {
        batch = 0;
        delay += delayBetweenGroups;
      }
      const bool flying = kinds_.Of(*g.enemy).flying;
      std::vector<eng::Ref<eng::Transform>>* from = flying ? &flyingSpawns : &groundedSpawns;
      // A group with no suitable line borrows from the other list, so groups are dropped only when
      // both lists are empty.
      if (from->empty()) from = flying ? &groundedSpawns : &flyingSpawns;
      if (from->empty()) {
        if (!warnedNoLine) {
          warnedNoLine = true;
          eng::Log::Error("Orvel's wave generator has no spawn line for " +
                              g.enemy->TemplateName() + "; its groups are left out.",
                          this);
        }
        continue;
      }
      int coins = 0;
      if (gold >= 1) {
        // Takes from 1 coin up to all that remains, so early groups can use up the gold and leave
        // later ones with 0.
        coins = eng::Random::Range(1, gold + 1);
        gold -= coins;
      }
      const eng::Ref<eng::Transform> line =
          (*from)[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(from->size())))];
      wave.spawns.emplace_back(g.enemy->enemyTemplate, line, g.count, kGroupInterval, coins, delay,
                               false);
    }
    if (gold > 0) {
      if (wave.spawns.empty())
        eng::Log::Error("Wave " + std::to_string(i + 1) + " of Orvel's wave generator has " +
                            std::to_string(gold) + " gold and no spawns; the gold is skipped.",
                        this);
      else
        wave.spawns.front().goldCoins += gold;
    }
    waves.push_back(std::move(wave));
  }
  return waves;
}

}  // namespace vostamar
