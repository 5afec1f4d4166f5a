#pragma once
// The store's in-app review prompt. This build has none: LocalInAppReview logs the request and
// answers that the flow is unavailable, so the game stores no "asked" mark (a build with a real
// flow would still ask) and opens nothing the player did not click.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class InAppReview {
 public:
  virtual ~InAppReview() = default;
  /// Starts the review flow; `done(launched, error)` comes on the main thread in a later frame.
  virtual void RequestReview(std::function<void(bool launched, const std::string& error)> done) = 0;

  static InAppReview& Instance();
  static void SetInstance(std::unique_ptr<InAppReview> review);
};

class LocalInAppReview : public InAppReview {
 public:
  static constexpr const char* kUnavailable = "this platform has no in-app review";
  void RequestReview(std::function<void(bool, const std::string&)> done) override;
  int requests() const { return requests_; }

 private:
  int requests_ = 0;
};

}  // namespace eng
