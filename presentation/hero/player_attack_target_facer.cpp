#include "presentation/hero/player_attack_target_facer.h"

#include "combat/manual_attack.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace vostamar {

void PlayerAttackTargetFacer::Describe(eng::Fields<PlayerAttackTargetFacer>&) {}

void PlayerAttackTargetFacer::AssignAttack(ManualAttack* newAttack) {
  attack = newAttack;
  onAttack_ = {};
  facings = 0;
  if (newAttack) onAttack_ = newAttack->onAttack.Connect(this, [this] { FaceTarget(); });
}

void PlayerAttackTargetFacer::FaceTarget() {
  const ManualAttack* a = attack.get();
  if (!a) return;
  glm::vec3 to = a->LastTargetPos() - transform().position();
  to.y = 0;
  if (eng::SqrMagnitude(to) < 1e-6f) return;
  const glm::quat facing = eng::LookRotation(glm::normalize(to), eng::kUp);
  // The hero's mover turns the model towards its desired facing; elsewhere the facer turns itself.
  if (PlayerMovement* mover = GetComponentInParent<PlayerMovement>())
    mover->desiredMeshRotation = facing;
  else
    transform().SetRotation(facing);
  ++facings;
}

}  // namespace vostamar
