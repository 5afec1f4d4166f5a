/*
 * Makes sprites from a whole texture or a pixel rectangle of one, and cuts named sprites out of an
 * atlas picture. OnLoaded must run once the atlas fields are filled in: it loads the picture and
 * reports bad rectangles. Until it has a picture, GetSprite gives null; afterwards GetSprite
 * builds a sprite on first request and returns the same object on later ones. Atlas sprites share
 * ownership of the picture, so they can outlive the atlas.
 */
#include "engine/ui/sprite.h"

#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng {

Sprite::Sprite(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
  if (texture_)
    rect_ = {0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
}

// Negative borders become 0, and a pixelsPerUnit that is zero, negative or NaN becomes 100. The
// rectangle is taken as given; atlas callers check it first.
Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const glm::vec4& border,
               const glm::vec2& pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      border_(glm::max(border, glm::vec4(0))),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {}

Rect Sprite::uv() const {
  // A missing or empty texture would mean dividing by zero, so the full range is returned.
  // Otherwise a rect of (32, 0, 32, 32) in a 128x64 texture gives (0.25, 0, 0.25, 0.5).
  if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& fullPath,
                                         const std::string& contentPath) {
  auto texture = Texture::LoadFromFile(fullPath);
  if (!texture) return nullptr;
  texture->wrap = Texture::Wrap::Clamp;
  texture->SetName(contentPath);
  auto s = std::make_shared<Sprite>(std::move(texture));
  s->SetName(contentPath);
  return s;
}

void SpriteRecord::Describe(Fields<SpriteRecord>& f) {
  f.Field("name", &SpriteRecord::name);
  f.Field("rect", &SpriteRecord::rect);
  f.Field("border", &SpriteRecord::border);
  f.Field("pivot", &SpriteRecord::pivot);
}

void SpriteAtlas::Describe(Fields<SpriteAtlas>& f) {
  f.Field("texture", &SpriteAtlas::texture);
  f.Field("pixelsPerUnit", &SpriteAtlas::pixelsPerUnit);
  f.Field("sprites", &SpriteAtlas::sprites);
}

void SpriteAtlas::OnLoaded() {
  // Slots run parallel to `sprites`. Clearing them drops sprites cut from an earlier picture,
  // while callers that still hold one keep it alive.
  made_.assign(sprites.size(), nullptr);
  picture_.reset();
  if (texture.empty()) return;
  Content* content = Content::Current();
  if (!content) return;
  std::string full = content->ResolvePath(texture);
  if (!full.empty()) picture_ = Texture::LoadFromFile(full);
  if (!picture_) {
    content->NoteError();
    Log::Error("Sprite atlas '" + path() + "': cannot read its picture '" + texture + "'.");
    return;
  }
  picture_->wrap = Texture::Wrap::Clamp;
  picture_->SetName(texture);
  const float w = static_cast<float>(picture_->width()), h = static_cast<float>(picture_->height());
  for (const SpriteRecord& r : sprites) {
    // In these vectors z is the width and w the height. Touching the edge is allowed: x 96 plus
    // width 32 fits a picture 128 wide. The record stays in the list, so GetSprite repeats this
    // test.
    if (r.rect.x < 0 || r.rect.y < 0 || r.rect.z <= 0 || r.rect.w <= 0 || r.rect.x + r.rect.z > w ||
        r.rect.y + r.rect.w > h) {
      content->NoteError();
      Log::Error("Sprite atlas '" + path() + "': sprite '" + r.name +
                 "' lies outside its picture; it is left out.");
    }
  }
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  if (!picture_) return nullptr;
  const float w = static_cast<float>(picture_->width()), h = static_cast<float>(picture_->height());
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteRecord& r = sprites[i];
    // The first record of a name decides, even when its rectangle is bad.
    if (r.name != name) continue;
    if (r.rect.x < 0 || r.rect.y < 0 || r.rect.z <= 0 || r.rect.w <= 0 || r.rect.x + r.rect.z > w ||
        r.rect.y + r.rect.w > h)
      return nullptr;
    auto& made = made_;
    if (made.size() != sprites.size()) made.assign(sprites.size(), nullptr);
    if (!made[i]) {
      made[i] = std::make_shared<Sprite>(picture_, Rect{r.rect.x, r.rect.y, r.rect.z, r.rect.w},
                                         r.border, r.pivot, pixelsPerUnit);
      made[i]->SetName(name);
      if (!path().empty()) made[i]->SetPath(path() + "#" + name);
    }
    return made[i];
  }
  return nullptr;
}

std::shared_ptr<Asset> SpriteAtlas::FindSubAsset(const std::string& name) {
  return GetSprite(name);
}

}  // namespace eng
