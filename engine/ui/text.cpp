// The text label (declared with the other graphics in graphic.h).
#include <cmath>

#include "engine/content/fields.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_sprites.h"

namespace eng {
namespace {

// Floats are compared exactly, so the slightest change of a size or spacing counts as new
// settings.
bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
  return a.fontSize == b.fontSize && a.horizontal == b.horizontal && a.vertical == b.vertical &&
         a.wrap == b.wrap && a.overflow == b.overflow && a.autoSize == b.autoSize &&
         a.fontSizeMin == b.fontSizeMin && a.fontSizeMax == b.fontSizeMax && a.lineSpacing == b.lineSpacing;
}

}  // namespace

// Three caches in a chain: shaped text, layout, mesh. Each one stores the inputs it was made from
// and is rebuilt when they differ, so a moved or recoloured label does not have to be shaped
// again.
struct Text::State {
  // What the shaped text was made from.
  bool shapedValid = false;
  std::string text;
  const FontAsset* font = nullptr;
  bool rich = true;
  std::string spriteAsset;
  // Raised at each reshaping. Layout and mesh keep the number they were built from, which tells
  // them that the glyphs beneath them have changed without comparing the text again.
  uint32_t shapeVersion = 0;
  ShapedText shaped;

  // What the layout was made from.
  bool layoutValid = false;
  uint32_t layoutShapeVersion = 0;
  TextLayoutSettings settings;
  glm::vec2 rect{0};
  TextLayout layout;

  // What the mesh was made from.
  bool meshValid = false;
  uint32_t meshShapeVersion = 0;
  TextLayoutSettings meshSettings;
  Rect meshRect;
  glm::vec3 meshRgb{0};
  float meshScale = 0;
  uint32_t meshAtlasGeneration = 0;
  bool meshStrikethrough = false;
  std::shared_ptr<Texture> atlas;
  // Owning references for the textures the mesh names by raw pointer.
  std::vector<std::shared_ptr<Texture>> sprites;
};

Text::Text() = default;
Text::~Text() = default;

// Creates the state on first use and brings the shaped text up to date, so callers can read
// `shaped` straight away. It works from const getters too, which is why measuring needs no earlier
// layout call.
Text::State& Text::state() const {
  if (!state_) state_ = std::make_unique<State>();
  State& st = *state_;
  const FontAsset* f = font ? font.get() : FontAsset::Default().get();
  // Font size, alignment and rectangle are missing here on purpose: shaped advances are in ems, so
  // those inputs matter to the layout alone.
  if (!st.shapedValid || st.text != text || st.font != f || st.rich != richText || st.spriteAsset != spriteAsset) {
    st.text = text;
    st.font = f;
    st.rich = richText;
    st.spriteAsset = spriteAsset;
    const std::string defaultAsset = spriteAsset;
    // Shape calls this resolver before it returns, so capturing a local by reference holds. A
    // sprite of 64x32 pixels reports an aspect of 2; one that is missing or has no height stays
    // not found and takes up no width.
    st.shaped.Shape(text, *f, richText, &TextStyleSheet::Default(), [&defaultAsset](const RichTextRun& run) {
      TextSpriteInfo info;
      std::shared_ptr<Sprite> sprite =
          TextSprites::Find(run.spriteAsset.empty() ? std::string_view(defaultAsset) : run.spriteAsset, run.spriteName);
      if (sprite && sprite->rect().height > 0) {
        info.found = true;
        info.aspect = sprite->rect().width / sprite->rect().height;
      }
      return info;
    });
    st.shapedValid = true;
    ++st.shapeVersion;
  }
  return st;
}

TextLayoutSettings Text::Settings() const {
  TextLayoutSettings s;
  s.fontSize = fontSize;
  s.horizontal = horizontalAlignment;
  s.vertical = verticalAlignment;
  s.wrap = enableWordWrapping;
  s.overflow = overflowMode;
  s.autoSize = enableAutoSizing;
  s.fontSizeMin = fontSizeMin;
  s.fontSizeMax = fontSizeMax;
  s.lineSpacing = lineSpacing;
  return s;
}

// Device pixels per canvas unit, used to pick glyph bitmap sizes. Labels without a canvas and
// world-space canvases use 1.
float Text::PixelScale() const {
  Canvas* c = canvas();
  if (!c) return 1;
  Canvas* root = c->rootCanvas();
  if (!root || root->renderMode == Canvas::RenderMode::WorldSpace) return 1;
  float scale = root->scaleFactor();
  // Zero, negative and non-finite factors fall back to 1, because callers divide by the result.
  // The cap of 64 limits the glyph sizes asked for.
  return std::isfinite(scale) && scale > 0 ? std::min(scale, 64.0f) : 1;
}

// An equal value returns before the layout is marked dirty. Writing the public field directly
// skips that mark, though state() still notices the new text by comparison.
void Text::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  SetLayoutDirty();
}

void Text::SetFontSize(float size) {
  if (size == fontSize) return;
  fontSize = size;
  SetLayoutDirty();
}

void Text::SetFont(std::shared_ptr<FontAsset> value) {
  if (value == font) return;
  font = std::move(value);
  SetLayoutDirty();
}

// The returned reference points into the cached state, so a later call may overwrite its contents.
const TextLayout& Text::layout() {
  State& st = state();
  RectTransform* rt = rectTransform();
  glm::vec2 size = rt ? rt->rect().size() : glm::vec2(0);
  TextLayoutSettings s = Settings();
  // The version test catches new glyphs, the others a new size or new settings. Without a
  // RectTransform the size is (0, 0), which turns wrapping off.
  if (!st.layoutValid || st.layoutShapeVersion != st.shapeVersion || st.rect != size || !SameSettings(st.settings, s)) {
    st.shaped.Layout(s, size, st.layout);
    st.layoutValid = true;
    st.layoutShapeVersion = st.shapeVersion;
    st.rect = size;
    st.settings = s;
  }
  return st.layout;
}

float Text::fontSizeUsed() { return layout().fontSize; }

std::string Text::parsedText() {
  std::string out;
  for (const RichTextRun& r : state().shaped.runs()) out += r.text;
  return out;
}

float Text::preferredWidth() const {
  // With auto sizing the measure is taken at the largest allowed size, so a parent that grants it
  // lets the text reach that size.
  return state().shaped.PreferredWidth(enableAutoSizing ? fontSizeMax : fontSize);
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  // A width of 0 tells PreferredHeight not to wrap, leaving just the hard line breaks.
  float width = enableWordWrapping && rt ? rt->rect().width : 0;
  return state().shaped.PreferredHeight(enableAutoSizing ? fontSizeMax : fontSize, width, lineSpacing);
}

const Texture* Text::mainTexture() const { return GlyphAtlas::Instance().texture().get(); }

bool Text::MeshCurrent() const {
  // Tested before state() is called, so a label whose mesh was never built is not shaped here.
  if (!state_ || !state_->meshValid) return false;
  State& st = state();
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  // The label's alpha is left out because the mesh does not contain it: glyphs and strikethrough
  // bars are written with alpha 1 unless a run sets its own.
  return st.meshShapeVersion == st.shapeVersion && SameSettings(st.meshSettings, Settings()) && st.meshRect == r &&
         st.meshRgb == glm::vec3(color.r, color.g, color.b) && st.meshScale == PixelScale() &&
         st.meshAtlasGeneration == GlyphAtlas::Instance().generation() &&
         st.meshStrikethrough == strikethrough;
}

void Text::OnPopulateMesh(UiMesh& mesh) {
  State& st = state();
  RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  const float scale = PixelScale();
  GlyphAtlas& atlas = GlyphAtlas::Instance();
  // The atlas may start over while this mesh is built (it is full); then build it once more.
  // Every texture the mesh refers to is held until the next build.
  st.sprites.clear();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const TextLayout& lay = layout();
    mesh.Clear();
    const uint32_t generation = atlas.generation();
    std::shared_ptr<Texture> atlasTexture = atlas.texture();
    // The mesh gets a raw pointer, so this reference keeps the texture alive, also when the atlas
    // moves on to another.
    st.sprites.push_back(atlasTexture);
    mesh.SetTexture(atlasTexture.get());
    bool restarted = false;
    for (const LaidOutGlyph& g : lay.glyphs) {
      const RichTextRun& run = lay.runs[static_cast<size_t>(g.run)];
      // Snap the pen to the pixel grid of the canvas, so glyphs stay crisp.
      const glm::vec2 pen(r.x + std::round(g.origin.x * scale) / scale, r.y + std::round(g.origin.y * scale) / scale);
      if (g.isSprite) {
        std::shared_ptr<Sprite> sprite =
            TextSprites::Find(run.spriteAsset.empty() ? std::string_view(spriteAsset) : run.spriteAsset, run.spriteName);
        // A sprite that cannot be found leaves a gap if the layout reserved width for it.
        if (!sprite || !sprite->texture()) continue;
        Color tintColor = run.spriteHasColor ? run.spriteColor : Color::White();
        // A negative run alpha means none was given. Zero is a real value and makes the sprite
        // invisible.
        if (run.alpha >= 0) tintColor.a = run.alpha;
        st.sprites.push_back(sprite->texture());
        mesh.SetTexture(sprite->texture().get());
        mesh.AddQuad(Rect{pen.x, pen.y, g.spriteSize.x, g.spriteSize.y}, tintColor.vec4(), sprite->uv());
        // Later glyph quads carry atlas coordinates, so the atlas has to be selected again.
        mesh.SetTexture(atlasTexture.get());
        continue;
      }
      if (!g.face) continue;
      const float wanted = g.size * scale;
      // Glyphs under half a pixel are skipped. The negated test also rejects NaN, which must not
      // reach the rounding below.
      if (!(wanted >= 0.5f)) continue;
      const int pixels = static_cast<int>(std::lround(std::min(wanted, 1e6f)));
      const GlyphAtlas::Entry* e = atlas.Get(*g.face, g.glyph, pixels, g.slanted);
      // Quads already added hold coordinates into the old atlas contents, so the whole mesh is
      // dropped and built again.
      if (atlas.generation() != generation) {
        restarted = true;
        break;
      }
      if (!e || e->size.x <= 0) continue;
      // Divides by the capped pixel size, so text above the cap gets its bitmap stretched. At size
      // 20 and scale 2 the glyph is 40 pixels and one texel covers 0.5 units.
      const float used = static_cast<float>(std::min(pixels, GlyphAtlas::kMaxPixelSize));
      const float unit = g.size / used;  // canvas units per atlas texel
      glm::vec4 c(color.r, color.g, color.b, 1);
      if (run.hasColor) c = glm::vec4(run.color.r, run.color.g, run.color.b, run.color.a);
      if (run.alpha >= 0) c.a = run.alpha;
      mesh.AddQuad(Rect{pen.x + e->offset.x * unit, pen.y + e->offset.y * unit, e->size.x * unit, e->size.y * unit}, c,
                   Rect{e->uvMin.x, e->uvMin.y, e->uvMax.x - e->uvMin.x, e->uvMax.y - e->uvMin.y});
    }
    st.atlas = atlas.texture();
    if (!restarted) break;
  }
  if (strikethrough) {
    // A bar in the text colour through each line, a little above the middle of its letters.
    const TextLayout& lay = layout();
    mesh.SetTexture(nullptr);
    const glm::vec4 c(color.r, color.g, color.b, 1);
    // At least one device pixel thick. Size 20 gives 1.4 units, but at scale 0.5 the bar is raised
    // to 2.
    const float thickness = std::max(1.0f / scale, lay.fontSize * 0.07f);
    for (const TextLine& line : lay.lines) {
      // Also guards the index below: for a line without glyphs, firstGlyph may equal the glyph
      // count.
      if (line.glyphCount <= 0 || line.width <= 0) continue;
      const float x = lay.glyphs[static_cast<size_t>(line.firstGlyph)].origin.x;
      const float y = line.baseline + line.ascent * 0.3f;
      mesh.AddQuad(Rect{r.x + x, r.y + y - thickness * 0.5f, line.width, thickness}, c);
    }
  }
  // From here on the inputs of this build are recorded; MeshCurrent compares the same set, so a
  // new input to the mesh belongs in both places.
  st.meshValid = true;
  st.meshShapeVersion = st.shapeVersion;
  st.meshSettings = Settings();
  st.meshRect = r;
  st.meshRgb = glm::vec3(color.r, color.g, color.b);
  st.meshScale = scale;
  st.meshAtlasGeneration = atlas.generation();
  st.meshStrikethrough = strikethrough;
}

void Text::Describe(Fields<Text>& f) {
  f.Base<Graphic>();
  f.Field("text", &Text::text);
  f.Field("font", &Text::font);
  f.Field("fontSize", &Text::fontSize);
  f.Field("horizontalAlignment", &Text::horizontalAlignment);
  f.Field("verticalAlignment", &Text::verticalAlignment);
  f.Field("enableWordWrapping", &Text::enableWordWrapping);
  f.Field("overflowMode", &Text::overflowMode);
  f.Field("enableAutoSizing", &Text::enableAutoSizing);
  f.Field("fontSizeMin", &Text::fontSizeMin);
  f.Field("fontSizeMax", &Text::fontSizeMax);
  f.Field("lineSpacing", &Text::lineSpacing);
  f.Field("richText", &Text::richText);
  f.Field("spriteAsset", &Text::spriteAsset);
  f.Field("strikethrough", &Text::strikethrough);
  f.Method("SetText", &Text::SetText);
}

}  // namespace eng
