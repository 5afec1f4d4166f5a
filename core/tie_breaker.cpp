/*
 * Drives two level components from the day and night cycle: each registers in Start and, when a
 * cycle exists, gets its dusk and dawn calls until OnDestroy. In TieBreaker, dusk clears the
 * memory of the last night, Step counts quiet time once spawning is over, and past the limit the
 * same Step deals damage until dawn. In ReverseSiegeManager, the hero position stored in Start and
 * each unit's original home are what dawn restores. Both look their singletons up and skip the
 * work when one is absent.
 */
#include "core/tie_breaker.h"

#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/tagged_object.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

eng::Ref<TieBreaker> TieBreaker::instance;

void TieBreaker::Describe(eng::Fields<TieBreaker>& f) {
  f.Field("requiredTimeWithNoDeathsOrDestroyedBuildings",
          &TieBreaker::requiredTimeWithNoDeathsOrDestroyedBuildings);
  f.Field("damagePerSecond", &TieBreaker::damagePerSecond);
  f.Field("mustHaveBuildings", &TieBreaker::mustHaveBuildings);
  f.Field("mayNotHaveBuildings", &TieBreaker::mayNotHaveBuildings);
}

void TieBreaker::Awake() { instance = eng::Ref<TieBreaker>(this); }

void TieBreaker::Start() {
  spawner = eng::Ref<EnemySpawner>(EnemySpawner::instance.get());
  tagManager = eng::Ref<TagManager>(TagManager::instance.get());
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  // Added to whatever the level lists, so a level that lists no tags still watches its standing
  // buildings.
  mustHaveBuildings.push_back(ETag::Building);
  mustHaveBuildings.push_back(ETag::AUTO_Alive);
}

void TieBreaker::OnDestroy() {
  // The cycle may already be gone when a scene is torn down, so a registration alone is not enough
  // to call it.
  if (registered_ && DayNightCycle::instance)
    DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
}

void TieBreaker::OnDusk() {
  timeupForTieBreaker = 0;
  active = true;
  // No count can equal -1, so the first counted step of a night sees a change in both numbers and
  // starts the quiet time from zero.
  enemiesLeftRemember = -1;
  buildingsLeftRemember = -1;
  tieBreakingActive = false;
}

void TieBreaker::OnDawn_BeforeSunrise() {
  active = false;
  tieBreakingActive = false;
}

void TieBreaker::Update() { Step(eng::Time::deltaTime()); }

void TieBreaker::Step(float dt) {
  // Checked first, so once wearing down has begun a death no longer resets anything; only dusk or
  // dawn ends it.
  if (tieBreakingActive) {
    WearDown(dt);
    return;
  }
  EnemySpawner* s = spawner.get();
  if (!s) s = EnemySpawner::instance.get();
  // Returning before the timer is touched holds the quiet time while enemies are still spawning,
  // rather than clearing it.
  if (!active || !s || s->SpawningInProgress()) return;
  TagManager* tags = tagManager ? tagManager.get() : TagManager::instance.get();
  if (!tags) return;

  timeupForTieBreaker += dt;
  // A boss clears the timer on every step, so the limit cannot be passed while one is present.
  if (tags->CountObjectsWithTag(ETag::Boss) > 0) timeupForTieBreaker = 0;
  if (s->NumberOfEnemiesOnTheMap() != enemiesLeftRemember) {
    timeupForTieBreaker = 0;
    enemiesLeftRemember = s->NumberOfEnemiesOnTheMap();
  }
  findTemp_.clear();
  tags->FindAllTaggedObjectsWithTags(findTemp_, mustHaveBuildings, mayNotHaveBuildings);
  const int buildings = static_cast<int>(findTemp_.size());
  if (buildings != buildingsLeftRemember) {
    buildingsLeftRemember = buildings;
    timeupForTieBreaker = 0;
  }
  // With the default 30 and steps of 0.5 s, the 60th quiet step after a reset reaches exactly 30
  // and does nothing; the 61st gives 30.5 and switches over. Damage starts on the step after that.
  if (timeupForTieBreaker > requiredTimeWithNoDeathsOrDestroyedBuildings) tieBreakingActive = true;
}

TaggedObject* TieBreaker::EnemyToWearDown() {
  TagManager* tags = tagManager ? tagManager.get() : TagManager::instance.get();
  if (!tags) return nullptr;
  // Only what can die: an undying first enemy would hold the night open for ever.
  for (TaggedObject* t : tags->FindAllTaggedObjectsWithTagDirect_UseWithCare(ETag::EnemyOwned)) {
    if (!t || !t->Contains(ETag::AUTO_Alive)) continue;
    Hp* h = t->Hp();
    if (h && h->Alive() && !h->invulnerable) return t;
  }
  return nullptr;
}

// The target is chosen anew each frame, so the next enemy takes over once the current one can no
// longer be hurt. At 10 damage per second, a frame of 0.02 s deals 0.2. The search has ended
// before the hit lands, so a death cannot disturb the registry list while it is being walked.
void TieBreaker::WearDown(float dt) {
  TaggedObject* enemy = EnemyToWearDown();
  if (!enemy || !(dt > 0)) return;
  enemy->Hp()->TakeDamage(damagePerSecond * dt, nullptr, false, false);
}

// ---- Reverse siege -----------------------------------------------------------------------------

void ReverseSiegeManager::Describe(eng::Fields<ReverseSiegeManager>& f) {
  f.Field("uphillBlocker", &ReverseSiegeManager::uphillBlocker);
  f.Field("enemyBaseSetups", &ReverseSiegeManager::enemyBaseSetups);
}

namespace {
TaggedObject* Hero() {
  TagManager* tags = TagManager::instance.get();
  if (!tags) return nullptr;
  for (TaggedObject* t : tags->Players())
    if (t) return t;
  return nullptr;
}
}  // namespace

void ReverseSiegeManager::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  if (eng::GameObject* b = uphillBlocker.get()) b->SetActive(true);
  if (TaggedObject* hero = Hero()) playerStartPos = hero->transform().position();
  SetBasesActive(false);
}

void ReverseSiegeManager::OnDestroy() {
  if (registered_ && DayNightCycle::instance)
    DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
  registered_ = false;
}

void ReverseSiegeManager::SetBasesActive(bool value) {
  for (auto& b : enemyBaseSetups)
    if (eng::GameObject* g = b.get()) g->SetActive(value);
}

void ReverseSiegeManager::OnDusk() {
  if (eng::GameObject* b = uphillBlocker.get()) b->SetActive(false);
}

void ReverseSiegeManager::OnDawn_BeforeSunrise() { SetBasesActive(false); }

void ReverseSiegeManager::OnDawn_AfterSunrise() {
  if (eng::GameObject* b = uphillBlocker.get()) b->SetActive(true);
  if (TaggedObject* hero = Hero()) {
    // The movement component is asked to do the move when the hero has one; the bare transform is
    // only the fallback.
    if (PlayerMovement* m = hero->GetComponent<PlayerMovement>())
      m->TeleportTo(playerStartPos);
    else
      hero->transform().SetPosition(playerStartPos);
  }
  TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  // A copy, so the loop stays valid if moving a unit or changing its orders alters the registry's
  // list.
  const std::vector<TaggedObject*> units = tags->PlayerUnits();
  for (TaggedObject* t : units) {
    PathfindMovementPlayerunit* mover = t ? t->PlayerUnitMovement() : nullptr;
    if (!mover) continue;
    t->transform().SetPosition(mover->HomePositionOriginal());
    // The home goes back along with the position, so a home moved during the night does not carry
    // over into the day.
    mover->SetHomePosition(mover->HomePositionOriginal());
    mover->HoldPosition(false);
  }
}

}  // namespace vostamar
