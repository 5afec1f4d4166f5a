/*
 * Turns label markup into a flat list of runs, where a run carries the looks in force where its
 * text stood. A scanner finds bracketed tags, splits them into views of the input and applies them
 * to one shared set of current looks; nested looks are saved on stacks and restored by closing
 * tags. Pending text is flushed before a tag takes effect, so it keeps the earlier looks. Style
 * tags re-enter the scanner with markup from a style sheet and work on the same state. Sheets are
 * filled from JSON under lower-cased names, and a shared default one loads on first use.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/json_text.h"

namespace eng {
namespace {

// Limits on what markup can ask for: a size of 5000 becomes 1024 pixels, and 9000% (a scale of 90)
// becomes 32 times the label's size. Offsets are held to their limits in both directions.
constexpr float kMaxSizePixels = 1024;
constexpr float kMaxSizeScale = 32;
constexpr float kMaxVOffsetPixels = 4096;
constexpr float kMaxVOffsetEm = 64;

// Changes only A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Must come first: the loop indexes both views by the length of the first.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Gives 0 to 15, or -1 for any other character. Callers test for the negative value before doing
// arithmetic with it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A number with an optional unit ("", "px", "em", "%"). False when it does not read.
struct Amount {
  float value = 0;
  enum Unit { Pixels, Em, Percent } unit = Pixels;
};
// Reads the number first and takes whatever follows it as the unit. "2em" gives 2 and "em",
// because an 'e' without digits after it is not an exponent. "20 px" fails, since the space
// becomes part of the unit. `out.value` is written only on success.
bool ParseAmount(std::string_view text, Amount& out) {
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also accepts "inf" and "nan"; they are refused here so that no such value reaches
  // sizes or offsets.
  if (ec != std::errc() || !std::isfinite(v)) return false;
  std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
  if (unit.empty() || EqualsNoCase(unit, "px"))
    out.unit = Amount::Pixels;
  else if (EqualsNoCase(unit, "em"))
    out.unit = Amount::Em;
  else if (unit == "%")
    out.unit = Amount::Percent;
  else
    return false;
  out.value = v;
  return true;
}

// A parsed tag: its name, the value after "name=", and further attributes.
struct Tag {
  bool closing = false;
  std::string_view name;
  bool hasValue = false;
  std::string_view value;
  std::vector<std::pair<std::string_view, std::string_view>> attributes;

  // `found` tells an attribute with an empty value from one that is absent. If a key is repeated,
  // the first one counts.
  std::string_view Attribute(std::string_view key, bool& found) const {
    for (auto& [k, v] : attributes) {
      if (EqualsNoCase(k, key)) {
        found = true;
        return v;
      }
    }
    found = false;
    return {};
  }
};

// Reads a value at `i` (quoted with " or ', or bare up to a space). False on an unclosed quote.
bool ReadValue(std::string_view s, size_t& i, std::string_view& out) {
  // On success `i` stands just past the value, and past the closing quote if there was one. Quotes
  // are not part of `out`. A bare value may come out empty, which is left to the caller to judge.
  if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
    char q = s[i];
    size_t end = s.find(q, i + 1);
    if (end == std::string_view::npos) return false;
    out = s.substr(i + 1, end - i - 1);
    i = end + 1;
    return true;
  }
  size_t start = i;
  while (i < s.size() && !IsSpace(s[i])) ++i;
  out = s.substr(start, i - start);
  return true;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The inside of "<...>" (without the brackets).
bool ParseTag(std::string_view s, Tag& tag) {
  // Accepts a name, then an optional value directly after it, then key=value pairs. A false result
  // makes the scanner leave the whole bracket in the text.
  size_t i = 0;
  if (i < s.size() && s[i] == '/') {
    tag.closing = true;
    ++i;
  }
  size_t nameStart = i;
  while (i < s.size() && IsNameChar(s[i])) ++i;
  tag.name = s.substr(nameStart, i - nameStart);
  if (tag.name.empty()) return false;
  // A closing tag holds nothing but its name and trailing blanks; with a value or attribute it
  // does not read as a tag.
  if (tag.closing) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    return i == s.size();
  }
  if (i < s.size() && s[i] == '=') {
    ++i;
    tag.hasValue = true;
    bool quoted = i < s.size() && (s[i] == '"' || s[i] == '\'');
    // A later '=' means that attributes follow, so in "sprite=icons name=coin" the value has to
    // end at the space and be "icons". Without one, spaces belong to the value.
    if (!quoted && s.find('=', i) == std::string_view::npos) {
      // A bare value with no attributes after it runs to the end: <style=Body Numerals>.
      size_t end = s.size();
      while (end > i && IsSpace(s[end - 1])) --end;
      tag.value = s.substr(i, end - i);
      return !tag.value.empty();
    }
    if (!ReadValue(s, i, tag.value)) return false;
  }
  while (i < s.size()) {
    if (IsSpace(s[i])) {
      ++i;
      continue;
    }
    size_t keyStart = i;
    while (i < s.size() && IsNameChar(s[i])) ++i;
    std::string_view key = s.substr(keyStart, i - keyStart);
    // An attribute without '=' or a stray character such as '/' rejects the tag; this also
    // guarantees that the loop moves forward or returns.
    if (key.empty() || i >= s.size() || s[i] != '=') return false;
    ++i;
    std::string_view value;
    if (!ReadValue(s, i, value)) return false;
    tag.attributes.emplace_back(key, value);
  }
  return true;
}

// State of one parse. Nested style markup runs on the same instance, so a style's opening text can
// change looks that last until its closing text restores them.
struct Parser {
  const TextStyleSheet* styles = nullptr;
  std::vector<RichTextRun> runs;
  RichTextRun current;  // the looks in force (text unused)
  // The colour state before each open color tag, including whether there was a colour at all, so
  // that closing the outermost one returns to the label's own colour.
  std::vector<std::pair<bool, Color>> colors;
  std::vector<std::pair<float, float>> sizes;     // (pixels, scale) before each <size>
  std::vector<std::pair<float, float>> voffsets;  // (pixels, em) before each <voffset>
  // Bold and italic are on or off, so a count is enough: with two bold tags open, the first
  // closing tag leaves the count at 1 and the text still bold.
  int boldDepth = 0;
  int italicDepth = 0;
  std::vector<const TextStyle*> styleStack;  // null for a style that is not in the sheet
  std::vector<std::string> fonts;            // the font in force before each <font>

  void AppendText(std::string_view text) {
    if (text.empty()) return;
    // Text with unchanged looks joins the last run. This keeps tags with no net effect, and
    // unknown tags left as text, from splitting a stretch into pieces.
    if (!runs.empty() && !runs.back().isSprite && runs.back().SameLooks(current)) {
      runs.back().text.append(text);
      return;
    }
    RichTextRun run = current;
    run.text.assign(text);
    runs.push_back(std::move(run));
  }

  void AppendSprite(std::string_view asset, std::string_view name, bool hasColor, Color color) {
    // The sprite starts from the current looks, so the size and offset in force are carried along.
    // Its text stays empty because `current` never holds any, and it always gets a run of its own.
    RichTextRun run = current;
    run.isSprite = true;
    run.spriteAsset.assign(asset);
    run.spriteName.assign(name);
    run.spriteHasColor = hasColor;
    run.spriteColor = color;
    runs.push_back(std::move(run));
  }

  // Applies a tag; false when it is not one we know (or its value does not read).
  bool Apply(const Tag& tag, int depth) {
    std::string_view n = tag.name;
    // Closing tags restore the last saved looks. With nothing saved they change nothing but still
    // count as known, so they vanish from the text.
    if (tag.closing) {
      if (EqualsNoCase(n, "color")) {
        if (!colors.empty()) {
          current.hasColor = colors.back().first;
          current.color = colors.back().second;
          colors.pop_back();
        }
      } else if (EqualsNoCase(n, "b")) {
        if (boldDepth > 0) current.bold = --boldDepth > 0;
      } else if (EqualsNoCase(n, "i")) {
        if (italicDepth > 0) current.italic = --italicDepth > 0;
      } else if (EqualsNoCase(n, "size")) {
        if (!sizes.empty()) {
          current.sizePixels = sizes.back().first;
          current.sizeScale = sizes.back().second;
          sizes.pop_back();
        }
      } else if (EqualsNoCase(n, "voffset")) {
        if (!voffsets.empty()) {
          current.voffsetPixels = voffsets.back().first;
          current.voffsetEm = voffsets.back().second;
          voffsets.pop_back();
        }
      } else if (EqualsNoCase(n, "style")) {
        if (!styleStack.empty()) {
          const TextStyle* s = styleStack.back();
          styleStack.pop_back();
          // The style's closing markup is run as if it stood here. An unknown style has a null
          // entry and adds nothing.
          if (s && depth < RichText::kMaxStyleDepth) Run(s->closing, depth + 1);
        }
      } else if (EqualsNoCase(n, "alpha")) {
        // Alpha has no stack: a new value replaces the old one, and closing returns to -1, meaning
        // none in force, however many were opened.
        current.alpha = -1;
      } else if (EqualsNoCase(n, "font")) {
        if (!fonts.empty()) {
          current.font = std::move(fonts.back());
          fonts.pop_back();
        }
      } else if (!(EqualsNoCase(n, "sprite") || EqualsNoCase(n, "br"))) {
        return false;
      }
      return true;
    }
    // With a value or attributes, the bold, italic and line break tags are not recognised and stay
    // in the text.
    bool isBare = !tag.hasValue && tag.attributes.empty();
    if (EqualsNoCase(n, "b") && isBare) {
      ++boldDepth;
      current.bold = true;
      return true;
    }
    if (EqualsNoCase(n, "i") && isBare) {
      ++italicDepth;
      current.italic = true;
      return true;
    }
    if (EqualsNoCase(n, "br") && isBare) {
      AppendText("\n");
      return true;
    }
    if (EqualsNoCase(n, "color") && tag.hasValue && tag.attributes.empty()) {
      Color c;
      // The value is checked before anything is pushed. A refused tag therefore leaves the stack
      // as it was, and the looks stay paired with their closing tags.
      if (!RichText::ParseHexColor(tag.value, c)) return false;
      colors.emplace_back(current.hasColor, current.color);
      current.hasColor = true;
      current.color = c;
      return true;
    }
    if (EqualsNoCase(n, "font") && tag.hasValue && tag.attributes.empty() && !tag.value.empty()) {
      fonts.push_back(current.font);
      current.font.assign(tag.value);
      return true;
    }
    if (EqualsNoCase(n, "alpha") && tag.hasValue && tag.attributes.empty()) {
      std::string_view v = tag.value;
      if (v.size() != 3 || v[0] != '#' || HexDigit(v[1]) < 0 || HexDigit(v[2]) < 0) return false;
      // Two hex digits make 0 to 255, scaled to 0 to 1: "#80" is 8 * 16 + 0 = 128, and 128 / 255
      // is about 0.5.
      current.alpha = static_cast<float>(HexDigit(v[1]) * 16 + HexDigit(v[2])) / 255.0f;
      return true;
    }
    if (EqualsNoCase(n, "size") && tag.hasValue && tag.attributes.empty()) {
      Amount a;
      if (!ParseAmount(tag.value, a) || a.value <= 0) return false;
      sizes.emplace_back(current.sizePixels, current.sizeScale);
      if (a.unit == Amount::Pixels) {
        current.sizePixels = std::min(a.value, kMaxSizePixels);
      } else {
        // A positive pixel size wins in RichTextRun::Size, so it must be zeroed for the scale to
        // count. The scale refers to the label's size, not to an enclosing size tag: 50% inside
        // 200% gives 0.5, not 1.
        current.sizePixels = 0;
        current.sizeScale = std::min(a.unit == Amount::Em ? a.value : a.value / 100.0f, kMaxSizeScale);
      }
      return true;
    }
    if (EqualsNoCase(n, "voffset") && tag.hasValue && tag.attributes.empty()) {
      Amount a;
      if (!ParseAmount(tag.value, a)) return false;
      voffsets.emplace_back(current.voffsetPixels, current.voffsetEm);
      if (a.unit == Amount::Pixels) {
        current.voffsetPixels = std::clamp(a.value, -kMaxVOffsetPixels, kMaxVOffsetPixels);
        current.voffsetEm = 0;
      } else {
        current.voffsetPixels = 0;
        // Percent and em are the same measure here: "-50%" becomes -0.5 em, which
        // RichTextRun::VOffset turns into -20 pixels for a run of size 40.
        float em = a.unit == Amount::Em ? a.value : a.value / 100.0f;
        current.voffsetEm = std::clamp(em, -kMaxVOffsetEm, kMaxVOffsetEm);
      }
      return true;
    }
    if (EqualsNoCase(n, "style") && tag.hasValue && tag.attributes.empty()) {
      const TextStyle* s = styles ? styles->Find(tag.value) : nullptr;
      // Pushed even when the style is unknown, so that its closing tag takes this entry and not
      // that of an enclosing style.
      styleStack.push_back(s);
      // The depth limit ends styles that name themselves in their opening markup: the tag expands
      // at depths 0 to 3, and at depth 4 its markup is no longer run.
      if (s && depth < RichText::kMaxStyleDepth) Run(s->opening, depth + 1);
      return true;
    }
    if (EqualsNoCase(n, "sprite")) {
      bool hasName = false, hasColor = false;
      std::string_view name = tag.Attribute("name", hasName);
      std::string_view colorText = tag.Attribute("color", hasColor);
      if (!hasName || name.empty()) return false;
      // An attribute other than these two makes the whole tag show as text. This and the colour
      // check come before the sprite is appended, so a refused tag leaves no run behind.
      for (auto& [k, v] : tag.attributes) {
        (void)v;
        if (!EqualsNoCase(k, "name") && !EqualsNoCase(k, "color")) return false;
      }
      Color c = Color::White();
      if (hasColor && !RichText::ParseHexColor(colorText, c)) return false;
      AppendSprite(tag.hasValue ? tag.value : std::string_view(), name, hasColor, c);
      return true;
    }
    return false;
  }

  // `textStart` marks the first byte not yet appended and `i` the scan position. `depth` is 0 for
  // the caller's markup and grows by one with each style expansion.
  void Run(std::string_view s, int depth) {
    size_t textStart = 0;
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] != '<') {
        ++i;
        continue;
      }
      // The bounded look-ahead keeps a text full of unmatched '<' from being scanned to its end
      // again for each of them.
      size_t limit = std::min(s.size(), i + 1 + RichText::kMaxTagLength);
      size_t close = std::string_view::npos;
      for (size_t j = i + 1; j < limit; ++j) {
        if (s[j] == '>') {
          close = j;
          break;
        }
        if (s[j] == '<') break;  // "a < b <i>": the first '<' is text
      }
      if (close == std::string_view::npos) {
        // Only this one character is passed over, so a '<' that stopped the search gets its own
        // turn as the start of a tag.
        ++i;
        continue;
      }
      Tag tag;
      if (ParseTag(s.substr(i + 1, close - i - 1), tag)) {
        // Has to happen before Apply: the text ahead of the tag belongs to the looks that Apply is
        // about to change.
        AppendText(s.substr(textStart, i - textStart));
        // A tag that is not ours stays in the text as written.
        if (Apply(tag, depth)) {
          textStart = close + 1;
        } else {
          textStart = i;
        }
      }
      i = close + 1;
    }
    AppendText(s.substr(textStart));
  }
};

}  // namespace

// Compares everything but the text. A new looks field has to be added here too, or AppendText
// would merge runs that differ in it.
bool RichTextRun::SameLooks(const RichTextRun& o) const {
  return hasColor == o.hasColor && color == o.color && alpha == o.alpha && bold == o.bold &&
         font == o.font &&
         italic == o.italic && sizePixels == o.sizePixels && sizeScale == o.sizeScale &&
         voffsetPixels == o.voffsetPixels && voffsetEm == o.voffsetEm && isSprite == o.isSprite &&
         spriteAsset == o.spriteAsset && spriteName == o.spriteName &&
         spriteHasColor == o.spriteHasColor && spriteColor == o.spriteColor;
}

std::vector<RichTextRun> RichText::Parse(std::string_view markup, const TextStyleSheet* styles) {
  Parser p;
  p.styles = styles;
  p.Run(markup, 0);
  // The move is written out because a member of a local object is not moved from implicitly on
  // return.
  return std::move(p.runs);
}

std::string RichText::Escape(std::string_view text) {
  // A '<' followed by another '<' before any '>' is text; the empty bold pair is that second '<'
  // and adds nothing to the looks.
  std::string out;
  // A lower bound only: each '<' adds seven more characters.
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '<') out += "<b></b>";
  }
  return out;
}

std::string RichText::StripTags(std::string_view markup, const TextStyleSheet* styles) {
  std::string out;
  // Line breaks stay as '\n', and text spliced in by styles is included when a sheet is given.
  for (const RichTextRun& r : Parse(markup, styles)) out += r.text;
  return out;
}

bool RichText::ParseHexColor(std::string_view text, Color& out) {
  if (text.empty() || text[0] != '#') return false;
  std::string_view h = text.substr(1);
  int d[8];
  // This check also keeps the loop below within the eight digits of `d`.
  if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
  for (size_t k = 0; k < h.size(); ++k) {
    d[k] = HexDigit(h[k]);
    if (d[k] < 0) return false;
  }
  // Alpha stays 1 unless a fourth channel is given.
  float ch[4] = {1, 1, 1, 1};
  if (h.size() <= 4) {
    // A single digit stands for itself doubled, which is a factor of 17: in "#F80" the 8 becomes
    // 136 (hex 88), so green is 136 / 255, about 0.53.
    for (size_t k = 0; k < h.size(); ++k) ch[k] = static_cast<float>(d[k] * 17) / 255.0f;
  } else {
    for (size_t k = 0; k < h.size() / 2; ++k) ch[k] = static_cast<float>(d[2 * k] * 16 + d[2 * k + 1]) / 255.0f;
  }
  out = Color(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

// ---- Style sheet ----------------------------------------------------------------------------

namespace {
// Add and Find both go through this key, which is what makes names ignore ASCII case.
std::string StyleKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = LowerAscii(c);
  return key;
}
}  // namespace

// A name already present, in whatever case, is replaced.
void TextStyleSheet::Add(std::string name, TextStyle style) { styles_[StyleKey(name)] = std::move(style); }

const TextStyle* TextStyleSheet::Find(std::string_view name) const {
  auto it = styles_.find(StyleKey(name));
  return it == styles_.end() ? nullptr : &it->second;
}

bool TextStyleSheet::AddJson(std::string_view json, std::string_view origin) {
  nlohmann::json doc;
  std::string parseError;
  const bool parsed = ParseJsonText(json, doc, parseError);
  std::string where(origin);
  // The order matters: indexing a non-const JSON object with a missing key would insert it, so
  // `contains` is asked first.
  if (!parsed || !doc.is_object() || !doc.contains("styles") || !doc["styles"].is_object()) {
    Log::Error(where + ": expected {\"styles\": {\"Name\": {\"opening\": \"...\", \"closing\": \"...\"}}}");
    return false;
  }
  bool ok = true;
  // A bad entry is logged and skipped while the others are still added, so a false result can
  // leave the sheet partly filled.
  for (auto& [name, entry] : doc["styles"].items()) {
    TextStyle s;
    bool good = entry.is_object();
    // A missing text is allowed and becomes empty. One of another type is refused here, because
    // value() below would throw on it.
    if (good && entry.contains("opening")) good = entry["opening"].is_string();
    if (good && entry.contains("closing")) good = entry["closing"].is_string();
    if (!good) {
      Log::Error(where + ": style '" + name + "': expected {\"opening\": text, \"closing\": text}");
      ok = false;
      continue;
    }
    s.opening = entry.value("opening", "");
    s.closing = entry.value("closing", "");
    Add(name, std::move(s));
  }
  return ok;
}

bool TextStyleSheet::LoadFile(const std::string& path) {
  std::string text;
  // The styles are added to those already held; nothing is cleared first.
  if (!Files::ReadText(path, text)) return false;
  return AddJson(text, path);
}

namespace {
struct DefaultSheet {
  TextStyleSheet sheet;
  bool loaded = false;
};
DefaultSheet& TheDefault() {
  // Never deleted, so references to the sheet stay usable even while static objects are destroyed
  // at exit.
  static DefaultSheet* d = new DefaultSheet();
  return *d;
}
}  // namespace

TextStyleSheet& TextStyleSheet::Default() {
  DefaultSheet& d = TheDefault();
  if (!d.loaded) {
    // Set before the file is read, so a missing or unreadable file is tried and reported once, not
    // on each call, until ResetDefault.
    d.loaded = true;
    Content* content = Content::Current();
    std::string root = content ? content->root() : Content::FindRoot();
    std::string path = Files::Join(root, "text_styles.json");
    if (Files::Exists(path))
      d.sheet.LoadFile(path);
    else
      Log::Warning("Text styles: '" + path + "' is missing; style tags have no effect.");
  }
  return d.sheet;
}

void TextStyleSheet::ResetDefault() {
  DefaultSheet& d = TheDefault();
  // The sheet is emptied in place: references from Default stay valid, but pointers that Find
  // returned from it do not.
  d.sheet = TextStyleSheet();
  d.loaded = false;
}

}  // namespace eng
