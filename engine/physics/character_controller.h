#pragma once
// A capsule mover: Move slides along what it touches, climbs steps up to stepOffset, does not walk
// up slopes steeper than slopeLimit, and reports what it touched. It pushes nothing and nothing
// pushes it. Switched off, it leaves the world, so setting its position then is a teleport.
#include "engine/physics/collider.h"

namespace eng {

class CharacterController : public Collider {
 public:
  /// Bits of the flags Move returns.
  enum CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

  float height = 2;           ///< Capsule length along y, caps included, units (2).
  float radius = 0.5f;        ///< Units (0.5).
  float slopeLimit = 45;      ///< Steepest walkable slope, degrees (45).
  float stepOffset = 0.3f;    ///< Highest step climbed, units (0.3).
  float skinWidth = 0.08f;    ///< Kept for authored data; contacts use a fixed small gap (0.08).
  float minMoveDistance = 0;  ///< Moves shorter than this are skipped, units (0).

  /// Moves by `motion` (world units), colliding on the way. Returns CollisionFlags bits.
  int Move(const glm::vec3& motion);
  /// Touched the ground during the last Move.
  bool isGrounded() const { return (flags_ & Below) != 0; }
  int collisionFlags() const { return flags_; }
  /// Distance actually moved by the last Move, per second of the step it ran in.
  glm::vec3 velocity() const { return velocity_; }

  ColliderShape shape() const override;
  const char* typeName() const override { return "CharacterController"; }
  static void Describe(Fields<CharacterController>& f);

 private:
  int flags_ = None;
  glm::vec3 velocity_{0};
};

}  // namespace eng
