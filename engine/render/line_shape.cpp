/*
 * Submits its line again on each LateUpdate, because the immediate shapes last for one frame only.
 */
#include "engine/render/line_shape.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/draw.h"
#include "engine/render/shapes.h"

namespace eng {

void LineShape::Describe(Fields<LineShape>& f) {
  f.Field("start", &LineShape::start);
  f.Field("end", &LineShape::end);
  f.Field("color", &LineShape::color);
  f.Field("thickness", &LineShape::thickness);
}

void LineShape::LateUpdate() {
  if (!Draw::active()) return;
  const glm::vec4 c = color.vec4() * ShapeGroup::TintOf(*this);
  // The group tint is already multiplied in, so a group with alpha 0 hides its lines here.
  if (c.a <= 0) return;
  Draw::Line(start, end, c, thickness, gameObject().layer());
}

}  // namespace eng
