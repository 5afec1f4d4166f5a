#pragma once
// Graphics: what a canvas draws. A graphic fills a mesh in its rectangle's local space (relative
// to the pivot) when its vertices are dirty; the canvas places the mesh, multiplies every vertex
// colour with the graphic's `color` and the canvas groups' alpha, clips it by the masks above it
// and batches it in hierarchy order.
//
// A new graphic type overrides OnPopulateMesh (and mainTexture when it draws a texture), calls
// SetVerticesDirty when what it draws changes and SetLayoutDirty when its preferred size changes,
// and reports its sizes through ILayoutElement.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_layout.h"

namespace eng {

class Camera;
class Canvas;
class Texture;
class FontAsset;

/// The triangles of one graphic, in its rectangle's local space, in runs that share a texture.
class UiMesh {
 public:
  struct Run {
    const Texture* texture;  ///< Null for plain white.
    uint32_t firstIndex;
  };

  void Clear();
  /// Triangles added from now on sample `texture` (null: plain white). The graphic keeps the
  /// texture alive. Without a call, the graphic's mainTexture() is used.
  void SetTexture(const Texture* texture);
  /// Returns the vertex's index.
  uint32_t AddVertex(const glm::vec3& position, const glm::vec4& color, const glm::vec2& uv);
  uint32_t AddVertex(const glm::vec2& position, const glm::vec4& color, const glm::vec2& uv) {
    return AddVertex(glm::vec3(position, 0), color, uv);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  /// A rectangle (two triangles) with the uv rectangle stretched over it.
  void AddQuad(const Rect& r, const glm::vec4& color, const Rect& uv = {0, 0, 1, 1});

  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Run> runs;  ///< Empty when every triangle uses the graphic's mainTexture().
  /// The vertices' extent (set when the graphic rebuilds the mesh), for culling by masks.
  glm::vec2 boundsMin{0}, boundsMax{0};
};

class Graphic : public Behaviour, public ILayoutElement {
 public:
  Color color = Color::White();  ///< Tint, alpha included. Default opaque white.
  bool raycastTarget = true;     ///< Found by the graphic raycaster (default true).

  static void Describe(Fields<Graphic>& f);
  void SetColor(const Color& c) { color = c; }
  void SetAlpha(float alpha) { color.a = alpha; }
  float alpha() const { return color.a; }

  RectTransform* rectTransform() const;
  /// The nearest enabled canvas above (or on) this object; null when none.
  Canvas* canvas() const;

  /// Texture of the mesh's triangles when it names none (null: plain white).
  virtual const Texture* mainTexture() const { return nullptr; }
  /// Fills the mesh from the rectangle (default: the rectangle in plain colour).
  virtual void OnPopulateMesh(UiMesh& mesh);
  /// Extra hit test inside the rectangle (shape, alpha); default true.
  virtual bool IsRaycastLocationValid(const glm::vec2& localPoint) const;
  /// What the canvas multiplies every vertex colour with (default `color`). A graphic that bakes
  /// its colours into the vertices returns (1, 1, 1, alpha) and rebuilds when they change.
  virtual glm::vec4 tint() const { return color.vec4(); }

  /// The graphic's own override of a property of its material: no other graphic shares it, so a
  /// write here never changes another graphic. "_Color" multiplies what the canvas draws.
  void SetMaterialColor(std::string_view property, const Color& c);
  /// The override of a property; white when it has none.
  Color GetMaterialColor(std::string_view property) const;
  bool HasMaterialColor(std::string_view property) const;
  void ClearMaterialOverrides() {
    materialColors_.clear();
    materialTint_ = glm::vec4(1);
  }
  /// What the overrides multiply the tint with ("_Color", or white).
  glm::vec4 materialTint() const { return materialTint_; }

  void SetVerticesDirty() { verticesDirty_ = true; }
  /// Queues a layout rebuild of this graphic's layout and marks the vertices dirty.
  void SetLayoutDirty();
  void SetAllDirty() { SetLayoutDirty(); }
  bool verticesDirty() const { return verticesDirty_; }
  /// The mesh, rebuilt first when dirty.
  const UiMesh& mesh();

  /// Position in its canvas's drawing order (the last rebuild); -1 when not drawn.
  int depth() const { return depth_; }
  void SetDepth(int d) { depth_ = d; }

  // ILayoutElement: no opinion by default.
  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }
  int layoutPriority() const override { return 0; }

  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "Graphic"; }

 protected:
  /// False when the mesh no longer matches the graphic's state (checked before each use).
  virtual bool MeshCurrent() const { return true; }

 private:
  UiMesh mesh_;
  std::vector<std::pair<std::string, Color>> materialColors_;
  glm::vec4 materialTint_{1};
  bool verticesDirty_ = true;
  int depth_ = -1;
  Connection resized_;
};

/// A rectangle filled with a sprite (or plain colour when it has none).
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 90: the corner,
  // 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; radial 180: the edge, 0 bottom,
  // 1 left, 2 top, 3 right; radial 360: where the fill starts, 0 bottom, 1 right, 2 top, 3 left.

  std::shared_ptr<Sprite> sprite;   ///< Sprite by content path; none for plain colour.
  Type type = Type::Simple;         ///< Simple stretches, sliced keeps the borders (Simple).
  bool fillCenter = true;           ///< Sliced: draws the middle (true).
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;               ///< See the fill origins above (0).
  float fillAmount = 1;             ///< Filled: the part shown, 0..1 (1).
  bool fillClockwise = true;        ///< Radial fills (true).
  bool preserveAspect = false;      ///< Simple/filled: fits the sprite's aspect inside (false).
  float pixelsPerUnitMultiplier = 1;  ///< Sliced: scales the borders' size (1).

  void SetSprite(std::shared_ptr<Sprite> s);
  void SetType(Type t);
  void SetFillAmount(float amount);
  void SetFillMethod(FillMethod m);
  void SetFillOrigin(int origin);
  void SetPreserveAspect(bool v);

  static void Describe(Fields<Image>& f);
  const Texture* mainTexture() const override;
  void OnPopulateMesh(UiMesh& mesh) override;
  /// Preferred size: the sprite's size in canvas units (0 without a sprite).
  float preferredWidth() const override;
  float preferredHeight() const override;
  const char* typeName() const override { return "Image"; }
};

/// A rounded rectangle of plain colour with an outline, drawn as geometry (no texture), with a
/// one-pixel soft edge. Optionally a vertical gradient from `color` (top) to `bottomColor`.
class RoundedImage : public Graphic {
 public:
  float cornerRadius = 12;           ///< Canvas units, limited to half the shorter side (12).
  float outlineWidth = 0;            ///< Canvas units; 0 for none (0).
  Color outlineColor = Color::Black();
  bool gradient = false;             ///< Fill blends from `color` at the top to bottomColor.
  Color bottomColor = Color::White();
  int cornerSegments = 8;            ///< Triangles per quarter circle, 1..32 (8).

  void SetCornerRadius(float r);
  void SetOutline(float width, const Color& c);
  void SetOutlineColor(const Color& c) { outlineColor = c; SetVerticesDirty(); }

  static void Describe(Fields<RoundedImage>& f);
  void OnPopulateMesh(UiMesh& mesh) override;
  bool IsRaycastLocationValid(const glm::vec2& localPoint) const override;
  glm::vec4 tint() const override { return {1, 1, 1, color.a}; }
  const char* typeName() const override { return "RoundedImage"; }

 protected:
  bool MeshCurrent() const override;

 private:
  glm::vec4 built_[3]{};  // fill, bottom and outline colours the mesh was built with
};

/// A rectangle showing any texture (a render texture's picture) with a uv rectangle.
class RawImage : public Graphic {
 public:
  /// None for plain colour; an authored render texture (an asset path) shows what is drawn into it.
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  void SetTexture(std::shared_ptr<Texture> t);
  void SetUvRect(const Rect& r);

  static void Describe(Fields<RawImage>& f);
  const Texture* mainTexture() const override { return texture.get(); }
  void OnPopulateMesh(UiMesh& mesh) override;
  const char* typeName() const override { return "RawImage"; }
};

/// A label: rich text (see rich_text.h) laid out in its rectangle with a font, size, colour,
/// alignment, wrapping, overflow and auto-size, shaped and ordered for display (text_layout.h),
/// and drawn from the shared glyph atlas. Its preferred size is the unwrapped width and the
/// wrapped height, for layout groups and fitters. Under a world-space canvas it is a label in the
/// world (damage numbers, markers).
///
/// Fields may be written directly (the mesh follows at the next draw); use the setters when the
/// preferred size may change, so the layout is rebuilt too.
class Text : public Graphic {
 public:
  std::string text;                 ///< Markup as authored (or set by code). Default empty.
  std::shared_ptr<FontAsset> font;  ///< Font asset by content path; none: DejaVu Sans.
  float fontSize = 36;              ///< Canvas units per em (36).
  TextHorizontalAlignment horizontalAlignment = TextHorizontalAlignment::Left;
  TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Top;
  bool enableWordWrapping = true;   ///< Wrap at the rectangle's width (true).
  TextOverflowMode overflowMode = TextOverflowMode::Overflow;
  bool enableAutoSizing = false;    ///< Largest size in [fontSizeMin, fontSizeMax] that fits.
  float fontSizeMin = 18;
  float fontSizeMax = 72;
  float lineSpacing = 0;            ///< Extra space between lines, in ems (0).
  bool richText = true;             ///< Reads tags; off shows the markup as it is (true).
  /// The sprite asset of <sprite name=x> tags without an asset name ("Default").
  std::string spriteAsset = "Default";
  bool strikethrough = false;       ///< A bar through every line in the text colour (false).

  Text();
  ~Text() override;

  void SetText(std::string value);
  void SetFontSize(float size);
  void SetFont(std::shared_ptr<FontAsset> value);

  /// The layout for the current rectangle (laid out first when anything changed).
  const TextLayout& layout();
  /// The font size in use: the auto-size result, or fontSize.
  float fontSizeUsed();
  /// The text without markup.
  std::string parsedText();

  static void Describe(Fields<Text>& f);
  const Texture* mainTexture() const override;
  void OnPopulateMesh(UiMesh& mesh) override;
  /// Colours are baked into the vertices; the canvas only applies the alpha.
  glm::vec4 tint() const override { return {1, 1, 1, color.a}; }
  float preferredWidth() const override;
  float preferredHeight() const override;
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  const char* typeName() const override { return "Text"; }

 protected:
  bool MeshCurrent() const override;

 private:
  struct State;
  State& state() const;
  TextLayoutSettings Settings() const;
  float PixelScale() const;
  mutable std::unique_ptr<State> state_;
};

}  // namespace eng
