/*
 * Collects the Hp components that a sphere or a rotated box at the object's position overlaps and
 * appends them to the caller's list; it deals no damage itself.
 */
#include "combat/splash_damage_area.h"

#include <algorithm>

#include "combat/hp.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace vostamar {

std::array<eng::Collider*, SplashDamageArea::kColliderBufferSize> SplashDamageArea::collidersTemp{};

void SplashDamageArea::Describe(eng::Fields<SplashDamageArea>& f) {
  f.Field("shape", &SplashDamageArea::shape);
  f.Field("boxSize", &SplashDamageArea::boxSize);
  f.Field("sphereRadius", &SplashDamageArea::sphereRadius);
  f.Field("layerMaskRecieveDamage", &SplashDamageArea::layerMaskRecieveDamage);
}

void SplashDamageArea::AddReiveDamageHpScriptsInAreaToList(std::vector<Hp*>& list) {
  const eng::Transform& t = transform();
  const int n = shape == EShape::Sphere
                    ? eng::Physics::OverlapSphere(t.position(), sphereRadius, collidersTemp,
                                                  layerMaskRecieveDamage)
                    : eng::Physics::OverlapBox(t.position(), boxSize, collidersTemp, t.rotation(),
                                               layerMaskRecieveDamage);
  // Only the first n entries belong to this query; the rest of the shared buffer may still hold
  // pointers from earlier ones.
  for (int i = 0; i < n; ++i) {
    eng::Collider* c = collidersTemp[static_cast<size_t>(i)];
    Hp* hp = c ? c->GetComponentInParent<Hp>() : nullptr;
    // A unit with several colliders is found several times, and the caller's list may already hold
    // it; the search keeps it from being added twice.
    if (hp && std::find(list.begin(), list.end(), hp) == list.end()) list.push_back(hp);
  }
}

}  // namespace vostamar
