#pragma once
// The cross-promotion service. This build promotes nothing: no manifest is fetched and the
// promotion screen is never shown, so screens that give way to it never wait.
namespace vostamar::CrossPromo {

class CrossPromoManager {
 public:
  /// True while the promotion screen is open; never in this build.
  static bool IsShowed() { return false; }
};

}  // namespace vostamar::CrossPromo
