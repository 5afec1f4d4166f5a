#pragma once
// The emergency repairs perk: every two seconds the standing walls share their damage, each
// moving a fifth of the way from its own missing health toward the walls' average. A share never
// takes a wall below 1 hit point, so the balancing itself knocks no wall out.
#include <memory>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;
class TaggedObject;

class EmergencyRepairs : public eng::Behaviour {
 public:
  using ETag = TagManager::ETag;
  float nextTickIn = 1.72f;                   ///< Seconds to the next share (1.72 for the first).
  std::vector<eng::Ref<TaggedObject>> walls;  ///< The walls of the last share (run-time).
  std::shared_ptr<Equippable> requiredEquippable;  ///< The perk tested.
  float healthTransfer = 0.2f;       ///< Share of the way toward the average per tick (0.2).
  std::vector<ETag> mustHaveTags;    ///< Tags a wall carries; Wall and AUTO_Alive are added.
  std::vector<ETag> mayNotHaveTags;  ///< Tags a wall lacks (none).
  eng::Ref<TagManager> tagManager;   ///< The level's registry (run-time).

  static constexpr float kTickInterval = 2;  ///< Seconds between shares.

  static void Describe(eng::Fields<EmergencyRepairs>& f);
  const char* typeName() const override { return "EmergencyRepairs"; }
  void Start() override;
  void Update() override;
  /// One share among the walls found now.
  void Tick();
};

}  // namespace vostamar
