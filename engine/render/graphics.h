#pragma once
// Drawing into render textures outside any camera: clears, copies and flat triangles in the
// target's pixels (for pictures such as a minimap). Commands run in call order at the start of the
// next frame's drawing, before the cameras; with no renderer (headless) they are dropped at once,
// unless a TextureCommandRecorder keeps them for a test to read.
//
// A batch of triangles (BeginTriangles, AddTriangle ..., EndTriangles) is one command in one
// colour. Its points are pixels counted from the target's top-left corner, y down, the way a
// picture is laid out; they are turned once into the renderer's bottom-left pixels. Commands and
// their point lists are kept from frame to frame, so a picture redrawn each frame allocates
// nothing once its buffers have grown.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

class Material;
class Mesh;

/// A Graphics call waiting for the next frame's drawing.
struct TextureCommand {
  enum class Kind { Clear, Copy, Triangles };
  Kind kind = Kind::Clear;
  std::shared_ptr<RenderTexture> source;  ///< Copy only.
  std::shared_ptr<RenderTexture> target;
  std::vector<glm::vec2> points;  ///< Triangles only: pixels, bottom-left origin, three each.
  glm::vec4 color{0};
};

class Graphics {
 public:
  static void ClearRenderTexture(std::shared_ptr<RenderTexture> target, const glm::vec4& color);
  /// Copies the whole picture, scaled when the sizes differ.
  static void CopyRenderTexture(std::shared_ptr<RenderTexture> source,
                                std::shared_ptr<RenderTexture> target);
  /// Triangles (three points each; a partial last one is dropped) in the target's pixels,
  /// bottom-left origin, in one colour blended by its alpha over what the target holds.
  static void DrawTriangles(std::shared_ptr<RenderTexture> target,
                            std::span<const glm::vec2> points, const glm::vec4& color);

  /// Opens a batch of triangles on `target` in `color` (blended by its alpha). A batch still
  /// open is ended first. Without a target, or when nothing records, the batch takes nothing.
  static void BeginTriangles(std::shared_ptr<RenderTexture> target, const glm::vec4& color);
  /// One triangle of the open batch, in pixels from the target's top-left corner (y down).
  /// Nothing happens without an open batch.
  static void AddTriangle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c);
  /// Closes the open batch; one without triangles leaves no command.
  static void EndTriangles();
  /// Whether a batch is open.
  static bool InTriangles();

  /// Draws `mesh` with `material` (every sub-mesh) at `matrix` in the next picture only, seen
  /// by the cameras whose culling mask has `layer`; it casts no shadow. Without a renderer
  /// (headless) it returns at once.
  static void DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& matrix,
                       const std::shared_ptr<Material>& material, int layer = 0);
};

/// While one exists, the texture commands are kept even without a renderer, so headless tests
/// can read what a picture would be drawn with. One at a time; its end drops what it holds.
class TextureCommandRecorder {
 public:
  TextureCommandRecorder();
  ~TextureCommandRecorder();
  TextureCommandRecorder(const TextureCommandRecorder&) = delete;
  TextureCommandRecorder& operator=(const TextureCommandRecorder&) = delete;

  /// The commands since the last Clear, in call order (a renderer's frame also takes them).
  std::span<const TextureCommand> commands() const;
  /// Forgets the commands, keeping their buffers, as a drawn frame does.
  void Clear();
};

}  // namespace eng
