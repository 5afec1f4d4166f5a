#pragma once
// The navigation module: named navmesh graphs, budgeted path requests, nearest walkable points,
// avoidance agents and navmesh cuts. Add one to the engine; components find it through
// NavigationWorld::Of.
//
// Frame work happens in PreUpdate, before behaviours' Update: cut changes rebuild their tiles,
// queued path requests run within the frame budget (callbacks in request order), then the
// avoidance agents of each graph are updated from their objects' positions.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/navigation/nav_graph.h"
#include "engine/navigation/nav_types.h"

namespace eng {

class Component;
class NavAgent;
class NavmeshCut;
class NavMeshSource;

/// Time the navigation spent, summed since the world began: developer figures for benchmarks and
/// profiling (reading them costs nothing; taking them, two clock reads per phase).
struct NavigationCost {
  double avoidanceSeconds = 0;  ///< Agent updates: syncing, neighbours, avoidance, moving.
  double pathSeconds = 0;       ///< Path searches answered from the queue.
  double nearestSeconds = 0;    ///< Nearest walkable point queries.
  int64_t pathRequests = 0;     ///< Path searches answered.
  int64_t nearestQueries = 0;   ///< GetNearest calls.
  NavigationCost operator-(const NavigationCost& o) const {
    return {avoidanceSeconds - o.avoidanceSeconds, pathSeconds - o.pathSeconds,
            nearestSeconds - o.nearestSeconds, pathRequests - o.pathRequests,
            nearestQueries - o.nearestQueries};
  }
};

class NavigationWorld : public EngineModule {
 public:
  /// Most path requests answered in one frame. [> 0]
  static constexpr int kDefaultPathsPerFrame = 64;

  /// `engine` (optional) is watched for scene loads, which rebuild the graphs.
  explicit NavigationWorld(Engine* engine = nullptr);
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  /// The world of a component's engine (null when it has none).
  static NavigationWorld* Of(const Component& c);

  // Graphs -------------------------------------------------------------------------------------
  /// Defines a graph built by the next Build; returns its index (its bit in a GraphMask), -1 when
  /// the name is taken or kMaxNavGraphs are defined.
  int AddGraph(const NavGraphSettings& settings);
  /// Builds every graph from the NavMeshSource components and the solid, static box and mesh
  /// colliders of the engine's loaded scenes. Graphs authored as NavGraph components join those
  /// added in code (after them, in scene order). Agents and cuts carry over, and enabled ones
  /// not yet registered join. False (logged) when some graph could not be built.
  bool Build();
  /// As Build, from the given sources only (tests and tools).
  bool Build(const std::vector<const NavMeshSource*>& sources);
  int graphCount() const;
  const NavGraphSettings* graphSettings(int index) const;
  bool isGraphBuilt(int index) const;
  int GraphIndexFromName(const std::string& name) const;
  /// Puts the walkable polygons of graph `index` into `out` as world triangles (three points
  /// each, every polygon a fan from its first corner); `out` keeps its room. False, `out`
  /// empty, when there is no such graph or it is not built.
  bool WalkableTriangles(int index, std::vector<glm::vec3>& out) const;
  /// The mask of the named graph; empty (logged unless the name is empty) when there is none.
  GraphMask GraphMaskFromName(const std::string& name) const;
  /// Rebuild the graphs whenever a scene finishes loading. Default true.
  bool buildOnSceneLoad = true;

  // Paths --------------------------------------------------------------------------------------
  /// Queues a path search from `from` to `to` on the graphs of `mask`. The callback runs on a
  /// later frame's PreUpdate, in request order. With an `owner`, the callback is dropped once the
  /// owner is destroyed, and the enabled PathModifier components of the owner's object rewrite
  /// the path first (ascending Order). When several graphs hold the points, the graph with the
  /// shortest complete path answers. An unreachable target gives an error path whose points run
  /// as close to the target as the start's region allows.
  PathRequestId RequestPath(const glm::vec3& from, const glm::vec3& to, GraphMask mask,
                            PathCallback callback, const Component* owner = nullptr);
  /// Drops a queued request; false when it already completed or never existed.
  bool CancelPath(PathRequestId id);
  /// Searches at once (same rules as RequestPath, modifiers included).
  Path FindPathNow(const glm::vec3& from, const glm::vec3& to, GraphMask mask,
                   const Component* owner = nullptr);
  int pendingPathCount() const;
  bool IsPending(PathRequestId id) const;
  int pathsPerFrame = kDefaultPathsPerFrame;  ///< Most requests answered per frame. Default 64.
  /// Time for path searches per frame, milliseconds; at least one request runs. Default 4.
  float pathBudgetMilliseconds = 4.0f;
  /// A budget no frame reaches: paths are answered by count alone, so a run of fixed steps
  /// plays the same on a busy machine.
  static constexpr float kUnlimitedPathBudget = 1e9f;
  /// Half size of the box searched for the start and end polygons of a path, units.
  glm::vec3 pathSearchExtent{4, 8, 4};

  // Nearest walkable point ---------------------------------------------------------------------
  /// The walkable point nearest to `point` on the graphs of the constraint's mask, within its
  /// extent. Not found: the point itself with `found` false.
  NearestResult GetNearest(const glm::vec3& point,
                           const NearestConstraint& constraint = NearestConstraint{}) const;

  // Cuts ---------------------------------------------------------------------------------------
  /// Applies pending cut changes and rebuilds their tiles now (PreUpdate does it every frame).
  void UpdateCuts();
  /// True when every cut change is applied to every graph.
  bool cutsUpToDate() const;

  // Debug drawing ------------------------------------------------------------------------------
  /// Collect lines of the graphs, the recent paths and the agents each frame. Default false.
  bool debugDraw = false;
  /// Lines of the last frame (empty while debugDraw is off); the renderer draws them.
  const std::vector<NavDebugLine>& debugLines() const;

  // Engine module ------------------------------------------------------------------------------
  void PreUpdate() override;
  void PostLateUpdate() override;
  /// Runs one avoidance update of every graph's agents with step `dt` seconds. Each agent sees
  /// its nearest neighbours (at most 6, within its query range, however packed the crowd).
  void UpdateAgents(float dt);
  /// The agents the last update saw around `agent`, nearest first (stand-ins of other graphs'
  /// agents included); empty when it is on no graph.
  void Neighbours(const NavAgent& agent, std::vector<const NavAgent*>& out) const;
  /// Answers queued requests within the frame budget.
  void ProcessPathRequests();
  /// The time spent so far, by phase.
  const NavigationCost& cost() const;

  /// See NavAgent::MoveOnMesh.
  bool MoveOnMesh(NavAgent& agent, const glm::vec3& target, glm::vec3& out);
  /// Where a mover's step to `target` lands on the mesh: walked from the agent's place on its
  /// crowd when the agent's graph is one of the constraint's, else the nearest walkable point.
  NearestResult StepOntoMesh(NavAgent& agent, const glm::vec3& target,
                             const NearestConstraint& constraint);

  // Registration used by the components --------------------------------------------------------
  void RegisterAgent(NavAgent& agent);
  void UnregisterAgent(NavAgent& agent);
  void RegisterCut(NavmeshCut& cut);
  void UnregisterCut(NavmeshCut& cut);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
