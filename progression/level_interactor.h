#pragma once
// The level select's button of one level; here only what other screens read of it.
#include <memory>

namespace vostamar {

class LevelInfo;

class LevelInteractor {
 public:
  /// The level whose frame was opened last; none until one is.
  static inline std::shared_ptr<LevelInfo> lastActiveLevelInfo;
};

}  // namespace vostamar
