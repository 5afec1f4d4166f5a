#pragma once
// Cameras: perspective or orthographic, drawing to the screen or to a render texture, in depth
// order. The math (matrices, screen and world conversions) works with no renderer at all, on the
// target's size or on the Screen's.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ray.h"
#include "engine/render/texture.h"

namespace eng {

class Renderer;

class Camera : public Behaviour {
 public:
  enum class ClearFlags {
    Color,    ///< Clears colour and depth to backgroundColor.
    Depth,    ///< Keeps what earlier cameras drew, clears depth.
    Nothing,  ///< Draws over the target as it is.
  };

  bool orthographic = false;   ///< Parallel projection (default false).
  float fieldOfView = 60;      ///< Vertical view angle, degrees, 1..179 (default 60).
  float orthographicSize = 5;  ///< Half the view height when orthographic, units (default 5).
  float nearClipPlane = 0.3f;  ///< Units (default 0.3).
  float farClipPlane = 1000;   ///< Units (default 1000).
  ClearFlags clearFlags = ClearFlags::Color;          ///< What is cleared first (default colour).
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};  ///< Clear colour, linear RGBA.
  /// Viewport on the target as (x, y, width, height) fractions, origin bottom-left.
  glm::vec4 rect{0, 0, 1, 1};
  float depth = 0;            ///< Cameras draw in ascending depth (default 0).
  int cullingMask = -1;       ///< Layers drawn, as a bit set (default all).
  bool renderShadows = true;  ///< Draws the sun's shadows in this view (default true).
  /// Draws into this texture instead of the screen (default none).
  std::shared_ptr<RenderTexture> targetTexture;

  /// The enabled screen camera (no target texture) with the lowest depth; null when none.
  static Camera* main();
  /// Every enabled camera, in depth order.
  static std::vector<Camera*> allCameras();

  /// Size of the target in pixels (the render texture's, else the Screen's).
  glm::ivec2 targetSize() const;
  /// The viewport in pixels: (x, y, width, height).
  glm::vec4 pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().z); }
  int pixelHeight() const { return static_cast<int>(pixelRect().w); }
  float aspect() const;

  /// Left-handed view: camera space x right, y up, z forward.
  glm::mat4 worldToCameraMatrix() const;
  /// GL clip space (depth -1..1).
  glm::mat4 projectionMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  /// Pixels from the target's bottom-left corner; z is the distance in front of the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  /// Inverse of WorldToScreenPoint: z is the distance in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  /// The ray from the camera through a pixel (from the near plane).
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  /// Viewport space: (0,0) bottom-left to (1,1) top-right of the camera's rect.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  static void Describe(Fields<Camera>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "Camera"; }

 private:
  friend class Renderer;
  Renderer* registered_ = nullptr;
};

}  // namespace eng
