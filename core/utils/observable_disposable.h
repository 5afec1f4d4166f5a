#pragma once
// The handle an observable value hands out for one listener: disposing it removes that listener.
#include <functional>
#include <memory>
#include <vector>

namespace vostamar {

class ObservableDisposable {
 public:
  ObservableDisposable() = default;
  explicit ObservableDisposable(std::function<void()> onDispose)
      : OnDispose(std::move(onDispose)) {}
  ObservableDisposable(const ObservableDisposable&) = delete;
  ObservableDisposable& operator=(const ObservableDisposable&) = delete;

  /// Runs OnDispose once; a second disposal does nothing.
  void Dispose();

  std::function<void()> OnDispose;  ///< Run by the first Dispose, then cleared.
};

/// A collection of subscription handles, disposed together by whoever owns it.
using DisposableList = std::vector<std::shared_ptr<ObservableDisposable>>;

/// Disposes every handle of the list and empties it.
void DisposeAll(DisposableList& subs);

}  // namespace vostamar
