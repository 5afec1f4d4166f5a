/*
 * Copies the authored fields of a graph component into the settings used for a build; maxCuts has
 * no field here and keeps its default.
 */
#include "engine/navigation/nav_graph.h"

namespace eng {

NavGraphSettings NavGraph::settings() const {
  NavGraphSettings s;
  s.name = graphName;
  s.layerMask = layerMask.value;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = agentMaxClimb;
  s.agentMaxSlope = agentMaxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.tileSize = tileSize;
  s.maxAgents = maxAgents;
  s.avoidanceQuality = avoidanceQuality;
  return s;
}

}  // namespace eng
