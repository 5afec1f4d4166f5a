#pragma once
// Rich-text markup of labels, parsed into runs of equal looks.
//
// Tags (names case-insensitive, values bare or in quotes):
//   <color=#RRGGBB[AA]> (also #RGB, #RGBA) ... </color>   <alpha=#AA>
//   <b> ... </b>   <i> ... </i>
//   <size=N> (pixels) | <size=N%> | <size=Nem> (of the label's size) ... </size>
//   <voffset=N> (pixels) | <voffset=Nem> | <voffset=N%> (of the current size) ... </voffset>
//   <style="Name"> (or <style=Name>, spaces allowed) ... </style>: the named style's opening
//   and closing markup, spliced in
//   <sprite="asset" name="x" color=#C>, <sprite name=x> (the default sprite asset)
//   <br>: a line break
//   <font="Name"> (or <font=Name With Spaces>) ... </font>: the run names a font asset; labels
//   draw it in their own font until fonts are looked up by name
// A tag that is not one of these, or whose value does not read, is shown as text; a closing tag
// with nothing open is dropped. Any input parses in time linear in its length (styles expand at
// most kMaxStyleDepth deep) and never fails.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/color.h"

namespace eng {

/// A named style: markup put in place of <style="Name"> and of its </style>.
struct TextStyle {
  std::string opening;
  std::string closing;
};

/// The named styles of the game, read from content/text_styles.json:
///   {"styles": {"Highlighted": {"opening": "<color=#FFE7C4>", "closing": "</color>"}, ...}}
class TextStyleSheet {
 public:
  void Add(std::string name, TextStyle style);
  /// Null when there is no style of that name (names ignore ASCII case).
  const TextStyle* Find(std::string_view name) const;
  /// Adds the styles of a JSON text; false (logged with `origin`) when it does not read.
  bool AddJson(std::string_view json, std::string_view origin);
  bool LoadFile(const std::string& path);
  size_t size() const { return styles_.size(); }

  /// The sheet of the running game: the content folder's text_styles.json, read on first use.
  static TextStyleSheet& Default();
  /// Reads the default sheet again on next use (after the content folder changed).
  static void ResetDefault();

 private:
  std::unordered_map<std::string, TextStyle> styles_;
};

/// One stretch of text with the same looks, or one inline sprite.
struct RichTextRun {
  std::string text;  ///< UTF-8 without markup; may hold '\n'. Empty for a sprite.

  bool hasColor = false;  ///< false: the label's colour
  Color color = Color::White();
  float alpha = -1;  ///< from <alpha>; negative when none is in force
  bool bold = false;
  bool italic = false;
  /// Size: `sizePixels` when positive, else `sizeScale` times the label's size.
  float sizePixels = 0;
  float sizeScale = 1;
  /// Vertical offset: pixels plus ems of the run's size (up is positive).
  float voffsetPixels = 0;
  float voffsetEm = 0;

  std::string font;  ///< From <font>: the name of the font asset in force; empty for the label's.

  bool isSprite = false;
  std::string spriteAsset;  ///< empty: the default sprite asset
  std::string spriteName;
  bool spriteHasColor = false;
  Color spriteColor = Color::White();

  /// The run's size in pixels for a label of `baseSize`.
  float Size(float baseSize) const { return sizePixels > 0 ? sizePixels : sizeScale * baseSize; }
  float VOffset(float baseSize) const { return voffsetPixels + voffsetEm * Size(baseSize); }
  bool SameLooks(const RichTextRun& o) const;
};

class RichText {
 public:
  static constexpr int kMaxStyleDepth = 4;
  /// Longest tag looked for; a '<' without a '>' within this many bytes is text.
  static constexpr size_t kMaxTagLength = 256;

  /// Runs of `markup`. With `styles` null, style tags have no effect.
  static std::vector<RichTextRun> Parse(std::string_view markup, const TextStyleSheet* styles);
  /// The text without markup (sprites left out), e.g. for measuring or logs.
  static std::string StripTags(std::string_view markup, const TextStyleSheet* styles = nullptr);
  /// `text` written so that it shows as itself: every '<' is followed by an empty <b></b>, so
  /// no tag can start there (for text from outside, such as other players' names).
  static std::string Escape(std::string_view text);
  /// "#RRGGBB", "#RRGGBBAA", "#RGB" or "#RGBA" (a leading '#' required). False when it does not read.
  static bool ParseHexColor(std::string_view text, Color& out);
};

}  // namespace eng
