/*
 * Sends an object back to its pool, or destroys it when forced or poolless; a destroyed object
 * also leaves that pool.
 */
#include "core/utils/pooled_object.h"

#include "engine/core/game_object.h"

namespace vostamar {

void PooledObject::DestroyPoolObject(bool forceDelete) {
  SimpleObjectPool<PooledObject>* pool = Pool();
  if (!pool || forceDelete) {
    eng::Destroy(&gameObject());
    return;
  }
  pool->Release(this);
}

void PooledObject::OnDestroy() {
  if (SimpleObjectPool<PooledObject>* pool = Pool()) pool->RemoveFromPool(this);
}

}  // namespace vostamar
