/*
 * Draws discs and rings afresh each frame, tinted by the groups above them. LateUpdate combines
 * colour and world scale, then issues one immediate draw call, so field changes show without any
 * rebuild.
 */
#include "engine/render/shapes.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/draw.h"

namespace eng {

void ShapeGroup::Describe(Fields<ShapeGroup>& f) { f.Field("color", &ShapeGroup::color); }

// Walks from the shape's own object up to the root. Two enabled groups with alpha 0.5 give 0.25.
glm::vec4 ShapeGroup::TintOf(const Component& shape) {
  glm::vec4 tint(1);
  for (const Transform* t = &shape.transform(); t; t = t->parent())
    if (const ShapeGroup* g = t->gameObject().GetComponent<ShapeGroup>())
      if (g->enabled()) tint *= g->color.vec4();
  return tint;
}

void ShapeDisc::Describe(Fields<ShapeDisc>& f) {
  f.Field("radius", &ShapeDisc::radius);
  f.Field("thickness", &ShapeDisc::thickness);
  f.Field("color", &ShapeDisc::color);
  f.Field("segments", &ShapeDisc::segments);
}

glm::vec4 ShapeDisc::DrawnColor() const { return color.vec4() * ShapeGroup::TintOf(*this); }

void ShapeDisc::LateUpdate() {
  if (!Draw::active()) return;
  const glm::vec4 c = DrawnColor();
  if (c.a <= 0) return;
  const Transform& t = transform();
  const float scale = t.lossyScale().x;
  const float r = radius * scale;
  if (thickness > 0) {
    const float w = thickness * scale;
    // Ring takes the middle of its band: radius 0.5 and thickness 0.1 pass 0.45, keeping the outer
    // edge at 0.5.
    Draw::Ring(t.position(), t.up(), r - w * 0.5f, w, c, segments, gameObject().layer());
  } else {
    Draw::Disc(t.position(), t.up(), r, c, segments, gameObject().layer());
  }
}

}  // namespace eng
