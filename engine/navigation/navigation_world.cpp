#include "engine/navigation/navigation_world.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>

#include <DetourCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/navigation/detail/crowd_step.h"
#include "engine/navigation/detail/detour_graph.h"
#include "engine/navigation/detail/source_geometry.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navmesh_cut.h"
#include "engine/navigation/path_modifier.h"
#include "engine/navigation/seeker.h"

namespace eng {

namespace {

/// Tiles one graph rebuilds per frame for cut changes; a handful of buildings placed at once
/// touch far fewer.
constexpr int kMaxTileBuildsPerFrame = 256;
/// A crowd grows by doubling up to this many agents; past it an agent moves without avoidance.
constexpr int kMaxCrowdAgents = 1 << 16;
/// Farthest an object may stand from where its crowd holds it for MoveOnMesh to walk from there
/// (a step is far shorter), units.
constexpr float kMoveOnMeshReach = 1.0f;
/// Passes of cut changes per frame (each followed by tile rebuilds).
constexpr int kMaxCutPassesPerFrame = 8;
/// Recent paths kept for the debug drawing.
constexpr size_t kDebugPathCount = 32;
/// Segments of an agent's circle in the debug drawing.
constexpr int kDebugCircleSegments = 12;

/// Avoidance settings indices set up by DetourGraph::Build.
enum AvoidanceGrade : unsigned char {
  kGradeOrdinary = 0,
  kGradeYieldsMore = 1,
  kGradeYieldsLess = 2
};

void RunCallback(const PathCallback& cb, Path& path) {
  if (!cb) return;
  try {
    cb(path);
  } catch (const std::exception& e) {
    Log::Error(std::string("Path callback threw: ") + e.what());
  } catch (...) {
    Log::Error("Path callback threw an unknown exception");
  }
}

}  // namespace

struct NavigationWorld::Impl {
  Engine* engine = nullptr;
  Connection sceneLoaded;
  std::vector<NavGraphSettings> codeGraphs;
  std::vector<std::unique_ptr<detail::DetourGraph>> graphs;

  struct Request {
    PathRequestId id = 0;
    glm::vec3 from{0}, to{0};
    GraphMask mask;
    PathCallback callback;
    bool hasOwner = false;
    Ref<Component> owner;
  };
  /// Pending requests from `queueHead` on, oldest first; the answered ones before it are
  /// dropped in batches, so the queue keeps its room and answering allocates nothing.
  std::vector<Request> queue;
  size_t queueHead = 0;
  PathRequestId nextId = 1;
  /// Reused by every answer: the paths' points keep their room from one request to the next.
  detail::GraphPath candidate, best;
  Path answer;
  bool answering = false;  ///< An answer's callback is running (it owns `answer`).
  std::vector<PathModifier*> modifiers;

  struct AgentRecord {
    Ref<NavAgent> agent;
    NavAgent* raw = nullptr;  ///< Identity only, for unregistering; never dereferenced stale.
    glm::vec3 synced{0};      ///< Crowd position before the update.
    glm::vec3 desired{0};     ///< Velocity asked for this update.
    glm::vec3 position{0};    ///< The object's position at this update.
    bool keepLine = false;
    int member = -1;  ///< Its entry in its graph's member list of this update.
  };
  std::vector<AgentRecord> agents;
  detail::CrowdStep crowdStep;
  /// Per graph, reused each update: the entries stay, so their lists keep their room.
  std::vector<std::vector<detail::CrowdMember>> members;
  std::vector<size_t> memberCounts;  ///< Entries of `members` in use this update.
  /// Per graph, this update: whether an agent of its own walks it (reused each update).
  std::vector<char> walked;
  /// The next entry of graph `gi`'s member list, its fields reset.
  detail::CrowdMember& NextMember(size_t gi);

  struct CutRecord {
    Ref<NavmeshCut> cut;
    bool wanted = false;
    bool inUse = false;
    bool failureLogged = false;
    uint32_t version = 0;
    std::vector<dtObstacleRef> refs;  ///< Per graph; 0 where not applied.
  };
  std::vector<CutRecord> cuts;

  std::vector<NavDebugLine> debugLines;
  std::deque<std::vector<glm::vec3>> debugPaths;
  mutable NavigationCost cost;

  detail::DetourGraph* Graph(int i) const {
    return i >= 0 && i < static_cast<int>(graphs.size()) && graphs[i]->built() ? graphs[i].get()
                                                                               : nullptr;
  }
  int AgentGraph(const NavAgent& agent) const;
  void AddToCrowd(NavAgent& agent);
  /// Adds a crowd agent on graph `gi`, growing its crowd when it is full; -1 when even that fails.
  int AddCrowdAgent(int gi, const glm::vec3& pos, const dtCrowdAgentParams& p);
  /// Moves graph `gi`'s crowd into one of twice the room, keeping every agent's state and
  /// renumbering the agents, stand-ins and this update's members. False when it cannot grow.
  bool GrowCrowd(int gi);
  void RemoveFromCrowd(NavAgent& agent);
  void RemoveProxies(NavAgent& agent);
  /// Puts a crowd agent where its object is; false when no polygon is near.
  static bool SyncCrowdAgent(detail::DetourGraph& g, dtCrowdAgent& ca, const NavAgent& agent,
                             NavAgent::MeshSearch* memo,
                             const glm::vec3& pos);
  /// Keeps the stand-ins of an agent seen by the other graphs' crowds.
  /// `walked`: per graph, whether an agent of its own walks it (only those crowds see stand-ins).
  void UpdateProxies(NavAgent& agent, const glm::vec3& pos, const glm::vec3& desired,
                     const std::vector<char>& walked);
  /// Searches every graph of the mask into `path` (its points' room is kept).
  void Search(const glm::vec3& from, const glm::vec3& to, GraphMask mask, const glm::vec3& extent,
              Path& path);
  /// Drops the answered requests before the head once they are half the queue.
  void CompactQueue();
  void Finish(Path& path, const Component* owner, const PathCallback& cb, bool debug);
  void ApplyCuts();
  bool BuildFrom(const std::vector<detail::SourceTriangles>& items, NavigationWorld& world);
  /// One pass over the cut records; true when the tile cache refused a change for now.
  bool ApplyCutChanges();
  static detail::CutShape ShapeOf(const NavmeshCut& cut);
};

// ---------------------------------------------------------------------------------------------
// Graphs

NavigationWorld::NavigationWorld(Engine* engine) : impl_(std::make_unique<Impl>()) {
  impl_->engine = engine;
  if (engine) {
    impl_->sceneLoaded = engine->scenes().sceneLoaded.Connect([this](Scene*, LoadSceneMode) {
      if (buildOnSceneLoad) Build();
    });
  }
}

NavigationWorld::~NavigationWorld() {
  for (auto& rec : impl_->agents) {
    if (NavAgent* a = rec.agent.get()) {
      a->world_ = nullptr;
      a->crowdIndex_ = -1;
      a->graphIndex_ = -1;
      a->proxies_.clear();
    }
  }
  for (auto& rec : impl_->cuts) {
    if (NavmeshCut* c = rec.cut.get()) {
      c->world_ = nullptr;
      c->cutId_ = -1;
    }
  }
}

NavigationWorld* NavigationWorld::Of(const Component& c) {
  Engine* e = c.engine();
  if (!e) e = Engine::Current();
  return e ? e->GetModule<NavigationWorld>() : nullptr;
}

int NavigationWorld::AddGraph(const NavGraphSettings& settings) {
  for (auto& g : impl_->codeGraphs) {
    if (g.name == settings.name) {
      Log::Error("Navigation graph \"" + settings.name + "\" is defined twice");
      return -1;
    }
  }
  if (static_cast<int>(impl_->codeGraphs.size()) >= kMaxNavGraphs) {
    Log::Error("Too many navigation graphs (the limit is 32)");
    return -1;
  }
  impl_->codeGraphs.push_back(settings);
  return static_cast<int>(impl_->codeGraphs.size()) - 1;
}

bool NavigationWorld::Build() {
  std::vector<detail::SourceTriangles> items;
  if (impl_->engine) {
    for (Scene* s : impl_->engine->scenes().AllScenes()) {
      for (auto& go : s->objects()) {
        if (!go->alive() || !go->activeInHierarchy()) continue;
        // An object with its own navigation source (the island) gives that in place of its
        // colliders.
        const std::vector<NavMeshSource*> sources = go->GetComponents<NavMeshSource>();
        for (NavMeshSource* src : sources) detail::AppendSource(*src, items);
        if (sources.empty()) detail::AppendColliders(*go, items);
        // Cuts and agents enabled before this world was added join now.
        for (NavmeshCut* cut : go->GetComponents<NavmeshCut>()) {
          if (!cut->world_ && cut->isActiveAndEnabled()) RegisterCut(*cut);
        }
        for (NavAgent* agent : go->GetComponents<NavAgent>()) {
          if (!agent->world_ && agent->isActiveAndEnabled()) RegisterAgent(*agent);
        }
      }
    }
  }
  return impl_->BuildFrom(items, *this);
}

bool NavigationWorld::Build(const std::vector<const NavMeshSource*>& sources) {
  std::vector<detail::SourceTriangles> items;
  for (const NavMeshSource* src : sources) {
    if (src && src->alive()) detail::AppendSource(*src, items);
  }
  return impl_->BuildFrom(items, *this);
}

bool NavigationWorld::Impl::BuildFrom(const std::vector<detail::SourceTriangles>& items,
                                      NavigationWorld& world) {
  Impl& m = *this;
  // Agents leave the old crowds; cuts lose their obstacles with the old tile caches.
  for (auto& rec : m.agents) {
    if (NavAgent* a = rec.agent.get()) {
      a->crowdIndex_ = -1;
      a->graphIndex_ = -1;
      a->proxies_.clear();
    }
  }
  for (auto& rec : m.cuts) std::fill(rec.refs.begin(), rec.refs.end(), 0);

  std::vector<NavGraphSettings> defs = m.codeGraphs;
  if (m.engine) {
    for (Scene* s : m.engine->scenes().AllScenes()) {
      for (auto& go : s->objects()) {
        if (!go->alive() || !go->activeInHierarchy()) continue;
        for (NavGraph* g : go->GetComponents<NavGraph>()) {
          const bool taken = std::any_of(defs.begin(), defs.end(), [&](const NavGraphSettings& d) {
            return d.name == g->graphName;
          });
          if (taken) {
            Log::Warning(
                "Navigation graph \"" + g->graphName + "\" is defined twice; the first holds", g);
          } else if (static_cast<int>(defs.size()) >= kMaxNavGraphs) {
            Log::Error("Too many navigation graphs (the limit is 32)", g);
          } else {
            defs.push_back(g->settings());
          }
        }
      }
    }
  }
  // Menus and other scenes without walkable ground define no graph: a note, not a warning.
  if (defs.empty()) Log::Info("Navigation: no graphs are defined; paths will fail");

  m.graphs.clear();
  bool ok = true;
  for (const NavGraphSettings& def : defs) {
    detail::NavGeometry geo;
    for (const detail::SourceTriangles& item : items) {
      if (!((def.layerMask >> item.layer) & 1u)) continue;
      const int base = static_cast<int>(geo.vertices.size() / 3);
      for (const glm::vec3& v : item.vertices)
        geo.vertices.insert(geo.vertices.end(), {v.x, v.y, v.z});
      for (int t : item.indices) geo.triangles.push_back(base + t);
      geo.walkable.insert(geo.walkable.end(), item.indices.size() / 3, item.walkable ? 1 : 0);
    }
    auto graph = std::make_unique<detail::DetourGraph>(def);
    std::string error;
    if (geo.triangles.empty()) {
      // Scenes without walking (menus) are normal; a level that misses its geometry shows in
      // the failed paths' logs.
      Log::Info("Navigation graph \"" + def.name + "\" is empty: no geometry on its layers");
      ok = false;
    } else if (!graph->Build(geo, error)) {
      Log::Error("Navigation graph \"" + def.name + "\" was not built: " + error);
      ok = false;
    }
    m.graphs.push_back(std::move(graph));
  }

  for (auto& rec : m.cuts) rec.refs.assign(m.graphs.size(), 0);
  for (auto& rec : m.agents) {
    if (NavAgent* a = rec.agent.get()) m.AddToCrowd(*a);
  }
  world.UpdateCuts();
  return ok;
}

int NavigationWorld::graphCount() const { return static_cast<int>(impl_->graphs.size()); }

const NavGraphSettings* NavigationWorld::graphSettings(int index) const {
  if (index < 0 || index >= graphCount()) return nullptr;
  return &impl_->graphs[index]->settings();
}

bool NavigationWorld::isGraphBuilt(int index) const { return impl_->Graph(index) != nullptr; }

bool NavigationWorld::WalkableTriangles(int index, std::vector<glm::vec3>& out) const {
  out.clear();
  const detail::DetourGraph* g = impl_->Graph(index);
  if (!g) return false;
  g->AppendWalkableTriangles(out);
  return true;
}

int NavigationWorld::GraphIndexFromName(const std::string& name) const {
  for (int i = 0; i < graphCount(); ++i) {
    if (impl_->graphs[i]->settings().name == name) return i;
  }
  // Before the first build, names resolve against the graphs defined so far.
  if (impl_->graphs.empty()) {
    for (int i = 0; i < static_cast<int>(impl_->codeGraphs.size()); ++i) {
      if (impl_->codeGraphs[i].name == name) return i;
    }
  }
  return -1;
}

GraphMask NavigationWorld::GraphMaskFromName(const std::string& name) const {
  if (name.empty()) return GraphMask::Nothing();
  const int i = GraphIndexFromName(name);
  if (i < 0) {
    Log::Warning("Navigation: no graph named \"" + name + "\"");
    return GraphMask::Nothing();
  }
  return GraphMask::FromGraphIndex(i);
}

// ---------------------------------------------------------------------------------------------
// Paths

void NavigationWorld::Impl::Search(const glm::vec3& from, const glm::vec3& to, GraphMask mask,
                                   const glm::vec3& extent, Path& path) {
  path.requestedStart = from;
  path.requestedEnd = to;
  path.error = true;
  path.errorLog.clear();
  path.points.clear();
  path.nodeCount = 0;
  path.graphIndex = -1;
  bool anyGraph = false, anyStart = false, anyEnd = false;
  detail::GraphPath& gp = candidate;
  int bestGraph = -1;
  for (int i = 0; i < static_cast<int>(graphs.size()); ++i) {
    detail::DetourGraph* g = Graph(i);
    if (!g || !mask.Contains(i)) continue;
    anyGraph = true;
    g->FindPath(from, to, extent, gp);
    anyStart |= gp.startFound;
    anyEnd |= gp.endFound;
    if (gp.points.empty()) continue;
    bool better = bestGraph < 0;
    if (!better) {
      if (gp.reached != best.reached)
        better = gp.reached;
      else if (gp.reached)
        better = gp.length < best.length;
      else
        better = gp.endGap < best.endGap;
    }
    if (better) {
      std::swap(best, gp);
      bestGraph = i;
    }
  }
  if (!anyGraph) {
    path.errorLog = "no built graph in the mask";
  } else if (!anyStart) {
    path.errorLog = "the start is not near any graph of the mask";
  } else if (!anyEnd) {
    path.errorLog = "the target is not near any graph of the mask";
  } else if (bestGraph < 0) {
    path.errorLog = "no path was found";
  } else {
    path.points.swap(best.points);
    path.nodeCount = best.nodeCount;
    path.graphIndex = bestGraph;
    path.error = !best.reached;
    if (path.error) path.errorLog = "the target cannot be reached from the start";
  }
}

void NavigationWorld::Impl::Finish(Path& path, const Component* owner, const PathCallback& cb,
                                   bool debug) {
  if (owner) {
    std::vector<PathModifier*>& mods = modifiers;
    mods.clear();
    owner->gameObject().ForEachComponent([&](Component* c) {
      auto* pm = dynamic_cast<PathModifier*>(c);
      if (!pm || !pm->isActiveAndEnabled()) return;
      // In order of Order(), those of one order as they stand on the object (an object has a
      // handful: an insertion keeps them stable without the sort's buffer).
      auto at = mods.end();
      while (at != mods.begin() && (*(at - 1))->Order() > pm->Order()) --at;
      mods.insert(at, pm);
    });
    for (PathModifier* pm : mods) {
      try {
        pm->Apply(path);
      } catch (const std::exception& e) {
        Log::Error(std::string("Path modifier threw: ") + e.what(), pm);
      }
    }
  }
  if (debug) {
    debugPaths.push_back(path.points);
    while (debugPaths.size() > kDebugPathCount) debugPaths.pop_front();
  }
  RunCallback(cb, path);
}

PathRequestId NavigationWorld::RequestPath(const glm::vec3& from, const glm::vec3& to,
                                           GraphMask mask, PathCallback callback,
                                           const Component* owner) {
  Impl::Request r;
  r.id = impl_->nextId++;
  r.from = from;
  r.to = to;
  r.mask = mask;
  r.callback = std::move(callback);
  r.hasOwner = owner != nullptr;
  r.owner = const_cast<Component*>(owner);
  impl_->queue.push_back(std::move(r));
  return impl_->queue.back().id;
}

void NavigationWorld::Impl::CompactQueue() {
  if (queueHead == queue.size()) {
    queue.clear();
    queueHead = 0;
  } else if (queueHead * 2 >= queue.size()) {
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(queueHead));
    queueHead = 0;
  }
}

bool NavigationWorld::CancelPath(PathRequestId id) {
  auto& q = impl_->queue;
  const auto first = q.begin() + static_cast<std::ptrdiff_t>(impl_->queueHead);
  auto it = std::find_if(first, q.end(), [&](const Impl::Request& r) { return r.id == id; });
  if (it == q.end()) return false;
  q.erase(it);
  return true;
}

bool NavigationWorld::IsPending(PathRequestId id) const {
  const auto& q = impl_->queue;
  return std::any_of(q.begin() + static_cast<std::ptrdiff_t>(impl_->queueHead), q.end(),
                     [&](const Impl::Request& r) { return r.id == id; });
}

int NavigationWorld::pendingPathCount() const {
  return static_cast<int>(impl_->queue.size() - impl_->queueHead);
}

Path NavigationWorld::FindPathNow(const glm::vec3& from, const glm::vec3& to, GraphMask mask,
                                  const Component* owner) {
  Path path;
  impl_->Search(from, to, mask, pathSearchExtent, path);
  impl_->Finish(path, owner, nullptr, debugDraw);
  return path;
}

void NavigationWorld::ProcessPathRequests() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto budget = std::chrono::duration<double, std::milli>(pathBudgetMilliseconds);
  int answered = 0;
  Impl& m = *impl_;
  auto& q = m.queue;
  // A callback that answers requests itself gets a path of its own.
  const bool nested = m.answering;
  Path own;
  Path& path = nested ? own : m.answer;
  m.answering = true;
  while (m.queueHead < q.size() && answered < std::max(1, pathsPerFrame)) {
    if (answered > 0 && Clock::now() - start > budget) break;
    Impl::Request r = std::move(q[m.queueHead]);
    ++m.queueHead;
    if (r.hasOwner && !r.owner) continue;  // its requester is gone; nobody waits for it
    const auto searchStart = Clock::now();
    m.Search(r.from, r.to, r.mask, pathSearchExtent, path);
    m.cost.pathSeconds += std::chrono::duration<double>(Clock::now() - searchStart).count();
    ++m.cost.pathRequests;
    ++answered;
    m.Finish(path, r.hasOwner ? r.owner.get() : nullptr, r.callback, debugDraw);
  }
  m.answering = nested;
  if (!nested) m.CompactQueue();
}

const NavigationCost& NavigationWorld::cost() const { return impl_->cost; }

// ---------------------------------------------------------------------------------------------
// Nearest walkable point

NearestResult NavigationWorld::GetNearest(const glm::vec3& point,
                                          const NearestConstraint& constraint) const {
  const auto start = std::chrono::steady_clock::now();
  struct Count {
    NavigationCost& cost;
    std::chrono::steady_clock::time_point start;
    ~Count() {
      cost.nearestSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++cost.nearestQueries;
    }
  } count{impl_->cost, start};
  NearestResult best;
  best.position = point;
  float bestDist = kInfinity;
  for (int i = 0; i < graphCount(); ++i) {
    detail::DetourGraph* g = impl_->Graph(i);
    if (!g || !constraint.graphMask.Contains(i)) continue;
    glm::vec3 p;
    if (!g->FindNearest(point, constraint.searchExtent, p)) continue;
    const float d = SqrMagnitude(p - point);
    if (d < bestDist) {
      bestDist = d;
      best.position = p;
      best.found = true;
      best.graphIndex = i;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Cuts

detail::CutShape NavigationWorld::Impl::ShapeOf(const NavmeshCut& cut) {
  const Transform& t = cut.transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  detail::CutShape s;
  const glm::vec3 c = t.TransformPoint(cut.center);
  if (cut.shape == NavmeshCut::Shape::Cylinder) {
    s.cylinder = true;
    s.radius = std::max(0.0f, cut.radius) * std::max(scale.x, scale.z);
    s.height = std::max(0.0f, cut.height) * scale.y;
    s.center = c - glm::vec3(0, s.height * 0.5f, 0);
  } else {
    s.center = c;
    s.halfExtents = glm::abs(cut.size) * scale * 0.5f;
    s.yRadians = t.eulerAngles().y * kDeg2Rad;
  }
  return s;
}

void NavigationWorld::RegisterCut(NavmeshCut& cut) {
  auto& cuts = impl_->cuts;
  int id = cut.cutId_;
  if (id < 0 || id >= static_cast<int>(cuts.size()) || cuts[id].cut.get() != &cut) {
    id = -1;
    for (int i = 0; i < static_cast<int>(cuts.size()); ++i) {
      if (!cuts[i].inUse) {
        id = i;
        break;
      }
    }
    if (id < 0) {
      id = static_cast<int>(cuts.size());
      cuts.emplace_back();
    }
    cuts[id] = Impl::CutRecord{};
    cuts[id].refs.assign(impl_->graphs.size(), 0);
  }
  Impl::CutRecord& rec = cuts[id];
  rec.cut = &cut;
  rec.wanted = true;
  rec.inUse = true;
  cut.cutId_ = id;
  cut.world_ = this;
}

void NavigationWorld::UnregisterCut(NavmeshCut& cut) {
  const int id = cut.cutId_;
  if (id < 0 || id >= static_cast<int>(impl_->cuts.size())) return;
  impl_->cuts[id].wanted = false;  // the record stays until its obstacles are removed
}

void NavigationWorld::Impl::ApplyCuts() {
  // The tile cache takes a bounded number of obstacle changes per update; passes let a level's
  // worth of buildings land in one frame.
  for (int pass = 0; pass < kMaxCutPassesPerFrame; ++pass) {
    const bool busy = ApplyCutChanges();
    for (auto& g : graphs) g->UpdateTiles(kMaxTileBuildsPerFrame);
    if (!busy) break;
  }
}

bool NavigationWorld::Impl::ApplyCutChanges() {
  bool busy = false;
  for (auto& rec : cuts) {
    if (!rec.inUse) continue;
    NavmeshCut* cut = rec.cut.get();
    const bool wanted = rec.wanted && cut && cut->isActiveAndEnabled();
    const bool anyApplied =
        std::any_of(rec.refs.begin(), rec.refs.end(), [](dtObstacleRef r) { return r != 0; });
    const bool moved = wanted && anyApplied && cut->transform().version() != rec.version;
    bool removedAll = true;
    if (!wanted || moved) {
      for (size_t g = 0; g < rec.refs.size(); ++g) {
        if (!rec.refs[g]) continue;
        detail::DetourGraph* graph = Graph(static_cast<int>(g));
        if (graph && graph->RemoveCut(rec.refs[g]) == detail::DetourGraph::CutStatus::Busy) {
          removedAll = false;  // the tile cache's request queue is full: next pass
          busy = true;
          continue;
        }
        rec.refs[g] = 0;
      }
    }
    if (!wanted) {
      if (removedAll) rec.inUse = false;
      continue;
    }
    if (!removedAll) continue;
    const detail::CutShape shape = ShapeOf(*cut);
    rec.version = cut->transform().version();
    for (size_t g = 0; g < rec.refs.size(); ++g) {
      detail::DetourGraph* graph = Graph(static_cast<int>(g));
      if (!graph || rec.refs[g] || !cut->Cuts(graph->settings().name)) continue;
      dtObstacleRef ref = 0;
      const auto st = graph->AddCut(shape, ref);
      if (st == detail::DetourGraph::CutStatus::Ok) {
        rec.refs[g] = ref;
      } else if (st == detail::DetourGraph::CutStatus::Busy) {
        busy = true;
      } else if (st == detail::DetourGraph::CutStatus::Failed && !rec.failureLogged) {
        rec.failureLogged = true;
        Log::Error("Navmesh cut could not be added to graph \"" + graph->settings().name +
                       "\" (too many cuts)",
                   cut);
      }
    }
  }
  return busy;
}

void NavigationWorld::UpdateCuts() { impl_->ApplyCuts(); }

bool NavigationWorld::cutsUpToDate() const {
  for (auto& g : impl_->graphs) {
    if (!g->tilesUpToDate()) return false;
  }
  for (auto& rec : impl_->cuts) {
    if (!rec.inUse) continue;
    NavmeshCut* cut = rec.cut.get();
    const bool wanted = rec.wanted && cut && cut->isActiveAndEnabled();
    for (size_t g = 0; g < rec.refs.size(); ++g) {
      const detail::DetourGraph* graph = impl_->Graph(static_cast<int>(g));
      if (!graph) continue;
      const bool cutsGraph = wanted && cut->Cuts(graph->settings().name);
      if (cutsGraph != (rec.refs[g] != 0)) return false;
    }
    if (wanted && cut->transform().version() != rec.version) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Agents

int NavigationWorld::Impl::AgentGraph(const NavAgent& agent) const {
  auto firstBuilt = [&](GraphMask mask) {
    for (int i = 0; i < static_cast<int>(graphs.size()); ++i) {
      if (mask.Contains(i) && Graph(i)) return i;
    }
    return -1;
  };
  if (!agent.graph.empty()) {
    for (int i = 0; i < static_cast<int>(graphs.size()); ++i) {
      if (graphs[i]->settings().name == agent.graph) return Graph(i) ? i : -1;
    }
    return -1;
  }
  if (const Seeker* seeker = agent.GetComponent<Seeker>()) return firstBuilt(seeker->graphMask());
  return firstBuilt(GraphMask::Everything());
}

void NavigationWorld::Impl::AddToCrowd(NavAgent& agent) {
  agent.graphIndex_ = AgentGraph(agent);
  agent.graphResolvedFor_ = agent.graph;
  agent.crowdIndex_ = -1;
  agent.simulated_ = false;
  detail::DetourGraph* g = Graph(agent.graphIndex_);
  if (!g) return;
  dtCrowdAgentParams p{};
  p.radius = std::max(0.01f, agent.radius);
  p.height = std::max(0.01f, agent.height);
  p.maxAcceleration = 100.0f;
  p.maxSpeed = 1.0f;
  p.collisionQueryRange = p.radius * 8.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 0;
  p.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = kGradeOrdinary;
  p.queryFilterType = 0;
  p.userData = &agent;  // read back only while the agent is in the crowd
  const glm::vec3 pos = agent.transform().position();
  agent.crowdIndex_ = AddCrowdAgent(agent.graphIndex_, pos, p);
  if (agent.crowdIndex_ < 0 && !agent.crowdRefusalLogged_) {
    agent.crowdRefusalLogged_ = true;
    Log::Error("Navigation: the avoidance crowd of graph \"" + g->settings().name +
                   "\" cannot take another agent; this one moves without avoidance",
               &agent);
  }
}

int NavigationWorld::Impl::AddCrowdAgent(int gi, const glm::vec3& pos,
                                         const dtCrowdAgentParams& p) {
  detail::DetourGraph* g = Graph(gi);
  if (!g) return -1;
  const int idx = g->crowd()->addAgent(&pos.x, &p);
  if (idx >= 0 || !GrowCrowd(gi)) return idx;
  return g->crowd()->addAgent(&pos.x, &p);
}

bool NavigationWorld::Impl::GrowCrowd(int gi) {
  detail::DetourGraph* g = Graph(gi);
  if (!g) return false;
  const int capacity = g->crowd()->getAgentCount();
  if (capacity > kMaxCrowdAgents / 2) return false;
  dtCrowd* old = g->ReplaceCrowd(capacity * 2);
  if (!old) return false;
  dtCrowd& crowd = *g->crowd();
  std::vector<int> renumber(static_cast<size_t>(capacity), -1);
  for (int i = 0; i < capacity; ++i) {
    const dtCrowdAgent* a = old->getAgent(i);
    if (!a || !a->active) continue;
    const int j = crowd.addAgent(a->npos, &a->params);
    renumber[static_cast<size_t>(i)] = j;
    dtCrowdAgent* b = crowd.getEditableAgent(j);
    if (!b) continue;
    dtVcopy(b->npos, a->npos);
    dtVcopy(b->vel, a->vel);
    dtVcopy(b->dvel, a->dvel);
    dtVcopy(b->nvel, a->nvel);
    b->desiredSpeed = a->desiredSpeed;
    b->state = a->state;
    b->corridor.reset(a->corridor.getFirstPoly(), a->npos);
    b->nneis = a->nneis;
    for (int k = 0; k < a->nneis; ++k) b->neis[k] = a->neis[k];
  }
  for (int j = 0; j < crowd.getAgentCount(); ++j) {
    dtCrowdAgent* b = crowd.getEditableAgent(j);
    if (!b || !b->active) continue;
    int n = 0;
    for (int k = 0; k < b->nneis; ++k) {
      const int to = b->neis[k].idx < capacity ? renumber[static_cast<size_t>(b->neis[k].idx)] : -1;
      if (to >= 0) b->neis[n++] = {to, b->neis[k].dist};
    }
    b->nneis = n;
  }
  dtFreeCrowd(old);
  auto moved = [&](int idx) { return idx >= 0 && idx < capacity ? renumber[static_cast<size_t>(idx)] : -1; };
  for (AgentRecord& rec : agents) {
    NavAgent* a = rec.agent.get();
    if (!a) continue;
    if (a->graphIndex_ == gi) a->crowdIndex_ = moved(a->crowdIndex_);
    if (static_cast<size_t>(gi) < a->proxies_.size())
      a->proxies_[static_cast<size_t>(gi)] = moved(a->proxies_[static_cast<size_t>(gi)]);
  }
  if (static_cast<size_t>(gi) < members.size())
    for (detail::CrowdMember& m : members[static_cast<size_t>(gi)]) m.index = moved(m.index);
  return true;
}

void NavigationWorld::Impl::RemoveFromCrowd(NavAgent& agent) {
  if (detail::DetourGraph* g = Graph(agent.graphIndex_)) {
    if (agent.crowdIndex_ >= 0) g->crowd()->removeAgent(agent.crowdIndex_);
  }
  RemoveProxies(agent);
  agent.crowdIndex_ = -1;
  agent.graphIndex_ = -1;
}

void NavigationWorld::Impl::RemoveProxies(NavAgent& agent) {
  for (size_t gi = 0; gi < agent.proxies_.size(); ++gi) {
    detail::DetourGraph* g = Graph(static_cast<int>(gi));
    if (g && agent.proxies_[gi] >= 0) g->crowd()->removeAgent(agent.proxies_[gi]);
  }
  agent.proxies_.clear();
}

bool NavigationWorld::Impl::SyncCrowdAgent(detail::DetourGraph& g, dtCrowdAgent& ca,
                                           const NavAgent& agent, NavAgent::MeshSearch* memo,
                                           const glm::vec3& pos) {
  const glm::vec3 held(ca.npos[0], ca.npos[1], ca.npos[2]);
  if (SqrMagnitude(pos - held) <= 1e-4f && ca.state == DT_CROWDAGENT_STATE_WALKING) return true;
  const glm::vec3 ext(std::max(1.0f, agent.radius * 2), std::max(2.0f, agent.height),
                      std::max(1.0f, agent.radius * 2));
  // Asked again from the same spot of the same mesh, with the crowd agent still exactly as the
  // last answer left it (an object standing off the mesh's height, say): the answer is known.
  auto asLeft = [&](const glm::vec3& v) { return v == memo->found; };
  if (memo && memo->valid && ca.state == DT_CROWDAGENT_STATE_WALKING &&
      memo->mesh == g.meshVersion() && memo->from == pos && memo->extent == ext && asLeft(held) &&
      ca.corridor.getPathCount() == 1 && ca.corridor.getFirstPoly() == memo->poly &&
      asLeft(glm::vec3(ca.corridor.getPos()[0], ca.corridor.getPos()[1], ca.corridor.getPos()[2])) &&
      asLeft(glm::vec3(ca.corridor.getTarget()[0], ca.corridor.getTarget()[1],
                       ca.corridor.getTarget()[2])) &&
      ca.boundary.getSegmentCount() == 0 &&
      glm::vec3(ca.boundary.getCenter()[0], ca.boundary.getCenter()[1], ca.boundary.getCenter()[2]) ==
          memo->boundaryCenter)
    return true;
  dtPolyRef ref = 0;
  glm::vec3 snapped;
  // Searched from the polygon it stood on: the agent has mostly stayed over it or a neighbour.
  if (!g.FindNearest(pos, ext, snapped, &ref, ca.corridor.getFirstPoly())) {
    ca.state = DT_CROWDAGENT_STATE_INVALID;
    if (memo) memo->valid = false;
    return false;
  }
  ca.corridor.reset(ref, &snapped.x);
  ca.boundary.reset();
  dtVcopy(ca.npos, &snapped.x);
  ca.state = DT_CROWDAGENT_STATE_WALKING;
  if (memo)
    *memo = {true, pos, ext, snapped,
             glm::vec3(ca.boundary.getCenter()[0], ca.boundary.getCenter()[1], ca.boundary.getCenter()[2]),
             static_cast<uint64_t>(ref), g.meshVersion()};
  return true;
}

void NavigationWorld::Impl::UpdateProxies(NavAgent& agent, const glm::vec3& pos,
                                          const glm::vec3& desired,
                                          const std::vector<char>& walked) {
  if (!agent.seenByOtherGraphs || agent.crowdIndex_ < 0) {
    if (!agent.proxies_.empty()) RemoveProxies(agent);
    return;
  }
  agent.proxies_.resize(graphs.size(), -1);
  for (size_t gi = 0; gi < graphs.size(); ++gi) {
    detail::DetourGraph* g = Graph(static_cast<int>(gi));
    if (!g || static_cast<int>(gi) == agent.graphIndex_) continue;
    // A crowd nobody walks has nobody to show the agent to.
    if (gi >= walked.size() || !walked[gi]) {
      if (agent.proxies_[gi] >= 0) g->crowd()->removeAgent(agent.proxies_[gi]);
      agent.proxies_[gi] = -1;
      continue;
    }
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, agent.radius);
    p.height = std::max(0.01f, agent.height);
    p.maxAcceleration = 100.0f;
    p.maxSpeed = std::max(0.01f, Magnitude(desired));
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = 0;  // a stand-in only shows where the agent goes; it avoids nobody
    p.userData = &agent;
    int& idx = agent.proxies_[gi];
    if (idx < 0) {
      idx = AddCrowdAgent(static_cast<int>(gi), pos, p);
      if (idx < 0) continue;
    } else {
      g->crowd()->updateAgentParameters(idx, &p);
    }
    dtCrowdAgent* ca = g->crowd()->getEditableAgent(idx);
    if (!ca || !SyncCrowdAgent(*g, *ca, agent, nullptr, pos)) continue;
    g->crowd()->requestMoveVelocity(idx, &desired.x);
    dtVcopy(ca->vel, &desired.x);
  }
}

bool NavigationWorld::MoveOnMesh(NavAgent& agent, const glm::vec3& target, glm::vec3& out) {
  detail::DetourGraph* g = impl_->Graph(agent.graphIndex_);
  if (!g || agent.crowdIndex_ < 0) return false;
  dtCrowdAgent* ca = g->crowd()->getEditableAgent(agent.crowdIndex_);
  if (!ca || !ca->active || ca->state != DT_CROWDAGENT_STATE_WALKING) return false;
  // The walk starts where the crowd holds the agent; an object moved far from there (teleported,
  // or pushed by something else) is found again by a search.
  const glm::vec3 held(ca->npos[0], ca->npos[1], ca->npos[2]);
  const glm::vec3 from = agent.transform().position();
  if (SqrMagnitude(glm::vec3(from.x - held.x, 0, from.z - held.z)) > kMoveOnMeshReach * kMoveOnMeshReach ||
      std::fabs(from.y - held.y) > std::max(2.0f, agent.height))
    return false;
  if (!ca->corridor.movePosition(&target.x, g->query(), &g->filter())) return false;
  out = glm::vec3(ca->corridor.getPos()[0], ca->corridor.getPos()[1], ca->corridor.getPos()[2]);
  // Held where the object goes: the next update finds them together and needs no search.
  dtVcopy(ca->npos, ca->corridor.getPos());
  return true;
}

NearestResult NavigationWorld::StepOntoMesh(NavAgent& agent, const glm::vec3& target,
                                            const NearestConstraint& constraint) {
  NearestResult r;
  if (agent.graphIndex_ >= 0 && constraint.graphMask.Contains(agent.graphIndex_) &&
      MoveOnMesh(agent, target, r.position)) {
    r.found = true;
    r.graphIndex = agent.graphIndex_;
    return r;
  }
  return GetNearest(target, constraint);
}

void NavigationWorld::RegisterAgent(NavAgent& agent) {
  for (auto& rec : impl_->agents) {
    if (rec.raw == &agent) return;
  }
  Impl::AgentRecord rec;
  rec.agent = &agent;
  rec.raw = &agent;
  impl_->agents.push_back(rec);
  agent.world_ = this;
  impl_->AddToCrowd(agent);
}

void NavigationWorld::UnregisterAgent(NavAgent& agent) {
  auto& v = impl_->agents;
  auto it =
      std::find_if(v.begin(), v.end(), [&](const Impl::AgentRecord& r) { return r.raw == &agent; });
  if (it == v.end()) return;
  impl_->RemoveFromCrowd(agent);
  v.erase(it);
  agent.world_ = nullptr;
}

void NavigationWorld::UpdateAgents(float dt) {
  Impl& m = *impl_;
  // Drop records of agents destroyed without OnDisable reaching us (a torn-down engine).
  m.agents.erase(std::remove_if(m.agents.begin(), m.agents.end(),
                                [](const Impl::AgentRecord& r) { return !r.agent; }),
                 m.agents.end());
  if (dt <= 0) return;

  // Desired velocities, and the crowd positions taken from the objects.
  m.members.resize(m.graphs.size());
  m.memberCounts.assign(m.graphs.size(), 0);
  // The graphs with agents of their own (as of the last update: a newcomer's crowd shows the
  // others' stand-ins from the next frame on).
  std::vector<char>& walked = m.walked;
  walked.assign(m.graphs.size(), 0);
  for (const auto& rec : m.agents)
    if (rec.agent->crowdIndex_ >= 0 && rec.agent->graphIndex_ >= 0 &&
        static_cast<size_t>(rec.agent->graphIndex_) < walked.size())
      walked[static_cast<size_t>(rec.agent->graphIndex_)] = 1;
  for (auto& rec : m.agents) {
    NavAgent& a = *rec.agent;
    rec.member = -1;
    a.blockers_.clear();
    if (a.graph != a.graphResolvedFor_) {
      m.RemoveFromCrowd(a);
      m.AddToCrowd(a);
    }
    detail::DetourGraph* g = m.Graph(a.graphIndex_);
    const glm::vec3 pos = a.transform().position();
    rec.position = pos;
    const glm::vec3 desired = a.velocityOverride_ ? a.velocity_ : a.DesiredVelocity(pos);
    a.simulatedDesired_ = desired;
    if (!g || a.crowdIndex_ < 0) {
      // Off every graph: the agent moves as asked, with nobody to avoid.
      a.velocity_ = desired;
      a.velocityOverride_ = false;
      a.simulated_ = true;
      continue;
    }
    dtCrowdAgent* ca = g->crowd()->getEditableAgent(a.crowdIndex_);
    if (!ca || !ca->active) continue;
    Impl::SyncCrowdAgent(*g, *ca, a, &a.lastSearch_, pos);
    m.UpdateProxies(a, pos, desired, walked);
    rec.synced = glm::vec3(ca->npos[0], ca->npos[1], ca->npos[2]);
    rec.desired = desired;
    rec.keepLine = a.velocityOverride_;
    // Priority grades from the neighbours of the last update: an agent well above every
    // neighbour's priority keeps its line; one well below yields more than its share. Nobody
    // keeps its line next to a standing agent: it is walked around, never into.
    float other = -1;
    bool standingNeighbour = false;
    for (int k = 0; k < ca->nneis; ++k) {
      const dtCrowdAgent* nb = g->crowd()->getAgent(ca->neis[k].idx);
      if (!nb || !nb->active || !nb->params.userData) continue;
      const NavAgent* na = static_cast<NavAgent*>(nb->params.userData);
      if (na->standing_) standingNeighbour = true;
      other = std::max(other, std::max(0.0f, na->priority));
    }
    unsigned char grade = kGradeOrdinary;
    if (other >= 0 && !rec.keepLine && !standingNeighbour) {
      const float own = std::max(0.0f, a.priority);
      const float share = own + other > 1e-6f ? own / (own + other) : 0.5f;
      if (share >= 0.8f)
        rec.keepLine = true;
      else if (share >= 0.6f)
        grade = kGradeYieldsLess;
      else if (share <= 0.4f)
        grade = kGradeYieldsMore;
    }
    dtCrowdAgentParams p = ca->params;
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxSpeed = std::max({a.maxSpeed_, Magnitude(desired), 0.01f});
    p.collisionQueryRange = std::max(p.radius * 8.0f, p.maxSpeed * 1.5f);
    p.obstacleAvoidanceType = grade;
    p.updateFlags = rec.keepLine ? 0 : DT_CROWD_OBSTACLE_AVOIDANCE;
    g->crowd()->updateAgentParameters(a.crowdIndex_, &p);
    // Others predict this agent from its current velocity: a written one holds from now.
    if (a.velocityOverride_) dtVcopy(ca->vel, &desired.x);
    rec.member = static_cast<int>(m.memberCounts[static_cast<size_t>(a.graphIndex_)]);
    detail::CrowdMember& member = m.NextMember(static_cast<size_t>(a.graphIndex_));
    member.index = a.crowdIndex_;
    member.desired = desired;
    member.standing = a.standing_;
    member.avoid = !rec.keepLine;
  }
  // Stand-ins of agents seen by other graphs: seen there, moved only by their own graph.
  for (auto& rec : m.agents) {
    NavAgent& a = *rec.agent;
    for (size_t gi = 0; gi < a.proxies_.size() && gi < m.members.size(); ++gi) {
      if (a.proxies_[gi] < 0 || !m.Graph(static_cast<int>(gi))) continue;
      detail::CrowdMember& member = m.NextMember(gi);
      member.index = a.proxies_[gi];
      member.desired = rec.desired;
      member.proxy = true;
    }
  }
  // Each list's entries past this update's count stay for later updates, their room kept.
  for (size_t gi = 0; gi < m.graphs.size(); ++gi) {
    if (m.graphs[gi]->built())
      m.crowdStep.Run(*m.graphs[gi], std::span(m.members[gi].data(), m.memberCounts[gi]), dt);
  }

  // What each agent got: nothing for those that stand, its line for those that keep it, else
  // the crowd's step (avoidance, pushes out of overlaps and the navmesh's walls included); and
  // the standing agents its own step must stay out of.
  for (auto& rec : m.agents) {
    NavAgent& a = *rec.agent;
    detail::DetourGraph* g = m.Graph(a.graphIndex_);
    if (!g || a.crowdIndex_ < 0 || rec.member < 0) continue;
    const dtCrowdAgent* ca = g->crowd()->getAgent(a.crowdIndex_);
    if (!ca || !ca->active) continue;
    const auto& list = m.members[static_cast<size_t>(a.graphIndex_)];
    const detail::CrowdMember& member = list[static_cast<size_t>(rec.member)];
    if (a.standing_) {
      a.velocity_ = glm::vec3(0);
    } else if (a.velocityOverride_) {
      // keeps the written velocity
    } else if (ca->state != DT_CROWDAGENT_STATE_WALKING || rec.keepLine) {
      a.velocity_ = rec.desired;
    } else {
      a.velocity_ = (glm::vec3(ca->npos[0], ca->npos[1], ca->npos[2]) - rec.synced) / dt;
    }
    for (const int j : member.standingNear) {
      const dtCrowdAgent* s = g->crowd()->getAgent(list[static_cast<size_t>(j)].index);
      a.blockers_.push_back({glm::vec3(s->npos[0], s->npos[1], s->npos[2]),
                             a.radius + s->params.radius});
    }
    a.velocityOverride_ = false;
    a.simulated_ = true;
  }
}

detail::CrowdMember& NavigationWorld::Impl::NextMember(size_t gi) {
  std::vector<detail::CrowdMember>& list = members[gi];
  size_t& count = memberCounts[gi];
  if (count == list.size()) list.emplace_back();
  detail::CrowdMember& member = list[count++];
  std::vector<int> near = std::move(member.standingNear);
  near.clear();
  member = detail::CrowdMember{};
  member.standingNear = std::move(near);
  return member;
}

void NavigationWorld::Neighbours(const NavAgent& agent, std::vector<const NavAgent*>& out) const {
  out.clear();
  const Impl& m = *impl_;
  detail::DetourGraph* g = m.Graph(agent.graphIndex_);
  if (!g || agent.crowdIndex_ < 0 || agent.world_ != this) return;
  const dtCrowdAgent* ca = g->crowd()->getAgent(agent.crowdIndex_);
  if (!ca || !ca->active) return;
  for (int k = 0; k < ca->nneis; ++k) {
    const dtCrowdAgent* nb = g->crowd()->getAgent(ca->neis[k].idx);
    if (nb && nb->active && nb->params.userData)
      out.push_back(static_cast<const NavAgent*>(nb->params.userData));
  }
}

// ---------------------------------------------------------------------------------------------
// Frame work and debug drawing

void NavigationWorld::PreUpdate() {
  impl_->ApplyCuts();
  ProcessPathRequests();
  const float dt = impl_->engine ? impl_->engine->time().deltaTime : Time::deltaTime();
  const auto start = std::chrono::steady_clock::now();
  UpdateAgents(dt);
  impl_->cost.avoidanceSeconds +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void NavigationWorld::PostLateUpdate() {
  Impl& m = *impl_;
  m.debugLines.clear();
  if (!debugDraw) {
    m.debugPaths.clear();
    return;
  }
  static constexpr glm::vec4 kGraphColors[] = {
      {0.2f, 0.8f, 1.0f, 1}, {1.0f, 0.6f, 0.2f, 1}, {0.6f, 1.0f, 0.3f, 1}, {1.0f, 0.3f, 0.8f, 1}};
  for (size_t i = 0; i < m.graphs.size(); ++i) {
    m.graphs[i]->AppendDebugLines(m.debugLines, kGraphColors[i % 4]);
  }
  const glm::vec4 pathColor(1, 1, 0, 1);
  for (const auto& pts : m.debugPaths) {
    for (size_t i = 1; i < pts.size(); ++i) m.debugLines.push_back({pts[i - 1], pts[i], pathColor});
  }
  const glm::vec4 agentColor(1, 0.2f, 0.2f, 1);
  for (auto& rec : m.agents) {
    NavAgent* a = rec.agent.get();
    if (!a) continue;
    const glm::vec3 c = a->transform().position();
    for (int k = 0; k < kDebugCircleSegments; ++k) {
      const float t0 = 6.2831853f * k / kDebugCircleSegments;
      const float t1 = 6.2831853f * (k + 1) / kDebugCircleSegments;
      m.debugLines.push_back({c + a->radius * glm::vec3(std::cos(t0), 0, std::sin(t0)),
                              c + a->radius * glm::vec3(std::cos(t1), 0, std::sin(t1)),
                              agentColor});
    }
    m.debugLines.push_back({c, c + a->velocity(), agentColor});
  }
}

const std::vector<NavDebugLine>& NavigationWorld::debugLines() const { return impl_->debugLines; }

}  // namespace eng
