#include "waves/wave.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "waves/enemy_spawner.h"
#include "waves/wave_info.h"

namespace vostamar {

namespace {
/// The longest an empty map waits for the next enemy, in seconds.
constexpr float kMaxDelayOnEmptyMap = 5.0f;
}  // namespace

Spawn::Spawn(eng::Template enemyTemplate_, eng::Ref<eng::Transform> spawnLine_, int count_,
             float interval_, int goldCoins_, float delay_, bool eliteEnemies_)
    : delay(delay_),
      enemyTemplate(std::move(enemyTemplate_)),
      eliteEnemies(eliteEnemies_),
      count(count_),
      interval(interval_),
      spawnLine(spawnLine_),
      goldCoins(goldCoins_) {}

void Spawn::Describe(eng::Fields<Spawn>& f) {
  f.Field("delay", &Spawn::delay);
  f.Field("enemyTemplate", &Spawn::enemyTemplate);
  f.Field("eliteEnemies", &Spawn::eliteEnemies);
  f.Field("count", &Spawn::count);
  f.Field("interval", &Spawn::interval);
  f.Field("spawnLine", &Spawn::spawnLine);
  f.Field("goldCoins", &Spawn::goldCoins);
}

void Spawn::Reset(bool resetGold) {
  spawnedUnits = 0;
  finished = false;
  waitBeforeNextSpawn = delay;
  goldCoinsPerEnemy.assign(static_cast<size_t>(std::max(count, 0)), 0);
  if (!resetGold || goldCoinsPerEnemy.empty()) return;
  for (int i = 0; i < goldCoins; ++i)
    ++goldCoinsPerEnemy[static_cast<size_t>(
        eng::Random::Range(0, static_cast<int>(goldCoinsPerEnemy.size())))];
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

glm::vec3 Spawn::GetRandomPointOnSpawnLine(bool) const {
  eng::Transform* line = spawnLine.get();
  if (!line) return glm::vec3(0);
  const auto& points = line->children();
  float t = GetTotalSpawnLineLength() * eng::Random::value();
  float walked = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    glm::vec3 a = points[i - 1]->position(), b = points[i]->position();
    float len = glm::distance(a, b);
    if (len <= 0) continue;
    if (walked + len >= t) return a + (b - a) * std::clamp((t - walked) / len, 0.0f, 1.0f);
    walked += len;
  }
  return points.empty() ? line->position() : points.front()->position();
}

void Spawn::Update(float) {
  if (finished) return;
  if (!spawnLine) {
    std::string name = enemyTemplate ? enemyTemplate.path() : "?";
    eng::Log::Warning("Spawn line for enemy '" + name +
                      "' was destroyed - skipping remaining spawns of this entry.");
    finished = true;
    return;
  }
  waitBeforeNextSpawn -= eng::Time::deltaTime();
  if (waitBeforeNextSpawn > 0) return;
  waitBeforeNextSpawn = interval;
  if (enemyTemplate)
    eng::Instantiate(enemyTemplate, GetRandomPointOnSpawnLine(false), glm::quat(1, 0, 0, 0));
  ++EnemySpawner::totalEnemiesSpawnedThisWave;
  ++spawnedUnits;
  if (spawnedUnits >= count) finished = true;
}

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

bool Wave::HasFinished() const {
  return std::all_of(spawns.begin(), spawns.end(), [](const Spawn& s) { return s.finished; });
}

void Wave::ReduceMaxDelayTillNextSpawn() {
  for (Spawn& s : spawns)
    if (!s.finished) s.waitBeforeNextSpawn = std::min(s.waitBeforeNextSpawn, kMaxDelayOnEmptyMap);
}

void WaveEnemyInfo::Describe(eng::Fields<WaveEnemyInfo>& f) {
  f.Field("enemyIcon", &WaveEnemyInfo::enemyIcon);
  f.Field("AltEnemyIcon", &WaveEnemyInfo::AltEnemyIcon);
  f.Field("enemyName", &WaveEnemyInfo::enemyName);
  f.Field("enemyDescription", &WaveEnemyInfo::enemyDescription);
  f.Field("enemyCount", &WaveEnemyInfo::enemyCount);
  f.Field("eliteEnemy", &WaveEnemyInfo::eliteEnemy);
  f.Field("maxHP", &WaveEnemyInfo::maxHP);
  f.Field("speed", &WaveEnemyInfo::speed);
  f.Field("range", &WaveEnemyInfo::range);
  f.Field("attackDamage", &WaveEnemyInfo::attackDamage);
  f.Field("attackCooldown", &WaveEnemyInfo::attackCooldown);
  f.Field("projectileSpeed", &WaveEnemyInfo::projectileSpeed);
}

void WaveInfo::Describe(eng::Fields<WaveInfo>& f) {
  f.Field("waveNumber", &WaveInfo::waveNumber);
  f.Field("outOfWaves", &WaveInfo::outOfWaves);
  f.Field("goldReward", &WaveInfo::goldReward);
  f.Field("enemies", &WaveInfo::enemies);
  f.Field("difficultyMulti", &WaveInfo::difficultyMulti);
}

}  // namespace vostamar
