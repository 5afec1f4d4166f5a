/*
 * Releases pooled objects after a delay, by a per-frame countdown or one scheduled callback.
 */
#include "core/utils/lifetime_behaviours.h"

#include "core/utils/coroutine_helper.h"
#include "engine/core/time.h"

namespace vostamar {

void DestroyAfter::OnEnable() { destroyTimer = destroyAfter; }

void DestroyAfter::Update() {
  destroyTimer -= eng::Time::deltaTime();
  if (destroyTimer <= 0) DestroyPoolObject(forceDelete);
}

void LimitedLifetime::Start() {
  // Held as a Ref because the component may be destroyed before the delay ends.
  eng::Ref<LimitedLifetime> self(this);
  CoroutineHelper::After(liftetime, [self] {
    if (LimitedLifetime* l = self.get()) l->DestroyPoolObject(false);
  });
}

}  // namespace vostamar
