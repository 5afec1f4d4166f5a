#pragma once
// Sprites: a rectangle of a texture with a pivot and a 9-slice border, loaded from content.
//
// A sprite is named by a content path: "ui/panel.png" is the whole picture, "ui/icons.json#coin"
// the sprite "coin" of a sprite atlas asset. An atlas file:
//   {"type": "SpriteAtlas", "fields": {"texture": "ui/icons.png", "pixelsPerUnit": 100,
//    "sprites": [{"name": "coin", "rect": [0, 0, 32, 32], "border": [4, 4, 4, 4],
//                 "pivot": [0.5, 0.5]}]}}
// Rectangles are pixels from the picture's lower-left corner; a border is (left, bottom, right,
// top) pixels kept unstretched by sliced images.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Texture;

class Sprite : public Asset {
 public:
  Sprite() = default;
  /// The whole of `texture` (or `rect` of it).
  explicit Sprite(std::shared_ptr<Texture> texture);
  Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const glm::vec4& border = glm::vec4(0),
         const glm::vec2& pivot = glm::vec2(0.5f), float pixelsPerUnit = 100);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  /// Pixels of the texture, lower-left origin.
  const Rect& rect() const { return rect_; }
  /// (left, bottom, right, top) pixels.
  const glm::vec4& border() const { return border_; }
  const glm::vec2& pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// The sprite's rectangle in texture coordinates (0..1).
  Rect uv() const;

  /// Reads a PNG file as a sprite of the whole picture. Null (logged) on failure.
  static std::shared_ptr<Sprite> LoadFile(const std::string& fullPath,
                                          const std::string& contentPath);

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_{};
  glm::vec4 border_{0};
  glm::vec2 pivot_{0.5f};
  float pixelsPerUnit_ = 100;
};

/// One sprite of an atlas, as authored.
struct SpriteRecord {
  std::string name;
  glm::vec4 rect{0};    ///< x, y, width, height in pixels.
  glm::vec4 border{0};  ///< left, bottom, right, top in pixels.
  glm::vec2 pivot{0.5f};
  static void Describe(Fields<SpriteRecord>& f);
};

/// Named sprites cut from one picture.
class SpriteAtlas : public Asset {
 public:
  std::string texture;  ///< Content path of the picture (PNG).
  float pixelsPerUnit = 100;
  std::vector<SpriteRecord> sprites;

  /// The named sprite; null when the atlas has none of that name.
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  std::shared_ptr<Asset> FindSubAsset(const std::string& name) override;
  int spriteCount() const { return static_cast<int>(sprites.size()); }

  static void Describe(Fields<SpriteAtlas>& f);
  void OnLoaded() override;

 private:
  std::shared_ptr<Texture> picture_;
  mutable std::vector<std::shared_ptr<Sprite>> made_;
};

}  // namespace eng
