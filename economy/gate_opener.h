#pragma once
// A gate in a wall that opens for the hero and for the player's walking units and closes when
// they have passed. The hero is looked for every frame, the army about once a second; while open
// the gate stays so while a walking unit is within clearDistance or the hero within openDistance.
// Two swinging wings (Door) turn about their z axis by maxAngle with a smooth step; a grate
// (Bars) slides along openPositionOffset by the engine's spherical interpolation.
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class GateOpener : public eng::Behaviour {
 public:
  enum class Mode { Door = 0, Bars = 1 };
  /// Seconds between the checks of the army, and of the close.
  static constexpr float kCheckInterval = 1;

  float openDistance = 5;    ///< A hero or walking unit this near opens the gate, units (5).
  float clearDistance = 10;  ///< A walking unit this near keeps it open, units (10).
  Mode mode = Mode::Door;    ///< Two swinging wings, or a sliding grate (Door).
  eng::Ref<eng::Transform> doorL;  ///< The left wing (authored).
  eng::Ref<eng::Transform> doorR;  ///< The right wing (authored).
  float maxAngle = 0;              ///< Opening angle of each wing, degrees (authored).
  eng::Ref<eng::Transform> bars;   ///< The grate (authored).
  glm::vec3 openPositionOffset{0, -3.6f, 0};  ///< Where the grate goes when open.
  float animationTime = 1;          ///< Seconds of a full opening or closing (1).
  bool open = false;                ///< The gate is (going) open.
  float openAnimationClock = 0;     ///< Seconds of opening, 0 to animationTime.
  glm::vec3 doorLInitRotation{0};   ///< The left wing's closed Euler angles, degrees.
  glm::vec3 doorRInitRotation{0};   ///< The right wing's closed Euler angles, degrees.
  glm::vec3 barsInitPosition{0};    ///< The grate's closed world position.
  float openDistanceSqr = 25;
  float clearDistanceSqr = 100;
  float _lastCheck = 0;  ///< Seconds since the last army check.

  static void Describe(eng::Fields<GateOpener>& f);

  bool isDoor() const { return mode == Mode::Door; }
  bool isBars() const { return mode == Mode::Bars; }
  /// The gate's transform, cached on first use.
  eng::Transform& Transform();

  void Open() { open = true; }
  void Close() { open = false; }
  /// The wings' and the grate's pose for the current clock.
  void ApplyAnimation();

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "GateOpener"; }

 private:
  /// A walking, standing unit of the player's army within sqrt(distanceSqr).
  bool UnitWithin(float distanceSqr);
  /// A standing hero within sqrt(distanceSqr).
  bool HeroWithin(float distanceSqr);
  eng::Ref<TagManager> registry_;
  eng::Transform* transform_ = nullptr;
};

}  // namespace vostamar
