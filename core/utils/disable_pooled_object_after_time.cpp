/*
 * Runs the delayed switch-off as a coroutine on this component and keeps the latest handle, so
 * that an interrupt or a reset can cut the wait short.
 */
#include "core/utils/disable_pooled_object_after_time.h"

#include "engine/core/game_object.h"

namespace vostamar {

eng::Coroutine DisablePooledObjectAfterTime::DisableRoutine(float seconds) {
  co_await eng::WaitForSeconds(seconds);
  gameObject().SetActive(false);
}

void DisablePooledObjectAfterTime::DisableAfter(float seconds) {
  if (!gameObject().activeSelf()) return;
  disableCoroutine = StartCoroutine(DisableRoutine(seconds));
  holdsHandle_ = true;
}

void DisablePooledObjectAfterTime::InterruptDisableCoroutine() {
  // The handle is held until interrupted, also after its wait ended by itself.
  if (!holdsHandle_) return;
  StopCoroutine(disableCoroutine);
  disableCoroutine = {};
  holdsHandle_ = false;
  gameObject().SetActive(false);
}

void DisablePooledObjectAfterTime::ResetDisabledObject() {
  // The interrupt must come first: when a handle is held it deactivates the object, which would
  // undo an earlier activation.
  InterruptDisableCoroutine();
  gameObject().SetActive(true);
}

}  // namespace vostamar
