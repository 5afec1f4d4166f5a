#include "core/utils/observable_disposable.h"

namespace vostamar {

void ObservableDisposable::Dispose() {
  // Cleared before running so that a handle disposed from inside its own action stays inert.
  auto action = std::move(OnDispose);
  OnDispose = nullptr;
  if (action) action();
}

void DisposeAll(DisposableList& subs) {
  DisposableList taken = std::move(subs);
  subs.clear();
  for (auto& s : taken)
    if (s) s->Dispose();
}

}  // namespace vostamar
