#pragma once
// Immediate drawing for the current frame: lines, discs, rings and rectangles in world space
// (seen by cameras whose culling mask has the layer) and in screen space (pixels, bottom-left
// origin, drawn over every camera). The shapes are gone after the frame is drawn. With no renderer
// (headless) every call returns at once and keeps nothing.
#include "engine/core/math.h"

namespace eng {

class Draw {
 public:
  static constexpr int kDefaultSegments = 48;

  /// True while a renderer collects shapes.
  static bool active();

  /// A flat band of `width` units; it lies across the world up axis so ground lines face up.
  static void Line(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color,
                   float width = 0.05f, int layer = 0);
  static void Disc(const glm::vec3& center, const glm::vec3& normal, float radius,
                   const glm::vec4& color, int segments = kDefaultSegments, int layer = 0);
  /// A band from radius - thickness / 2 to radius + thickness / 2.
  static void Ring(const glm::vec3& center, const glm::vec3& normal, float radius, float thickness,
                   const glm::vec4& color, int segments = kDefaultSegments, int layer = 0);
  /// A rectangle in the local xz plane of `rotation`; size is (x, z) in units.
  static void Rect(const glm::vec3& center, const glm::quat& rotation, const glm::vec2& size,
                   const glm::vec4& color, int layer = 0);
  static void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                       const glm::vec4& color, int layer = 0);

  static void ScreenLine(const glm::vec2& a, const glm::vec2& b, const glm::vec4& color,
                         float width = 1);
  static void ScreenDisc(const glm::vec2& center, float radius, const glm::vec4& color,
                         int segments = kDefaultSegments);
  static void ScreenRing(const glm::vec2& center, float radius, float thickness,
                         const glm::vec4& color, int segments = kDefaultSegments);
  /// Axis-aligned, from `min` (bottom-left) with `size` pixels.
  static void ScreenRect(const glm::vec2& min, const glm::vec2& size, const glm::vec4& color);
  static void ScreenTriangle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c,
                             const glm::vec4& color);
};

}  // namespace eng
