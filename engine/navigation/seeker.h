#pragma once
// The path requester of a moving object: it carries the graphs the object walks on, starts path
// requests for it, runs the object's path modifiers and drops answers once it is gone.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/navigation/nav_types.h"

namespace eng {

class NavigationWorld;

class Seeker : public Behaviour {
 public:
  /// Names of the graphs paths are searched on; empty means every graph. Default empty.
  std::vector<std::string> graphs;

  static void Describe(Fields<Seeker>& f);

  /// The mask of `graphs` in the current navigation world (everything when no world or names).
  GraphMask graphMask() const;

  /// Requests a path on the seeker's graphs. Replaces (cancels) a request still pending from this
  /// seeker. Returns 0 when there is no navigation world; the callback then runs at once with an
  /// error path.
  PathRequestId StartPath(const glm::vec3& from, const glm::vec3& to, PathCallback callback);
  /// As above on an explicit mask.
  PathRequestId StartPath(const glm::vec3& from, const glm::vec3& to, GraphMask mask,
                          PathCallback callback);
  /// Cancels the pending request, if any; its callback never runs.
  void CancelCurrentPathRequest();
  /// True when no request of this seeker is pending.
  bool IsDone() const;

  void OnDisable() override;
  const char* typeName() const override { return "Seeker"; }

 private:
  NavigationWorld* World() const;
  PathRequestId pending_ = 0;
  /// The pending request's callback; kept here so the world's copy is small enough to hold no
  /// allocation.
  PathCallback callback_;
};

}  // namespace eng
