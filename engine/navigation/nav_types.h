#pragma once
// Values shared by the navigation API: graph masks, finished paths, nearest-point constraints and
// debug lines. Nothing here depends on the navmesh library.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

/// Most graphs a navigation world holds: one bit each in a GraphMask.
inline constexpr int kMaxNavGraphs = 32;

/// A set of graphs, one bit per graph index (the order the graphs were defined in).
struct GraphMask {
  uint32_t bits = 0;

  static GraphMask Everything() { return GraphMask{0xFFFFFFFFu}; }
  static GraphMask Nothing() { return GraphMask{0}; }
  static GraphMask FromGraphIndex(int index) {
    return index >= 0 && index < kMaxNavGraphs ? GraphMask{1u << index} : GraphMask{};
  }
  bool Contains(int graphIndex) const {
    return graphIndex >= 0 && graphIndex < kMaxNavGraphs && (bits >> graphIndex) & 1u;
  }
  bool empty() const { return bits == 0; }
  friend GraphMask operator|(GraphMask a, GraphMask b) { return GraphMask{a.bits | b.bits}; }
  friend GraphMask operator&(GraphMask a, GraphMask b) { return GraphMask{a.bits & b.bits}; }
  friend bool operator==(GraphMask a, GraphMask b) { return a.bits == b.bits; }
};

/// A finished path as the callback and the path modifiers see it.
struct Path {
  bool error = false;             ///< True when no path joins start and target (see errorLog).
  std::string errorLog;           ///< Why the path failed; empty on success.
  std::vector<glm::vec3> points;  ///< Corner points from the start to the end, world units.
  int nodeCount = 0;              ///< Navmesh polygons the path crosses (0 when none were found).
  int graphIndex = -1;            ///< Graph that answered, -1 when none could.
  glm::vec3 requestedStart{0};    ///< Start point as requested.
  glm::vec3 requestedEnd{0};      ///< Target point as requested.
};

using PathCallback = std::function<void(Path&)>;

/// Identifies a queued path request; 0 is never a valid request.
using PathRequestId = uint64_t;

/// Limits a nearest-walkable-point query.
struct NearestConstraint {
  GraphMask graphMask = GraphMask::Everything();  ///< Graphs searched.
  glm::vec3 searchExtent{4, 8, 4};  ///< Half size of the box searched around the point, units.
};

/// Answer of a nearest-walkable-point query.
struct NearestResult {
  glm::vec3 position{0};  ///< The walkable point, or the queried point when none was found.
  bool found = false;     ///< False when no graph of the mask had a point within the extent.
  int graphIndex = -1;    ///< Graph of the point, -1 when not found.
};

/// One segment of the debug drawing, in world space.
struct NavDebugLine {
  glm::vec3 from{0};
  glm::vec3 to{0};
  glm::vec4 color{1};  ///< Linear RGBA.
};

}  // namespace eng
