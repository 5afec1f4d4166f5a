/*
 * Turns a localisation key into display text in two stages: the term is fetched from the
 * localisation service, then its brace placeholders are collected and replaced one by one with
 * action glyphs, balancing values, or a level or map name. Failures inside the helpers travel as
 * exceptions to the public entry points' shared pattern, which answers with the key itself. Waking
 * a component publishes it as the shared instance that supplies the balancing table and hooks the
 * translation into the labels; destroying it takes the hook away again.
 */
#include "ui/balancing/text_translator.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/services/localization.h"
#include "engine/ui/localize.h"
#include "ui/balancing/balancing_parameter.h"
#include "ui/input/input_style_switcher.h"

namespace vostamar {

eng::Ref<TextTranslator> TextTranslator::instance;

namespace {

// The placeholders of a text in order: "{", at least one character (no line break), the first
// "}" after it. The whole match (braces included) and its inside.
struct Match {
  std::string whole;
  std::string inside;
};
// An opening brace without a match is stepped over and the search resumes at the next one. The
// closing brace is sought from the second character on, so "{}" alone gives nothing while "{}a}"
// gives the inside "}a". "{A {B}" is one match with the inside "A {B".
std::vector<Match> FindPlaceholders(const std::string& text) {
  std::vector<Match> out;
  size_t i = 0;
  while ((i = text.find('{', i)) != std::string::npos) {
    size_t j = i + 1;
    if (j >= text.size() || text[j] == '\n') {
      ++i;
      continue;
    }
    size_t close = std::string::npos;
    for (size_t k = j + 1; k < text.size() && text[k] != '\n'; ++k) {
      if (text[k] == '}') {
        close = k;
        break;
      }
    }
    if (close == std::string::npos) {
      ++i;
      continue;
    }
    out.push_back({text.substr(i, close - i + 1), text.substr(i + 1, close - i - 1)});
    i = close + 1;
  }
  return out;
}

// The position moves past the inserted text, so a replacement that contains the searched text is
// not replaced again and the loop ends.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  size_t at = 0;
  while ((at = text.find(what, at)) != std::string::npos) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
}

// The size test must come first: without it the subtraction would wrap around for a short string
// and substr would throw.
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The balancing table of the translator; throws (the caller shows the key) without one.
const StringFloatSerializableDictionary& Table() {
  // Reached only when a placeholder needs a value, so a term without placeholders, or with action
  // glyphs alone, translates without a table.
  TextTranslator* t = TextTranslator::instance.get();
  if (!t || !t->balancingParameters) throw std::runtime_error("no balancing parameters");
  return t->balancingParameters->parameters;
}

void WarnMissing(const std::string& placeholder) {
  eng::Log::Warning("Key " + placeholder + " not found in balancing parameters.");
}

// The looked-up text of a key; throws when the table has no such term (warned once per key).
std::string Lookup(std::string_view key, bool fixForRTL, int maxLine, bool ignoreRTLNumbers,
                   bool applyParameters) {
  std::string text;
  if (!eng::Localization::TryGetTranslation(key, text, fixForRTL, maxLine, ignoreRTLNumbers,
                                            applyParameters)) {
    eng::Localization::GetTranslation(key);  // logs the missing term, once per key
    throw std::runtime_error("no term");
  }
  return text;
}

// Goes straight to the localisation service instead of Translate, so braces in the inserted term
// are not looked up for their own sake.
std::string TranslateInner(std::string_view key) {
  return eng::Localization::GetTranslation(key, true, 0, true, false);
}

// Selects the one extra placeholder a call understands; "{MAP}" in a level text without a table
// entry of that name is warned about and stays.
enum class Insert { Level, Map };

// The order of the cases decides: action glyph, then table entry, then level or map. A table entry
// called "LEVEL" therefore wins over the level number, and "{LEVEL}" needs a table to be present,
// since Table() throws before the level case is reached. Here the inside is the table key exactly
// as written, spaces included.
std::string TranslateAndInsert(std::string_view locaKey, Insert kind, int level,
                               std::string_view mapName, bool highlighted, bool fixForRTL,
                               int maxLine, bool ignoreRTLNumbers, bool applyParameters) {
  if (locaKey.empty()) return "";
  try {
    std::string text = Lookup(locaKey, fixForRTL, maxLine, ignoreRTLNumbers, applyParameters);
    for (const Match& m : FindPlaceholders(text)) {
      const std::string& p = m.inside;
      if (p.find("ACTION.") != std::string::npos) {
        std::string name = p;
        ReplaceAll(name, "ACTION.", "");
        ReplaceAll(text, m.whole,
                   InputActionGlyph::GetActionGlyph(name, TextTranslator::inputPriority));
      } else if (const std::string* value = Table().Find(p)) {
        ReplaceAll(text, m.whole, *value);
      } else if (kind == Insert::Level && p.find("LEVEL") != std::string::npos) {
        // With level 5, highlighted, and "Level" as the inner term, this builds
        // <style=Highlighted>Level <style="Body Numerals">5</style></style>.
        std::string s = TranslateInner("Menu/Level") + " <style=\"Body Numerals\">" +
                        std::to_string(level) + "</style>";
        if (highlighted) s = "<style=Highlighted>" + s + "</style>";
        ReplaceAll(text, m.whole, s);
      } else if (kind == Insert::Map && p.find("MAP") != std::string::npos) {
        std::string s = TranslateInner("Map Name/" + std::string(mapName)) + "</style>";
        if (highlighted) s = "<style=Highlighted>" + s;
        ReplaceAll(text, m.whole, s);
      } else {
        WarnMissing(p);
      }
    }
    return text;
  } catch (const std::exception&) {
    // Replacements made before the exception are dropped with the local text; the caller gets the
    // bare key, not a half-filled sentence.
    return std::string(locaKey);
  }
}

}  // namespace

void TextTranslator::Describe(eng::Fields<TextTranslator>& f) {
  f.Field("balancingParameters", &TextTranslator::balancingParameters);
}

void TextTranslator::Awake() {
  instance = this;
  // Labels show their terms through the translator, and are rebuilt when the input style (and
  // so the glyphs) change.
  eng::Localize::SetTranslator([](const std::string& term) { return Translate(term); });
  // The connection is kept so that OnDestroy can end it.
  styleChanged_ =
      InputStyleSwitcher::OnChangeInputStyle.Connect(this, [] { eng::Localize::RelocalizeAll(); });
}

void TextTranslator::OnDestroy() {
  styleChanged_.Disconnect();
  // When a newer translator has already woken, the hook belongs to it, and destroying this older
  // one must leave it in place.
  if (instance.get() == this || !instance) eng::Localize::SetTranslator({});
}

// Each ASCII capital after the first character gets a space, so "OpenHUD" becomes "Open H U D". At
// most one space is added per character, hence the doubled reserve.
std::string TextTranslator::ConvertToSpacedString(std::string_view input) {
  if (input.empty() || input.find(' ') != std::string_view::npos) return std::string(input);
  std::string out;
  out.reserve(input.size() * 2);
  for (size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (i > 0 && c >= 'A' && c <= 'Z') out += ' ';
    out += c;
  }
  return out;
}

std::string TextTranslator::Translate(std::string_view locaKey, bool fixForRTL,
                                      int maxLineLenghtForRTL, bool ignoreRTLNumbers,
                                      bool applyParameters) {
  if (locaKey.empty()) return "";
  try {
    std::string text =
        Lookup(locaKey, fixForRTL, maxLineLenghtForRTL, ignoreRTLNumbers, applyParameters);
    // The matches hold their own copies of the text, so replacing inside the loop cannot disturb
    // them. A placeholder that occurs twice is filled by its first match; the second then finds
    // nothing to replace.
    for (const Match& m : FindPlaceholders(text)) {
      std::string p = m.inside;
      bool noMinus = false;
      // The suffix, six characters long, comes off before the action test and the key lookup, so
      // neither sees it; m.whole still has it and so matches the text.
      if (EndsWith(p, ".NOMIN")) {
        p.resize(p.size() - 6);
        noMinus = true;
      }
      // True only for a prefix; 7 is the length of "ACTION.". "ACTION.CallNight" leaves
      // "CallNight", which is asked for as "Call Night".
      if (p.rfind("ACTION.", 0) == 0) {
        const std::string name = ConvertToSpacedString(std::string_view(p).substr(7));
        ReplaceAll(text, m.whole, InputActionGlyph::GetActionGlyph(name, inputPriority));
        continue;
      }
      std::string key;
      for (char c : p)
        if (c != ' ') key += c;
      if (const std::string* value = Table().Find(key)) {
        std::string v = *value;
        // A value of "-15%" is shown as "15%", for sentences that already express the reduction in
        // words.
        if (noMinus && !v.empty() && v[0] == '-') v.erase(0, 1);
        ReplaceAll(text, m.whole, v);
      } else {
        WarnMissing(p);
      }
    }
    return text;
  } catch (const std::exception&) {
    return std::string(locaKey);
  }
}

std::string TextTranslator::TranslateAndInsertLevelNumber(std::string_view locaKey,
                                                          int targetLevel, bool highlighted,
                                                          bool fixForRTL, int maxLineLenghtForRTL,
                                                          bool ignoreRTLNumbers,
                                                          bool applyParameters) {
  // The map name stays empty, as Insert::Level does not read it; the map variant likewise passes
  // level 0.
  return TranslateAndInsert(locaKey, Insert::Level, targetLevel, {}, highlighted, fixForRTL,
                            maxLineLenghtForRTL, ignoreRTLNumbers, applyParameters);
}

std::string TextTranslator::TranslateAndInsertMapName(std::string_view locaKey,
                                                      std::string_view mapName, bool highlighted,
                                                      bool fixForRTL, int maxLineLenghtForRTL,
                                                      bool ignoreRTLNumbers,
                                                      bool applyParameters) {
  return TranslateAndInsert(locaKey, Insert::Map, 0, mapName, highlighted, fixForRTL,
                            maxLineLenghtForRTL, ignoreRTLNumbers, applyParameters);
}

}  // namespace vostamar
