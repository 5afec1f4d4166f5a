#pragma once
// The wave generators' common interface, the enemy catalogue they draw from, and the small
// helpers they share. A generator turns a level's spawn lines, its description, the stage and a
// seed into the level's nights and the gold the player starts with; the same inputs must give
// the same nights, because the map previews and the level both ask.
#include <memory>
#include <string>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "waves/enemy_spawn_line.h"
#include "waves/wave.h"

namespace vostamar {

class LevelInfo;

class EternalWaveGenerator : public eng::Asset {
 public:
  /// The starting gold of the base generator.
  static constexpr int kDefaultStartingGold = 10;

  static void Describe(eng::Fields<EternalWaveGenerator>& f);

  /// The nights, night 0 first. The base makes none and starts with 10 gold.
  virtual std::vector<Wave> GenerateWaves(const std::vector<EnemySpawnLine*>& spawnLines,
                                          const LevelInfo* levelInfo, int stage, int& startingGold,
                                          int seed, int waveCountOverride);
  /// A developer description of how night `wave` (from 0) of the last generation was reached;
  /// "" for the base.
  virtual std::string ReturnDebugInfoAboutWave(int wave);
};

/// What a generation needs to know of an enemy's template, read from one dormant copy.
struct EnemyKinds {
  bool flying = false;       ///< The tag carrier (template or children) holds Flying.
  bool smallGround = false;  ///< The path requester may use graph 0 or graph 1.
  bool bigGround = false;    ///< The path requester may use graph 2.
  std::vector<TagManager::ETag> rootTags;  ///< Tags of the carrier on the template's root.
  std::vector<TagManager::ETag> tags;      ///< Tags of the first carrier in the template.
  bool RootHas(TagManager::ETag t) const;
};

/// One enemy a generator may send, with the working fields of the generation being built.
struct EternalTrialEnemy {
  enum class EGroup { BreadAndButter = 0, Flavour = 1, Flying = 2 };

  eng::Template enemyTemplate;     ///< The enemy's object template.
  float difficultyValue = 1;       ///< Weight of one enemy against a night's budget. Default 1.
  float minDefenseInvestment = 0;  ///< Defence needed before it may appear. Default 0.
  float difficultyValueTemp = 1;   ///< Working value of the current generation. Default 1.
  std::vector<eng::Ref<EnemySpawnLine>> tempSpawnLineList;  ///< Lines used in this night.
  std::vector<float> tempSpawnLineSpawnDuration;            ///< Unused by the generators.
  std::vector<float> tempSpawnLineTargetDifficulty;         ///< Budget planned per line.
  std::vector<float> tempSpawnLineActualDifficulty;         ///< Difficulty bought per line.
  float tempTargetDifficulty = 0;                           ///< Share of the night's budget.
  float tempActualDifficulty = 0;                           ///< Difficulty bought in total.
  std::vector<int> tempSpawnAmount;                         ///< Enemies per line.
  std::vector<int> tempDropGold;                            ///< Gold per line.
  EGroup group = EGroup::BreadAndButter;                    ///< Design role. Default first.

  static constexpr int kDesiredGroupSize = 5;

  static void Describe(eng::Fields<EternalTrialEnemy>& f);

  float DifficultyValueTemp() const { return difficultyValueTemp; }
  void SetDifficultyValueTemp(float v) { difficultyValueTemp = v; }
  float TempTargetDifficulty() const { return tempTargetDifficulty; }
  void SetTempTargetDifficulty(float v) { tempTargetDifficulty = v; }
  float TempActualDifficulty() const { return tempActualDifficulty; }
  void SetTempActualDifficulty(float v) { tempActualDifficulty = v; }
  int desiredGroupSize() const { return kDesiredGroupSize; }
  /// The template's tag carrier holds Flying.
  bool flying() const;
  /// The template's path requester may use graph 0 or graph 1.
  bool smallGround() const;
  /// The template's path requester may use graph 2.
  bool bigGround() const;
  /// Every kind test and the tags at once, from a single dormant copy of the template.
  EnemyKinds Kinds() const;
  /// The template's file name without folder and extension.
  std::string TemplateName() const;
};

/// The kinds of the catalogue entries met in one generation, each asked of its template once.
class EnemyKindCache {
 public:
  const EnemyKinds& Of(const EternalTrialEnemy& enemy);
  void Clear() { kinds_.clear(); }

 private:
  std::vector<std::pair<const EternalTrialEnemy*, EnemyKinds>> kinds_;
};

class EternalTrialEnemySet : public eng::Asset {
 public:
  std::vector<EternalTrialEnemy> enemies;  ///< The catalogue in authored order.
  static void Describe(eng::Fields<EternalTrialEnemySet>& f);
  /// Entries with a difficulty value of 0 or below would buy endless enemies; they are refused.
  void OnLoaded() override;
  /// New lists of the entries that are flying, small ground or big ground, in catalogue order.
  std::vector<EternalTrialEnemy> ListAllFlying() const;
  std::vector<EternalTrialEnemy> ListAllGroundSmall() const;
  std::vector<EternalTrialEnemy> ListAllGroundBig() const;
};

struct WaveGenUtility {
  /// One count per line, in descending weight order, adding up to `totalEnemies` (the global
  /// generator draws the weights).
  static std::vector<int> DistributeEnemies(int totalEnemies, int spawnLineCount);
  /// At most n elements of `list`, ordered by one key drawn per element (equal keys keep order).
  template <class T>
  static std::vector<T> GetRandomElements(const std::vector<T>& list, int n,
                                          eng::SeededRandom& random);
};

/// Rounds to the nearest integer, halves to the even neighbour (2.5 to 2, 3.5 to 4).
int RoundHalfToEven(double value);

}  // namespace vostamar

#include "waves/eternal_trials/eternal_wave_generator_inl.h"
