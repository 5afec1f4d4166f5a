#pragma once
// A volume inside an effect object: the weapon that places the effect hurts every Hp it finds
// in it once, with the weapon's splash list.
#include <array>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class Collider;
}  // namespace eng

namespace vostamar {

class Hp;

class SplashDamageArea : public eng::Behaviour {
 public:
  enum class EShape { Sphere = 0, Box = 1 };
  static constexpr int kColliderBufferSize = 200;

  EShape shape = EShape::Sphere;          ///< Sphere or box (Sphere).
  glm::vec3 boxSize{0.5f};                ///< Half extents of the box, units (0.5).
  float sphereRadius = 1;                 ///< Units (1).
  eng::LayerMask layerMaskRecieveDamage;  ///< Layers that take damage (none).
  /// Shared by every area: overlaps beyond its size are not seen.
  static std::array<eng::Collider*, kColliderBufferSize> collidersTemp;

  static void Describe(eng::Fields<SplashDamageArea>& f);
  /// Adds every Hp in the area (in or above a found collider) not yet in `list`.
  void AddReiveDamageHpScriptsInAreaToList(std::vector<Hp*>& list);
  const char* typeName() const override { return "SplashDamageArea"; }
};

}  // namespace vostamar
