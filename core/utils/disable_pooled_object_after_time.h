#pragma once
// Switches a pooled object (or a part of one) off after a delay of scaled time.
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace vostamar {

class DisablePooledObjectAfterTime : public eng::Behaviour {
 public:
  /// When the object is active in itself: deactivates it after `seconds` of scaled time. A second
  /// call starts a second wait without stopping the first.
  void DisableAfter(float seconds);
  /// Stops the pending wait (if one is held) and deactivates the object at once.
  void InterruptDisableCoroutine();
  /// InterruptDisableCoroutine, then activates the object again.
  void ResetDisabledObject();

  const char* typeName() const override { return "DisablePooledObjectAfterTime"; }

  eng::CoroutineHandle disableCoroutine;  ///< The pending switch-off, or none (internal).

 private:
  bool holdsHandle_ = false;
  eng::Coroutine DisableRoutine(float seconds);
};

}  // namespace vostamar
