/*
 * Enters four mover components in the type registry, each under its own class name; the abstract
 * PathfindMovement is among them although no object can be made of it.
 */
#include "combat/movement_types.h"

#include "combat/movement_follow_path.h"
#include "combat/pathfind_movement.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/sharp_corner_midigator.h"
#include "engine/content/type_registry.h"

namespace vostamar {

void RegisterMovementTypes(eng::TypeRegistry& r) {
  r.Component<PathfindMovement>("PathfindMovement");
  r.Component<PathfindMovementEnemy>("PathfindMovementEnemy");
  r.Component<SharpCornerMidigator>("SharpCornerMidigator");
  r.Component<MovementFollowPath>("MovementFollowPath");
}

}  // namespace vostamar
