/*
 * Runs a night's releases: each entry counts down its own timer, brings out one enemy at a time
 * and multiplies that enemy's health, attacks and movement by the night's factors. Wave passes
 * resets and frames on to its Spawn entries; a Spawn gathers difficulty, elite and perk factors in
 * one EnemyScaling and writes them to the components an EnemyCacheObject has found. Reset has to
 * run before a night's first Update, since it reads the perk flags, deals out the coins and clears
 * the counters Update works through. Night number, night count and the tally of released enemies
 * are shared through EnemySpawner.
 */
#include "waves/wave.h"

#include <algorithm>
#include <cmath>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/weapon.h"
#include "core/castle_center.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "waves/enemy_spawn_line.h"
#include "waves/enemy_spawner.h"
#include "waves/wave_info.h"

namespace vostamar {

namespace {
using ETag = TagManager::ETag;

/// The longest an empty map waits for the next enemy, in seconds.
constexpr float kMaxDelayOnEmptyMap = 5.0f;
/// Flying enemies start this far above their line, units.
constexpr float kFlyingHeight = 5.0f;
/// The chaos perk spreads each group of this many enemies towards the castle.
constexpr int kChaosGroupSize = 5;
/// Cooldown the chaos perk gives every attacker of a new enemy, seconds.
constexpr float kChaosCooldown = 3.0f;
/// Elite enemies: health and damage factors.
constexpr float kEliteHp = 4.0f;
constexpr float kEliteDamage = 3.0f;

// An enemy without a tag carrier counts as having none of the tags, so callers need no null check.
bool Has(const TaggedObject* t, ETag tag) { return t && t->Contains(tag); }

// Damage takes half of the difficulty's distance from 1: a multiplier of 3 gives 2, and 0.5 gives
// 0.75.
float DamageOfDifficulty(float m) { return (m - 1.0f) * 0.5f + 1.0f; }

/// The growth god's per-night factor: the maximum reached on the last night.
float GrowthStep(float maxMulti, int waveCount) {
  // The root makes the steps multiply up to the maximum: 5 nights and a maximum of 16 give 2 per
  // night, and 2 to the power of 4 is 16 again. The lower bound of 1 avoids a division by zero
  // when there are fewer than two nights.
  return std::pow(maxMulti, 1.0f / static_cast<float>(std::max(waveCount - 1, 1)));
}

int SpawnerWaveCount() { return EnemySpawner::instance ? EnemySpawner::instance->WaveCount() : 0; }
// A missing spawner or a negative number counts as night 0, where the growth factors are 1.
int SpawnerWavenumber() {
  return EnemySpawner::instance ? std::max(EnemySpawner::instance->wavenumber, 0) : 0;
}

/// Perk factors shared by wave releases and enemies created outside a wave (chaos, afterlife and
/// the elite treatment are the callers').
void ApplyPerkFactors(const Spawn& flags, const PerkManager& pm, const TaggedObject* tags,
                      EnemyScaling& k) {
  if (flags.tauntTheTurtle) k.hp *= pm.tauntTheTurtle_hpMultiplyer;
  if (flags.tauntTheTiger) k.damage *= pm.tauntTheTiger_damageMultiplyer;
  if (flags.tauntTheFalcon) {
    // These two are assigned, not multiplied, so this function has to run before ApplyLateFactors;
    // the other way round the range perk's speed factor would be overwritten.
    k.agro = pm.tauntTheFalcon_chasePlayerTimeMultiplyer;
    k.speed = pm.tauntTheFalcon_speedMultiplyer;
  }
  if (flags.antiAirTelescope && Has(tags, ETag::Flying)) {
    k.hp *= pm.antiAir_helathMultiplyer;
    k.damage *= pm.antiAir_damageMultiplyer;
  }
}

void ApplyLateFactors(const Spawn& flags, const PerkManager& pm, const TaggedObject* tags,
                      EnemyScaling& k) {
  if (flags.prayToWarGods) {
    k.hp *= pm.prayWarGods_hpMulti;
    k.damage *= pm.prayWarGods_dmgMulti;
  }
  if (flags.tauntTheGrowth) {
    // The per-night steps were fixed at the reset, but the night number is read at the moment of
    // release.
    const float w = static_cast<float>(SpawnerWavenumber());
    k.damage *= std::pow(flags.addDmgGrowthDiffPerWave, w);
    k.hp *= std::pow(flags.addHpGrowthDiffPerWave, w);
  }
  // Flying ranged enemies are left out. Range and cooldown can be assigned because nothing earlier
  // changes them from 1.
  if (flags.tauntTheRange && Has(tags, ETag::RangedFighter) && !Has(tags, ETag::Flying)) {
    k.hp *= pm.rangeGodHealthMultiplyer;
    k.range = pm.rangeGodRangeMultiplyer;
    k.damage *= pm.rangeGodDamageMultiplyer;
    k.speed *= pm.rangeGodMoveSpeedMultiplyer;
    k.cooldown = pm.rangeGodAttackCooldownMultiplyer;
  }
}

void ReadPerkFlags(Spawn& s) {
  PerkManager* pm = PerkManager::instance();
  if (!pm) {
    // Everything is cleared so that flags from an earlier reset cannot live on once the manager is
    // gone.
    s.tauntTheTiger = s.tauntTheTurtle = s.tauntTheFalcon = s.antiAirTelescope = false;
    s.prayToWarGods = s.godOfChaos = s.tauntTheGrowth = s.tauntTheRange = false;
    s.godOfAfterlife = false;
    s.addDmgGrowthDiffPerWave = s.addHpGrowthDiffPerWave = 1;
    return;
  }
  s.tauntTheTiger = PerkManager::IsEquipped(pm->tigerGodPerk);
  s.tauntTheTurtle = PerkManager::IsEquipped(pm->turtleGodPerk);
  s.tauntTheFalcon = PerkManager::IsEquipped(pm->falconGodPerk);
  s.antiAirTelescope = PerkManager::IsEquipped(pm->antiAirTelescope);
  s.prayToWarGods = PerkManager::IsEquipped(pm->prayToWarGods);
  s.godOfChaos = pm->GodOfChaosEquipped();
  s.tauntTheGrowth = pm->GrowthGodEquipped();
  s.tauntTheRange = pm->RangeGodEquipped();
  s.godOfAfterlife = pm->GodOfAfterlifeEquipped();
  const int n = SpawnerWaveCount();
  s.addDmgGrowthDiffPerWave = GrowthStep(pm->growthGodMaxDamageMulti, n);
  s.addHpGrowthDiffPerWave = GrowthStep(pm->growthGodMaxHpMulti, n);
}

// Returns the enemy's component record, adding one if needed. A new record has no root yet, so the
// root check below fills it as well.
EnemyCacheObject* CacheOf(eng::GameObject& enemy) {
  EnemyCacheObject* cache = enemy.GetComponent<EnemyCacheObject>();
  if (!cache) cache = enemy.AddComponent<EnemyCacheObject>();
  // A record copied along with a live enemy still points at the original.
  if (cache->rootObject.get() != &enemy) cache->Fill(enemy);
  return cache;
}
}  // namespace

// ---- EnemyCacheObject --------------------------------------------------------------------

void EnemyCacheObject::Describe(eng::Fields<EnemyCacheObject>&) {}

void EnemyCacheObject::Fill(eng::GameObject& root) {
  rootObject = &root;
  renderersFound_ = false;
  meshRenderers_.clear();
  taggedObject = root.GetComponentInChildren<TaggedObject>(true);
  // Hit points are looked up only below a root with a tag carrier. Without one the enemy gets no
  // coins, elite flag or health scaling.
  hp = taggedObject ? root.GetComponentInChildren<Hp>(true) : nullptr;
  autoAttacks.clear();
  for (AutoAttack* a : root.GetComponentsInChildren<AutoAttack>(true)) autoAttacks.emplace_back(a);
  enemyMovements.clear();
  for (PathfindMovement* m : root.GetComponentsInChildren<PathfindMovement>(true))
    enemyMovements.emplace_back(m);
  // A later fill renews the component lists but keeps the first base stats. They are taken before
  // any scaling, because CacheOf runs before the factors are applied.
  if (hasBase_) return;
  hasBase_ = true;
  baseMaxHp_ = hp ? hp->maxHp : 0;
  for (auto& ref : autoAttacks) {
    AttackBase b;
    b.damageMultiplyer = ref->damageMultiplyer;
    b.cooldownDuration = ref->cooldownDuration;
    // For other attackers the distance stays at -1, which RestoreBaseStats reads as nothing to put
    // back.
    if (auto* warn = dynamic_cast<AutoAttackWithWarning*>(ref.get()))
      b.breakTargetingDistance = warn->breakTargetingDistance;
    for (const TargetPriority& p : ref->targetPriorities) b.ranges.push_back(p.range);
    attackBase_.push_back(std::move(b));
  }
  // An entry is stored even for a mover of another type, so that both lists keep the same indices.
  for (auto& ref : enemyMovements) {
    MoveBase b;
    if (auto* m = dynamic_cast<PathfindMovementEnemy*>(ref.get())) {
      b.movementSpeed = m->movementSpeed;
      b.agro = m->agroTimeWhenAttackedByPlayer;
      b.keepDistance = m->keepDistanceOf;
    }
    moveBase_.push_back(b);
  }
}

const std::vector<eng::Ref<eng::MeshRenderer>>& EnemyCacheObject::MeshRenderers() {
  if (renderersFound_) return meshRenderers_;
  // Set before the search, so an enemy without renderers is not searched again until the next
  // fill.
  renderersFound_ = true;
  meshRenderers_.clear();
  if (eng::GameObject* root = rootObject.get())
    for (eng::MeshRenderer* r : root->GetComponentsInChildren<eng::MeshRenderer>(true))
      meshRenderers_.emplace_back(r);
  return meshRenderers_;
}

// Slots are matched by material identity: those with another material keep it, and a repeated call
// finds nothing left to swap.
void EnemyCacheObject::WearEliteMaterial() {
  const std::shared_ptr<eng::Material>& elite = ColorAndLightManager::EliteEnemyMaterial();
  const ColorAndLightManager* colours = ColorAndLightManager::Instance();
  if (!elite || !colours) return;
  const std::shared_ptr<eng::Material> enemy = colours->MaterialNamed(colours->enemyMaterial);
  if (!enemy) return;
  for (const auto& ref : MeshRenderers()) {
    eng::MeshRenderer* r = ref.get();
    if (!r) continue;
    std::vector<std::shared_ptr<eng::Material>> slots = r->sharedMaterials();
    bool changed = false;
    for (auto& m : slots) {
      if (m != enemy) continue;
      m = elite;
      changed = true;
    }
    if (changed) r->SetSharedMaterials(std::move(slots));
  }
}

// Undoes the last release's factors on a placed enemy. With 10 base hit points and a factor of 2,
// two nights would otherwise give 20 and then 40. Saved values are paired with components by
// index, so a destroyed component is skipped without shifting the rest.
void EnemyCacheObject::RestoreBaseStats() {
  if (!hasBase_) return;
  // Only the maximum goes back here; ApplyScaling refills the current hit points of placed enemies
  // afterwards.
  if (hp) hp->maxHp = baseMaxHp_;
  for (size_t i = 0; i < autoAttacks.size() && i < attackBase_.size(); ++i) {
    AutoAttack* a = autoAttacks[i].get();
    if (!a) continue;
    const AttackBase& b = attackBase_[i];
    a->damageMultiplyer = b.damageMultiplyer;
    a->cooldownDuration = b.cooldownDuration;
    if (auto* warn = dynamic_cast<AutoAttackWithWarning*>(a); warn && b.breakTargetingDistance >= 0)
      warn->breakTargetingDistance = b.breakTargetingDistance;
    for (size_t p = 0; p < a->targetPriorities.size() && p < b.ranges.size(); ++p) {
      a->targetPriorities[p].range = b.ranges[p];
      // The squared range is stored separately and must change together with the range.
      a->targetPriorities[p].rangeSqr = b.ranges[p] * b.ranges[p];
    }
  }
  for (size_t i = 0; i < enemyMovements.size() && i < moveBase_.size(); ++i) {
    if (auto* m = dynamic_cast<PathfindMovementEnemy*>(enemyMovements[i].get())) {
      m->movementSpeed = moveBase_[i].movementSpeed;
      m->agroTimeWhenAttackedByPlayer = moveBase_[i].agro;
      m->keepDistanceOf = moveBase_[i].keepDistance;
    }
  }
}

// ---- Spawn -------------------------------------------------------------------------------

Spawn::Spawn(eng::Template enemyTemplate_, eng::Ref<eng::Transform> spawnLine_, int count_,
             float interval_, int goldCoins_, float delay_, bool eliteEnemies_)
    : delay(delay_),
      enemyTemplate(std::move(enemyTemplate_)),
      eliteEnemies(eliteEnemies_),
      count(count_),
      interval(interval_),
      spawnLine(spawnLine_),
      goldCoins(goldCoins_) {}

// Only authored values are listed; the run-time state is set up by Reset.
void Spawn::Describe(eng::Fields<Spawn>& f) {
  f.Field("delay", &Spawn::delay);
  f.Field("enemyTemplate", &Spawn::enemyTemplate);
  f.Field("enemyInScene", &Spawn::enemyInScene);
  f.Field("eliteEnemies", &Spawn::eliteEnemies);
  f.Field("count", &Spawn::count);
  f.Field("interval", &Spawn::interval);
  f.Field("spawnLine", &Spawn::spawnLine);
  f.Field("goldCoins", &Spawn::goldCoins);
}

void Spawn::Reset(bool resetGold) {
  ReadPerkFlags(*this);
  spawnedUnits = 0;
  waitBeforeNextSpawn = delay;
  // The table is zeroed even when no gold is dealt, so enemies then carry 0 coins. A negative
  // count is raised to 0 first, as it would turn into a huge size.
  goldCoinsPerEnemy.assign(static_cast<size_t>(std::max(count, 0)), 0);
  // Nothing to release: no enemy can carry the coins, so the entry is over before it starts.
  finished = count <= 0;
  if (!resetGold || goldCoinsPerEnemy.empty()) return;
  const int slots = static_cast<int>(goldCoinsPerEnemy.size());
  // Coins are dealt one by one to random enemies: 10 coins over 4 enemies may fall as 3, 1, 4, 2.
  // The shares differ but add up to goldCoins.
  for (int i = 0; i < goldCoins; ++i)
    ++goldCoinsPerEnemy[static_cast<size_t>(eng::Random::Range(0, slots))];
}

float Spawn::GetTotalSpawnLineLength() const {
  eng::Transform* line = spawnLine.get();
  if (!line) return 0;
  const auto& points = line->children();
  float length = 0;
  for (size_t i = 1; i < points.size(); ++i)
    length += glm::distance(points[i - 1]->position(), points[i]->position());
  return length;
}

// Picks a distance along the whole line and walks the segments to it, so long segments get
// proportionally more enemies. With segments of 6 and 4 units and a random value of 0.8 the
// distance is 8: the first segment is passed and the point lies (8 - 6) / 4 = 0.5 along the
// second.
glm::vec3 Spawn::GetRandomPointOnSpawnLine(bool flying) const {
  eng::Transform* line = spawnLine.get();
  if (!line) return glm::vec3(0);
  const auto& points = line->children();
  if (points.empty()) return line->position();
  const glm::vec3 up = flying ? glm::vec3(0, kFlyingHeight, 0) : glm::vec3(0);
  const float t = GetTotalSpawnLineLength() * eng::Random::value();
  float walked = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    const glm::vec3 a = points[i - 1]->position(), b = points[i]->position();
    const float len = glm::distance(a, b);
    // Children at the same position would otherwise cause a division by zero.
    if (len <= 0) continue;
    if (walked + len >= t) return a + (b - a) * std::clamp((t - walked) / len, 0.0f, 1.0f) + up;
    walked += len;
  }
  // Reached when no segment has any length, for example with a single child.
  return points.front()->position() + up;
}

// A placed enemy takes precedence over the template and stays where it stands; the point is used
// for new copies only. Returns null when the entry has neither.
eng::GameObject* Spawn::Release(const glm::vec3& point) {
  if (eng::GameObject* placed = enemyInScene.get()) {
    placed->SetActive(true);
    return placed;
  }
  if (!enemyTemplate) return nullptr;
  return eng::Instantiate(enemyTemplate, point, glm::quat(1, 0, 0, 0));
}

void Spawn::Update(float difficultyMulti) {
  if (finished) return;
  // Checked before the timer, so a lost line ends the entry at once, even one with a placed enemy
  // that does not need the point.
  if (!spawnLine) {
    std::string name = enemyTemplate  ? enemyTemplate.path()
                       : enemyInScene ? enemyInScene->name()
                                      : "?";
    eng::Log::Warning("Spawn line for enemy '" + name +
                      "' was destroyed - skipping remaining spawns of this entry.");
    finished = true;
    return;
  }
  waitBeforeNextSpawn -= eng::Time::deltaTime();
  if (waitBeforeNextSpawn > 0) return;
  // The wait restarts at the full interval and drops any overshoot: with an interval of 1, a wait
  // of -0.3 becomes 1, not 0.7. One call releases one enemy at most.
  waitBeforeNextSpawn = interval;

  const bool placed = enemyInScene.get() != nullptr;
  // Asked for at ground level because the tags that tell a flyer are known only once the enemy
  // exists; the height is added below.
  eng::GameObject* enemy = Release(GetRandomPointOnSpawnLine(false));
  if (!enemy) {
    // A failed release still uses up one unit. Otherwise the entry would stay unfinished and hold
    // up the wave.
    ++spawnedUnits;
    if (spawnedUnits >= count) finished = true;
    return;
  }
  EnemyCacheObject& cache = *CacheOf(*enemy);
  TaggedObject* tags = cache.taggedObject.get();
  if (placed && !tags) {
    // A plain group of level objects: it is switched on once.
    finished = true;
    return;
  }
  // Has to come before the scaling below, which multiplies whatever values it finds.
  if (placed) cache.RestoreBaseStats();

  const bool flying = Has(tags, ETag::Flying);
  if (!placed) {
    glm::vec3 p = enemy->transform().position();
    eng::Transform* line = spawnLine.get();
    // Same rule as GetRandomPointOnSpawnLine: a line without children adds no height.
    if (flying && line && !line->children().empty()) p.y += kFlyingHeight;
    if (godOfChaos && !Has(tags, ETag::Exploding)) {
      glm::vec3 target = CastleCenter::CastleCenterPosition;
      if (flying) target.y += kFlyingHeight;
      // The share follows the unit's place in its group of five: units 0 to 4 start 0, 0.2, 0.4,
      // 0.6 and 0.8 of the way to the castle, and unit 5 is back on the line.
      const float share = std::clamp(
          static_cast<float>(spawnedUnits % kChaosGroupSize) / kChaosGroupSize, 0.0f, 1.0f);
      p = p + (target - p) * share;
    }
    enemy->transform().SetPosition(p);
    EnemySpawnManager* manager = EnemySpawnManager::instance.get();
    if (manager && manager->weaponOnSpawn)
      manager->weaponOnSpawn->Attack(p + glm::vec3(0, manager->weaponAttackHeight, 0), nullptr,
                                     glm::vec3(0, 0, 1), tags, 1, 1);
  }

  Hp* hp = cache.hp.get();
  // The unit number is the index into the coin table, so it may be raised only after this.
  if (hp && spawnedUnits < static_cast<int>(goldCoinsPerEnemy.size()))
    hp->coinCount = goldCoinsPerEnemy[static_cast<size_t>(spawnedUnits)];

  EnemyScaling k;
  // Factors multiply up: an elite at difficulty 2 gets 2 * 4 = 8 times the health and 1.5 * 3 =
  // 4.5 times the damage, before perks.
  k.hp = difficultyMulti;
  k.damage = DamageOfDifficulty(difficultyMulti);
  if (eliteEnemies) {
    cache.WearEliteMaterial();
    if (hp) hp->elite = true;
    k.hp *= kEliteHp;
    k.damage *= kEliteDamage;
  }
  if (PerkManager* pm = PerkManager::instance()) {
    ApplyPerkFactors(*this, *pm, tags, k);
    // Units 0, 2, 4 and so on qualify, so half of an even-sized humanoid entry leaves another
    // enemy behind on death.
    if (godOfAfterlife && spawnedUnits % 2 == 0 && Has(tags, ETag::Humanoid) && hp)
      hp->enemyToSpawnOnDeath = pm->godOfAfterlifeEnemy;
    ApplyLateFactors(*this, *pm, tags, k);
  }
  k.chaos = godOfChaos && !Has(tags, ETag::Exploding);
  ApplyScaling(cache, k, placed);

  // Failed releases and plain object groups return earlier and are not part of this tally.
  ++EnemySpawner::totalEnemiesSpawnedThisWave;
  ++spawnedUnits;
  if (spawnedUnits >= count) finished = true;
}

void Spawn::ApplyScaling(EnemyCacheObject& enemy, const EnemyScaling& k, bool setHpToMaxAlways) {
  if (Hp* hp = enemy.hp.get()) {
    hp->hpOritinal = hp->maxHp;
    if (k.hp != 1) hp->maxHp *= k.hp;
    // With a factor of 1 a new copy keeps the hit points it came with. A placed enemy is refilled
    // regardless, as it may have been hurt in an earlier night.
    if (k.hp != 1 || setHpToMaxAlways) hp->SetHpToMaxHp();
  }
  ScaleAttackersAndMovers(enemy, k);
}

void Spawn::ScaleAttackersAndMovers(EnemyCacheObject& enemy, const EnemyScaling& k) {
  // When the factors are all 1 the loop is skipped; chaos alone still enters it to set the
  // cooldowns.
  if (k.range != 1 || k.cooldown != 1 || k.damage != 1 || k.chaos) {
    for (auto& ref : enemy.autoAttacks) {
      AutoAttack* a = ref.get();
      if (!a) continue;
      if (k.chaos) a->SetCooldownTo(kChaosCooldown);
      a->damageMultiplyer *= k.damage;
      a->cooldownDuration *= k.cooldown;
      if (k.range != 1) {
        if (auto* warn = dynamic_cast<AutoAttackWithWarning*>(a))
          warn->breakTargetingDistance *= k.range;
        for (TargetPriority& p : a->targetPriorities) {
          p.range *= k.range;
          p.rangeSqr = p.range * p.range;
        }
      }
    }
  }
  // The keep distance grows with the attack range, so a ranged enemy holds off in proportion to
  // its reach.
  if (k.range != 1 || k.agro != 1 || k.speed != 1) {
    for (auto& ref : enemy.enemyMovements) {
      auto* m = dynamic_cast<PathfindMovementEnemy*>(ref.get());
      if (!m) continue;
      m->movementSpeed *= k.speed;
      m->agroTimeWhenAttackedByPlayer *= k.agro;
      m->keepDistanceOf *= k.range;
    }
  }
}

// Uses a temporary Spawn just to hold the perk flags. The night's difficulty is not part of these
// factors, and chaos stays off, so running cooldowns are left alone.
void Spawn::AdjustEnemyParametersAfterSpawn(eng::GameObject* enemy, bool elite) {
  if (!enemy) return;
  EnemyCacheObject& cache = *CacheOf(*enemy);
  TaggedObject* tags = cache.taggedObject.get();
  EnemyScaling k;
  Spawn flags;
  ReadPerkFlags(flags);
  if (PerkManager* pm = PerkManager::instance()) {
    ApplyPerkFactors(flags, *pm, tags, k);
    ApplyLateFactors(flags, *pm, tags, k);
  }
  if (elite) {
    cache.WearEliteMaterial();
    if (Hp* hp = cache.hp.get()) hp->elite = true;
    k.damage *= kEliteDamage;
    k.hp *= kEliteHp;
  }
  // Enemies made outside a wave always start at their (new) maximum, and their attackers and
  // movers take the factors even when they are 1.
  if (Hp* hp = cache.hp.get()) {
    hp->hpOritinal = hp->maxHp;
    hp->maxHp *= k.hp;
    hp->SetHpToMaxHp();
  }
  ScaleAttackersAndMovers(cache, k);
}

// ---- Wave --------------------------------------------------------------------------------

void Wave::Describe(eng::Fields<Wave>& f) {
  f.Field("spawns", &Wave::spawns);
  f.Field("difficultyMulti", &Wave::difficultyMulti);
}

void Wave::Reset(bool resetGold) {
  for (Spawn& s : spawns) s.Reset(resetGold);
}

void Wave::Update() {
  for (Spawn& s : spawns) s.Update(difficultyMulti);
}

// Entries take turns: with counts of 3 and 1 the first round releases one of each, and two more
// rounds bring out the rest.
bool Wave::ReleaseAtOnce(int maxRounds) {
  for (int round = 0; round < maxRounds && !HasFinished(); ++round)
    for (Spawn& s : spawns) {
      if (s.finished) continue;
      // With the wait at 0, Update releases even when the frame time is 0, as in a paused game.
      s.waitBeforeNextSpawn = 0;
      s.Update(difficultyMulti);
    }
  if (HasFinished()) return true;
  eng::Log::Error("Wave: " + std::to_string(maxRounds) +
                  " release rounds did not bring every enemy out at once; the rest stay unspawned.");
  return false;
}

// An empty list counts as finished, so ReleaseAtOnce returns true for it without a round.
bool Wave::HasFinished() const {
  return std::all_of(spawns.begin(), spawns.end(), [](const Spawn& s) { return s.finished; });
}

// Waits of 8 and 12 seconds both drop by 3, to 5 and 9. If the soonest is 5 or less, nothing
// changes.
void Wave::ReduceMaxDelayTillNextSpawn() {
  bool any = false;
  float soonest = 0;
  for (const Spawn& s : spawns) {
    if (s.finished) continue;
    soonest = any ? std::min(soonest, s.waitBeforeNextSpawn) : s.waitBeforeNextSpawn;
    any = true;
  }
  if (!any) return;
  const float by = std::max(soonest - kMaxDelayOnEmptyMap, 0.0f);
  if (by <= 0) return;
  for (Spawn& s : spawns)
    if (!s.finished) s.waitBeforeNextSpawn -= by;
}

// A placed enemy wins over the template, as in Release. A path such as "enemies/wolf.json" gives
// "wolf".
std::string Spawn::EnemyName() const {
  if (enemyInScene) return enemyInScene->name();
  std::string p = enemyTemplate.path();
  if (auto slash = p.find_last_of('/'); slash != std::string::npos) p = p.substr(slash + 1);
  if (auto dot = p.rfind(".json"); dot != std::string::npos) p = p.substr(0, dot);
  return p;
}

// Merges entries with the same name and elite flag: 5 wolves, 3 wolves and 2 elite wolves become
// rows of 8 and 2. A row that already has an icon is not added to; a new one is started instead.
void Wave::AddInfoToExisting(WaveInfo& info) const {
  for (const Spawn& s : spawns) {
    // An entry without an enemy adds neither a row nor its gold.
    if (!s.HasEnemy()) continue;
    const std::string name = s.EnemyName();
    WaveEnemyInfo* entry = nullptr;
    for (WaveEnemyInfo& e : info.enemies)
      if (e.enemyName == name && e.eliteEnemy == s.eliteEnemies && e.enemyIcon.empty()) {
        entry = &e;
        break;
      }
    if (!entry) {
      info.enemies.push_back(WaveEnemyInfo{});
      // Taken after the insertion, which may move the rows in memory; for the same reason no row
      // pointer is kept for the next spawn.
      entry = &info.enemies.back();
      entry->enemyName = name;
      entry->eliteEnemy = s.eliteEnemies;
    }
    entry->enemyCount += s.count;
    info.goldReward += s.goldCoins;
  }
}

// Night number, night count and difficulty keep their defaults here.
WaveInfo Wave::GetWaveInfo() const {
  WaveInfo info;
  AddInfoToExisting(info);
  return info;
}

}  // namespace vostamar
