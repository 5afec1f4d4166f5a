#pragma once
// A path modifier that pushes the inner corners of a path outward, so walkers round corners with
// room to spare instead of scraping along walls. The sharper the turn, the farther the push.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/navigation/path_modifier.h"

namespace vostamar {

class SharpCornerMidigator : public eng::PathModifier {
 public:
  /// Runs after the package's own modifiers.
  static constexpr int kOrder = 100;

  /// Push of a full reversal, units; a straight run is never moved. Default 2.
  float extendCorners = 2;

  // Working values of the last corner of the last Apply (ground-plane vectors are x, z).
  std::vector<glm::vec3> path;  ///< The points being rewritten.
  glm::vec2 pathPointLast{0};   ///< The previous point as it was before its push.
  glm::vec2 toLastPoint{0};     ///< From the corner to the previous point.
  glm::vec2 toNextPoint{0};     ///< From the corner to the next point.
  float angle = 0;              ///< Angle between the two, degrees.
  glm::vec2 normal2d{0};        ///< Outward direction on the ground plane.
  float strngth = 0;            ///< (180 - angle) / 180.
  glm::vec3 normal{0};          ///< Outward direction in 3D.

  static void Describe(eng::Fields<SharpCornerMidigator>& f);

  int Order() const override { return kOrder; }
  /// Rewrites a finished path that has polygons and points.
  void Apply(eng::Path& p) override;

  /// The corner push itself over a list of points (first and last stay); `working`, when given,
  /// receives the working values of the last corner.
  static void PushCorners(std::vector<glm::vec3>& points, float extendCorners,
                          SharpCornerMidigator* working = nullptr);
  /// Unsigned angle in degrees between two ground vectors; 0 when either is (near) zero.
  static float Angle2D(const glm::vec2& a, const glm::vec2& b);

  const char* typeName() const override { return "SharpCornerMidigator"; }
};

}  // namespace vostamar
