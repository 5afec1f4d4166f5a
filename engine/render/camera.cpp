/*
 * Keeps the list of enabled cameras and converts points between world, viewport and pixel space.
 * Enabling a camera puts it in a shared list, which the static lookups read, and in the engine's
 * Renderer when there is one. The conversions hold no cached state: each call rebuilds the
 * matrices from the transform, the fields and the target's size. Screen functions only map pixels
 * to viewport fractions and leave the projection to the viewport functions.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {
// Enabled cameras, for main() and allCameras(); a handful at most, so a plain list.
std::vector<Ref<Camera>>& Enabled() {
  // Never freed, so a camera disabled during program exit still finds a live list.
  static auto* list = new std::vector<Ref<Camera>>();
  return *list;
}
}  // namespace

Camera* Camera::main() {
  Camera* best = nullptr;
  for (auto& r : Enabled()) {
    Camera* c = r.get();
    if (!c || c->targetTexture) continue;
    // The strict comparison lets the camera enabled first win a tie in depth.
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& r : Enabled())
    if (Camera* c = r.get()) out.push_back(c);
  // Stable, so cameras of equal depth stay in the order they were enabled, which agrees with
  // main().
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

void Camera::OnEnable() {
  auto& list = Enabled();
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Camera>& r) { return !r; }),
             list.end());
  list.push_back(Ref<Camera>(this));
  Engine* e = engine();
  // Remembered so that OnDisable leaves the same renderer this camera joined; null without an
  // engine or a Renderer.
  registered_ = e ? e->GetModule<Renderer>() : nullptr;
  if (registered_) registered_->Add(*this);
}

void Camera::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<Camera>& r) { return !r || r.get() == this; }),
             list.end());
  if (registered_) registered_->Remove(*this);
  registered_ = nullptr;
}

glm::ivec2 Camera::targetSize() const {
  if (targetTexture) return {targetTexture->width(), targetTexture->height()};
  return {Screen::width(), Screen::height()};
}

glm::vec4 Camera::pixelRect() const {
  glm::vec2 size = glm::vec2(targetSize());
  glm::vec4 r = glm::clamp(rect, glm::vec4(0), glm::vec4(1));
  float x = r.x * size.x, y = r.y * size.y;
  // The size is cut at the target's edge: x 0.5 with width 0.8 on 1920 pixels gives x 960 and
  // width 960. The one-pixel minimum below keeps aspect() and the screen conversions from dividing
  // by zero.
  float w = std::min(r.z, 1 - r.x) * size.x, h = std::min(r.w, 1 - r.y) * size.y;
  return {x, y, std::max(w, 1.0f), std::max(h, 1.0f)};
}

float Camera::aspect() const {
  glm::vec4 p = pixelRect();
  return p.z / p.w;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  glm::vec3 pos = t.position();
  return glm::lookAtLH(pos, pos + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
  float n = std::max(nearClipPlane, 1e-4f);
  // Keeps the planes apart, since equal ones would make the projection divide by zero.
  float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = std::max(orthographicSize, 1e-4f), w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  float fov = Clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad;
  return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  glm::vec4 viewPos = worldToCameraMatrix() * glm::vec4(world, 1);
  glm::vec4 clip = projectionMatrix() * viewPos;
  // Points behind a perspective camera keep a mirrored position, as callers expect of the
  // usual engine; their z says they are behind.
  float w = orthographic ? 1.0f : clip.w;
  // A point level with the camera has w near 0; the tiny divisor avoids dividing by zero.
  if (std::fabs(w) < 1e-12f) w = 1e-12f;
  glm::vec2 ndc = glm::vec2(clip) / w;
  // z is the view depth, not the clip depth, because ViewportToWorldPoint takes it back in that
  // form.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, viewPos.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
  glm::vec2 ndc(vp.x * 2 - 1, vp.y * 2 - 1);
  glm::mat4 invProj = glm::inverse(projectionMatrix());
  glm::mat4 invView = glm::inverse(worldToCameraMatrix());
  if (orthographic) {
    // In a parallel projection x and y don't depend on depth, so any clip z serves here and vp.z
    // becomes the view z directly.
    glm::vec4 v = invProj * glm::vec4(ndc, 0, 1);
    return glm::vec3(invView * glm::vec4(v.x, v.y, vp.z, 1));
  }
  // Direction through the pixel at view depth 1, scaled to the wanted depth.
  glm::vec4 v = invProj * glm::vec4(ndc, 1, 1);
  glm::vec3 dir = glm::vec3(v) / v.w;
  // With a 90 degree view and aspect 1, viewport (1, 0.5) gives direction (1, 0, 1), so depth 10
  // lands at (10, 0, 10) in view space.
  dir /= dir.z;
  return glm::vec3(invView * glm::vec4(dir * vp.z, 1));
}

Ray Camera::ViewportPointToRay(const glm::vec2& vp) const {
  float n = std::max(nearClipPlane, 1e-4f);
  glm::vec3 a = ViewportToWorldPoint(glm::vec3(vp, n));
  // A second point one unit deeper gives the direction for both projections: parallel to the view
  // axis when orthographic, fanning out from the camera in perspective.
  glm::vec3 b = ViewportToWorldPoint(glm::vec3(vp, n + 1));
  return Ray(a, b - a);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  glm::vec4 p = pixelRect();
  return {p.x + v.x * p.z, p.y + v.y * p.w, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  glm::vec4 p = pixelRect();
  return ViewportToWorldPoint({(screen.x - p.x) / p.z, (screen.y - p.y) / p.w, screen.z});
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  glm::vec4 p = pixelRect();
  return ViewportPointToRay({(screen.x - p.x) / p.z, (screen.y - p.y) / p.w});
}

}  // namespace eng
