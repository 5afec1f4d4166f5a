#pragma once
// Ice and fire: for one night a bolt falls every `boltCooldown` seconds (the first after half of
// it) on the registered object nearest to the hero that matches the target tags, or on the hero
// when none does.
#include <array>
#include <vector>

#include "core/tag_manager.h"
#include "economy/temple_upgrade.h"
#include "engine/content/template.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class TaggedObject;

class TempleIceAndFire : public TempleUpgrade {
 public:
  /// Squared reach of the target search around the hero.
  static constexpr float kSearchRangeSqr = 10000000.0f;

  float boltCooldown = 2;  ///< Seconds between bolts (2).
  float boltDamage = 1;    ///< Factor on each bolt's strike (1).
  eng::Template iceBolt;   ///< The bolt: a delayed strike (authored).
  float timeTillNextTick = 0;  ///< Seconds to the next bolt.
  bool effectRunning = false;  ///< Bolts fall.
  std::array<TaggedObject*, 1> closestObject{};  ///< Scratch of the target search.
  std::vector<ETag> targetMustHaveTags;   ///< Tags a target carries (authored).
  std::vector<ETag> targetMayNotHaveTags;  ///< Tags it lacks (authored).
  eng::Ref<eng::Transform> playerTransform;  ///< The hero, taken at dusk.

  static void Describe(eng::Fields<TempleIceAndFire>& f);
  /// Drops one bolt now; answers the object made (none without a template).
  eng::GameObject* SpawnBolt();

  void EnableEffectAtDusk() override;
  void DisableEffectAtDawn() override { effectRunning = false; }
  void Update() override;
  const char* typeName() const override { return "TempleIceAndFire"; }
};

}  // namespace vostamar
