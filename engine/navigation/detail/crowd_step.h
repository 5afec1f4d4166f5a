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
#include <span>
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
  void Run(DetourGraph& graph, std::span<CrowdMember> members, float dt);

 private:
  void FindNeighbours(std::span<CrowdMember> members, float dt);

  dtObstacleAvoidanceQuery* query_ = nullptr;
  /// What the neighbour search reads of a member, copied out of the crowd once per step.
  struct Flat {
    glm::vec3 pos{0};
    float halfHeight = 0;
    float radius = 0;
    int index = -1;  ///< Crowd index.
    bool standing = false;
    int cx = 0, cz = 0;  ///< Grid cell.
  };
  std::vector<Flat> flat_;
  std::vector<int> cellStart_;  ///< Per cell: its first entry in inCell_ (one extra at the end).
  std::vector<int> cellFill_;
  std::vector<int> inCell_;     ///< Members, grouped by cell, in member order within a cell.
  std::vector<glm::vec3> disp_;
  std::vector<int> memberOf_;  ///< Per crowd index: its member, -1 for none.
  std::vector<dtCrowdAgent*> agents_;  ///< Per member: its crowd agent.
  /// The crowd agent of a neighbour (every neighbour is a member of this step).
  dtCrowdAgent* AgentOf(int crowdIndex) const {
    return agents_[static_cast<size_t>(memberOf_[static_cast<size_t>(crowdIndex)])];
  }
};

}  // namespace eng::detail
