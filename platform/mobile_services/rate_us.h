#pragma once
// The store-review prompt: asked after a beaten level, at most until the player has answered.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class RateUs : public eng::Behaviour {
 public:
  static eng::Ref<RateUs> instance;
  static constexpr const char* kAlreadyAskedKey = "rateus.alreadyAsked";
  /// Review requests started in this run (the desktop build has no review flow to open).
  int requestsStarted = 0;

  const char* typeName() const override { return "RateUs"; }
  void Awake() override;
  /// Starts a review request unless the player was already asked.
  void AskForReviewIfAppropriate();
};

}  // namespace vostamar
