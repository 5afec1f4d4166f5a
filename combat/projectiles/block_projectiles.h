#pragma once
// A projectile shield: at a fixed rate it removes the nearest blockable projectile within range.
#include <span>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vostamar {

class BlockProjectiles : public eng::Behaviour {
 public:
  float blockInterval = 1;  ///< Seconds between blocks; 0 or below blocks once per frame (1).
  float range = 30;         ///< Reach, units (30).
  eng::Template fxBlockProjectile;   ///< Created where a projectile is blocked (none).
  float cooldown = 0;                ///< Seconds to the next block (internal).
  std::vector<ETag> mustHaveTags;    ///< Tags a blocked object carries (none).
  std::vector<ETag> mayNotHaveTags;  ///< Tags a blocked object lacks (none).

  static void Describe(eng::Fields<BlockProjectiles>& f);
  /// Removes the nearest matching object within range; true when one was removed.
  bool BlockOne();
  /// The one block rule: the registered object nearest to `position` that matches the tags,
  /// when nearer than `range`, gets `fx` at its place (when set) and leaves: back to its pool
  /// when it is pooled, else destroyed. True when one left.
  static bool BlockNearest(const glm::vec3& position, std::span<const ETag> mustHaveTags,
                           std::span<const ETag> mayNotHaveTags, float range,
                           const eng::Template& fx);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "BlockProjectiles"; }

 private:
  bool warnedInterval_ = false;
};

}  // namespace vostamar
