#pragma once
// CoroutineHelper: the persistent runner of timed sequences for code that cannot run its own (a
// static function, a data object, or a component that may be switched off before the wait ends).
// It is created on demand as the object "CoroutineHelper" and survives scene loads.
#include <functional>
#include <map>
#include <vector>

#include "core/utils/mono_singleton.h"
#include "engine/core/coroutine.h"

namespace vostamar {

class CoroutineHelper : public MonoSingleton<CoroutineHelper> {
 public:
  /// Groups of running sequences that can be stopped together.
  enum class CoroutinePlace { Undefined = 0 };

  /// Runs `action` after `delay` seconds of scaled time (a paused game holds it); delay 0 runs
  /// it on the next frame.
  static eng::CoroutineHandle After(float delay, std::function<void()> action,
                                    CoroutinePlace place = CoroutinePlace::Undefined);
  /// Runs `action` on the next frame.
  static eng::CoroutineHandle NextUpdate(std::function<void()> action,
                                         CoroutinePlace place = CoroutinePlace::Undefined);
  /// Runs `action` after `count` frames; count 0 or less runs it at once, inside the call.
  static eng::CoroutineHandle NextUpdate(std::function<void()> action, int count,
                                         CoroutinePlace place = CoroutinePlace::Undefined);
  /// Runs `action` after the next physics step.
  static eng::CoroutineHandle NextFixedUpdate(std::function<void()> action,
                                              CoroutinePlace place = CoroutinePlace::Undefined);
  /// Starts `routine` on the runner (made first when there is none); it runs to its first wait
  /// inside this call.
  static eng::CoroutineHandle Coroutine(eng::Coroutine routine,
                                        CoroutinePlace place = CoroutinePlace::Undefined);
  static void Stop(const eng::CoroutineHandle& routine);
  static void StopAllCoroutinesByPlace(CoroutinePlace place);

  /// The handles listed for a place (sequences that ended by themselves may be dropped).
  static const std::vector<eng::CoroutineHandle>& HandlesOf(CoroutinePlace place);

 private:
  static std::map<CoroutinePlace, std::vector<eng::CoroutineHandle>>& Lookup();
  static eng::Coroutine AfterRoutine(float delay, std::function<void()> action);
  static eng::Coroutine NextUpdateRoutine(std::function<void()> action, int count);
  static eng::Coroutine NextFixedUpdateRoutine(std::function<void()> action);
  static void RunIfRunnerExists(const std::function<void()>& action);
};

}  // namespace vostamar
