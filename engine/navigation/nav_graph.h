#pragma once
// Named navmesh graphs: how each is built, and the component that authors one in a level.
#include <cstdint>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/core/component.h"

namespace eng {

/// How finely an agent's avoidance samples the velocities around its desired one (the sampling
/// pattern's divisions, rings and refinement depth). Lower grades cost less and plan coarser.
enum class AvoidanceQuality {
  Low,     ///< 5 divisions, 2 rings, 1 refinement: 11 samples.
  Medium,  ///< 5 divisions, 2 rings, 2 refinements: 22 samples.
  Good,    ///< 7 divisions, 2 rings, 3 refinements: 45 samples.
  High,    ///< 7 divisions, 3 rings, 3 refinements: 66 samples.
};

/// How one graph is built. The agent values shape the walkable surface: a graph is walkable for
/// agents up to its radius and height.
struct NavGraphSettings {
  std::string name;                  ///< Name for GraphMaskFromName; unique in a world.
  uint32_t layerMask = 0xFFFFFFFFu;  ///< Object layers whose NavMeshSource geometry is used. All.
  float agentRadius = 0.5f;          ///< Clearance kept from walls and cuts, units. [>= 0]
  float agentHeight = 2.0f;          ///< Headroom needed to walk under geometry, units. [> 0]
  float agentMaxClimb = 0.4f;        ///< Highest step walked up, units. [>= 0]
  float agentMaxSlope = 45.0f;       ///< Steepest walkable slope, degrees. [0, 90)
  float cellSize = 0.25f;            ///< Voxel size on the ground plane, units. [> 0]
  float cellHeight = 0.1f;           ///< Voxel height, units. [> 0]
  int tileSize = 48;                 ///< Tile edge in cells; cuts rebuild whole tiles. [16, 200]
  int maxCuts = 256;                 ///< Most navmesh cuts applied at once. [> 0]
  /// Avoidance agents the graph's crowd starts with room for; it grows (doubling) when more
  /// join. [> 0]
  int maxAgents = 64;
  /// Sampling of the avoidance (Medium: half the cost of Good, the same spacing in the tests).
  AvoidanceQuality avoidanceQuality = AvoidanceQuality::Medium;
};

/// Authors a graph in a level; the navigation world builds every graph it finds at scene load.
class NavGraph : public Component {
 public:
  std::string graphName = "Ground";               ///< Name for GraphMaskFromName. Default "Ground".
  LayerMask layerMask = LayerMask::Everything();  ///< Object layers whose geometry is used. All.
  float agentRadius = 0.5f;     ///< Clearance from walls and cuts, units. Default 0.5.
  float agentHeight = 2.0f;     ///< Headroom, units. Default 2.
  float agentMaxClimb = 0.4f;   ///< Highest step, units. Default 0.4.
  float agentMaxSlope = 45.0f;  ///< Steepest walkable slope, degrees. Default 45.
  float cellSize = 0.25f;       ///< Voxel size, units. Default 0.25.
  float cellHeight = 0.1f;      ///< Voxel height, units. Default 0.1.
  int tileSize = 48;            ///< Tile edge in cells. Default 48.
  /// Avoidance agents the crowd starts with room for; it grows when more join. Default 64.
  int maxAgents = 64;
  /// Sampling of the agents' avoidance: Medium costs half of Good and keeps the spacing. Medium.
  AvoidanceQuality avoidanceQuality = AvoidanceQuality::Medium;

  static void Describe(Fields<NavGraph>& f);
  NavGraphSettings settings() const;
  const char* typeName() const override { return "NavGraph"; }
};

}  // namespace eng
