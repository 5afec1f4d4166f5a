/*
 * On each press of Left Shift, searches a sphere around this object for colliders, takes the
 * nearest one that belongs to another object's Hp and deals that Hp damage equal to its maxHp.
 * Nothing happens when the search finds none.
 */
#include "platform/debug/debug_building_destroyer.h"

#include <array>
#include <limits>

#include <glm/geometric.hpp>

#include "combat/hp.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "platform/debug/debug_controller.h"

namespace vostamar {

void DebugBuildingDestroyer::Describe(eng::Fields<DebugBuildingDestroyer>& f) {
  f.Field("interactionLayer", &DebugBuildingDestroyer::interactionLayer);
  f.Field("interactionRadius", &DebugBuildingDestroyer::interactionRadius);
}

void DebugBuildingDestroyer::Start() {
  if (!DebugController::devToolsEnabled) SetEnabled(false);
}

Hp* DebugBuildingDestroyer::FindNearest() const {
  // At most 64 colliders are considered in one search.
  std::array<eng::Collider*, 64> hits{};
  const glm::vec3 here = transform().position();
  const int n = eng::Physics::OverlapSphere(here, interactionRadius, hits, interactionLayer);
  const Hp* own = GetComponent<Hp>();
  Hp* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i) {
    // The collider may sit on a child of the object that has the hit points. Several colliders can
    // lead to the same Hp; the closest one then counts.
    Hp* hp = hits[static_cast<size_t>(i)]->GetComponentInParent<Hp>();
    if (!hp || hp == own) continue;
    // Measured to the collider's nearest point, not its centre, so a long wall close by beats a
    // small object further off.
    const float d = glm::distance(here, hits[static_cast<size_t>(i)]->ClosestPoint(here));
    if (d < bestDistance) {
      bestDistance = d;
      best = hp;
    }
  }
  return best;
}

void DebugBuildingDestroyer::Update() {
  if (!eng::Input::GetKeyDown(eng::KeyCode::LeftShift)) return;
  if (Hp* hp = FindNearest()) hp->TakeDamage(hp->maxHp, nullptr, false, true);
}

}  // namespace vostamar
