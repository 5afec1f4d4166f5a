#include "engine/navigation/navmesh_cut.h"

#include "engine/navigation/navigation_world.h"

namespace eng {

void NavmeshCut::OnEnable() {
  if (NavigationWorld* w = NavigationWorld::Of(*this)) w->RegisterCut(*this);
}

void NavmeshCut::OnDisable() {
  if (world_) world_->UnregisterCut(*this);
}

}  // namespace eng
