/*
 * Publishes the castle's position and build slot through statics. Awake sets the instance and
 * Start fills in the rest, so code that reads the position before Start gets the origin or an
 * earlier centre's value.
 */
#include "core/castle_center.h"

#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vostamar {

eng::Ref<CastleCenter> CastleCenter::instance;
glm::vec3 CastleCenter::CastleCenterPosition{0, 0, 0};
eng::Ref<BuildSlot> CastleCenter::castleBuilding;

void CastleCenter::Describe(eng::Fields<CastleCenter>&) {}

void CastleCenter::Awake() { instance = this; }

void CastleCenter::Start() {
  CastleCenterPosition = transform().position();
  castleBuilding = GetComponentInParent<BuildSlot>();
}

bool CastleCenter::IsCastleBuilt() {
  const BuildSlot* slot = castleBuilding.get();
  return slot && slot->Level() > 0;
}

}  // namespace vostamar
