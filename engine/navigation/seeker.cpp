#include "engine/navigation/seeker.h"

#include "engine/navigation/navigation_world.h"

namespace eng {

NavigationWorld* Seeker::World() const { return NavigationWorld::Of(*this); }

GraphMask Seeker::graphMask() const {
  NavigationWorld* w = World();
  if (!w || graphs.empty()) return GraphMask::Everything();
  GraphMask mask;
  for (const std::string& name : graphs) mask = mask | w->GraphMaskFromName(name);
  return mask;
}

PathRequestId Seeker::StartPath(const glm::vec3& from, const glm::vec3& to, PathCallback callback) {
  return StartPath(from, to, graphMask(), std::move(callback));
}

PathRequestId Seeker::StartPath(const glm::vec3& from, const glm::vec3& to, GraphMask mask,
                                PathCallback callback) {
  CancelCurrentPathRequest();
  NavigationWorld* w = World();
  if (!w) {
    Path failed;
    failed.error = true;
    failed.errorLog = "no navigation world";
    failed.requestedStart = from;
    failed.requestedEnd = to;
    if (callback) callback(failed);
    return 0;
  }
  // The world drops the answer once this seeker is destroyed, so `this` is alive when it runs.
  callback_ = std::move(callback);
  pending_ = w->RequestPath(
      from, to, mask,
      [this](Path& path) {
        pending_ = 0;
        // Taken out first: the callback may start the next request, which sets a new one.
        const PathCallback cb = std::move(callback_);
        callback_ = nullptr;
        if (cb) cb(path);
      },
      this);
  return pending_;
}

void Seeker::CancelCurrentPathRequest() {
  if (!pending_) return;
  if (NavigationWorld* w = World()) w->CancelPath(pending_);
  pending_ = 0;
  callback_ = nullptr;
}

bool Seeker::IsDone() const {
  if (!pending_) return true;
  NavigationWorld* w = World();
  return !w || !w->IsPending(pending_);
}

void Seeker::OnDisable() { CancelCurrentPathRequest(); }

}  // namespace eng
