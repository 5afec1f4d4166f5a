#pragma once
// A night's attack: spawns that each release copies of one enemy template along a spawn line on
// their own timer, and a difficulty multiplier for the whole night.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace eng {
class GameObject;
class MeshRenderer;
}  // namespace eng

namespace vostamar {

struct WaveInfo;
class Hp;
class AutoAttack;
class TaggedObject;
class PathfindMovement;

/// The factors one released enemy gets, all starting at 1.
struct EnemyScaling {
  float hp = 1;        ///< Maximum hit points.
  float damage = 1;    ///< Auto-attack damage.
  float range = 1;     ///< Attack and keep distances.
  float cooldown = 1;  ///< Auto-attack cooldown.
  float speed = 1;     ///< Movement speed.
  float agro = 1;      ///< Time spent chasing a hero who hit it.
  bool chaos = false;  ///< The chaos perk resets attack cooldowns to 3 s.
};

/// The components of one enemy a spawn adjusts, found once, and for an enemy placed in the level
/// the stats it had before its first release, so that releasing it again never compounds the
/// night's factors.
class EnemyCacheObject : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> rootObject;                    ///< The enemy's root.
  eng::Ref<TaggedObject> taggedObject;                     ///< First tag carrier found.
  eng::Ref<Hp> hp;                                         ///< First hit points found.
  std::vector<eng::Ref<AutoAttack>> autoAttacks;           ///< Every auto-attacker.
  std::vector<eng::Ref<PathfindMovement>> enemyMovements;  ///< Every enemy mover.

  /// Every mesh renderer below the root, found on the first call after a fill (only elites
  /// need them).
  const std::vector<eng::Ref<eng::MeshRenderer>>& MeshRenderers();
  /// Puts the shared elite-enemy material in every renderer slot wearing the colour manager's
  /// enemy material; nothing without a started manager.
  void WearEliteMaterial();

  /// Nothing authored: a copied enemy finds its own components again.
  static void Describe(eng::Fields<EnemyCacheObject>& f);
  /// Finds the components below `root`; takes the base stats once.
  void Fill(eng::GameObject& root);
  /// Puts the base stats back (placed enemies released again).
  void RestoreBaseStats();
  const char* typeName() const override { return "EnemyCacheObject"; }

 private:
  struct AttackBase {
    float damageMultiplyer = 1, cooldownDuration = 1, breakTargetingDistance = -1;
    std::vector<float> ranges;
  };
  struct MoveBase {
    float movementSpeed = 0, agro = 0, keepDistance = 0;
  };
  bool hasBase_ = false;
  bool renderersFound_ = false;
  std::vector<eng::Ref<eng::MeshRenderer>> meshRenderers_;
  float baseMaxHp_ = 0;
  std::vector<AttackBase> attackBase_;
  std::vector<MoveBase> moveBase_;
};

struct Spawn {
  Spawn() = default;
  /// The generators' constructor.
  Spawn(eng::Template enemyTemplate, eng::Ref<eng::Transform> spawnLine, int count, float interval,
        int goldCoins, float delay, bool eliteEnemies);

  float delay = 0;              ///< Seconds before the first enemy. Default 0.
  eng::Template enemyTemplate;  ///< The enemy's object template.
  /// An enemy placed in the level instead of a template: activated at each release. Default none.
  eng::Ref<eng::GameObject> enemyInScene;
  bool eliteEnemies = false;           ///< Every enemy of the entry is elite. Default false.
  int count = 0;                       ///< Number of enemies. Default 0.
  float interval = 0;                  ///< Seconds between enemies. Default 0.
  eng::Ref<eng::Transform> spawnLine;  ///< The line; its children in order are the polyline.
  int goldCoins = 0;                   ///< Coins spread over the entry's enemies. Default 0.

  // Run-time state.
  std::vector<int> goldCoinsPerEnemy;  ///< One entry per enemy, dealt out at each reset.
  float waitBeforeNextSpawn = 0;       ///< Seconds until the next enemy.
  int spawnedUnits = 0;                ///< Enemies released since the reset.
  bool finished = false;
  bool tauntTheTiger = false, tauntTheTurtle = false, tauntTheFalcon = false,
       antiAirTelescope = false, prayToWarGods = false, godOfChaos = false, tauntTheGrowth = false,
       tauntTheRange = false, godOfAfterlife = false;
  float addDmgGrowthDiffPerWave = 1;  ///< Growth god's damage factor per night.
  float addHpGrowthDiffPerWave = 1;   ///< Growth god's hit-point factor per night.

  static void Describe(eng::Fields<Spawn>& f);

  int SpawnedUnits() const { return spawnedUnits; }
  bool Finished() const { return finished; }
  /// Whether the entry has something to release (a template or a placed enemy).
  bool HasEnemy() const { return enemyTemplate.valid() || enemyInScene.get() != nullptr; }
  /// The enemy's name in summaries: the template's file name without folder and extension, or
  /// the placed object's name.
  std::string EnemyName() const;
  /// Re-arms the entry; with `resetGold` its coins go to random entries of a fresh coin table.
  /// An entry of 0 enemies or fewer carries no gold and is finished at once.
  void Reset(bool resetGold);
  /// Advances the entry by one frame of scaled time, releasing an enemy when its wait is over.
  void Update(float difficultyMulti);
  /// A random point of the spawn line (the origin without one); 5 units up for flying enemies.
  glm::vec3 GetRandomPointOnSpawnLine(bool flying) const;
  float GetTotalSpawnLineLength() const;
  /// The level's perk adjustments for an enemy created outside a wave (where another died).
  static void AdjustEnemyParametersAfterSpawn(eng::GameObject* enemy, bool elite);
  /// Applies the factors to the enemy's hit points, attackers and movers.
  static void ApplyScaling(EnemyCacheObject& enemy, const EnemyScaling& scaling,
                           bool setHpToMaxAlways);

 private:
  static void ScaleAttackersAndMovers(EnemyCacheObject& enemy, const EnemyScaling& scaling);
  eng::GameObject* Release(const glm::vec3& point);
};

struct Wave {
  Wave() = default;
  explicit Wave(std::vector<Spawn> spawns) : spawns(std::move(spawns)) {}
  explicit Wave(Spawn spawn) : spawns{std::move(spawn)} {}

  std::vector<Spawn> spawns;  ///< In release order of the per-frame walk.
  float difficultyMulti = 1;  ///< Enemy health factor of the night (damage (m-1)*0.5+1). Default 1.

  static void Describe(eng::Fields<Wave>& f);

  void Reset(bool resetGold);
  /// Most release rounds of ReleaseAtOnce.
  static constexpr int kMaxReleaseRounds = 10000;

  /// Every spawn advances one frame; each call counts the frame time again.
  void Update();
  /// Releases every enemy still to come within this frame, whatever the time scale: each round
  /// ends the waits of the unfinished spawns and releases their next enemy. A wave still
  /// unfinished after `maxRounds` rounds stops there with an error. True when it finished.
  bool ReleaseAtOnce(int maxRounds = kMaxReleaseRounds);
  /// Every spawn has finished (a wave without spawns has).
  bool HasFinished() const;
  /// Keeps an empty map from waiting more than 5 s for the next enemy: every unfinished wait
  /// moves forward by the same amount, so their spacing stays.
  void ReduceMaxDelayTillNextSpawn();
  /// The bare summary (names, icons, counts, elite flags and gold).
  WaveInfo GetWaveInfo() const;
  void AddInfoToExisting(WaveInfo& info) const;
};

}  // namespace vostamar
