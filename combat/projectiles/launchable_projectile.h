#pragma once
// A battering object that a defence interactor launches straight ahead; it damages every object
// it passes through once, then goes after its lifetime.
#include <array>
#include <vector>

#include "combat/damage_modifyer.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Collider;
}  // namespace eng

namespace vostamar {

class Hp;

class LaunchableProjectile : public eng::Behaviour {
 public:
  static constexpr int kOverlapBufferSize = 64;

  float speed = 20;                          ///< Units per second (20).
  float lifetime = 3;                        ///< Seconds after launch until it is destroyed (3).
  bool groundedTranslation = false;          ///< Put it on the ground when launched (false).
  eng::LayerMask groundLayer;                ///< Layers of the ground test (none).
  glm::vec3 groundingOfffset{0};             ///< Offset above the ground point, units (0).
  std::vector<DamageModifyer> dmgModifiers;  ///< Damage per object passed (empty).
  eng::LayerMask hitLayer;                   ///< Layers it hurts (none).
  glm::vec3 damageBoxExtents{1};             ///< Full size of the damage box, units (1).
  bool launched = false;                     ///< In flight (internal).
  float timer = 0;                           ///< Seconds since launch (internal).
  std::vector<eng::Ref<Hp>> touchedEnemies;  ///< Already hurt (internal).
  static std::array<eng::Collider*, kOverlapBufferSize> overlapBuffer;

  static void Describe(eng::Fields<LaunchableProjectile>& f);
  void Launch();
  void Update() override;
  const char* typeName() const override { return "LaunchableProjectile"; }
};

}  // namespace vostamar
