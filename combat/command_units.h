#pragma once
// The hero's command of the player's units. Holding the command button gathers every unit within
// a radius; let go, they follow the hero; the next press places them around the hero as their
// new home, and keeping that press held makes them hold position. A smart variant works on one
// unit type at a time; hotkeys select the whole army or one kind; with control groups on in the
// settings, three groups are set by holding and recalled by releasing their buttons; next to a
// unit building, holding the button fills its ring and selects its units.
#include <string>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/navigation/nav_types.h"

namespace eng {
class GameObject;
class ParticleSystem;
}  // namespace eng

namespace vostamar {

class AudioSet;
class AutoAttack;
class Hp;
class PathfindMovementPlayerunit;
class TaggedObject;
class UnitCommandRadiusAnimation;

class CommandUnits : public eng::Behaviour {
 public:
  /// Distance from a unit building's collider within which its selector counts as in range.
  static constexpr float kSelectorRange = 4;

  /// The one instance, set when it wakes.
  static eng::Ref<CommandUnits> instance;

  eng::Ref<UnitCommandRadiusAnimation> rangeIndicator;  ///< The radius shown while gathering.
  eng::Ref<eng::GameObject> commandingIndicator;        ///< Shown while units follow the hero.
  eng::Ref<eng::ParticleSystem> dropWaypointFx;         ///< Burst at each placement.
  int drowWaypointParticleCount = 100;                  ///< Particles per burst. Default 100.
  float attractRange = 6;                               ///< Gathering radius, units. Default 6.
  float attractRangeSQR = 36;                           ///< Its square, computed when it wakes.
  std::string graphNameOfPlayerUnits;  ///< Walkable graph of ground units. Default empty (all).
  std::string graphNameOfFlyingUnits;  ///< Walkable graph of flying units. Default empty (all).
  float unitDistanceFromEachOther = 2;  ///< Least spacing of placed units. Default 2.
  float unitDistanceMoveStep = 0.5f;    ///< Placement radius and separation step. Default 0.5.
  int maxPositioningRepeats = 5;        ///< Most separation passes. Default 5.
  float holdToHoldPositionTime = 1;     ///< Held seconds after a placement until units hold. 1.
  float holdToSetUnitGroup = 1;         ///< Held seconds of a group button to set or clear. 1.
  /// Speed factor of commanded units with the commander upgrade. Default 1.6.
  float commanderUnitMoveSpeedMulti = 1.6f;
  /// Hit-point factor of holding units with the commander upgrade. Default 1.2.
  float commanderHoldHealthMulti = 1.2f;
  /// Damage factor of holding units with the commander upgrade. Default 1.2.
  float commanderHoldDamageMulti = 1.2f;
  float groupHoldDelay = 0.2f;  ///< Seconds before holding a group button counts. Default 0.2.

  eng::NearestConstraint nearestConstraint;     ///< On graphNameOfPlayerUnits.
  eng::NearestConstraint nearestConstraintAir;  ///< On graphNameOfFlyingUnits.
  /// Units that follow the hero.
  std::vector<eng::Ref<PathfindMovementPlayerunit>> playerUnitsCommanding;
  /// The last placed group.
  std::vector<eng::Ref<PathfindMovementPlayerunit>> playerUnitsCommandingBuffer;
  bool commanding = false;  ///< Units follow the hero and the next press places them.
  eng::Ref<Hp> hpPlayer;    ///< The hero's hit points.
  float timeSincePlace = 0;
  float timeSinceSet = 0;
  bool switchedToHold = false;
  bool switchedToSet = false;
  bool commandUnitsToggledOn = false;
  bool canCommandUnitsInThisMode = true;  ///< When false, units are neither added nor removed.
  float royalProtectionHealthMulti = 1;   ///< Hit-point factor of commanded units (the perk).
  bool royalProtectionEquipped = false;
  bool rangeIndicatorActive = false;
  bool commandUnitsButtonLast = false;  ///< The command input was held last frame.
  std::vector<eng::Ref<PathfindMovementPlayerunit>> toBePlaced;
  /// Attacks switched off while their units follow.
  std::vector<eng::Ref<AutoAttack>> autoAttacksToEnable;

  static void Describe(eng::Fields<CommandUnits>& f);

  /// The radius or the commanding indicator is shown.
  bool ShouldShowUnitTypes() const;
  /// The commanded units that still exist.
  std::vector<PathfindMovementPlayerunit*> PlayerUnitsCommanding() const;

  void OnUnitAdd(TaggedObject* unit, bool smartCommand);
  void OnUnitRemove(PathfindMovementPlayerunit* unit);
  void PlaceCommandedUnitsAndCalculateTargetPositions(bool smartCommand);
  void ForceCommandingEnd();
  void TryToSelectUnits(const std::vector<TaggedObject*>& units);
  void MakeUnitsInBufferHoldPosition();
  void ControlGroupUpdate(bool commandUnitsButton, float dt);
  void OnGroupButtonUp(ETag group);
  void OnGroupButtonHold(ETag group, float dt);
  void OnAllClearGroupButtonHold(float dt);
  void AddUnitsToGroup(ETag group);
  void RemoveAllUnitsfromAllGroups();
  /// The per-frame step with an explicit frame time (nothing at a time scale of 0).
  void Step(float dt);

  void Awake() override;
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "CommandUnits"; }

 private:
  bool HeroStanding() const;
  void PlaySound(int which, float volume, float pitch, int priority);
  void SelectAll(std::initializer_list<ETag> must, std::initializer_list<ETag> mayNot,
                 const char* tipKey);
  void Prune();
  glm::vec3 Nearest(const glm::vec3& p, bool flying) const;
  std::vector<TaggedObject*> query_;
  bool clearedThisHold_ = false;
};

}  // namespace vostamar
