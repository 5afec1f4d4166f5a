/*
 * Builds the meshes of the basic UI graphics in the local space of their rectangles. Setters only
 * mark a graphic dirty; mesh() later clears the mesh, has the subclass fill it through
 * OnPopulateMesh and computes its bounds. Changes that can affect the preferred size also ask for
 * a layout rebuild, while the others touch only the vertices. Fills, slices and rounded corners
 * are all made as geometry, with uvs cut to match where a picture is shown.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

namespace eng {

// ---- UiMesh ------------------------------------------------------------------------------------

void UiMesh::Clear() {
  vertices.clear();
  indices.clear();
  runs.clear();
}

// Starts a run of triangles drawn with `texture`. If the last run has no triangles yet, it is
// retargeted so that no empty run remains; if it already uses this texture, it simply continues.
void UiMesh::SetTexture(const Texture* texture) {
  uint32_t at = static_cast<uint32_t>(indices.size());
  if (!runs.empty() && runs.back().firstIndex == at) {
    runs.back().texture = texture;
    return;
  }
  if (!runs.empty() && runs.back().texture == texture) return;
  runs.push_back({texture, at});
}

// The returned index counts from the start of the whole mesh, so shapes can be appended one after
// another.
uint32_t UiMesh::AddVertex(const glm::vec3& position, const glm::vec4& color,
                           const glm::vec2& uv) {
  vertices.push_back({position, color, uv});
  return static_cast<uint32_t>(vertices.size() - 1);
}

void UiMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

// Corners go lower left, upper left, upper right, lower right, which is clockwise with y up.
void UiMesh::AddQuad(const Rect& r, const glm::vec4& color, const Rect& uv) {
  uint32_t a = AddVertex(glm::vec2(r.x, r.y), color, glm::vec2(uv.x, uv.y));
  uint32_t b = AddVertex(glm::vec2(r.x, r.yMax()), color, glm::vec2(uv.x, uv.yMax()));
  uint32_t c = AddVertex(glm::vec2(r.xMax(), r.yMax()), color, glm::vec2(uv.xMax(), uv.yMax()));
  uint32_t d = AddVertex(glm::vec2(r.xMax(), r.y), color, glm::vec2(uv.xMax(), uv.y));
  AddTriangle(a, b, c);
  AddTriangle(c, d, a);
}

// ---- Graphic -----------------------------------------------------------------------------------

void Graphic::Describe(Fields<Graphic>& f) {
  f.Field("color", &Graphic::color);
  f.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// The nearest enabled canvas, starting with this object itself; disabled ones are passed over. It
// walks the hierarchy on each call.
Canvas* Graphic::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent())
    for (Canvas* c : t->gameObject().GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Graphic::SetMaterialColor(std::string_view property, const Color& c) {
  auto it = std::find_if(materialColors_.begin(), materialColors_.end(),
                         [&](const auto& p) { return p.first == property; });
  if (it == materialColors_.end())
    materialColors_.emplace_back(std::string(property), c);
  else
    it->second = c;
  // This one property is also kept as a vector, so the two copies must change together.
  if (property == "_Color") materialTint_ = c.vec4();
}

// Gives white for a property that was not set; `found` tells that apart from one set to white.
static Color GetMaterialColorOf(const std::vector<std::pair<std::string, Color>>& list,
                         std::string_view property, bool* found) {
  for (const auto& p : list)
    if (p.first == property) {
      if (found) *found = true;
      return p.second;
    }
  if (found) *found = false;
  return Color::White();
}

Color Graphic::GetMaterialColor(std::string_view property) const {
  return GetMaterialColorOf(materialColors_, property, nullptr);
}

bool Graphic::HasMaterialColor(std::string_view property) const {
  bool found = false;
  GetMaterialColorOf(materialColors_, property, &found);
  return found;
}

// The vertices are white, so `color` is not part of this mesh.
void Graphic::OnPopulateMesh(UiMesh& mesh) {
  if (RectTransform* rt = rectTransform()) mesh.AddQuad(rt->rect(), glm::vec4(1));
}

bool Graphic::IsRaycastLocationValid(const glm::vec2&) const { return true; }

// Covers the vertices too, so callers need not mark both.
void Graphic::SetLayoutDirty() {
  verticesDirty_ = true;
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// Rebuilds only when something changed. The reference is to a member that the next rebuild
// overwrites.
const UiMesh& Graphic::mesh() {
  if (verticesDirty_ || !MeshCurrent()) {
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    glm::vec2 mn(kInfinity), mx(-kInfinity);
    for (const UiVertex& v : mesh_.vertices) {
      mn = glm::min(mn, glm::vec2(v.position));
      mx = glm::max(mx, glm::vec2(v.position));
    }
    // Without vertices the running bounds would still be infinite, so they become zero.
    mesh_.boundsMin = mesh_.vertices.empty() ? glm::vec2(0) : mn;
    mesh_.boundsMax = mesh_.vertices.empty() ? glm::vec2(0) : mx;
    // Cleared after the fill, so a graphic that marks itself dirty inside OnPopulateMesh does not
    // cause another rebuild.
    verticesDirty_ = false;
  }
  return mesh_;
}

void Graphic::OnEnable() {
  if (RectTransform* rt = rectTransform())
    resized_ = rt->resized.Connect(this, [this] { SetVerticesDirty(); });
  // Resizes are not heard while disabled, so the mesh is treated as out of date here.
  SetLayoutDirty();
}

void Graphic::OnDisable() {
  resized_.Disconnect();
  depth_ = -1;
  SetLayoutDirty();
}

// ---- Image -------------------------------------------------------------------------------------

void Image::Describe(Fields<Image>& f) {
  f.Base<Graphic>();
  f.Field("sprite", &Image::sprite);
  f.Field("type", &Image::type);
  f.Field("fillCenter", &Image::fillCenter);
  f.Field("fillMethod", &Image::fillMethod);
  f.Field("fillOrigin", &Image::fillOrigin);
  f.Field("fillAmount", &Image::fillAmount);
  f.Field("fillClockwise", &Image::fillClockwise);
  f.Field("preserveAspect", &Image::preserveAspect);
  f.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  // Compares pointers: a sprite edited in place and set again causes no rebuild.
  if (s == sprite) return;
  sprite = std::move(s);
  // The preferred size comes from the sprite, so layout has to run again as well as the mesh.
  SetLayoutDirty();
}
void Image::SetType(Type t) {
  type = t;
  SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
  // Clamped before the comparison, so setting 1.2 on a full image does nothing.
  amount = Clamp01(amount);
  if (amount == fillAmount) return;
  fillAmount = amount;
  SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
  fillMethod = m;
  SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
  fillOrigin = origin;
  SetVerticesDirty();
}
void Image::SetPreserveAspect(bool v) {
  preserveAspect = v;
  SetVerticesDirty();
}

const Texture* Image::mainTexture() const { return sprite ? sprite->texture().get() : nullptr; }

namespace {

// Sprite pixels per canvas unit for an image under `canvas`.
float SpritePixelsPerUnit(const Sprite& s, const Graphic& g) {
  // Used when there is no canvas. A sprite of 200 pixels per unit against a reference of 100 gives
  // 2, so 64 pixels take 32 units.
  float ref = 100;
  if (Canvas* c = g.canvas()) ref = c->referencePixelsPerUnit;
  return ref > 0 ? s.pixelsPerUnit() / ref : 1.0f;
}

// The largest rectangle of the sprite's aspect inside r, centred on the pivot's side.
Rect FitAspect(const Rect& r, const Sprite& s, const glm::vec2& pivot) {
  if (s.rect().width <= 0 || s.rect().height <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = s.rect().width / s.rect().height;
  Rect out = r;
  // For a rectangle of 200 by 100 and a square sprite, 2 is greater than 1, so the width becomes
  // 100 and a pivot of 0.5 moves it 50 to the right.
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x = r.x + (r.width - out.width) * pivot.x;
  } else {
    out.height = r.width / aspect;
    out.y = r.y + (r.height - out.height) * pivot.y;
  }
  return out;
}

// Where a ray from c (unit-square coordinates) at `angle` leaves the unit square.
glm::vec2 SquareExit(const glm::vec2& c, float angle) {
  glm::vec2 d(std::cos(angle), std::sin(angle));
  // Takes the shortest way to a side the ray heads for. Directions almost parallel to a side skip
  // it, avoiding a division by nearly zero. From (0.5, 0.5) at angle 0, t is 0.5 and the exit is
  // (1, 0.5).
  float t = kInfinity;
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  if (!std::isfinite(t)) t = 0;
  return glm::clamp(c + d * t, glm::vec2(0), glm::vec2(1));
}

// Fan of a radial fill in unit-square coordinates: centre c, start angle, signed sweep.
void RadialFan(const glm::vec2& c, float start, float sweep, std::vector<glm::vec2>& out) {
  // The points are the centre, the exit at the start angle, the corners passed on the way, and the
  // exit at the end angle. A clockwise half turn from the bottom middle passes (0, 0) and (0, 1),
  // then ends at (0.5, 1), which covers the left half.
  out.clear();
  out.push_back(c);
  const float kPi = 3.14159265358979f;
  // Square corners by angle from c, walked in the sweep's direction.
  const glm::vec2 corners[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  std::vector<std::pair<float, glm::vec2>> between;
  for (const glm::vec2& k : corners) {
    glm::vec2 d = k - c;
    // A corner that is itself the centre has no direction; this happens in quarter fills.
    if (glm::dot(d, d) < 1e-10f) continue;
    float a = std::atan2(d.y, d.x);
    // Offset along the sweep, in [0, 2 pi).
    float off = sweep >= 0 ? a - start : start - a;
    off = std::fmod(off, 2 * kPi);
    if (off < 0) off += 2 * kPi;
    // Corners at either end of the sweep are left out, because SquareExit already yields those
    // points.
    if (off > 1e-5f && off < std::abs(sweep) - 1e-5f) between.push_back({off, k});
  }
  std::sort(between.begin(), between.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  out.push_back(SquareExit(c, start));
  for (auto& [off, k] : between) out.push_back(k);
  out.push_back(SquareExit(c, start + sweep));
}

}  // namespace

// Works by type: a nine-part grid for a sliced sprite with borders, one quad for a plain image,
// and a cropped quad or a fan for a filled one. Without a RectTransform the mesh stays empty.
void Image::OnPopulateMesh(UiMesh& mesh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  const glm::vec4 white(1);
  const Sprite* s = sprite.get();
  Rect uv = s ? s->uv() : Rect{0, 0, 1, 1};
  if (s && preserveAspect && type != Type::Sliced) r = FitAspect(r, *s, rt->pivot());

  if (type == Type::Sliced && s && glm::any(glm::greaterThan(s->border(), glm::vec4(0)))) {
    // Borders in canvas units, scaled down together when the rectangle is smaller than them.
    float ppu = SpritePixelsPerUnit(*s, *this) * std::max(pixelsPerUnitMultiplier, 1e-3f);
    glm::vec4 b = s->border() / ppu;
    // Each axis shrinks on its own. Side borders of 30 and 30 in a width of 40 become 20 and 20,
    // which leaves the middle column empty.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
    b.x *= sx, b.z *= sx, b.y *= sy, b.w *= sy;
    const Texture* tex = s->texture().get();
    float tw = tex && tex->width() > 0 ? static_cast<float>(tex->width()) : 1.0f;
    float th = tex && tex->height() > 0 ? static_cast<float>(tex->height()) : 1.0f;
    const float xs[4] = {r.x, r.x + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.y, r.y + b.y, r.yMax() - b.w, r.yMax()};
    const glm::vec4& pb = s->border();
    // The uvs use the border in texture pixels, not the scaled one, so a shrunken corner still
    // shows its whole picture.
    const float us[4] = {uv.x, uv.x + pb.x / tw, uv.xMax() - pb.z / tw, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + pb.y / th, uv.yMax() - pb.w / th, uv.yMax()};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1 && !fillCenter) continue;
        Rect cell = Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
        // Drops parts with no area, such as the middle column when the borders meet.
        if (cell.width <= 0 || cell.height <= 0) continue;
        mesh.AddQuad(cell, white, Rect::MinMax({us[i], vs[j]}, {us[i + 1], vs[j + 1]}));
      }
    return;
  }

  // A sliced image whose sprite is missing or has no border also ends up here.
  if (type != Type::Filled) {
    mesh.AddQuad(r, white, uv);
    return;
  }
  const float amount = Clamp01(fillAmount);
  if (amount <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    // Origin 1 fills from the right or top; other values fill from the left or bottom.
    bool fromEnd = fillOrigin == 1;
    Rect part = r, partUv = uv;
    if (axis == 0) {
      part.width *= amount;
      // Cropping the uvs by the same share uncovers the picture instead of squeezing it. At 0.25
      // of a width of 200, the quad is 50 wide and shows a quarter of the sprite.
      partUv.width *= amount;
      if (fromEnd) part.x = r.xMax() - part.width, partUv.x = uv.xMax() - partUv.width;
    } else {
      part.height *= amount;
      partUv.height *= amount;
      if (fromEnd) part.y = r.yMax() - part.height, partUv.y = uv.yMax() - partUv.height;
    }
    mesh.AddQuad(part, white, partUv);
    return;
  }
  const float kPi = 3.14159265358979f;
  // Wraps any value into 0 to 3. The second step is needed because % keeps the sign: -1 becomes 3.
  const int origin = ((fillOrigin % 4) + 4) % 4;
  // Angles grow counter-clockwise with y up, so clockwise is negative.
  const float dir = fillClockwise ? -1.0f : 1.0f;
  glm::vec2 c;
  float start, sweep;
  if (fillMethod == FillMethod::Radial360) {
    c = {0.5f, 0.5f};
    const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
    start = starts[origin];
    sweep = dir * 2 * kPi * amount;
  } else if (fillMethod == FillMethod::Radial180) {
    // The centre is the middle of one side, and the sweep starts a quarter turn before the inward
    // direction. For origin 0 clockwise, it runs from pi, the left, over the top to 0, the right.
    const glm::vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    const float inward[4] = {kPi / 2, 0, -kPi / 2, kPi};
    c = centres[origin];
    start = inward[origin] - dir * kPi / 2;
    sweep = dir * kPi * amount;
  } else {
    // The centre is a corner, and the sweep starts an eighth of a turn before the diagonal. For
    // origin 0 clockwise, it runs from pi / 2 down to 0.
    const glm::vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float diagonal[4] = {kPi / 4, -kPi / 4, -3 * kPi / 4, 3 * kPi / 4};
    c = centres[origin];
    start = diagonal[origin] - dir * kPi / 4;
    sweep = dir * kPi / 2 * amount;
  }
  std::vector<glm::vec2> fan;
  RadialFan(c, start, sweep, fan);
  // The same unit-square point is mapped into both the rectangle and the uvs, so the picture stays
  // in place as the fill changes. A fan of 5 points makes 3 triangles.
  uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  for (const glm::vec2& p : fan)
    mesh.AddVertex(glm::vec2(r.x + p.x * r.width, r.y + p.y * r.height), white,
                   glm::vec2(uv.x + p.x * uv.width, uv.y + p.y * uv.height));
  for (uint32_t i = 1; i + 1 < fan.size(); ++i) mesh.AddTriangle(base, base + i, base + i + 1);
}

// In canvas units; 0 without a sprite.
float Image::preferredWidth() const {
  if (!sprite) return 0;
  return sprite->rect().width / SpritePixelsPerUnit(*sprite, *this);
}

float Image::preferredHeight() const {
  if (!sprite) return 0;
  return sprite->rect().height / SpritePixelsPerUnit(*sprite, *this);
}

// ---- RoundedImage ------------------------------------------------------------------------------

void RoundedImage::Describe(Fields<RoundedImage>& f) {
  f.Base<Graphic>();
  f.Field("cornerRadius", &RoundedImage::cornerRadius);
  f.Field("outlineWidth", &RoundedImage::outlineWidth);
  f.Field("outlineColor", &RoundedImage::outlineColor);
  f.Field("gradient", &RoundedImage::gradient);
  f.Field("bottomColor", &RoundedImage::bottomColor);
  f.Field("cornerSegments", &RoundedImage::cornerSegments);
}

void RoundedImage::SetCornerRadius(float r) {
  // Stored as given; the mesh and the hit test each limit it to half the shorter side.
  cornerRadius = r;
  SetVerticesDirty();
}

void RoundedImage::SetOutline(float width, const Color& c) {
  outlineWidth = width;
  outlineColor = c;
  SetVerticesDirty();
}

// These colours are baked into the vertices, so comparing them catches fields written directly,
// without a setter. The alpha of `color` is left out because the mesh is built with 1 in its
// place.
bool RoundedImage::MeshCurrent() const {
  return built_[0] == glm::vec4(color.r, color.g, color.b, 1) && built_[1] == bottomColor.vec4() &&
         built_[2] == outlineColor.vec4();
}

namespace {

// The outline of a rounded rectangle inset by `inset` (negative grows it), counter-clockwise,
// `segments` + 1 points a corner.
void RoundedOutline(const Rect& r, float radius, float inset, int segments,
                    std::vector<glm::vec2>& out) {
  out.clear();
  const float kPi = 3.14159265358979f;
  // Changing the radius along with the inset keeps the corner centres fixed. With radius 10, an
  // inset of 2 gives 8 and one of -0.5 gives 10.5. At radius 0 the corner points coincide but are
  // still all emitted, because the caller joins rings point by point.
  float rad = std::max(radius - inset, 0.0f);
  glm::vec2 mn = r.min() + glm::vec2(inset), mx = r.max() - glm::vec2(inset);
  // Keep degenerate shapes from folding over.
  if (mx.x < mn.x) mn.x = mx.x = (mn.x + mx.x) * 0.5f;
  if (mx.y < mn.y) mn.y = mx.y = (mn.y + mx.y) * 0.5f;
  rad = std::min(rad, std::min(mx.x - mn.x, mx.y - mn.y) * 0.5f);
  const glm::vec2 centres[4] = {{mx.x - rad, mn.y + rad},
                                {mx.x - rad, mx.y - rad},
                                {mn.x + rad, mx.y - rad},
                                {mn.x + rad, mn.y + rad}};
  for (int k = 0; k < 4; ++k) {
    // Corners run from lower right, upper right and upper left to lower left, each covering a
    // quarter turn.
    float a0 = -kPi / 2 + static_cast<float>(k) * kPi / 2;
    for (int i = 0; i <= segments; ++i) {
      float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segments);
      out.push_back(centres[k] + rad * glm::vec2(std::cos(a), std::sin(a)));
    }
  }
}

}  // namespace

void RoundedImage::OnPopulateMesh(UiMesh& mesh) {
  const glm::vec4 top(color.r, color.g, color.b, 1);
  // Recorded before the early returns; otherwise a graphic without area would look out of date on
  // each mesh() call.
  built_[0] = top;
  built_[1] = bottomColor.vec4();
  built_[2] = outlineColor.vec4();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  // At least 1, because the outline divides by it.
  const int seg = Clamp(cornerSegments, 1, 32);
  const float radius = std::clamp(cornerRadius, 0.0f, std::min(r.width, r.height) * 0.5f);
  const float outline = std::clamp(outlineWidth, 0.0f, std::min(r.width, r.height) * 0.5f);
  glm::vec4 bottom = gradient ? bottomColor.vec4() : top;
  // Only a gradient brings its own alpha, at the bottom edge; the top edge stays at 1.
  bottom.a = gradient ? bottomColor.a : 1.0f;
  auto fillAt = [&](const glm::vec2& p) {
    // Goes from 0 at the bottom to 1 at the top. The clamp in the next step matters for the
    // outermost ring, which lies slightly outside the rectangle.
    float t = r.height > 0 ? (p.y - r.y) / r.height : 1.0f;
    return glm::mix(bottom, top, Clamp01(t));
  };
  const glm::vec4 line = outlineColor.vec4();

  // Rings from the outside in: a soft edge, the outline, a soft step, then the fill.
  struct Ring {
    float inset;
    bool outlineColour;
    float alpha;
  };
  std::vector<Ring> rings;
  // Soft edges reach half a unit to both sides of the true edge, so alpha climbs from 0 to 1 over
  // one unit.
  const float soft = 0.5f;
  if (outline > 0) {
    rings.push_back({-soft, true, 0});
    rings.push_back({soft, true, 1});
    // An outline of 3 gives insets -0.5, 0.5, 2.5 and 3.5. An outline of 1 has no room for this
    // ring and gives -0.5, 0.5 and 1.5.
    if (outline > 2 * soft) rings.push_back({outline - soft, true, 1});
    // The lower limit keeps the fill ring inside the one at 0.5 for very thin outlines: a width of
    // 0.2 gives 1.01, not 0.7.
    rings.push_back({std::max(outline + soft, 2 * soft + 0.01f), false, 1});
  } else {
    rings.push_back({-soft, false, 0});
    rings.push_back({soft, false, 1});
  }
  std::vector<glm::vec2> pts;
  // Must match the number of points RoundedOutline emits; 8 segments give 36.
  const uint32_t perRing = static_cast<uint32_t>(4 * (seg + 1));
  std::vector<uint32_t> firsts;
  for (const Ring& ring : rings) {
    RoundedOutline(r, radius, ring.inset, seg, pts);
    firsts.push_back(static_cast<uint32_t>(mesh.vertices.size()));
    for (const glm::vec2& p : pts) {
      glm::vec4 c = ring.outlineColour ? line : fillAt(p);
      c.a *= ring.alpha;
      mesh.AddVertex(p, c, glm::vec2(0.5f));
    }
  }
  // Joins each ring to the next with two triangles per point. Colour and alpha blend across the
  // strip, which is what makes the soft edges.
  for (size_t k = 0; k + 1 < firsts.size(); ++k)
    for (uint32_t i = 0; i < perRing; ++i) {
      // Wraps to the first point, closing the ring.
      uint32_t j = (i + 1) % perRing;
      uint32_t a = firsts[k] + i, b = firsts[k] + j, c = firsts[k + 1] + j, d = firsts[k + 1] + i;
      mesh.AddTriangle(a, b, c);
      mesh.AddTriangle(c, d, a);
    }
  // The innermost ring as a fan around the centre.
  uint32_t centre = mesh.AddVertex(r.center(), fillAt(r.center()), glm::vec2(0.5f));
  for (uint32_t i = 0; i < perRing; ++i)
    mesh.AddTriangle(centre, firsts.back() + i, firsts.back() + (i + 1) % perRing);
}

bool RoundedImage::IsRaycastLocationValid(const glm::vec2& p) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Rect r = rt->rect();
  float radius = std::clamp(cornerRadius, 0.0f, std::min(r.width, r.height) * 0.5f);
  // The nearest point of the rectangle shrunk by the radius; `p` hits when it lies within the
  // radius of it. In a 100 by 100 rectangle with radius 20, (2, 2) is measured from (20, 20): 648
  // exceeds 400, a miss. (50, 2) gives 324, a hit.
  glm::vec2 q = glm::clamp(p, r.min() + glm::vec2(radius), r.max() - glm::vec2(radius));
  glm::vec2 d = p - q;
  return r.Contains(p) && glm::dot(d, d) <= radius * radius + 1e-4f;
}

// ---- RawImage ----------------------------------------------------------------------------------

void RawImage::Describe(Fields<RawImage>& f) {
  f.Base<Graphic>();
  f.Field("texture", &RawImage::texture);
}

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
  texture = std::move(t);
  SetVerticesDirty();
}

void RawImage::SetUvRect(const Rect& r) {
  uvRect = r;
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(UiMesh& mesh) {
  // `uvRect` is passed on unclamped, so it may reach outside 0 to 1.
  if (RectTransform* rt = rectTransform()) mesh.AddQuad(rt->rect(), glm::vec4(1), uvRect);
}

// Text: engine/ui/text.cpp

}  // namespace eng
