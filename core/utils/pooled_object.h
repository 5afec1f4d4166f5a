#pragma once
// PooledObject: the component base of objects that a SimpleObjectPool hands out; it knows its
// pool and returns itself to it.
#include <memory>

#include "core/utils/simple_object_pool.h"
#include "engine/core/component.h"

namespace vostamar {

class PooledObject : public eng::Behaviour {
 public:
  /// The pool to return to, none once that pool is gone. Set by the pool's create function.
  SimpleObjectPool<PooledObject>* Pool() const { return poolToken_.expired() ? nullptr : pool_; }
  void SetPool(SimpleObjectPool<PooledObject>* pool) {
    pool_ = pool;
    poolToken_ = pool ? pool->lifeToken() : std::weak_ptr<void>();
  }

  /// Back to the pool, or destroyed when there is none or `forceDelete` is set.
  void DestroyPoolObject(bool forceDelete);

  /// A destroyed object leaves its pool so that it is never handed out again. Subclasses that
  /// override it call this first.
  void OnDestroy() override;

  const char* typeName() const override { return "PooledObject"; }

 private:
  SimpleObjectPool<PooledObject>* pool_ = nullptr;
  std::weak_ptr<void> poolToken_;
};

}  // namespace vostamar
