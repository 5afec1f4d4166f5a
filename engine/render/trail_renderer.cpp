/*
 * Records where an object has been as timed points and rebuilds a camera-facing ribbon from them
 * each frame. LateUpdate runs Step first, which drops expired points and may lay a new one, then
 * DrawRibbon appends triangles to the shared immediate buffer. Both rely on the points staying
 * oldest first.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/draw.h"
#include "engine/render/immediate.h"

namespace eng {

void TrailRenderer::Describe(Fields<TrailRenderer>& f) {
  f.Field("time", &TrailRenderer::time);
  f.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  f.Field("widthCurve", &TrailRenderer::widthCurve);
  f.Field("widthMultiplier", &TrailRenderer::widthMultiplier);
  f.Field("colorGradient", &TrailRenderer::colorGradient);
  f.Field("emitting", &TrailRenderer::emitting);
  f.Field("maxPoints", &TrailRenderer::maxPoints);
}

void TrailRenderer::OnEnable() {
  points_.clear();  // back from a pool or hidden: no ribbon from where it was
  points_.reserve(static_cast<size_t>(std::max(2, maxPoints)));
}

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::Step() {
  const float now = Time::time();
  // Points older than `time` go, oldest first.
  size_t gone = 0;
  while (gone < points_.size() && now - points_[gone].laid >= time) ++gone;
  if (gone) points_.erase(points_.begin(), points_.begin() + static_cast<long>(gone));
  // Checked after expiry, so an existing trail still runs out once emission stops.
  if (!emitting) return;
  const glm::vec3 here = transform().position();
  // Compares squares to avoid a root: 0.1 becomes 0.01. With no points yet, one is laid at once.
  if (!points_.empty() &&
      SqrMagnitude(here - points_.back().position) < minVertexDistance * minVertexDistance)
    return;
  const size_t cap = static_cast<size_t>(std::max(2, maxPoints));
  if (points_.size() >= cap) points_.erase(points_.begin());
  points_.push_back({here, now});
}

void TrailRenderer::LateUpdate() {
  Step();
  if (Draw::active()) DrawRibbon();
}

void TrailRenderer::DrawRibbon() const {
  // The laid points plus the object itself as the head.
  const size_t n = points_.size();
  // One laid point is enough, since the object is the other end. The ages below divide by `time`,
  // so it must be positive.
  if (n == 0 || time <= 0) return;
  const Camera* cam = Camera::main();
  const glm::vec3 head = transform().position();
  const float now = Time::time();
  const int layer = gameObject().layer();
  auto& buf = detail::Immediate();
  // Index n stands for the object itself, one past the laid points.
  auto at = [&](size_t i) { return i == n ? head : points_[i].position; };
  auto edge = [&](size_t i, glm::vec3& left, glm::vec3& right, glm::vec4& color) {
    const glm::vec3 p = at(i);
    // Neighbours are clamped at both ends, where the direction comes from a single segment.
    const glm::vec3 prev = at(i > 0 ? i - 1 : 0), next = at(std::min(i + 1, n));
    glm::vec3 along = next - prev;
    if (SqrMagnitude(along) < 1e-12f) along = kForward;
    const glm::vec3 view = cam ? p - cam->transform().position() : -kUp;
    glm::vec3 side = glm::cross(along, view);
    // The fallbacks cover a ribbon seen end-on and then a vertical one, so a zero vector is not
    // normalised.
    if (SqrMagnitude(side) < 1e-12f) side = glm::cross(along, kUp);
    if (SqrMagnitude(side) < 1e-12f) side = kRight;
    // With `time` 0.5, a point laid 0.2 seconds ago has u = 0.4.
    const float u = i == n ? 0 : Clamp01((now - points_[i].laid) / time);
    const float half = 0.5f * widthMultiplier * widthCurve.Evaluate(u);
    side = Normalized(side) * half;
    left = p - side;
    right = p + side;
    color = colorGradient.Evaluate(u);
  };
  glm::vec3 l0, r0, l1, r1;
  glm::vec4 c0, c1;
  edge(0, l0, r0, c0);
  for (size_t i = 1; i <= n; ++i) {
    edge(i, l1, r1, c1);
    // Two triangles share the l0-r1 diagonal. The layer list holds one entry per triangle, so it
    // gets two for these six vertices.
    buf.world.insert(buf.world.end(), {{l0, c0}, {r0, c0}, {r1, c1}, {l0, c0}, {r1, c1}, {l1, c1}});
    buf.worldLayers.push_back(layer);
    buf.worldLayers.push_back(layer);
    l0 = l1;
    r0 = r1;
    c0 = c1;
  }
}

}  // namespace eng
