#pragma once
// Sprite assets of rich text. A <sprite="name" ...> tag names a sprite atlas loaded by the
// resource path "Sprite Assets/<name>", which is the content file
// content/resources/Sprite Assets/<name>.json (a SpriteAtlas). Assets are loaded once; a missing
// one is warned about once and draws nothing.
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Sprite;
class SpriteAtlas;

class TextSprites {
 public:
  static constexpr const char* kFolder = "Sprite Assets/";

  /// The asset at a resource path ("Sprite Assets/keyboard"); null when there is none.
  static std::shared_ptr<SpriteAtlas> Load(std::string_view resourcePath);
  /// The asset a tag names ("keyboard" is "Sprite Assets/keyboard").
  static std::shared_ptr<SpriteAtlas> ForTag(std::string_view assetName);
  static bool HasSprite(const SpriteAtlas& asset, std::string_view name);
  /// The sprite `name` of the asset `assetName`; null when either is missing.
  static std::shared_ptr<Sprite> Find(std::string_view assetName, std::string_view name);
  /// Forgets the loaded assets (after the content folder changed).
  static void Reset();
};

}  // namespace eng
