/*
 * Builds one night in parallel vectors, where index i means the same enemy throughout, and turns
 * them into a wave. The steps feed each other: PickEnemies chooses types, AllocateShares splits
 * the budget among them, CountsFromShares turns shares into copies, and MergeIntoElites trims the
 * total. The caller fills the spawn lines and the copies per line before ToWave reads them.
 * CountsFromShares resets speeds and elite flags, so changes to those belong after it. Shares and
 * coin drops draw from the global random generator, so the order of calls affects what a seed
 * yields.
 */
#include "waves/eternal_trials/wave_draft.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace vostamar {

namespace {
constexpr float kMinWeight = 1, kMaxWeight = 5;
constexpr int kEliteFrom = 10;
constexpr int kEliteSize = 6;

/// Walks the cursor one step before each test, at most one lap; the entry found or none.
template <class Test>
EternalTrialEnemy* Walk(const std::vector<EternalTrialEnemy*>& list, int& cursor, Test test) {
  // The cursor stays on the entry found, so the next walk begins with the one after it. With 3
  // entries and the cursor at 2, the order is 0, 1, 2; a cursor of -1 also begins at 0. A lap
  // without a match brings a cursor that was in range back to where it was. An empty list skips
  // the loop and with it the modulo by zero.
  const int n = static_cast<int>(list.size());
  for (int step = 0; step < n; ++step) {
    cursor = (cursor + 1) % n;
    EternalTrialEnemy* e = list[static_cast<size_t>(cursor)];
    if (test(*e)) return e;
  }
  return nullptr;
}
}  // namespace

void WaveDraft::PickEnemies(const std::vector<EternalTrialEnemy*>& levelEnemies, int& cursorA,
                            int& cursorB, int k) {
  if (levelEnemies.empty()) return;
  const float defence = static_cast<float>(defenseGoldSpent);
  if (EternalTrialEnemy* first = Walk(levelEnemies, cursorA, [&](const EternalTrialEnemy& e) {
        return e.group == EternalTrialEnemy::EGroup::BreadAndButter &&
               e.minDefenseInvestment <= defence;
      }))
    enemiesToEncounter.push_back(first);
  // The first pick uses up one of the k even if it found nothing, so the night can end with fewer
  // types than asked for.
  --k;
  while (k > 0) {
    // Any group may match here, bread-and-butter included; only types already chosen are ruled
    // out, by address.
    EternalTrialEnemy* next = Walk(levelEnemies, cursorB, [&](const EternalTrialEnemy& e) {
      return e.minDefenseInvestment <= defence &&
             std::find(enemiesToEncounter.begin(), enemiesToEncounter.end(), &e) ==
                 enemiesToEncounter.end();
    });
    // Another lap would test the same entries under the same conditions, so the search ends here.
    if (!next) break;
    enemiesToEncounter.push_back(next);
    --k;
  }
}

// Each group's weight is scaled as a whole, which keeps the proportions inside it. Take weights of
// flying 4, flavour 2 and bread 4 with caps 0.2 and 0.1: of the total 10, flying keeps 2, flavour
// 1, and bread takes the remaining 7. The shares become 0.2, 0.1 and 0.7. The sum is 1 as long as
// a bread-and-butter enemy is there to take up what the caps cut off.
void WaveDraft::AllocateShares(float flyingCap, float flavourCap) {
  using G = EternalTrialEnemy::EGroup;
  std::vector<float> weights;
  float flying = 0, bread = 0, flavour = 0;
  for (EternalTrialEnemy* e : enemiesToEncounter) {
    weights.push_back(eng::Random::Range(kMinWeight, kMaxWeight));
    (e->group == G::Flying ? flying : e->group == G::Flavour ? flavour : bread) += weights.back();
  }
  const float total = flying + bread + flavour;
  percentageOfDifficultyAllocatedToEnemy.clear();
  if (total <= 0) return;
  const float f = total * std::max(0.0f, std::min(flying / total, flyingCap));
  const float v = total * std::max(0.0f, std::min(flavour / total, flavourCap));
  for (size_t i = 0; i < enemiesToEncounter.size(); ++i) {
    const G g = enemiesToEncounter[i]->group;
    // The divisor is above 0, since this enemy's own weight of at least 1 is part of its group's
    // sum.
    const float part = g == G::Flying ? f / flying : g == G::Flavour ? v / flavour
                                                                     : (total - f - v) / bread;
    percentageOfDifficultyAllocatedToEnemy.push_back(weights[i] * part / total);
  }
}

int WaveDraft::CountsFromShares() {
  enemyCountForEnemy.clear();
  spawnInSpeedForEnemy.clear();
  eliteEnemies.clear();
  int units = 0;
  for (size_t i = 0; i < enemiesToEncounter.size(); ++i) {
    const float pct = i < percentageOfDifficultyAllocatedToEnemy.size()
                          ? percentageOfDifficultyAllocatedToEnemy[i]
                          : 0.0f;
    // A budget of 100 with a share of 0.7 and a difficulty of 8 gives 8.75, so 9 copies. A share
    // of 0.1 at difficulty 40 gives 0.25, which rounds to 0 and is lifted to 1. The raised minimum
    // can push the night above its budget.
    const int count = std::max(
        1, RoundHalfToEven(targetDifficulty * pct / enemiesToEncounter[i]->difficultyValue));
    enemyCountForEnemy.push_back(count);
    spawnInSpeedForEnemy.push_back(1);
    eliteEnemies.push_back(false);
    units += count;
  }
  return units;
}

// With counts 18, 12 and 9 (39 units) and a limit of 25, the 18 become 3 elites and the total
// drops to 24, so the 12 stay as they are. With a limit of 20 the 12 become 2 as well, leaving 14.
// Counts below 10 are not merged, so the total may stay above the limit.
void WaveDraft::MergeIntoElites(int& units, int limit,
                                const std::vector<EternalTrialEnemy>& catalogue) {
  // Largest first; equal counts keep catalogue order, so a regenerated night is the same.
  auto catalogueIndex = [&](const EternalTrialEnemy* e) {
    // The position comes from the pointer itself, so the enemies must point into this catalogue;
    // others sort behind it.
    return e >= catalogue.data() && e < catalogue.data() + catalogue.size()
               ? static_cast<size_t>(e - catalogue.data())
               : catalogue.size();
  };
  // Indexes are sorted instead of the enemies, because the other vectors rely on the enemies'
  // order.
  std::vector<size_t> order(enemiesToEncounter.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (enemyCountForEnemy[a] != enemyCountForEnemy[b])
      return enemyCountForEnemy[a] > enemyCountForEnemy[b];
    return catalogueIndex(enemiesToEncounter[a]) < catalogueIndex(enemiesToEncounter[b]);
  });
  for (size_t i : order) {
    if (units <= limit) break;
    if (enemyCountForEnemy[i] < kEliteFrom) continue;
    const int merged = RoundHalfToEven(static_cast<double>(enemyCountForEnemy[i]) / kEliteSize);
    units += merged - enemyCountForEnemy[i];
    enemyCountForEnemy[i] = merged;
    eliteEnemies[i] = true;
  }
}

// Expects a count list for each enemy that has a line list, and no null lines; PossibleLinesFor
// already drops nulls.
Wave WaveDraft::ToWave(const eng::Object* context) const {
  Wave wave;
  for (size_t i = 0; i < enemiesToEncounter.size(); ++i) {
    if (i >= enemySpawnLines.size()) break;
    for (size_t l = 0; l < enemySpawnLines[i].size(); ++l) {
      const int count = l < enemiesPerSpawnLine[i].size() ? enemiesPerSpawnLine[i][l] : 0;
      if (count <= 0) continue;
      // Copies are separated by count - 1 gaps: 5 copies over 20 seconds come every 5 seconds, or
      // every 2.5 at speed 2. The floor of 1 keeps a single copy from dividing by zero.
      const float interval =
          waveDuration / static_cast<float>(std::max(count - 1, 1)) / spawnInSpeedForEnemy[i];
      wave.spawns.emplace_back(enemiesToEncounter[i]->enemyTemplate,
                               eng::Ref<eng::Transform>(&enemySpawnLines[i][l]->transform()), count,
                               interval, 0, 0.0f, eliteEnemies[i]);
    }
  }
  if (goldToDropAtNight > 0 && wave.spawns.empty()) {
    eng::Log::Error("A night with " + std::to_string(goldToDropAtNight) +
                        " gold to drop has no spawns; its gold is skipped.",
                    context);
    return wave;
  }
  const int n = static_cast<int>(wave.spawns.size());
  for (int c = 0; c < goldToDropAtNight; ++c)
    wave.spawns[static_cast<size_t>(eng::Random::Range(0, n))].goldCoins += 1;
  return wave;
}

std::vector<EnemySpawnLine*> PossibleLinesFor(const EnemyKinds& k,
                                              const std::vector<EnemySpawnLine*>& lines) {
  std::vector<EnemySpawnLine*> out;
  for (EnemySpawnLine* l : lines) {
    if (!l) continue;
    // The tests add up, so an enemy that has two kinds needs a line that allows both.
    if (k.flying && !l->canSpawnFlying) continue;
    if (k.smallGround && !l->canSpawnSmallGround) continue;
    if (k.bigGround && !l->canSpawnBigGround) continue;
    out.push_back(l);
  }
  return out;
}

bool CatalogueUsable(const EternalTrialEnemySet* set, const char* generator,
                     const eng::Object* context) {
  if (!set || set->enemies.empty()) {
    eng::Log::Error(std::string(generator) + " has no enemies to send; it makes no nights.",
                    context);
    return false;
  }
  // One bad entry rejects the whole set. Testing for a finite value also catches NaN and infinity,
  // which matters because CountsFromShares divides by this value.
  for (const EternalTrialEnemy& e : set->enemies)
    if (!(std::isfinite(e.difficultyValue) && e.difficultyValue > 0)) {
      eng::Log::Error(std::string(generator) + ": an enemy with difficulty value " +
                          std::to_string(e.difficultyValue) +
                          " would never use up a budget; it makes no nights.",
                      context);
      return false;
    }
  return true;
}

}  // namespace vostamar
