#pragma once
// The corrupt king is a walking boss made of the ordinary enemy parts (mover, auto-attack, enemy
// dash jump) and these: CorruptKingGround picks its targets by comparing its health with the
// castle's; CorruptedKingSpawnHelper keeps it hidden and still as it enters the field;
// CorruptKingStage2AnimControl drives its animation and marks where its jumps land.
// BossProjectileTargetMarker lays a marker where a boss projectile will come down.
#include <vector>

#include "core/target_priority.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class Animator;
class GameObject;
class Transform;
}  // namespace eng

namespace vostamar {

class AimbotProjectile;
class AutoAttack;
class Hp;
class PathfindMovementEnemy;
class UnitDashJumpEnemy;

class CorruptKingGround : public eng::Behaviour {
 public:
  /// The king's health fraction is compared with the castle's shifted by this much.
  static constexpr float kHealthMargin = 0.15f;

  eng::Ref<Hp> hp;                                   ///< Default: the object's.
  eng::Ref<PathfindMovementEnemy> pathfindMovement;  ///< Default: the object's.
  std::vector<TargetPriority> attackIfOwnHealthHigherThanCastleCenter;
  std::vector<TargetPriority> attackIfOwnHealthLowerThanCastleCenter;
  eng::Ref<UnitDashJumpEnemy> dashJump;  ///< Default: the object's.
  std::vector<TargetPriority> jumpIfOwnHealthHigherThanCastleCenter;
  std::vector<TargetPriority> jumpIfOwnHealthLowerThanCastleCenter;
  eng::Ref<Hp> castleCenterHp;  ///< Found at start (none without a castle centre).

  /// Which lists a king at health fraction `own` takes against a castle at `castle`: +1 the
  /// "higher" ones, -1 the "lower" ones, 0 no change.
  static int Side(float own, float castle);

  static void Describe(eng::Fields<CorruptKingGround>& f);
  const char* typeName() const override { return "CorruptKingGround"; }
  void Start() override;
  void Update() override;

 private:
  int side_ = 0;
};

class CorruptedKingSpawnHelper : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> meshParent;     ///< The model, hidden at first (none).
  eng::Ref<eng::GameObject> cloth;          ///< Optional cloth, off with the model (none).
  float meshHide = 3;                       ///< Seconds until the model shows (3).
  float movementFreeze = 3;                 ///< Seconds until it walks (3).
  float jumpFreeze = 6;                     ///< Seconds until it may jump (6).
  eng::Ref<UnitDashJumpEnemy> jumper;       ///< Default: the object's (internal).
  eng::Ref<PathfindMovementEnemy> pathing;  ///< Default: the object's (internal).
  float defaultMovementSpeed = 0;           ///< The walking speed given back (internal).
  float clock = 0;                          ///< Seconds since it started (internal).
  bool movementActive = false, jumpingActive = false, meshActive = false;  ///< (internal)

  static void Describe(eng::Fields<CorruptedKingSpawnHelper>& f);
  const char* typeName() const override { return "CorruptedKingSpawnHelper"; }
  void Start() override;
  void Update() override;
};

class CorruptKingStage2AnimControl : public eng::Behaviour {
 public:
  eng::Ref<AutoAttack> autoAttack;     ///< Default: the object's.
  eng::Ref<eng::Animator> animator;    ///< (none).
  eng::Ref<UnitDashJumpEnemy> jumper;  ///< Optional.
  eng::Template jumpMarker;            ///< Created at each landing point (none).

  static void Describe(eng::Fields<CorruptKingStage2AnimControl>& f);
  const char* typeName() const override { return "CorruptKingStage2AnimControl"; }
  void Start() override;
  void OnDestroy() override;

 private:
  void OnJump(const glm::vec3& landing);
  eng::Connection attack_, jump_;
};

class BossProjectileTargetMarker : public eng::Behaviour {
 public:
  eng::Ref<AimbotProjectile> projectile;  ///< Default: the object's.
  eng::Ref<eng::Transform> targetMarker;  ///< Laid flat on the aim point (none).

  static void Describe(eng::Fields<BossProjectileTargetMarker>& f);
  const char* typeName() const override { return "BossProjectileTargetMarker"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowMarker(bool on);
};

}  // namespace vostamar
