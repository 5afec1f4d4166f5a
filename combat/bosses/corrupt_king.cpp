/*
 * Switches a walking boss between two sets of target lists, holds it still and hidden after it
 * spawns, and turns its attacks and jumps into animation triggers and ground markers. The
 * behaviours share no state with each other: each fetches its parts in Start or Awake and then
 * acts on the mover, the dash jump or the projectile through references. These are tested for null
 * at every use, so a boss lacking a part simply skips that step.
 */
#include "combat/bosses/corrupt_king.h"

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/projectiles/aimbot_projectile.h"
#include "combat/unit_dash_jump.h"
#include "core/castle_center.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"

namespace vostamar {

// The castle reference and the current side are not listed, since Start and Update work them out
// at run time.
void CorruptKingGround::Describe(eng::Fields<CorruptKingGround>& f) {
  f.Field("hp", &CorruptKingGround::hp);
  f.Field("pathfindMovement", &CorruptKingGround::pathfindMovement);
  f.Field("attackIfOwnHealthHigherThanCastleCenter",
          &CorruptKingGround::attackIfOwnHealthHigherThanCastleCenter);
  f.Field("attackIfOwnHealthLowerThanCastleCenter",
          &CorruptKingGround::attackIfOwnHealthLowerThanCastleCenter);
  f.Field("dashJump", &CorruptKingGround::dashJump);
  f.Field("jumpIfOwnHealthHigherThanCastleCenter",
          &CorruptKingGround::jumpIfOwnHealthHigherThanCastleCenter);
  f.Field("jumpIfOwnHealthLowerThanCastleCenter",
          &CorruptKingGround::jumpIfOwnHealthLowerThanCastleCenter);
}

// The margin favours the king: at 0.5 against a castle at 0.6, 0.65 is greater and gives 1, while
// at 0.4 the sum 0.55 is smaller and gives -1. Both arguments must be on the same 0 to 1 scale as
// the margin.
int CorruptKingGround::Side(float own, float castle) {
  const float k = own + kHealthMargin;
  if (k > castle) return 1;
  if (k < castle) return -1;
  return 0;
}

// References already set are kept, and only empty ones fall back to the object's own components.
// The castle is looked up here alone; Update never searches again.
void CorruptKingGround::Start() {
  if (!hp) hp = GetComponent<Hp>();
  if (!pathfindMovement) pathfindMovement = GetComponent<PathfindMovementEnemy>();
  if (!dashJump) dashJump = GetComponent<UnitDashJumpEnemy>();
  if (CastleCenter* centre = CastleCenter::instance.get())
    castleCenterHp = centre->GetComponent<Hp>();
}

void CorruptKingGround::Update() {
  const Hp* own = hp.get();
  const Hp* castle = castleCenterHp.get();
  // Without a castle (or its hit points) the king keeps the lists it has.
  if (!own || !castle) return;
  const int side = Side(own->HpPercentage(), castle->HpPercentage());
  // The lists are copied only when the side changes, not every frame. Because side_ starts at 0,
  // the first result other than a tie always installs a set, and a later tie leaves the current
  // set in place.
  if (side == 0 || side == side_) return;
  side_ = side;
  // The lists are taken as they are: the mover's exclusion of commanded units applies only to
  // the list it started with.
  if (PathfindMovementEnemy* mover = pathfindMovement.get())
    mover->targetPriorities =
        side > 0 ? attackIfOwnHealthHigherThanCastleCenter : attackIfOwnHealthLowerThanCastleCenter;
  if (UnitDashJumpEnemy* jump = dashJump.get())
    jump->targetPriorities =
        side > 0 ? jumpIfOwnHealthHigherThanCastleCenter : jumpIfOwnHealthLowerThanCastleCenter;
}

void CorruptedKingSpawnHelper::Describe(eng::Fields<CorruptedKingSpawnHelper>& f) {
  f.Field("meshParent", &CorruptedKingSpawnHelper::meshParent);
  f.Field("cloth", &CorruptedKingSpawnHelper::cloth);
  f.Field("meshHide", &CorruptedKingSpawnHelper::meshHide);
  f.Field("movementFreeze", &CorruptedKingSpawnHelper::movementFreeze);
  f.Field("jumpFreeze", &CorruptedKingSpawnHelper::jumpFreeze);
}

// The walking speed must be saved before it is zeroed, or Update would have only 0 to give back.
// The mover itself stays enabled and is held by its speed, whereas the jump is switched off as a
// component.
void CorruptedKingSpawnHelper::Start() {
  if (!jumper) jumper = GetComponent<UnitDashJumpEnemy>();
  if (!pathing) pathing = GetComponent<PathfindMovementEnemy>();
  if (UnitDashJumpEnemy* jump = jumper.get()) jump->SetEnabled(false);
  if (PathfindMovementEnemy* mover = pathing.get()) {
    defaultMovementSpeed = mover->movementSpeed;
    mover->movementSpeed = 0;
  }
  if (eng::GameObject* mesh = meshParent.get()) mesh->SetActive(false);
  if (eng::GameObject* c = cloth.get()) c->SetActive(false);
}

// Three independent timers run on one clock, and each flag makes its release happen once. With the
// defaults, model and walking return on the first frame past 3 seconds and jumping on the first
// past 6.
void CorruptedKingSpawnHelper::Update() {
  clock += eng::Time::deltaTime();
  if (!movementActive && clock > movementFreeze) {
    movementActive = true;
    // This overwrites whatever speed the mover was given during the freeze.
    if (PathfindMovementEnemy* mover = pathing.get()) mover->movementSpeed = defaultMovementSpeed;
  }
  if (!jumpingActive && clock > jumpFreeze) {
    jumpingActive = true;
    if (UnitDashJumpEnemy* jump = jumper.get()) jump->SetEnabled(true);
  }
  if (!meshActive && clock > meshHide) {
    meshActive = true;
    if (eng::GameObject* mesh = meshParent.get()) mesh->SetActive(true);
    if (eng::GameObject* c = cloth.get()) c->SetActive(true);
  }
  // Only this component is removed, once all three releases are done; the boss lives on.
  if (movementActive && jumpingActive && meshActive) eng::Destroy(this);
}

void CorruptKingStage2AnimControl::Describe(eng::Fields<CorruptKingStage2AnimControl>& f) {
  f.Field("autoAttack", &CorruptKingStage2AnimControl::autoAttack);
  f.Field("animator", &CorruptKingStage2AnimControl::animator);
  f.Field("jumper", &CorruptKingStage2AnimControl::jumper);
  f.Field("jumpMarker", &CorruptKingStage2AnimControl::jumpMarker);
}

// Only the attacker has a fallback to the object's own component; without a jumper no jump is ever
// marked. The animator is read when the event fires, not when the handler is connected.
void CorruptKingStage2AnimControl::Start() {
  if (!autoAttack) autoAttack = GetComponent<AutoAttack>();
  if (AutoAttack* attack = autoAttack.get())
    attack_ = attack->onAttackTriggered.Connect(this, [this] {
      if (eng::Animator* a = animator.get()) a->SetTrigger("Attack");
    });
  if (UnitDashJumpEnemy* jump = jumper.get())
    jump_ = jump->onStartJump.Connect(this, [this](const glm::vec3& at) { OnJump(at); });
}

void CorruptKingStage2AnimControl::OnJump(const glm::vec3& landing) {
  if (eng::Animator* a = animator.get()) a->SetTrigger("JumpAttack");
  // The quaternion is in w, x, y, z order, so this is no rotation.
  if (jumpMarker.valid()) eng::Instantiate(jumpMarker, landing, glm::quat(1, 0, 0, 0));
}

// Both handlers capture this object, so they must be cut before it goes, or a later attack or jump
// would call into a destroyed component.
void CorruptKingStage2AnimControl::OnDestroy() {
  attack_.Disconnect();
  jump_.Disconnect();
}

void BossProjectileTargetMarker::Describe(eng::Fields<BossProjectileTargetMarker>& f) {
  f.Field("projectile", &BossProjectileTargetMarker::projectile);
  f.Field("targetMarker", &BossProjectileTargetMarker::targetMarker);
}

void BossProjectileTargetMarker::Awake() {
  if (!projectile) projectile = GetComponent<AimbotProjectile>();
}

// Switches the marker's whole object, not just its transform, and does nothing when no marker is
// set.
void BossProjectileTargetMarker::ShowMarker(bool on) {
  if (eng::Transform* marker = targetMarker.get()) marker->gameObject().SetActive(on);
}

void BossProjectileTargetMarker::OnEnable() { ShowMarker(true); }

// A projectile back in its pool takes its marker with it, wherever the marker hangs.
void BossProjectileTargetMarker::OnDisable() { ShowMarker(false); }

void BossProjectileTargetMarker::Update() {
  eng::Transform* marker = targetMarker.get();
  const AimbotProjectile* shot = projectile.get();
  if (!marker) return;
  // An inactive projectile has no aim point worth showing. Once hidden here, the marker comes back
  // only through OnEnable.
  if (!shot || !shot->gameObject().activeInHierarchy()) {
    ShowMarker(false);
    return;
  }
  // Written every frame, so the marker follows the aim point if it changes. The quarter turn about
  // X points the marker's local Z axis straight up.
  marker->SetPosition(shot->rememberTarget);
  marker->SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
}

}  // namespace vostamar
