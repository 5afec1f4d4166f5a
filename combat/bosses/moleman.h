#pragma once
// An enemy that every few seconds digs into the ground, tunnels to a point near its target and
// comes up again, its attack off the whole way.
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace eng

namespace vostamar {

class AutoAttack;
class PathfindMovementEnemy;

class Moleman : public eng::Behaviour {
 public:
  /// Turn of the digging model over a whole dig pose, degrees.
  static constexpr float kDigSpinDegrees = 1000;

  eng::Ref<PathfindMovementEnemy> enemyMovement;  ///< Default: the object's.
  float nextTeleportIn = 3;                       ///< Seconds to the next dig (3).
  float teleportIntervalMin = 6;                  ///< Least pause between digs (6).
  float teleportIntervalMax = 6;                  ///< Longest pause between digs (6).
  float teleportTowardsTargetAmount = 0.5f;   ///< Share of the way to the target tunnelled (0.5).
  float targetDistanceMin = 0.5f;             ///< Least random offset of the exit, units (0.5).
  float targetDistanceMax = 20;               ///< Largest random offset of the exit, units (20).
  float maxTunnelingDistance = 20;            ///< Longest tunnel, units (20).
  eng::Ref<eng::Transform> aliveParent;       ///< The standing visuals, posed by the dig (none).
  eng::Ref<eng::GameObject> meshParent;       ///< The model, hidden underground (none).
  eng::Ref<AutoAttack> autoAttack;            ///< Off while digging; default: the object's.
  float digDepth = 2.5f;                      ///< Depth of the model underground, units (2.5).
  eng::Template spawnOnDigDown;               ///< Left where it goes down (none).
  eng::Template spawnOnDigUp;                 ///< Left where it comes up (none).
  eng::Ref<eng::ParticleSystem> digDownFX;    ///< (none).
  eng::Ref<eng::ParticleSystem> digUpFX;      ///< (none).
  eng::Ref<eng::AudioSource> digAudioSource;  ///< Plays its clip once on coming up (none).
  glm::vec2 digAudioPitchRange{1, 1};         ///< Pitch drawn for that sound ((1, 1)).
  float animationSpeed = 2;                   ///< Dig poses per second, down and up (2).
  float digTrevelingSpeed = 2;                ///< Speed underground, units per second (2).
  bool teleportAnimRunning = false;           ///< A dig runs (internal).

  static void Describe(eng::Fields<Moleman>& f);
  const char* typeName() const override { return "Moleman"; }

  /// Creates the template where the mole man stands; a burning ground takes its attack
  /// multiplier. Called by animation events too.
  eng::GameObject* CreateHere(const eng::Template& original);
  /// Poses the digging model at `t`: 1 on the ground, a hop around 0.65, 0 at -digDepth.
  void DigAnimation(float t);
  /// Where a dig from `from` towards the snapped target `target` comes out, before the snap to
  /// the walkable graph: the share of the way, a random offset, the tunnel length cap.
  glm::vec3 TunnelExit(const glm::vec3& from, const glm::vec3& target) const;
  /// Refused (a dig speed of 0 or below): it walks and attacks like any enemy, never digging.
  bool Refused() const { return refused_; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  eng::Coroutine Dig();
  void EndDig();

  eng::CoroutineHandle dig_;
  bool refused_ = false;
};

}  // namespace vostamar
