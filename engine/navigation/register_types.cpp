/*
 * Binds the strings that content files use to the members, component types and enum values of the
 * navigation module. A Describe function lists the fields of one component, and
 * RegisterNavigationTypes enters the components and two enums in the registry it is given. The
 * strings are independent of the C++ identifiers, so renaming a member leaves its content name as
 * it was.
 */
#include "engine/navigation/register_types.h"

#include "engine/content/fields.h"
#include "engine/content/type_registry.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_graph.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navmesh_cut.h"
#include "engine/navigation/seeker.h"

namespace eng {

void NavMeshSource::Describe(Fields<NavMeshSource>& f) {
  f.Field("vertices", &NavMeshSource::vertices);
  f.Field("indices", &NavMeshSource::indices);
  f.Field("walkable", &NavMeshSource::walkable);
}

void NavGraph::Describe(Fields<NavGraph>& f) {
  f.Field("graphName", &NavGraph::graphName);
  f.Field("layerMask", &NavGraph::layerMask);
  f.Field("agentRadius", &NavGraph::agentRadius);
  f.Field("agentHeight", &NavGraph::agentHeight);
  f.Field("agentMaxClimb", &NavGraph::agentMaxClimb);
  f.Field("agentMaxSlope", &NavGraph::agentMaxSlope);
  f.Field("cellSize", &NavGraph::cellSize);
  f.Field("cellHeight", &NavGraph::cellHeight);
  f.Field("tileSize", &NavGraph::tileSize);
  f.Field("maxAgents", &NavGraph::maxAgents);
  f.Field("avoidanceQuality", &NavGraph::avoidanceQuality);
}

// Holds graph names, not indices: graphMask looks them up when a path starts, so content does not
// depend on the order graphs are added.
void Seeker::Describe(Fields<Seeker>& f) { f.Field("graphs", &Seeker::graphs); }

void NavAgent::Describe(Fields<NavAgent>& f) {
  f.Field("radius", &NavAgent::radius);
  f.Field("height", &NavAgent::height);
  f.Field("graph", &NavAgent::graph);
  f.Field("priority", &NavAgent::priority);
  f.Field("seenByOtherGraphs", &NavAgent::seenByOtherGraphs);
}

// Leaves out cutId_ and world_, which are registration state rather than settings. Fields of both
// shapes are listed whatever shape is chosen.
void NavmeshCut::Describe(Fields<NavmeshCut>& f) {
  f.Field("shape", &NavmeshCut::shape);
  f.Field("center", &NavmeshCut::center);
  f.Field("size", &NavmeshCut::size);
  f.Field("radius", &NavmeshCut::radius);
  f.Field("height", &NavmeshCut::height);
  f.Field("graphs", &NavmeshCut::graphs);
}

void RegisterNavigationTypes(TypeRegistry& r) {
  r.Component<NavGraph>("NavGraph");
  r.Component<NavMeshSource>("NavMeshSource");
  r.Component<Seeker>("Seeker");
  r.Component<NavAgent>("NavAgent");
  r.Component<NavmeshCut>("NavmeshCut");
  r.Enum<AvoidanceQuality>({{"Low", AvoidanceQuality::Low},
                            {"Medium", AvoidanceQuality::Medium},
                            {"Good", AvoidanceQuality::Good},
                            {"High", AvoidanceQuality::High}});
  // Names are paired with enumerators explicitly, so reordering the enum does not change what a
  // name selects.
  r.Enum<NavmeshCut::Shape>(
      {{"Box", NavmeshCut::Shape::Box}, {"Cylinder", NavmeshCut::Shape::Cylinder}});
}

}  // namespace eng
