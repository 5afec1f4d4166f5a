#pragma once
// Marks a level's castle centre, so the rest of the level can find it and its build slot.
#include <glm/vec3.hpp>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;

class CastleCenter : public eng::Behaviour {
 public:
  static eng::Ref<CastleCenter> instance;
  /// World position of the centre, taken when it starts.
  static glm::vec3 CastleCenterPosition;
  /// The castle's build slot: on the centre's own object or its nearest parent that has one.
  static eng::Ref<BuildSlot> castleBuilding;

  static void Describe(eng::Fields<CastleCenter>& f);
  /// The castle's slot exists and has been built (level above 0).
  static bool IsCastleBuilt();

  void Awake() override;
  void Start() override;
  const char* typeName() const override { return "CastleCenter"; }
};

}  // namespace vostamar
