#pragma once
// Textures: RGBA8 images the renderer uploads on first use, and render textures that cameras
// draw into and the CPU can read back. A render texture is also an asset: a file
// ({"type": "RenderTexture", "fields": {"width": 256, "height": 256, "depth": false}}) names one
// picture that every field loading that path shares (a camera drawing it, an image showing it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"
#include "engine/render/gpu_link.h"

namespace eng {

class Renderer;

class Texture : public Asset {
 public:
  enum class Filter { Point, Bilinear };
  enum class Wrap { Repeat, Clamp };

  Texture() = default;
  /// A width x height image, every pixel `fill` (RGBA 0..255).
  Texture(int width, int height, glm::u8vec4 fill = glm::u8vec4(255));
  ~Texture() override;

  /// Loads a PNG/JPEG/TGA file. Null (logged) when the file is missing or not an image.
  static std::shared_ptr<Texture> LoadFromFile(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Rows bottom to top, four bytes a pixel.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  glm::u8vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, glm::u8vec4 c);

  Filter filter = Filter::Bilinear;  ///< Sampling between texels (default bilinear).
  Wrap wrap = Wrap::Repeat;          ///< Addressing outside 0..1 (default repeat).

  /// True for render textures (their pixels live on the GPU).
  virtual bool isRenderTexture() const { return false; }
  uint32_t version() const { return version_; }
  detail::GpuLink& gpuLink() const { return gpu_; }

 protected:
  void Touch() { ++version_; }
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint32_t version_ = 1;
  mutable detail::GpuLink gpu_;
};

class RenderTexture : public Texture {
 public:
  static constexpr int kMaxSize = 8192;  ///< Larger requests are clamped to this, per side.

  /// `depth` adds a depth buffer; `antiAliasing` is the MSAA sample count (1 = none).
  RenderTexture(int width, int height, bool depth = true, int antiAliasing = 1);
  /// 256 x 256 with depth: the size an asset file starts from.
  RenderTexture() : RenderTexture(256, 256) {}
  ~RenderTexture() override;

  bool hasDepth() const { return depth_; }
  int antiAliasing() const { return antiAliasing_; }
  /// Changes the size; the contents are lost.
  void Resize(int width, int height);
  void SetAntiAliasing(int samples);
  /// Frees the GPU storage and what was drawn; the next draw into it makes them again.
  void Release();

  /// Copies the last rendered picture to the CPU (rows bottom to top, RGBA8). Empty when no
  /// renderer has drawn into it.
  std::vector<uint8_t> ReadPixels() const;
  /// The pixel at (x, y), bottom-left origin, after ReadPixels-style read back.
  glm::u8vec4 ReadPixel(int x, int y) const;

  bool isRenderTexture() const override { return true; }
  detail::GpuLink& targetLink() const { return target_; }

  static void Describe(Fields<RenderTexture>& f);
  /// An authored size is clamped to 1 ... kMaxSize per side.
  void OnLoaded() override;

 private:
  bool depth_;
  int antiAliasing_;
  mutable detail::GpuLink target_;
};

}  // namespace eng
