#pragma once
// The store-review prompt: asked after a beaten level until a review flow has been launched once.
// One request per run at most: a request that fails (the desktop has no review flow) leaves the
// key unset, so a later run asks again, and never opens a browser by itself.
#include <string>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class RateUs : public eng::Behaviour {
 public:
  static eng::Ref<RateUs> instance;
  static constexpr const char* kAlreadyAskedKey = "rateus.alreadyAsked";
  static constexpr const char* PrefKey = kAlreadyAskedKey;
  /// The game's store page (an https address, authored); empty: there is none.
  std::string storePage;

  static void Describe(eng::Fields<RateUs>& f);
  const char* typeName() const override { return "RateUs"; }
  void Awake() override;
  void OnDestroy() override;
  /// Starts a review request unless the player was already asked or one ran in this run.
  void AskForReviewIfAppropriate();
  /// Asks the platform's review flow; a launched flow stores the key at once.
  void RequestReview();
  /// Opens the authored store page in the browser (a player's click); false, logged, without one.
  bool OpenStoreListing();
  bool requestedThisRun() const { return requestedThisRun_; }

 private:
  bool requestedThisRun_ = false;
};

}  // namespace vostamar
