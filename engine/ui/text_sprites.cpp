/*
 * Finds sprite atlases by resource path and keeps each outcome, found or missing, in one
 * process-wide cache tied to the current content object. ForTag adds the folder prefix and goes
 * through Load; Find builds on ForTag and then asks the atlas for the sprite.
 */
#include "engine/ui/text_sprites.h"

#include <map>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/ui/sprite.h"

namespace eng {
namespace {

struct Cache {
  const Content* content = nullptr;
  std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> assets;  // null: missing
};
Cache& C() {
  static Cache* c = new Cache();
  return *c;
}

}  // namespace

std::shared_ptr<SpriteAtlas> TextSprites::Load(std::string_view resourcePath) {
  Content* content = Content::Current();
  if (!content) return nullptr;
  Cache& c = C();
  // Entries belong to the content object they were loaded from, so a different current one empties
  // the map before the lookup.
  if (c.content != content) {
    c.assets.clear();
    c.content = content;
  }
  if (auto it = c.assets.find(resourcePath); it != c.assets.end()) return it->second;
  std::string path = "resources/" + std::string(resourcePath) + ".json";
  std::shared_ptr<SpriteAtlas> asset;
  // A path containing ".." counts as missing without a look at the disk.
  if (resourcePath.find("..") == std::string_view::npos && Files::Exists(content->ResolvePath(path)))
    asset = content->Load<SpriteAtlas>(path);
  if (!asset) Log::Warning("Text sprites: no sprite asset '" + std::string(resourcePath) + "' (" + path + ").");
  // Null results are stored too, so repeated lookups of a missing asset skip both the disk and the
  // warning.
  c.assets.emplace(std::string(resourcePath), asset);
  return asset;
}

std::shared_ptr<SpriteAtlas> TextSprites::ForTag(std::string_view assetName) {
  return Load(std::string(kFolder) + std::string(assetName));
}

bool TextSprites::HasSprite(const SpriteAtlas& asset, std::string_view name) {
  return asset.GetSprite(std::string(name)) != nullptr;
}

std::shared_ptr<Sprite> TextSprites::Find(std::string_view assetName, std::string_view name) {
  std::shared_ptr<SpriteAtlas> asset = ForTag(assetName);
  return asset ? asset->GetSprite(std::string(name)) : nullptr;
}

void TextSprites::Reset() {
  C().assets.clear();
  C().content = nullptr;
}

}  // namespace eng
