#pragma once
// The renderer's canvas pass: draws the UI toolkit's draw lists (see ui_draw_list.h) with one
// small shader, clipping each batch to its mask rectangle in canvas space.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

namespace eng {
class Camera;
class Texture;
}  // namespace eng

namespace eng::detail {

class UiPass {
 public:
  /// The GL texture of a texture (uploading it when needed; white for null).
  using TextureOf = std::function<unsigned(const Texture*)>;

  void Init();
  void Shutdown();
  /// World canvases inside the camera's 3D pass, then the canvases drawn over this camera. The
  /// camera's viewport and framebuffer are bound.
  void DrawForCamera(const Camera& cam, const glm::mat4& viewProj, const TextureOf& textureOf);
  /// Overlay canvases over the whole picture, in screen pixels; the screen target is bound.
  void DrawOverlay(const TextureOf& textureOf);

 private:
  void Draw(const std::vector<UiDrawItem>& items, const glm::mat4& viewProj, bool depthTest,
            const TextureOf& textureOf);

  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
  int mvpLoc_ = -1, clipLoc_ = -1, clipOnLoc_ = -1, texLoc_ = -1;
  size_t vboCapacity_ = 0, eboCapacity_ = 0;
  std::vector<UiDrawItem> items_;
};

}  // namespace eng::detail
