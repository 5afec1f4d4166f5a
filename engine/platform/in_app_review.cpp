/*
 * Keeps one process-wide review service, created on demand, whose fallback answers each request
 * with a failure through the platform services' queue.
 */
#include "engine/platform/in_app_review.h"

#include "engine/core/log.h"
#include "engine/platform/platform_services.h"

namespace eng {

namespace {
std::unique_ptr<InAppReview>& Slot() {
  static std::unique_ptr<InAppReview> s;
  return s;
}
}  // namespace

InAppReview& InAppReview::Instance() {
  auto& s = Slot();
  // Passing null to SetInstance brings the local fallback back on the next call here.
  if (!s) s = std::make_unique<LocalInAppReview>();
  return *s;
}

void InAppReview::SetInstance(std::unique_ptr<InAppReview> review) { Slot() = std::move(review); }

void LocalInAppReview::RequestReview(std::function<void(bool, const std::string&)> done) {
  ++requests_;
  Log::Info("In-app review requested: this platform has no review flow, nothing is shown");
  PlatformServices::Post([done = std::move(done)] {
    if (done) done(false, kUnavailable);
  });
}

}  // namespace eng
