#include "economy/push_player_2d.h"

#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace vostamar {

void PushPlayer2D::Describe(eng::Fields<PushPlayer2D>& f) {
  f.Field("ensureDistance", &PushPlayer2D::ensureDistance);
}

void PushPlayer2D::Start() {
  pm = PlayerMovement::instance;
  if (PlayerMovement* mover = pm.get()) ptrans = &mover->transform();
}

void PushPlayer2D::Update() {
  PlayerMovement* mover = pm.get();
  const eng::Transform* hero = ptrans.get();
  if (!mover || !hero) return;
  const glm::vec3 heroPos = hero->position();
  const glm::vec3 own = transform().position();
  const glm::vec3 flat{heroPos.x - own.x, 0, heroPos.z - own.z};
  const float d = eng::Magnitude(flat);
  if (d >= ensureDistance) return;
  // On the centre there is no way out to choose; teleporting in place every frame would keep the
  // controller off for good, so the hero stays put and can walk away.
  if (d <= kCentreEpsilon) return;
  const glm::vec3 n = flat / d;
  mover->TeleportTo(heroPos + n * (ensureDistance - d));
}

}  // namespace vostamar
