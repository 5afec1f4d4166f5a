#pragma once
// A stand-alone knockback: day and night alike, whenever someone comes within minRange it throws
// everyone within maxRange, then rests for defaultCooldown; otherwise it looks again every
// checkRate seconds.
#include <vector>

#include "combat/knockback/knockback_utils.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class ParticleSystem;
class Transform;
}  // namespace eng

namespace vostamar {

class KnockbackTriggeredAuto : public eng::Behaviour {
 public:
  float maxForce = 0;     ///< Push distance at the source, units (0).
  float minRange = 3.5f;  ///< Someone this near triggers the throw, units (3.5).
  float maxRange = 10;    ///< Everyone this near is thrown; 0 or below is refused (10).
  eng::Ref<eng::ParticleSystem> knockbackEffect;  ///< Turned to the facer and played (none).
  float defaultCooldown = 5;  ///< Seconds of rest after a throw (5).
  float checkRate = 1;        ///< Seconds between looks while nobody is near (1).
  int areaAngle = 360;        ///< Opening of the cone, degrees (360).
  eng::Ref<eng::Transform> facer;    ///< Whose heading the effect takes (none).
  std::vector<ETag> mustHaveTags;    ///< Tags a thrown object carries (none: nobody).
  std::vector<ETag> mayNotHaveTags;  ///< Tags a thrown object never carries.
  float cooldown = 0;                ///< Seconds to the next look (internal).
  eng::Ref<TagManager> tagManager;   ///< The level's registry, fetched at start (internal).

  static void Describe(eng::Fields<KnockbackTriggeredAuto>& f);
  /// One frame with an explicit frame time.
  void Step(float deltaTime);
  /// Throws now if someone is within minRange; true when it did.
  bool TryKnockback();

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "KnockbackTriggeredAuto"; }

 private:
  void PlayEffect();
  /// The last try's record, kept so its tag lists keep their storage from one try to the next.
  KnockbackUtils::KnockbackData data_;
};

}  // namespace vostamar
