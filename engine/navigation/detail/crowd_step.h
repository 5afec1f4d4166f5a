#pragma once
// The avoidance step of one graph's crowd, run in place of DetourCrowd's own update: every agent
// sees its nearest neighbours (found exactly on a grid of our own, however packed the crowd), it
// plans its velocity with Detour's obstacle avoidance, moves, is pushed out of overlaps and kept
// on the navmesh. Standing agents are seen by all but never moved or pushed; a walker that
// overlaps one takes the whole way out itself.
// Internal to engine/navigation: only its .cpp files include this header.
#include <DetourCrowd.h>
#include <DetourObstacleAvoidance.h>

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng::detail {

class DetourGraph;

/// One agent of a crowd step.
struct CrowdMember {
  int index = -1;          ///< The agent's index in the graph's dtCrowd.
  glm::vec3 desired{0};    ///< Velocity asked for, units per second.
  bool proxy = false;      ///< A stand-in of an agent of another graph: seen, never moved.
  bool standing = false;   ///< Stands still: seen, never moved or pushed.
  bool avoid = true;       ///< Plans around others; false: takes its desired velocity.
  /// Out: standing members near enough that the agent's next step could reach them (indices
  /// into the member list).
  std::vector<int> standingNear;
};

class CrowdStep {
 public:
  CrowdStep();
  ~CrowdStep();
  CrowdStep(const CrowdStep&) = delete;
  CrowdStep& operator=(const CrowdStep&) = delete;

  /// Steps the members of `graph`'s crowd by `dt` seconds; the agents' npos, vel and neighbour
  /// lists (neis, nneis) hold the result.
  void Run(DetourGraph& graph, std::vector<CrowdMember>& members, float dt);

 private:
  void FindNeighbours(dtCrowd& crowd, std::vector<CrowdMember>& members, float dt);

  dtObstacleAvoidanceQuery* query_ = nullptr;
  struct Cell {
    int64_t key;
    int member;
  };
  std::vector<Cell> cells_;
  std::vector<glm::vec3> disp_;
  std::vector<int> memberOf_;  ///< Per crowd index: its member, -1 for none.
};

}  // namespace eng::detail
