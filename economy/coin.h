#pragma once
// A gold coin in the world. It drops to the ground (optionally), hops once, and then rests free
// or flies to the hero it targets, accelerating along its curve; near the hero it shows its
// arrival effect, and within pickup range it pays one gold and is gone.
//
// A coin joins the registry's lists when it wakes, so it counts in the hero's true balance from
// the moment it exists. A coin whose hero is destroyed is free again and drops to the ground.
#include "engine/content/animation_curve.h"
#include "engine/content/layer_mask.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class Transform;
}  // namespace eng

namespace vostamar {

class PlayerInteraction;

class Coin : public eng::Behaviour {
 public:
  static constexpr float kGravity = 9.81f;      ///< Drop acceleration, units/s².
  static constexpr float kGroundSnap = 0.05f;   ///< Distance at which the drop ends.
  static constexpr float kParticleRange = 3;    ///< Distance at which the arrival effect shows.

  eng::Ref<eng::Transform> mesh;          ///< The spinning visual.
  float maxSpeed = 20;                    ///< Top flight speed, units per second. Default 20.
  float accelerationTime = 1;             ///< Seconds to the top speed. Default 1.
  eng::AnimationCurve accelerationCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);  ///< Share.
  float spawnAnimationDuration = 1;       ///< Length of the hop, seconds. Default 1.
  float spawnAnimationScale = 10;         ///< Height of the hop. Default 10.
  eng::AnimationCurve spawnAnimationCurve;  ///< Height share over the hop; flat 0 by default.
  bool groundOnSpawn = false;             ///< Drop to the ground first.
  eng::LayerMask groundLayer;             ///< What counts as ground.
  glm::vec3 groundingOffset{0};           ///< Added to the ground point.
  bool registerInTagManager = false;      ///< Listed as a free coin (horn and dawn walk them).
  eng::Template onPickUpParticles;        ///< Shown as the coin arrives; none.
  eng::Ref<PlayerInteraction> target;     ///< The hero it flies to; none while free.
  glm::vec3 targetOffset{0, 2, 0};        ///< Aim point above the hero.
  float pickupRange = 0.1f;               ///< Distance at which it is collected. Default 0.1.
  float spawnAnimationClock = 0;          ///< Time spent in the hop.
  glm::vec3 initialPosition{0};           ///< Hop base.
  float accelerationClock = 0;            ///< Time spent flying.
  bool grounded = false;                  ///< The drop is over.
  glm::vec3 groundingPos{0};              ///< Where the drop ends.
  float groundingVelocity = 0;            ///< Current drop speed, units per second.
  bool particlesSpawned = false;          ///< The arrival effect was shown.

  static void Describe(eng::Fields<Coin>& f);
  bool IsFree() const { return !target; }
  /// Sends the coin flying to `player`.
  void SetTarget(PlayerInteraction* player);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "Coin"; }

 private:
  /// Casts down to the ground; without a hit the coin counts as grounded.
  void FindGround();
  void Collect(PlayerInteraction* hero);
  bool hadTarget_ = false;
};

}  // namespace vostamar
