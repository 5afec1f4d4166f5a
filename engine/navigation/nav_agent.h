#pragma once
// A local-avoidance agent. Its owner steers it: each frame it sets a target and asks for the
// movement of the step, then moves the object itself. Agents on one graph avoid each other;
// the agent's position is always its object's position.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class NavigationWorld;

class NavAgent : public Behaviour {
 public:
  float radius = 0.5f;  ///< Body radius kept clear of other agents, units. Default 0.5.
  float height = 2.0f;  ///< Body height, units. Default 2.
  /// Graph the agent avoids others on; empty: the first graph of the object's Seeker, else the
  /// first graph. Default empty.
  std::string graph;
  /// Higher priority yields less to others (0 and up). Default 0.5.
  float priority = 0.5f;
  /// Agents of the other graphs avoid this one too (a flyer seen by walkers, enemies on their
  /// own graphs seen by soldiers): a stand-in shows it in each crowd an agent walks. Default
  /// false.
  bool seenByOtherGraphs = false;

  static void Describe(Fields<NavAgent>& f);

  /// Steers towards `point` at `desiredSpeed`, never faster than `maxSpeed` (units per second);
  /// the movement never runs past `endOfPath`.
  void SetTarget(const glm::vec3& point, float desiredSpeed, float maxSpeed,
                 const glm::vec3& endOfPath);
  /// Movement for a step of `deltaTime` seconds: the current target's velocity, bent as the last
  /// avoidance update (this frame's PreUpdate) bent the previous one.
  glm::vec3 CalculateMovementDelta(float deltaTime) const;
  /// Velocity after avoidance, units per second.
  glm::vec3 velocity() const { return velocity_; }
  /// Moves the agent with this velocity in the next update, ignoring avoidance; others avoid it.
  void SetVelocity(const glm::vec3& v);
  void SetPriority(float p) { priority = p; }
  /// Marks the agent as standing still (its owner will not move it): others see it, never push
  /// it, never keep their line against it, and never step into it. It asks for no velocity
  /// while it stands. A new target makes it walk again.
  void SetStanding(bool value);
  bool standing() const { return standing_; }

  /// Graph index the agent is on, -1 while it is on none.
  int graphIndex() const { return graphIndex_; }
  /// In its graph's avoidance crowd (false off every graph, or when the crowd could not take it).
  bool inCrowd() const { return crowdIndex_ >= 0; }
  /// Walks from where the crowd holds the agent on its graph's mesh towards `target` along the
  /// surface (sliding along walls, never through them) and puts the result in `out`: the cheap
  /// way for a mover to keep its step on the mesh, with no search. False, changing nothing, when
  /// the agent is on no crowd or its object is far from where the crowd holds it (it was
  /// teleported): the mover searches for the nearest point then.
  bool MoveOnMesh(const glm::vec3& target, glm::vec3& out);

  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "NavAgent"; }

 private:
  friend class NavigationWorld;
  void JoinLateWorld();
  /// Straight at the target on the ground plane, at the desired speed (zero without a target).
  glm::vec3 DesiredVelocity(const glm::vec3& position) const;

  /// A standing agent the next step must not end inside.
  struct Blocker {
    glm::vec3 position{0};
    float reach = 0;  ///< Both radii: the least distance between the centres.
  };
  /// Keeps `delta` from `position` out of the blockers it does not already overlap.
  glm::vec3 KeepOutOfStanding(const glm::vec3& position, glm::vec3 delta) const;

  std::vector<Blocker> blockers_;
  bool standing_ = false;
  glm::vec3 target_{0};
  glm::vec3 endOfPath_{0};
  float desiredSpeed_ = 0;
  float maxSpeed_ = 0;
  bool hasTarget_ = false;
  bool velocityOverride_ = false;
  bool simulated_ = false;  ///< An avoidance update ran since the agent joined.
  glm::vec3 velocity_{0};
  glm::vec3 simulatedDesired_{0};  ///< Desired velocity the last avoidance update started from.
  int graphIndex_ = -1;
  std::string graphResolvedFor_;  ///< `graph` as it was when the agent joined its graph.
  int crowdIndex_ = -1;
  std::vector<int> proxies_;  ///< Per graph: its stand-in in that graph's crowd, or -1.
  bool crowdRefusalLogged_ = false;  ///< Its crowd could not take it, and that was said once.
  /// The last nearest-point search that placed the agent on its crowd: asked from where, with
  /// which extent, on which build of the mesh, and what it found. An agent that stands where it
  /// was found, untouched since, is not searched again: the same question has the same answer.
  struct MeshSearch {
    bool valid = false;
    glm::vec3 from{0};
    glm::vec3 extent{0};
    glm::vec3 found{0};
    glm::vec3 boundaryCenter{0};
    uint64_t poly = 0;
    uint64_t mesh = 0;
  };
  MeshSearch lastSearch_;
  NavigationWorld* world_ = nullptr;
};

}  // namespace eng
