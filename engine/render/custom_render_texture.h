#pragma once
// A render texture authored as an asset file ({"type": "CustomRenderTexture", "fields":
// {"width": 512, "height": 1024}}). Every field that names the file shares one asset and so one
// picture: a camera drawing into it and a panel showing it see the same texture. The texture is
// made at the asset's size on first use and stays the same object for the asset's life; Release
// drops what was drawn and its GPU storage, and Initialize gives it the current size again.
#include <memory>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/render/texture.h"

namespace eng {

class CustomRenderTexture : public Asset {
 public:
  int width = 256;        ///< Pixels, 1..RenderTexture::kMaxSize (default 256).
  int height = 256;       ///< Pixels, 1..RenderTexture::kMaxSize (default 256).
  bool depth = true;      ///< A depth buffer for cameras drawing 3D (default true).
  int antiAliasing = 1;   ///< MSAA samples, 1 = none (default 1).

  /// The picture, made at the asset's size the first time.
  const std::shared_ptr<RenderTexture>& texture();
  /// True once the texture exists.
  bool created() const { return texture_ != nullptr; }
  /// Frees what was drawn and the GPU storage; the next draw makes them again.
  void Release();
  /// Sets the size the next Initialize gives the texture (clamped to 1..kMaxSize).
  void SetSize(int w, int h);
  /// Gives the texture the asset's size and samples, making it if needed.
  void Initialize();

  /// Out-of-range sizes from the file are clamped, with a warning.
  void OnLoaded() override;
  static void Describe(Fields<CustomRenderTexture>& f);

 private:
  std::shared_ptr<RenderTexture> texture_;
};

}  // namespace eng
