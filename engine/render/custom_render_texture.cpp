/*
 * Makes one render texture on demand from an asset's size, depth and sample settings and hands the
 * same object to every caller. Changing the fields or calling SetSize leaves an existing texture
 * alone until Initialize applies them.
 */
#include "engine/render/custom_render_texture.h"

#include <string>

#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace eng {

void CustomRenderTexture::Describe(Fields<CustomRenderTexture>& f) {
  f.Field("width", &CustomRenderTexture::width);
  f.Field("height", &CustomRenderTexture::height);
  f.Field("depth", &CustomRenderTexture::depth);
  f.Field("antiAliasing", &CustomRenderTexture::antiAliasing);
}

void CustomRenderTexture::OnLoaded() {
  const int w = Clamp(width, 1, RenderTexture::kMaxSize);
  const int h = Clamp(height, 1, RenderTexture::kMaxSize);
  // Compared before the fields are overwritten, so the warning can show the size as authored.
  if (w != width || h != height)
    Log::Warning("CustomRenderTexture " + path() + ": size " + std::to_string(width) + "x" +
                 std::to_string(height) + " is out of range, " + std::to_string(w) + "x" +
                 std::to_string(h) + " is used");
  width = w;
  height = h;
  antiAliasing = Clamp(antiAliasing, 1, 8);
}

const std::shared_ptr<RenderTexture>& CustomRenderTexture::texture() {
  if (!texture_) {
    // The depth setting is read only here; Initialize updates just size and samples.
    texture_ = std::make_shared<RenderTexture>(width, height, depth, antiAliasing);
    texture_->SetName(name().empty() ? path() : name());
  }
  return texture_;
}

void CustomRenderTexture::Release() {
  // The pointer is kept, so holders of the texture still share it afterwards.
  if (texture_) texture_->Release();
}

void CustomRenderTexture::SetSize(int w, int h) {
  width = Clamp(w, 1, RenderTexture::kMaxSize);
  height = Clamp(h, 1, RenderTexture::kMaxSize);
}

void CustomRenderTexture::Initialize() {
  RenderTexture& t = *texture();
  // A texture that texture() has just made already matches, so only an older one is resized.
  if (t.width() != width || t.height() != height) t.Resize(width, height);
  if (t.antiAliasing() != antiAliasing) t.SetAntiAliasing(antiAliasing);
}

}  // namespace eng
