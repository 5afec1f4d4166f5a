/*
 * Plans all nights of an endless run from one seed and turns them into waves. GenerateWaves makes
 * one draft per night and works on the drafts in passes: enemy picks, shares, counts and elites,
 * then spawn lines. Each pass runs over all nights before the next begins, and the random draws
 * follow that order, so moving a draw or a pass changes the nights a seed gives. The drafts stay
 * in drafts_ until the next generation.
 */
#include "waves/eternal_trials/endless_mode_wave_gen.h"

#include <algorithm>

#include "core/utils/randomize_extensions_for_lists.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace vostamar {

namespace {
// Caps the draw of k; from night index 7 on the cap applies whatever g is, since 7 + 1 is already
// 8.
constexpr int kMaxTypes = 8;
constexpr int kMaxGold = 50;
}  // namespace

void EndlessModeWaveGen::Describe(eng::Fields<EndlessModeWaveGen>& f) {
  f.Field("enemySet", &EndlessModeWaveGen::enemySet);
  f.Field("maxAmountOfUnitsPerWave", &EndlessModeWaveGen::maxAmountOfUnitsPerWave);
  f.Field("startingGold", &EndlessModeWaveGen::startingGold);
  f.Field("waveDifficulties", &EndlessModeWaveGen::waveDifficulties);
  f.Field("difficultyMultiplayersAfterwards",
          &EndlessModeWaveGen::difficultyMultiplayersAfterwards);
  f.Field("maxFlavourUnits", &EndlessModeWaveGen::maxFlavourUnits);
  f.Field("maxFlyingUnits", &EndlessModeWaveGen::maxFlyingUnits);
}

void EndlessModeWaveGen::OnLoaded() {
  if (waveDifficulties.empty())
    eng::Log::Error("Endless generator '" + path() +
                        "' has no night budgets (waveDifficulties); it makes no nights.",
                    this);
  if (difficultyMultiplayersAfterwards.empty())
    eng::Log::Warning("Endless generator '" + path() +
                          "' has no difficulty multipliers; every night uses 1.",
                      this);
}

float EndlessModeWaveGen::MultiplierOfNight(int night) const {
  // Without this exit, last would be -1 and the clamp would get a lower limit above its upper one.
  if (difficultyMultiplayersAfterwards.empty()) return 1;
  const int last = static_cast<int>(difficultyMultiplayersAfterwards.size()) - 1;
  // With 10 budgets and 5 multipliers, nights 0 to 9 give index 0, night 10 gives 1, night 13
  // gives 4, and night 14 stays at 4.
  const int at = std::clamp(night + 1 - static_cast<int>(waveDifficulties.size()), 0, last);
  return difficultyMultiplayersAfterwards[static_cast<size_t>(at)];
}

std::vector<Wave> EndlessModeWaveGen::GenerateWaves(const std::vector<EnemySpawnLine*>& lines,
                                                    const LevelInfo*, int, int& gold, int seed,
                                                    int) {
  // Cleared before the early returns, so a generation that stops there leaves no drafts of an
  // earlier one.
  drafts_.clear();
  kinds_.Clear();
  // One seed feeds two generators: rng drives the shuffles, eng::Random the ranges. Both have to
  // be seeded before the first draw for the nights to be repeatable.
  eng::SeededRandom rng(seed);
  eng::Random::InitState(static_cast<uint32_t>(seed));
  gold = startingGold;
  if (waveDifficulties.empty()) {
    eng::Log::Error("The endless generator has no night budgets; it makes no nights.", this);
    return {};
  }
  if (!CatalogueUsable(enemySet.get(), "The endless generator", this)) return {};
  const int nights =
      static_cast<int>(waveDifficulties.size() + difficultyMultiplayersAfterwards.size());

  std::vector<EternalTrialEnemy*> level;
  for (EternalTrialEnemy& e : enemySet->enemies) level.push_back(&e);
  RandomizeExtensionsForLists::ETShuffle(level, rng);
  const int count = static_cast<int>(level.size());
  int cursorA = eng::Random::Range(0, count);
  int cursorB = eng::Random::Range(0, count);

  const int lastBudget = static_cast<int>(waveDifficulties.size()) - 1;
  for (int i = 0; i < nights; ++i) {
    WaveDraft d;
    d.targetDifficulty = waveDifficulties[static_cast<size_t>(std::min(i, lastBudget))];
    d.defenseGoldSpent = 4 * i + 4;
    d.goldToDropAtNight = std::min(i + 4, kMaxGold);
    // g is 1 or 2, as the upper bound is exclusive. Night 3 with g = 2 draws k from 1 to 5.
    const int g = eng::Random::Range(1, 3);
    const int k = eng::Random::Range(1, std::max(1, std::min(i + g, kMaxTypes)) + 1);
    d.PickEnemies(level, cursorA, cursorB, k);
    drafts_.push_back(std::move(d));
  }

  // Each level enemy's possible lines, shuffled; and the lines that allow every kind.
  std::vector<std::vector<EnemySpawnLine*>> possible(level.size());
  // possible[e] belongs to level[e], and possibleOf relies on that pairing, so level must not be
  // reordered after this.
  for (size_t e = 0; e < level.size(); ++e) {
    possible[e] = PossibleLinesFor(kinds_.Of(*level[e]), lines);
    RandomizeExtensionsForLists::ETShuffle(possible[e], rng);
  }
  std::vector<EnemySpawnLine*> allKinds;
  for (EnemySpawnLine* l : lines)
    if (l && l->canSpawnFlying && l->canSpawnSmallGround && l->canSpawnBigGround)
      allKinds.push_back(l);
  auto possibleOf = [&](const EternalTrialEnemy* e) -> const std::vector<EnemySpawnLine*>& {
    // The enemy has to be one of the pointers in level; any other would give an index past the
    // end.
    return possible[static_cast<size_t>(std::find(level.begin(), level.end(), e) - level.begin())];
  };

  // Shares of every night, then counts and elites, then lines (the draws in this order).
  for (WaveDraft& d : drafts_) d.AllocateShares(maxFlyingUnits, maxFlavourUnits);
  // Elites are merged before lines are given out, so the split below works on the final counts.
  for (WaveDraft& d : drafts_) {
    int units = d.CountsFromShares();
    d.MergeIntoElites(units, maxAmountOfUnitsPerWave, enemySet->enemies);
  }
  bool warnedNoAllKinds = false;
  for (size_t i = 0; i < drafts_.size(); ++i) {
    WaveDraft& d = drafts_[i];
    d.enemySpawnLines.assign(d.enemiesToEncounter.size(), {});
    d.enemiesPerSpawnLine.assign(d.enemiesToEncounter.size(), {});
    // Odd nights send all their enemies down one shared line; even nights give each enemy lines of
    // its own.
    if (i % 2 == 1) {
      if (!allKinds.empty()) {
        EnemySpawnLine* line =
            allKinds[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(allKinds.size())))];
        for (size_t e = 0; e < d.enemiesToEncounter.size(); ++e) {
          d.enemySpawnLines[e] = {line};
          d.enemiesPerSpawnLine[e] = {d.enemyCountForEnemy[e]};
        }
      } else {
        // No line allows every kind: each enemy takes its own first possible line.
        if (!warnedNoAllKinds) {
          warnedNoAllKinds = true;
          eng::Log::Warning("No spawn line allows every kind; the odd nights use each enemy's "
                            "first possible line.",
                            this);
        }
        for (size_t e = 0; e < d.enemiesToEncounter.size(); ++e) {
          // The list was shuffled once, so an enemy's first line is the same in all odd nights of
          // one generation.
          const auto& own = possibleOf(d.enemiesToEncounter[e]);
          if (own.empty()) continue;
          d.enemySpawnLines[e] = {own.front()};
          d.enemiesPerSpawnLine[e] = {d.enemyCountForEnemy[e]};
        }
      }
    } else {
      for (size_t e = 0; e < d.enemiesToEncounter.size(); ++e) {
        // Drawn on night 0 too, where at most one line is taken anyway; skipping the draw there
        // would shift the later ones.
        const int g = eng::Random::Range(1, 3);
        const auto& own = possibleOf(d.enemiesToEncounter[e]);
        const size_t take = std::min(own.size(), static_cast<size_t>(i == 0 ? 1 : g));
        d.enemySpawnLines[e].assign(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(take));
        d.enemiesPerSpawnLine[e] =
            WaveGenUtility::DistributeEnemies(d.enemyCountForEnemy[e], static_cast<int>(take));
      }
    }
    d.waveDuration = kWaveDuration;
  }

  std::vector<Wave> waves;
  for (size_t i = 0; i < drafts_.size(); ++i) {
    Wave w = drafts_[i].ToWave(this);
    w.difficultyMulti = MultiplierOfNight(static_cast<int>(i));
    waves.push_back(std::move(w));
  }
  return waves;
}

}  // namespace vostamar
