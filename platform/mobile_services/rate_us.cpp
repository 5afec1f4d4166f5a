#include "platform/mobile_services/rate_us.h"

#include "engine/services/preferences.h"

namespace vostamar {

RateUs* RateUs::instance = nullptr;

void RateUs::Awake() { instance = this; }

void RateUs::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RateUs::AskForReviewIfAppropriate() {
  if (eng::Preferences::GetInt(kAlreadyAskedKey, 0) == 1) return;
  ++requestsStarted;
}

}  // namespace vostamar
