#pragma once
// A straight line between two world points, drawn each frame while the component is on as a flat
// band of `thickness` units (the immediate shapes), its colour times its shape groups'. Its owner
// moves the end points.
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class LineShape : public Behaviour {
 public:
  glm::vec3 start{0};                 ///< First end, world space. Default the origin.
  glm::vec3 end{0, 0, 1};             ///< Second end, world space. Default (0, 0, 1).
  Color color = Color::White();       ///< Default white.
  float thickness = 0.1f;             ///< Width of the band, units. Default 0.1.

  static void Describe(Fields<LineShape>& f);
  void SetPoints(const glm::vec3& a, const glm::vec3& b) {
    start = a;
    end = b;
  }
  void LateUpdate() override;
  const char* typeName() const override { return "LineShape"; }
};

}  // namespace eng
