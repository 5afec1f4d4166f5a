/*
 * Registers the cut with the navigation world while it is enabled and matches graphs by exact
 * name.
 */
#include "engine/navigation/navmesh_cut.h"

#include "engine/navigation/navigation_world.h"

#include <algorithm>

namespace eng {

bool NavmeshCut::Cuts(const std::string& graphName) const {
  return graphs.empty() || std::find(graphs.begin(), graphs.end(), graphName) != graphs.end();
}

void NavmeshCut::OnEnable() {
  if (NavigationWorld* w = NavigationWorld::Of(*this)) w->RegisterCut(*this);
}

void NavmeshCut::OnDisable() {
  // With world_ null there is nothing to unregister from.
  if (world_) world_->UnregisterCut(*this);
}

}  // namespace eng
