/*
 * Starts delayed actions on one shared runner and files their handles by place, so that a whole
 * group can be stopped at once. After, NextUpdate and NextFixedUpdate each wrap the action in a
 * small routine and pass it to Coroutine, which finds or creates the runner, starts the routine
 * and lists its handle. When the wait ends, the routine calls the action only if a runner still
 * exists.
 */
#include "core/utils/coroutine_helper.h"

#include <algorithm>

namespace vostamar {

std::map<CoroutineHelper::CoroutinePlace, std::vector<eng::CoroutineHandle>>&
CoroutineHelper::Lookup() {
  // Every place always has a list, so callers never meet a missing one.
  static std::map<CoroutinePlace, std::vector<eng::CoroutineHandle>> lookup{
      {CoroutinePlace::Undefined, {}}};
  return lookup;
}

const std::vector<eng::CoroutineHandle>& CoroutineHelper::HandlesOf(CoroutinePlace place) {
  return Lookup()[place];
}

// Calling an empty std::function throws, so a missing action is skipped here for all the routines.
void CoroutineHelper::RunIfRunnerExists(const std::function<void()>& action) {
  if (action && HasInstance()) action();
}

// The action is taken by value: the coroutine keeps its own copy, which outlives the caller's
// during the wait.
eng::Coroutine CoroutineHelper::AfterRoutine(float delay, std::function<void()> action) {
  co_await eng::WaitForSeconds(delay);
  RunIfRunnerExists(action);
}

eng::Coroutine CoroutineHelper::NextUpdateRoutine(std::function<void()> action, int count) {
  for (int i = 0; i < count; ++i) co_await eng::NextFrame();
  RunIfRunnerExists(action);
}

eng::Coroutine CoroutineHelper::NextFixedUpdateRoutine(std::function<void()> action) {
  co_await eng::WaitForFixedUpdate();
  RunIfRunnerExists(action);
}

eng::CoroutineHandle CoroutineHelper::After(float delay, std::function<void()> action,
                                            CoroutinePlace place) {
  return Coroutine(AfterRoutine(delay, std::move(action)), place);
}

eng::CoroutineHandle CoroutineHelper::NextUpdate(std::function<void()> action,
                                                 CoroutinePlace place) {
  return Coroutine(NextUpdateRoutine(std::move(action), 1), place);
}

eng::CoroutineHandle CoroutineHelper::NextUpdate(std::function<void()> action, int count,
                                                 CoroutinePlace place) {
  return Coroutine(NextUpdateRoutine(std::move(action), count), place);
}

eng::CoroutineHandle CoroutineHelper::NextFixedUpdate(std::function<void()> action,
                                                      CoroutinePlace place) {
  return Coroutine(NextFixedUpdateRoutine(std::move(action)), place);
}

eng::CoroutineHandle CoroutineHelper::Coroutine(eng::Coroutine routine, CoroutinePlace place) {
  CoroutineHelper* runner = Instance();
  if (!runner) runner = CreateInstance(true);
  if (!runner) {
    eng::Log::Error("CoroutineHelper: no engine to run a timed sequence on.");
    return {};
  }
  if (!runner->isActiveAndEnabled()) {
    runner->gameObject().SetActive(true);
    runner->SetEnabled(true);
  }
  // Starting a routine runs its first part at once, and that part may call back into this method.
  // The reference stays good because std::map does not move its elements on insertion.
  auto& list = Lookup()[place];
  // Finished sequences leave their lists here, so the lists do not grow without end.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const eng::CoroutineHandle& h) { return !h.running(); }),
             list.end());
  eng::CoroutineHandle handle = runner->StartCoroutine(std::move(routine));
  // A routine that finished inside the start, such as NextUpdate with count 0, is never listed.
  if (handle.running()) list.push_back(handle);
  return handle;
}

void CoroutineHelper::Stop(const eng::CoroutineHandle& routine) {
  CoroutineHelper* runner = Instance();
  if (!runner || !routine.valid()) return;
  auto target = routine.lock();
  // A sequence that another component runs is not the runner's to stop.
  if (target && target->owner == runner) runner->StopCoroutine(routine);
  for (auto& [place, list] : Lookup()) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const eng::CoroutineHandle& h) { return h.lock() == target; });
    if (it != list.end()) {
      list.erase(it);
      // Each start lists its handle once, under one place, so the search can end here.
      return;
    }
  }
}

void CoroutineHelper::StopAllCoroutinesByPlace(CoroutinePlace place) {
  auto& list = Lookup()[place];
  while (!list.empty()) {
    // The handle is copied and removed before the stop, so the loop never relies on an iterator or
    // reference that a change to the list would invalidate. It ends when the list is empty.
    eng::CoroutineHandle first = list.front();
    list.erase(list.begin());
    if (first.valid()) {
      if (CoroutineHelper* runner = Instance()) runner->StopCoroutine(first);
    }
  }
}

}  // namespace vostamar
