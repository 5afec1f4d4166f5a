/*
 * Keeps a countdown and, whenever it runs out, removes one tagged object near the component.
 * Update spends the cooldown and calls BlockOne, which hands the component's own settings to the
 * static BlockNearest, where the search and removal happen. BlockNearest uses no instance state,
 * so other code can apply the same rule with its own position, tags and range.
 */
#include "combat/projectiles/block_projectiles.h"

#include "core/tagged_object.h"
#include "core/utils/object_pools.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace vostamar {

void BlockProjectiles::Describe(eng::Fields<BlockProjectiles>& f) {
  f.Field("blockInterval", &BlockProjectiles::blockInterval);
  f.Field("range", &BlockProjectiles::range);
  f.Field("fxBlockProjectile", &BlockProjectiles::fxBlockProjectile);
  f.Field("mustHaveTags", &BlockProjectiles::mustHaveTags);
  f.Field("mayNotHaveTags", &BlockProjectiles::mayNotHaveTags);
}

void BlockProjectiles::Start() { cooldown = eng::Random::value() * blockInterval; }

void BlockProjectiles::Update() {
  cooldown -= eng::Time::deltaTime();
  if (cooldown > 0) return;
  if (!(blockInterval > 0)) {
    // Adding a non-positive interval would never lift the cooldown above 0.
    if (!warnedInterval_) {
      eng::Log::Warning("BlockProjectiles on '" + gameObject().name() +
                        "': block interval is not above 0; blocking once per frame.");
      warnedInterval_ = true;
    }
    BlockOne();
    cooldown = 0;
    return;
  }
  while (cooldown <= 0) {
    BlockOne();
    // The interval is paid even when nothing was blocked, so idle time does not save up blocks. A
    // long frame catches up: with interval 0.5, a cooldown of -1.1 gives three blocks and ends at
    // 0.4.
    cooldown += blockInterval;
  }
}

bool BlockProjectiles::BlockOne() {
  return BlockNearest(transform().position(), mustHaveTags, mayNotHaveTags, range,
                      fxBlockProjectile);
}

bool BlockProjectiles::BlockNearest(const glm::vec3& here, std::span<const ETag> mustHaveTags,
                                    std::span<const ETag> mayNotHaveTags, float range,
                                    const eng::Template& fx) {
  TagManager* tags = TagManager::instance.get();
  if (!tags) return false;
  TaggedObject* nearest = tags->FindClosestTaggedObjectWithTags(here, mustHaveTags, mayNotHaveTags);
  // The comparison is strict: with range 30, an object at exactly 30 stays. The search itself
  // takes no range, hence the test afterwards.
  if (!nearest || !(TagManager::MeasureDistanceToTaggedObject(*nearest, here).value < range))
    return false;
  const glm::vec3 at = nearest->transform().position();
  if (fx.valid()) eng::Instantiate(fx, at, glm::quat(1, 0, 0, 0));
  eng::GameObject& go = nearest->gameObject();
  if (go.GetComponent<ReturnGameObjectToPool>())
    ObjectPools::ReleasePooledItemByObject(&go);
  else
    eng::Destroy(&go);
  return true;
}

}  // namespace vostamar
