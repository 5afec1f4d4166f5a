#pragma once
// Vector shapes drawn each frame through the immediate shapes while their component is on: a disc
// or ring lying in its object's xz plane (ShapeDisc), and groups (ShapeGroup) whose colour is
// multiplied into every shape below them, so one alpha fades a whole figure. The straight line of
// the family is LineShape (ShapeLine).
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/render/line_shape.h"

namespace eng {

using ShapeLine = LineShape;

class ShapeGroup : public Behaviour {
 public:
  Color color = Color::White();  ///< Multiplied into the shapes below. Default white.

  static void Describe(Fields<ShapeGroup>& f);
  void SetAlpha(float alpha) { color.a = alpha; }
  /// The product of the enabled groups on `object` and above it (white with none).
  static glm::vec4 TintOf(const Component& shape);
  const char* typeName() const override { return "ShapeGroup"; }
};

class ShapeDisc : public Behaviour {
 public:
  float radius = 0.5f;           ///< Outer radius, units (times the object's x scale). Default 0.5.
  float thickness = 0;           ///< Ring width, units; 0 fills the disc. Default 0.
  Color color = Color::White();  ///< Default white.
  int segments = 48;             ///< Default 48.

  static void Describe(Fields<ShapeDisc>& f);
  /// Its colour times its groups'.
  glm::vec4 DrawnColor() const;
  void LateUpdate() override;
  const char* typeName() const override { return "ShapeDisc"; }
};

}  // namespace eng
