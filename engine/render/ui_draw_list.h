#pragma once
// What a canvas hands the renderer: coloured, textured triangles in the canvas's own space, cut
// into batches that share a texture and a clip rectangle, in drawing order.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Camera;
class Texture;

struct UiVertex {
  glm::vec3 position{0};  ///< Canvas space (a graphic's mesh: its rectangle's local space).
  glm::vec4 color{1};     ///< Linear RGBA, multiplied with the texture.
  glm::vec2 uv{0};
};

struct UiBatch {
  const Texture* texture = nullptr;  ///< Null for plain white.
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  glm::vec4 clip{0};  ///< (xMin, yMin, xMax, yMax) in canvas space, when clipped.
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;  ///< Triangles.
  std::vector<UiBatch> batches;

  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

/// One canvas to draw: its triangles and where canvas space lies in the world (screen pixels, y
/// up, for screen canvases).
struct UiDrawItem {
  const UiDrawList* list = nullptr;
  glm::mat4 canvasToWorld{1};
};

/// The canvases the renderer draws, handed over by the UI toolkit.
class UiDrawSource {
 public:
  enum class Stage {
    World,   ///< Inside a camera's 3D pass, depth-tested, with the camera's view.
    Camera,  ///< Over one camera's picture, in screen pixels.
    Overlay  ///< Over everything, in screen pixels.
  };
  virtual ~UiDrawSource() = default;
  /// Appends the canvases of a stage in drawing order (`camera` is null for the overlay).
  virtual void Collect(Stage stage, const Camera* camera, std::vector<UiDrawItem>& out) = 0;
};

/// The source the renderer asks each frame (null for none).
void SetUiDrawSource(UiDrawSource* source);
UiDrawSource* GetUiDrawSource();

}  // namespace eng
