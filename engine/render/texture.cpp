/*
 * Holds images as packed RGBA8 bytes and render textures as a size plus a GPU target. Changes to
 * pixels, size or sample count go through Touch(), whose version counter lets a holder of a GPU
 * copy see that it is stale. Render textures keep no CPU bytes, so their reads go to the target
 * instead.
 */
#include "engine/render/texture.h"

#include "engine/render/image_io.h"

#include "engine/core/log.h"

namespace eng {

Texture::Texture(int width, int height, glm::u8vec4 fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // Widened before multiplying, so large sides do not overflow int.
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Texture::~Texture() { detail::ReleaseGpu(detail::GpuKind::Texture, gpu_); }

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  if (!detail::DecodeImageFile(path, w, h, rgba, error)) {
    Log::Error("Cannot load image " + path + ": " + error);
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  // Named before the pixels are set, so a size mismatch would be logged with the path.
  t->SetName(path);
  t->SetPixels(w, h, std::move(rgba));
  return t;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  // A mismatch keeps the old image and version. A 2x2 image needs exactly 16 bytes.
  if (width < 0 || height < 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Texture " + name() + ": pixel data does not match " + std::to_string(width) + "x" +
               std::to_string(height));
    return;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  Touch();
}

glm::u8vec4 Texture::GetPixel(int x, int y) const {
  // The empty check matters for render textures, which have a size but no bytes here.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return glm::u8vec4(0);
  // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

// Each successful write raises the version, so large edits are better made with one SetPixels.
void Texture::SetPixel(int x, int y, glm::u8vec4 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
  pixels_[i + 3] = c.a;
  Touch();
}

RenderTexture::RenderTexture(int width, int height, bool depth, int antiAliasing)
    : depth_(depth), antiAliasing_(std::max(1, antiAliasing)) {
  width_ = Clamp(width, 1, kMaxSize);
  height_ = Clamp(height, 1, kMaxSize);
  filter = Filter::Bilinear;
  wrap = Wrap::Clamp;
}

RenderTexture::~RenderTexture() { detail::ReleaseGpu(detail::GpuKind::RenderTarget, target_); }

void RenderTexture::Resize(int width, int height) {
  width_ = Clamp(width, 1, kMaxSize);
  height_ = Clamp(height, 1, kMaxSize);
  Touch();
}

// Loaded fields bypass the constructor, so its limits are applied again.
void RenderTexture::OnLoaded() {
  width_ = Clamp(width_, 1, kMaxSize);
  height_ = Clamp(height_, 1, kMaxSize);
  antiAliasing_ = std::max(1, antiAliasing_);
  Touch();
}

void RenderTexture::SetAntiAliasing(int samples) {
  antiAliasing_ = std::max(1, samples);
  Touch();
}

void RenderTexture::Release() {
  detail::ReleaseGpu(detail::GpuKind::RenderTarget, target_);
  // Emptied so the destructor does not release the same target twice.
  target_ = {};
  Touch();
}

std::vector<uint8_t> RenderTexture::ReadPixels() const {
  return detail::ReadTargetPixels(target_, width_, height_);
}

// Reads back the whole target for one pixel; to sample several, call ReadPixels once.
glm::u8vec4 RenderTexture::ReadPixel(int x, int y) const {
  auto px = ReadPixels();
  if (px.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return glm::u8vec4(0);
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

}  // namespace eng
