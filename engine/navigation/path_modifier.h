#pragma once
// A component that rewrites the points of every path its object requests, before the callback.
#include "engine/core/component.h"
#include "engine/navigation/nav_types.h"

namespace eng {

class PathModifier : public Behaviour {
 public:
  /// Modifiers of one object run in ascending order (equal orders keep component order).
  virtual int Order() const = 0;
  /// Rewrites a finished path in place. Runs for paths with an error too; check `path.error`.
  virtual void Apply(Path& path) = 0;

  const char* typeName() const override { return "PathModifier"; }
};

}  // namespace eng
