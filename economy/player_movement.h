#pragma once
// The hero's mover: the two movement axes become a velocity relative to the camera, at a speed
// chosen from the time of day, the sprint state, a temporary slow and two perks. It applies its
// own gravity through the character controller, turns the visible model towards the direction
// of travel, returns the hero to its start point when it falls out of the map, and owns the
// gameplay time scale (1 or 2). Other parts move the hero only through the teleports below.
#include <memory>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
class Animator;
class CharacterController;
class NavAgent;
}  // namespace eng

namespace vostamar {

class Equippable;
class Hp;
class ManualAttack;
class DayNightCycle;

class PlayerMovement : public eng::Behaviour {
 public:
  /// Horizontal speed squared above which the hero counts as moving, (units/s)^2.
  static constexpr float kMovingSpeedSqr = 0.1f;
  /// Quaternion dot product above which the model counts as facing its target.
  static constexpr float kSameRotationDot = 0.999999f;
  /// Speed factor while slowed.
  static constexpr float kSlowFactor = 0.33f;
  /// A flattened camera axis no longer than this counts as none.
  static constexpr float kAxisEpsilon = 1e-5f;

  /// The time scale of play, 1 or 2; 1 whenever the program starts, kept across scenes.
  static float gameplayTimeScale;
  /// The hero mover of the scene, set when it wakes; none once it is destroyed.
  static eng::Ref<PlayerMovement> instance;

  glm::vec3 startPosition{0};       ///< The hero's position when the component started.
  float speed = 14;                 ///< Walking speed at night, units/s (14).
  float speedDuringDay = 14;        ///< Walking speed by day, units/s (14).
  float sprintSpeed = 23;           ///< Sprinting speed at night, units/s (23).
  float sprintSpeedDuringDay = 23;  ///< Sprinting speed by day, units/s (23).
  float moveSpeedWhenDead = 8;      ///< Speed while knocked out, units/s (8).
  /// Vertical acceleration while not on the ground, units/s^2, along up (-19.62).
  float gravity = -19.62f;
  eng::Ref<eng::Transform> meshParent;  ///< Root of the visible model; only it is turned.
  float maxMeshRotationSpeed = 360;     ///< Largest turn of the model, degrees/s (360).
  /// The model's animator ("Moving", "Sprinting", and "Attack" on each use of the attack given
  /// to AnimateAttacksOf).
  eng::Ref<eng::Animator> meshAnimator;
  float yFallThroughMapDetection = -10;  ///< Below this height the hero returns to its start (-10).
  eng::Ref<Hp> hp;                       ///< The hero's hit points (the object's own).
  eng::Ref<eng::Transform> viewTransform;  ///< The main camera's; movement is relative to it.
  eng::Ref<eng::CharacterController> controller;  ///< The capsule mover on the hero.
  glm::quat desiredMeshRotation{1, 0, 0, 0};      ///< The facing the model turns towards.
  eng::Ref<eng::NavAgent> rvoController;          ///< The avoidance agent on the hero (optional).
  float yVelocity = 0;                            ///< Current vertical speed from gravity, units/s.
  bool heavyArmorEquipped = false;       ///< The heavy-armour perk is in the loadout.
  bool racingHorseEquipped = false;      ///< The war-horse perk is in the loadout.
  bool canAlwaysSprintEquipped = false;  ///< The always-sprint perk is in the loadout.
  bool moving = false;                   ///< Horizontal speed above the threshold this frame.
  bool sprinting = false;                ///< Sprint applies this frame.
  bool sprintingToggledOn = false;       ///< The sprint toggle is on (false).
  bool dead = false;                     ///< Knocked out; written by the hero's Hp (false).
  std::shared_ptr<Equippable> heavyArmorPerk;   ///< Tested when the component starts.
  std::shared_ptr<Equippable> warHorsePerk;     ///< Tested when the component starts.
  std::shared_ptr<Equippable> canAlwaysSprint;  ///< Tested when the component starts.
  eng::Ref<DayNightCycle> dayNightCycle;        ///< The level's cycle (found at start).
  float slowedFor = -1;      ///< Seconds of slow left; positive means slowed (-1).
  glm::vec3 velocity{0};     ///< The velocity chosen this frame, before gravity, units/s.

  static void Describe(eng::Fields<PlayerMovement>& f);

  Hp* HpOf() const;
  bool Moving() const { return moving; }
  bool Sprinting() const { return sprinting; }
  bool Dead() const { return dead; }
  void SetDead(bool value) { dead = value; }
  glm::vec3 Velocity() const { return velocity; }

  /// Alternates the gameplay time scale between 1 and 2 and applies it; nothing while the
  /// engine's time scale is 0 (a menu froze time).
  static void ToggleTimeScale();
  /// Switches the controller off, places the hero, and switches the controller on again at the
  /// end of this frame; meanwhile the hero neither moves nor falls.
  void TeleportTo(const glm::vec3& position);
  void TeleportToStart() { TeleportTo(startPosition); }
  /// A teleport to the transform's position, facing its rotation.
  void SetTransformTo(const eng::Transform& t);
  /// Turns the facing by `degrees` about the vertical axis, relative to the current facing.
  void SetRotationTo(float degrees);
  /// Slows the hero for at least `duration` seconds.
  void Slow(float duration);
  /// Each use of `attack` sets the model animator's trigger "Attack" (the arm's strike); a second
  /// call replaces the first attack, none stops.
  void AnimateAttacksOf(ManualAttack* attack);

  /// Moves the hero for this frame: x drives the camera's forward axis, y its right axis.
  virtual void MoveScript(glm::vec2 inputVector);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PlayerMovement"; }

 protected:
  /// The camera's forward and right axes flattened onto the ground and normalised (zero when
  /// too short). A camera looking straight down has no flat forward: its up axis stands in.
  void CameraAxes(glm::vec3& forward, glm::vec3& right) const;
  /// The input as a ground direction, no longer than 1.
  glm::vec3 InputDirection(glm::vec2 inputVector) const;
  /// The speed factor of a standing hero: base speed, slow (counted down here), perks.
  float SpeedFactor();

 private:
  void ReadInputAndMove();
  void TurnModel();
  eng::Coroutine SwitchControllerOnAtEndOfFrame();
  bool registered_ = false;
  eng::Connection attackAnimation_;
};

}  // namespace vostamar
