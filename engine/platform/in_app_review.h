#pragma once
// The store's in-app review prompt. This build has none: LocalInAppReview logs the request and
// answers that the flow ran (the platform decides whether a dialog shows, and here none does),
// so the game neither asks again nor falls back to opening a store page.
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
  void RequestReview(std::function<void(bool, const std::string&)> done) override;
  int requests() const { return requests_; }

 private:
  int requests_ = 0;
};

}  // namespace eng
