/*
 * Reads font files through FreeType and HarfBuzz, and decides which file serves each style of a
 * font asset. A request enters at FontAsset::Face, which falls back between styles and goes
 * through LoadFace and Fonts::Find to FontFace::Load; the resulting face then measures, shapes and
 * rasterises glyphs. Loaded faces belong to one process-wide library keyed by full path, and
 * assets keep only raw pointers to them. A generation counter ties the two together: dropping the
 * faces raises it, and Face compares it before it uses a cached pointer.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/ui/detail/font_face.h"

namespace eng {
namespace detail {

namespace {
// The initialiser runs once, so a failed start is remembered as null and not tried again.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
    return l;
  }();
  return lib;
}
// Ids only count up, so a face reloaded after a reset gets a new id and cannot match glyphs that
// the atlas cached for the old one.
uint32_t nextFaceId = 1;
}  // namespace

// Owns one font file opened twice: by FreeType for metrics and bitmaps, by HarfBuzz for shaping.
// Shape reuses `buffer` and Rasterize changes the size set on `ft`, so calls on one face must not
// overlap even though those methods are const.
struct FontFace::Impl {
  FT_Face ft = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;
  hb_buffer_t* buffer = nullptr;
  float upem = 1000;
  int currentPixelSize = -1;
  // The null checks matter because Load can give up halfway, leaving the later handles unset.
  ~Impl() {
    if (buffer) hb_buffer_destroy(buffer);
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (blob) hb_blob_destroy(blob);
    if (ft) FT_Done_Face(ft);
  }
};

FontFace::~FontFace() = default;

// Returns null with `error` filled in on failure; the half-built face then frees what it had
// opened.
std::unique_ptr<FontFace> FontFace::Load(const std::string& path, std::string& error) {
  FT_Library lib = Library();
  if (!lib) {
    error = "the font library did not start";
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace());
  face->impl_ = std::make_unique<Impl>();
  Impl& im = *face->impl_;
  if (FT_New_Face(lib, path.c_str(), 0, &im.ft) != 0 || !im.ft) {
    im.ft = nullptr;
    error = "not a readable font file";
    return nullptr;
  }
  // The em size is a divisor for every metric below, so zero has to be refused here.
  if (!FT_IS_SCALABLE(im.ft) || im.ft->units_per_EM == 0) {
    error = "not a scalable font";
    return nullptr;
  }
  im.blob = hb_blob_create_from_file(path.c_str());
  im.hbFace = hb_face_create(im.blob, 0);
  im.hbFont = hb_font_create(im.hbFace);
  im.upem = static_cast<float>(im.ft->units_per_EM);
  // With the scale equal to the em size, HarfBuzz answers in font units, and dividing by `upem`
  // gives ems. In a font of 2048 units, an advance of 1024 becomes 0.5.
  hb_font_set_scale(im.hbFont, static_cast<int>(im.upem), static_cast<int>(im.upem));
  im.buffer = hb_buffer_create();
  face->path_ = path;
  face->id_ = nextFaceId++;
  face->ascender_ = static_cast<float>(im.ft->ascender) / im.upem;
  // FreeType gives the descender as negative below the baseline; it is stored here as a positive
  // depth.
  face->descender_ = -static_cast<float>(im.ft->descender) / im.upem;
  face->lineHeight_ = static_cast<float>(im.ft->height) / im.upem;
  // Some fonts state a line height smaller than their own extent; raising it keeps consecutive
  // lines from overlapping.
  if (face->lineHeight_ < face->ascender_ + face->descender_) face->lineHeight_ = face->ascender_ + face->descender_;
  return face;
}

// Returns 0, the font's missing-glyph index, when the character has no glyph.
uint32_t FontFace::GlyphOf(uint32_t codepoint) const {
  hb_codepoint_t g = 0;
  if (!hb_font_get_nominal_glyph(impl_->hbFont, codepoint, &g)) return 0;
  return g;
}

float FontFace::AdvanceOf(uint32_t glyph) const {
  return static_cast<float>(hb_font_get_glyph_h_advance(impl_->hbFont, glyph)) / impl_->upem;
}

// Shapes `length` characters from `start` and appends the glyphs to `out`, measured in ems.
// HarfBuzz gets the whole text so that joining scripts see the neighbours of the range, and
// clusters are therefore indexes into the whole text, not into the range.
void FontFace::Shape(const uint32_t* text, size_t textLength, size_t start, size_t length, bool rightToLeft,
                     std::vector<ShapedGlyph>& out) const {
  Impl& im = *impl_;
  hb_buffer_t* buf = im.buffer;
  hb_buffer_clear_contents(buf);
  hb_buffer_add_codepoints(buf, text, static_cast<int>(textLength), static_cast<unsigned>(start),
                           static_cast<int>(length));
  // Clearing the buffer also forgot its direction, so it is set on each call. The guess that
  // follows fills in only what is still unset, namely script and language.
  hb_buffer_set_direction(buf, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(im.hbFont, buf, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  out.reserve(out.size() + count);
  const float k = 1.0f / im.upem;
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph g;
    g.glyph = info[i].codepoint;
    g.cluster = info[i].cluster;
    g.advance = static_cast<float>(pos[i].x_advance) * k;
    g.xOffset = static_cast<float>(pos[i].x_offset) * k;
    g.yOffset = static_cast<float>(pos[i].y_offset) * k;
    out.push_back(g);
  }
}

// Renders one glyph to 8-bit coverage, rows from top to bottom. A blank glyph such as a space
// succeeds with an empty bitmap.
bool FontFace::Rasterize(uint32_t glyph, int pixelSize, bool slanted, GlyphBitmap& out) const {
  Impl& im = *impl_;
  if (pixelSize < 1) return false;
  if (im.currentPixelSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(im.ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    // Recorded only after success, so a failed size change is tried again on the next call.
    im.currentPixelSize = pixelSize;
  }
  FT_Error e = FT_Load_Glyph(im.ft, glyph, FT_LOAD_TARGET_LIGHT);
  if (e == 0 && slanted && im.ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Matrix shear;
    shear.xx = 0x10000;
    // In 16.16 fixed point, this moves each point right by its height times the slant; points on
    // the baseline stay put.
    shear.xy = static_cast<FT_Fixed>(kSyntheticSlant * 0x10000);
    shear.yx = 0;
    shear.yy = 0x10000;
    FT_Outline_Transform(&im.ft->glyph->outline, &shear);
  }
  if (e == 0) e = FT_Render_Glyph(im.ft->glyph, FT_RENDER_MODE_NORMAL);
  if (e != 0) return false;
  FT_Bitmap& bm = im.ft->glyph->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = im.ft->glyph->bitmap_left;
  out.top = im.ft->glyph->bitmap_top;
  out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  // Only 8-bit grey bitmaps are copied. Another format counts as success only when there are no
  // pixels to copy.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out.width == 0 || out.height == 0;
  for (int y = 0; y < out.height; ++y) {
    // The pitch is the byte step between rows; it can exceed the width or be negative, so rows
    // cannot be copied as one block.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < out.width; ++x) out.coverage[static_cast<size_t>(y * out.width + x)] = row[x];
  }
  return true;
}

}  // namespace detail

// ---- Font files ------------------------------------------------------------------------------

namespace {

// `failed` holds both bare names that were not found and full paths that did not load, so each
// problem is logged once. `generation` starts at 1 while an asset starts at 0, which makes an
// asset's first lookup reset its cache.
struct FaceLibrary {
  std::vector<std::string> searchPaths;  // empty: the default
  std::map<std::string, std::unique_ptr<detail::FontFace>> faces;  // by full path
  std::map<std::string, bool> failed;                              // paths that did not load
  uint32_t generation = 1;
  bool defaultChecked = false;
};

FaceLibrary& Lib() {
  static FaceLibrary* lib = new FaceLibrary();  // faces outlive static destruction
  return *lib;
}

// The returned face stays owned by the library and is valid until ResetForTesting. Names that
// resolve to the same path share one face.
const detail::FontFace* LoadFace(const std::string& fileName) {
  if (fileName.empty()) return nullptr;
  FaceLibrary& lib = Lib();
  std::string path = Fonts::Find(fileName);
  if (path.empty()) {
    if (!lib.failed.count(fileName)) {
      lib.failed[fileName] = true;
      Log::Warning("Font file '" + fileName + "' not found in the font folders.");
    }
    return nullptr;
  }
  auto it = lib.faces.find(path);
  if (it != lib.faces.end()) return it->second.get();
  if (lib.failed.count(path)) return nullptr;
  std::string error;
  std::unique_ptr<detail::FontFace> face = detail::FontFace::Load(path, error);
  if (!face) {
    lib.failed[path] = true;
    Log::Error("Font '" + path + "': " + error + ".");
    return nullptr;
  }
  return (lib.faces[path] = std::move(face)).get();
}

}  // namespace

// Folders set by SetSearchPaths replace the whole list, while those from the environment go ahead
// of the system ones.
std::vector<std::string> Fonts::searchPaths() {
  FaceLibrary& lib = Lib();
  if (!lib.searchPaths.empty()) return lib.searchPaths;
  std::vector<std::string> out;
  if (const char* env = std::getenv("VOSTAMAR_FONT_DIR"); env && *env) {
    std::string_view list(env);
    while (!list.empty()) {
      size_t colon = list.find(':');
      // Empty parts are skipped: "/a::/b" gives "/a" and "/b".
      if (colon != 0) out.emplace_back(list.substr(0, colon));
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype", "/usr/share/fonts",
                        "/usr/local/share/fonts"})
    out.emplace_back(d);
  return out;
}

void Fonts::SetSearchPaths(std::vector<std::string> folders) {
  // Must come before the assignment, because the reset also clears the search paths.
  ResetForTesting();
  Lib().searchPaths = std::move(folders);
}

std::string Fonts::Find(const std::string& fileName) {
  if (fileName.empty()) return {};
  if (fileName.front() == '/') return Files::Exists(fileName) ? fileName : std::string();
  // Keeps relative names inside the search folders. The test is for two dots anywhere, so
  // "a..b.ttf" is refused as well.
  if (fileName.find("..") != std::string::npos) return {};
  for (const std::string& dir : searchPaths()) {
    std::string path = Files::Join(dir, fileName);
    if (Files::Exists(path) && !Files::IsDirectory(path)) return path;
  }
  return {};
}

bool Fonts::CheckDefault() {
  const auto& font = FontAsset::Default();
  if (font->IsUsable()) return true;
  std::string where;
  for (const std::string& d : searchPaths()) where += (where.empty() ? "" : ", ") + d;
  Log::Error("Text: the font '" + font->regular + "' was not found (looked in " + where +
             "); labels stay empty. Install the Debian package fonts-dejavu-core (scripts/install-deps) "
             "or set VOSTAMAR_FONT_DIR to a folder holding it.");
  return false;
}

// Destroys the faces, so pointers obtained earlier dangle. Raising the generation makes each asset
// fetch its faces again on its next Face call.
void Fonts::ResetForTesting() {
  FaceLibrary& lib = Lib();
  lib.faces.clear();
  lib.failed.clear();
  ++lib.generation;
  lib.searchPaths.clear();
}

// ---- Font asset ------------------------------------------------------------------------------

void FontAsset::Describe(Fields<FontAsset>& f) {
  f.Field("regular", &FontAsset::regular);
  f.Field("bold", &FontAsset::bold);
  f.Field("italic", &FontAsset::italic);
  f.Field("boldItalic", &FontAsset::boldItalic);
}

const std::shared_ptr<FontAsset>& FontAsset::Default() {
  static const std::shared_ptr<FontAsset>* font = new std::shared_ptr<FontAsset>(std::make_shared<FontAsset>());
  return *font;
}

// Failed loads are cached as well as good ones. Changing a file name after its face was first
// asked for has no effect until the generation changes.
const detail::FontFace* FontAsset::Face(bool wantBold, bool wantItalic, bool& slanted) const {
  uint32_t generation = Lib().generation;
  if (generation_ != generation) {
    for (int i = 0; i < 4; ++i) {
      faces_[i] = nullptr;
      tried_[i] = false;
    }
    generation_ = generation;
  }
  auto face = [&](int index, const std::string& file) {
    if (!tried_[index]) {
      tried_[index] = true;
      faces_[index] = LoadFace(file);
    }
    return faces_[index];
  };
  slanted = false;
  // Loaded whatever the style, since it is the last resort for the others.
  const detail::FontFace* regularFace = face(0, regular);
  if (!wantBold && !wantItalic) return regularFace;
  if (wantBold && !wantItalic) {
    const detail::FontFace* b = face(1, bold);
    return b ? b : regularFace;
  }
  if (!wantBold) {
    if (const detail::FontFace* i = face(2, italic)) return i;
    slanted = true;
    return regularFace;
  }
  if (const detail::FontFace* bi = face(3, boldItalic)) return bi;
  // With the default file names, bold italic has no file of its own, so the bold face is returned
  // with `slanted` true. A missing bold file leads to the regular face, still slanted.
  slanted = true;
  const detail::FontFace* b = face(1, bold);
  return b ? b : regularFace;
}

bool FontAsset::IsUsable() const {
  bool slanted = false;
  return Face(false, false, slanted) != nullptr;
}

}  // namespace eng
