#pragma once
// A camera boundary: a polygon in the ground plane (x, z as a 2D point's x, y) with the
// operations to prepare and query it. The operations assume clockwise polygons. No component of
// the game uses it yet; it is a tool for levels that want a bounded camera.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"

namespace vostamar {

class CameraBounds : public eng::Asset {
 public:
  std::vector<glm::vec2> bounds;       ///< The authored polygon.
  std::vector<glm::vec2> boundsToUse;  ///< The prepared polygon the queries use.

  /// `boundsToUse` = `bounds` grown by `offset` in ten steps, then made convex.
  void PrepareBounds(float offset);
  /// Even-odd test against `boundsToUse`; false when it is empty.
  bool IsInBounds(glm::vec2 point) const;
  /// The nearest point on the edges of `boundsToUse` (edges last→first, first→second, …; the
  /// earliest wins a tie); (0, 0) when it is empty.
  glm::vec2 ClosestPointOnBounds(glm::vec2 point) const;

  /// Moves each vertex along the left normal of its two edges by half `offset`, if it then
  /// stays at least `minDistance` from both neighbours (later vertices see earlier ones moved).
  static void GrowShrinkPoly(std::vector<glm::vec2>& list, float offset, float minDistance);
  /// Removes reflex corners and spikes of a clockwise polygon.
  static void MakeBoundsConvex(std::vector<glm::vec2>& list);
  /// Replaces each vertex by two points at `percentageOfSideLength` along its adjacent edges.
  static void BevelPolygon(std::vector<glm::vec2>& list, float percentageOfSideLength);
  /// Draws the edges as red debug lines at `height` (nothing in a build without debug lines).
  static void DrawPolygonDebug(const std::vector<glm::vec2>& list, float height);

  static void Describe(eng::Fields<CameraBounds>& f);
};

}  // namespace vostamar
