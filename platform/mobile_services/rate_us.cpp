#include "platform/mobile_services/rate_us.h"

#include "engine/services/preferences.h"

namespace vostamar {

eng::Ref<RateUs> RateUs::instance;

void RateUs::Awake() { instance = this; }

void RateUs::AskForReviewIfAppropriate() {
  if (eng::Preferences::GetInt(kAlreadyAskedKey, 0) == 1) return;
  ++requestsStarted;
}

}  // namespace vostamar
