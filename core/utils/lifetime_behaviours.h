#pragma once
// Pooled objects that go back to their pool (or are destroyed) after a set time.
#include "core/utils/pooled_object.h"
#include "engine/content/fields.h"

namespace vostamar {

/// Counts down scaled time from each enable; at 0, DestroyPoolObject(forceDelete).
class DestroyAfter : public PooledObject {
 public:
  bool forceDelete = false;  ///< Destroy even when pooled (false).
  float destroyAfter = 5;    ///< Seconds of scaled time from enable (5).
  float destroyTimer = 5;    ///< Seconds left (internal).

  static void Describe(eng::Fields<DestroyAfter>& f) {
    f.Field("forceDelete", &DestroyAfter::forceDelete);
    f.Field("destroyAfter", &DestroyAfter::destroyAfter);
  }
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "DestroyAfter"; }
};

/// Goes back to its pool (or is destroyed) liftetime seconds of scaled time after it starts.
class LimitedLifetime : public PooledObject {
 public:
  float liftetime = 5;  ///< Seconds of scaled time from start (5).

  static void Describe(eng::Fields<LimitedLifetime>& f) {
    f.Field("liftetime", &LimitedLifetime::liftetime);
  }
  void Start() override;
  const char* typeName() const override { return "LimitedLifetime"; }
};

}  // namespace vostamar
