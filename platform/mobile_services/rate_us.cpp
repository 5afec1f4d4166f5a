/*
 * Runs the review request and remembers its outcome at two levels: a flag for this run and a
 * stored preference for later runs. Only a launched flow writes the preference, so a failure stops
 * further automatic requests just until the next start.
 */
#include "platform/mobile_services/rate_us.h"

#include "engine/core/log.h"
#include "engine/platform/in_app_review.h"
#include "engine/platform/system.h"
#include "engine/services/preferences.h"

namespace vostamar {

eng::Ref<RateUs> RateUs::instance;

void RateUs::Describe(eng::Fields<RateUs>& f) { f.Field("storePage", &RateUs::storePage); }

void RateUs::Awake() { instance = this; }

void RateUs::OnDestroy() {
  // Only the component that holds the slot clears it, so a replaced one cannot remove its
  // successor.
  if (instance.get() == this) instance = nullptr;
}

void RateUs::AskForReviewIfAppropriate() {
  if (eng::Preferences::GetInt(kAlreadyAskedKey, 0) == 1) return;
  if (requestedThisRun_) return;
  RequestReview();
}

void RateUs::RequestReview() {
  // Set before the answer arrives, so a second AskForReviewIfAppropriate cannot start another
  // request meanwhile.
  requestedThisRun_ = true;
  eng::Ref<RateUs> self(this);
  eng::InAppReview::Instance().RequestReview([self](bool launched, const std::string& error) {
    if (!launched) {
      // Opening a browser the player did not ask for is worse than not asking at all.
      eng::Log::Info("Review flow unavailable (" + (error.empty() ? std::string("no reason") : error) +
                     "): the player is asked again in a later run");
      return;
    }
    eng::Preferences::SetInt(kAlreadyAskedKey, 1);
    eng::Preferences::Save();
  });
}

bool RateUs::OpenStoreListing() {
  if (storePage.empty()) {
    eng::Log::Info("RateUs: no store page is set");
    return false;
  }
  // rfind from position 0 tests the prefix only, and it is case-sensitive.
  if (storePage.rfind("https://", 0) != 0) {
    eng::Log::Warning("RateUs: the store page is not an https address; not opened");
    return false;
  }
  return eng::System::OpenURL(storePage);
}

}  // namespace vostamar
