/*
 * Moves an object forward after Launch and hurts what its box overlaps, one time per Hp. Until
 * Launch sets the flag, Update returns at once, so neither the flight nor the lifetime clock runs.
 * Each later frame advances the timer, moves, gathers new targets, damages them and finally checks
 * the lifetime, so the last frame still deals damage.
 */
#include "combat/projectiles/launchable_projectile.h"

#include <algorithm>

#include "combat/hp.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace vostamar {

std::array<eng::Collider*, LaunchableProjectile::kOverlapBufferSize>
    LaunchableProjectile::overlapBuffer{};

void LaunchableProjectile::Describe(eng::Fields<LaunchableProjectile>& f) {
  f.Field("speed", &LaunchableProjectile::speed);
  f.Field("lifetime", &LaunchableProjectile::lifetime);
  f.Field("groundedTranslation", &LaunchableProjectile::groundedTranslation);
  f.Field("groundLayer", &LaunchableProjectile::groundLayer);
  f.Field("groundingOfffset", &LaunchableProjectile::groundingOfffset);
  f.Field("dmgModifiers", &LaunchableProjectile::dmgModifiers);
  f.Field("hitLayer", &LaunchableProjectile::hitLayer);
  f.Field("damageBoxExtents", &LaunchableProjectile::damageBoxExtents);
  f.Method("Launch", &LaunchableProjectile::Launch);
}

void LaunchableProjectile::Launch() {
  launched = true;
  if (!groundedTranslation) return;
  eng::RaycastHit hit;
  if (eng::Physics::Raycast(transform().position(), -eng::kUp, hit, eng::kInfinity, groundLayer))
    transform().SetPosition(hit.point + groundingOfffset);
}

void LaunchableProjectile::Update() {
  if (!launched) return;
  const float dt = eng::Time::deltaTime();
  timer += dt;
  eng::Transform& t = transform();
  t.SetPosition(t.position() + t.forward() * (speed * dt));
  // OverlapBox gets half extents while damageBoxExtents is the full size: a size of 1 becomes 0.5
  // to either side of the centre.
  const int n = eng::Physics::OverlapBox(t.position(), damageBoxExtents * 0.5f, overlapBuffer,
                                         t.rotation(), hitLayer);
  std::vector<eng::Ref<Hp>> fresh;
  for (int i = 0; i < n; ++i) {
    eng::Collider* c = overlapBuffer[static_cast<size_t>(i)];
    Hp* hp = c ? c->GetComponentInParent<Hp>() : nullptr;
    if (!hp) continue;
    const eng::Ref<Hp> ref(hp);
    // Colliders are matched through their parent Hp, so a unit with three colliders in the box is
    // hurt once.
    if (std::find(touchedEnemies.begin(), touchedEnemies.end(), ref) != touchedEnemies.end() ||
        std::find(fresh.begin(), fresh.end(), ref) != fresh.end())
      continue;
    touchedEnemies.push_back(ref);
    fresh.push_back(ref);
  }
  // Damage waits until the shared static buffer has been read, so nothing TakeDamage sets off can
  // disturb the scan. Each reference is resolved again because an earlier hit may have removed a
  // later target.
  for (auto& ref : fresh)
    if (Hp* hp = ref.get())
      hp->TakeDamage(DamageModifyer::CalculateDamageOnTarget(hp->TaggedObj(), dmgModifiers, 1),
                     nullptr, false, true);
  if (timer >= lifetime) eng::Destroy(&gameObject());
}

}  // namespace vostamar
