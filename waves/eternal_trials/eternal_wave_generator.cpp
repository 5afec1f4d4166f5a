/*
 * Loads the enemy entries of the Eternal Trials, works out what kind each enemy is, and offers the
 * arithmetic for spreading enemies over spawn lines. An enemy's kind is not stored with its entry:
 * it is read from a short-lived copy of its template, by tags and by the navigation graphs its
 * path seeker may use. Each such question costs an instantiation, which is why EnemyKinds gathers
 * the answers in one go and EnemyKindCache keeps them. The spreading draws from the engine's
 * shared random source, so the order of calls affects the result.
 */
#include "waves/eternal_trials/eternal_wave_generator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_types.h"
#include "engine/navigation/seeker.h"

namespace vostamar {

namespace {
/// Lower end of a line's weight when enemies are spread over lines.
constexpr float kMinLineWeight = 0.2f;
}  // namespace

void EternalWaveGenerator::Describe(eng::Fields<EternalWaveGenerator>&) {}

// Returns no waves but still writes `startingGold`, so the caller gets the default back and not
// the value it passed in.
std::vector<Wave> EternalWaveGenerator::GenerateWaves(const std::vector<EnemySpawnLine*>&,
                                                      const LevelInfo*, int, int& startingGold, int,
                                                      int) {
  startingGold = kDefaultStartingGold;
  return {};
}

std::string EternalWaveGenerator::ReturnDebugInfoAboutWave(int) { return ""; }

void EternalTrialEnemy::Describe(eng::Fields<EternalTrialEnemy>& f) {
  f.Field("enemyTemplate", &EternalTrialEnemy::enemyTemplate);
  f.Field("difficultyValue", &EternalTrialEnemy::difficultyValue);
  f.Field("minDefenseInvestment", &EternalTrialEnemy::minDefenseInvestment);
  f.Field("group", &EternalTrialEnemy::group);
}

void EternalTrialEnemySet::Describe(eng::Fields<EternalTrialEnemySet>& f) {
  f.Field("enemies", &EternalTrialEnemySet::enemies);
}

void EternalTrialEnemySet::OnLoaded() {
  std::erase_if(enemies, [this](const EternalTrialEnemy& e) {
    // The finite test is there for infinity, which would pass `> 0`; NaN, zero and negative values
    // fail the comparison anyway.
    if (std::isfinite(e.difficultyValue) && e.difficultyValue > 0) return false;
    eng::Log::Error("Enemy set '" + path() + "': an enemy with difficulty value " +
                        std::to_string(e.difficultyValue) +
                        " would never use up a night's budget; it is left out.",
                    this);
    return true;
  });
  // Runs after the removal, so every working value starts out finite and above zero.
  for (EternalTrialEnemy& e : enemies) e.difficultyValueTemp = e.difficultyValue;
}

namespace {
/// Answers a question about a template from a dormant copy under an inactive holder, which never
/// wakes, registers or fights, and goes again at once. False for an empty template.
template <class F>
bool AskTemplate(const eng::Template& enemy, F&& question) {
  // Without a running engine the answer is also false, so callers cannot tell "no" from "could not
  // ask".
  if (!enemy || !eng::Engine::Current()) return false;
  eng::GameObject* holder = eng::CreateGameObject("Enemy Probe");
  // Has to happen before the copy is made: a copy created under an active holder would wake up.
  holder->SetActive(false);
  eng::GameObject* copy = eng::Instantiate(enemy, &holder->transform());
  const bool answer = copy && question(*copy);
  // The copy goes with its holder, so a question must copy out what it wants to keep and hold no
  // pointers into the object.
  eng::Destroy(holder);
  return answer;
}

/// The graph mask the template's path requester may use: its named graphs in the navigation
/// world, every graph when it names none or when there is no world.
eng::GraphMask AgentMask(eng::GameObject& enemy) {
  auto* seeker = enemy.GetComponentInChildren<eng::Seeker>(true);
  // No seeker means an empty mask, so such an enemy is neither small nor big ground.
  if (!seeker) return eng::GraphMask::Nothing();
  return seeker->graphMask();
}

bool MaskHas(eng::GraphMask mask, int graph) {
  return (mask & eng::GraphMask::FromGraphIndex(graph)) == eng::GraphMask::FromGraphIndex(graph);
}
}  // namespace

bool EternalTrialEnemy::flying() const {
  return AskTemplate(enemyTemplate, [](eng::GameObject& g) {
    auto* tags = g.GetComponentInChildren<TaggedObject>(true);
    return tags && std::find(tags->tags.begin(), tags->tags.end(), TagManager::ETag::Flying) !=
                       tags->tags.end();
  });
}

// Graphs 0 and 1 count as small and graph 2 as big. The kinds do not exclude each other: a mask
// with graphs 0 and 2 makes an enemy both.
bool EternalTrialEnemy::smallGround() const {
  return AskTemplate(enemyTemplate, [](eng::GameObject& g) {
    const eng::GraphMask m = AgentMask(g);
    return MaskHas(m, 0) || MaskHas(m, 1);
  });
}

bool EternalTrialEnemy::bigGround() const {
  return AskTemplate(enemyTemplate, [](eng::GameObject& g) { return MaskHas(AgentMask(g), 2); });
}

// Answers everything from one probe, where flying, smallGround and bigGround would each build
// their own. If no probe can be made, the result keeps its default values.
EnemyKinds EternalTrialEnemy::Kinds() const {
  EnemyKinds k;
  AskTemplate(enemyTemplate, [&k](eng::GameObject& g) {
    // `rootTags` come from the root object alone, while `tags` come from the first TaggedObject
    // found in the hierarchy, which may sit on a child.
    if (auto* root = g.GetComponent<TaggedObject>()) k.rootTags = root->tags;
    if (auto* tags = g.GetComponentInChildren<TaggedObject>(true)) k.tags = tags->tags;
    k.flying = std::find(k.tags.begin(), k.tags.end(), TagManager::ETag::Flying) != k.tags.end();
    const eng::GraphMask m = AgentMask(g);
    k.smallGround = MaskHas(m, 0) || MaskHas(m, 1);
    k.bigGround = MaskHas(m, 2);
    return true;
  });
  return k;
}

std::string EternalTrialEnemy::TemplateName() const {
  // Goes through a temporary Spawn so that the name matches the one a spawn of this template
  // reports.
  Spawn named;
  named.enemyTemplate = enemyTemplate;
  return named.EnemyName();
}

bool EnemyKinds::RootHas(TagManager::ETag t) const {
  return std::find(rootTags.begin(), rootTags.end(), t) != rootTags.end();
}

// Entries are keyed by address, not by content. The enemies must stay where they are while the
// cache is in use, and a copy of an enemy is probed anew.
const EnemyKinds& EnemyKindCache::Of(const EternalTrialEnemy& enemy) {
  for (const auto& [e, k] : kinds_)
    if (e == &enemy) return k;
  kinds_.emplace_back(&enemy, enemy.Kinds());
  return kinds_.back().second;
}

namespace {
// Returns copies in the set's order, so changing them leaves the set alone. With the tests below,
// each call probes every enemy once.
template <class Test>
std::vector<EternalTrialEnemy> Pick(const std::vector<EternalTrialEnemy>& all, Test test) {
  std::vector<EternalTrialEnemy> out;
  for (const EternalTrialEnemy& e : all)
    if (test(e)) out.push_back(e);
  return out;
}
}  // namespace

std::vector<EternalTrialEnemy> EternalTrialEnemySet::ListAllFlying() const {
  return Pick(enemies, [](const EternalTrialEnemy& e) { return e.flying(); });
}
std::vector<EternalTrialEnemy> EternalTrialEnemySet::ListAllGroundSmall() const {
  return Pick(enemies, [](const EternalTrialEnemy& e) { return e.smallGround(); });
}
std::vector<EternalTrialEnemy> EternalTrialEnemySet::ListAllGroundBig() const {
  return Pick(enemies, [](const EternalTrialEnemy& e) { return e.bigGround(); });
}

// Each line gets a share by random weight, rounded down, and the first line takes the remainder.
// With weights 1.0, 0.5 and 0.5 and 10 enemies, the shares 5, 2.5 and 2.5 become 5, 2 and 2, and
// the missing one makes it 6, 2, 2.
std::vector<int> WaveGenUtility::DistributeEnemies(int totalEnemies, int spawnLineCount) {
  std::vector<float> weights;
  float sum = 0;
  for (int i = 0; i < spawnLineCount; ++i) {
    weights.push_back(eng::Random::Range(kMinLineWeight, 1.0f));
    sum += weights.back();
  }
  // Sorted from high to low so that the first count is the largest, before the remainder is added
  // to it.
  std::stable_sort(weights.begin(), weights.end(), std::greater<float>());
  std::vector<int> counts;
  int given = 0;
  for (float w : weights) {
    counts.push_back(static_cast<int>(std::floor(w / sum * static_cast<float>(totalEnemies))));
    given += counts.back();
  }
  // With no lines the result is empty, and there is no first count to add to.
  if (!counts.empty() && given < totalEnemies) counts.front() += totalEnemies - given;
  return counts;
}

int RoundHalfToEven(double value) {
  // NaN fails both range comparisons below, so it must be caught first. The limits come before the
  // cast because converting an out-of-range double to int is undefined.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  const double down = std::floor(value);
  const double diff = value - down;
  double r = down;
  // An exact half goes up only when the lower neighbour is odd: 2.5 gives 2, 3.5 gives 4, and -2.5
  // has the floor -3 and gives -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0)) r = down + 1;
  return static_cast<int>(r);
}

}  // namespace vostamar
