/*
 * Keeps one process-wide term table: CSV text is split into rows, and the rows are merged into
 * texts held by key and language index. Lookups first make sure the source folder has been read,
 * which happens once, on first use; a new source or a reset discards the terms so that the next
 * lookup reads the folder again. The current language comes from the cached name, then the stored
 * preference, then the device locale. No lock guards this state, so calls must not overlap between
 * threads.
 */
#include "engine/services/localization.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/preferences.h"

namespace eng {
namespace {

// A language's position in `languages` is also its slot in each vector of `texts`, so languages
// are only appended while terms exist; reordering or removing one would attach texts to the wrong
// language. An empty string in a slot means there is no translation.
struct Table {
  std::string source;
  bool loaded = false;
  std::vector<Language> languages;
  std::vector<std::string> keys;  // table order
  // key -> texts by language index (shorter than languages when trailing cells are missing)
  std::unordered_map<std::string, std::vector<std::string>> texts;
  // Keys already reported as missing, so a label that asks again and again logs a single warning;
  // Reset empties it.
  std::set<std::string, std::less<>> warned;
  std::string current;  // cached current language name; empty until first asked
  Event<> changed;
};

Table& T() {
  static Table* t = new Table();  // outlives static destruction, like the preferences
  return *t;
}

// Compares the whole code in lower case, the form ParseLanguageHeader stores. An empty code counts
// as left to right.
bool IsRtlCode(std::string_view code) {
  static const char* const kRtl[] = {"ar", "arc", "ckb", "dv", "fa", "he", "iw",
                                     "ks", "ps",  "sd",  "ug", "ur", "yi"};
  for (const char* c : kRtl)
    if (code == c) return true;
  return false;
}

// Changes ASCII letters only; the bytes of multi-byte characters pass through unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// "German [de]" -> {German, de}; "German" -> {German, ""}.
Language ParseLanguageHeader(std::string_view cell) {
  Language l;
  std::string text = Trim(cell);
  // Searches from the end, so only the last bracket pair is taken as the code and earlier brackets
  // stay in the name.
  size_t open = text.rfind('[');
  size_t close = text.rfind(']');
  if (open != std::string::npos && close != std::string::npos && close > open) {
    l.code = Lower(Trim(std::string_view(text).substr(open + 1, close - open - 1)));
    l.name = Trim(std::string_view(text).substr(0, open));
  } else {
    l.name = text;
  }
  l.rightToLeft = IsRtlCode(l.code);
  return l;
}

// RFC 4180 rows. Returns false (with the line of the fault) on an unterminated quote or text
// after a closing quote; the rows completed before the fault are in `rows`.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows,
              std::vector<int>& rowLines, int& faultLine, std::string& fault) {
  std::vector<std::string> row;
  std::string cell;
  int line = 1;
  int rowLine = 1;
  size_t i = 0;
  // True once the cell holds a character or a closed quote. A quote opens a quoted cell only while
  // this is false, so the quote in 5" pipe is plain text.
  bool cellStarted = false;
  auto endCell = [&] {
    row.push_back(std::move(cell));
    cell.clear();
    cellStarted = false;
  };
  auto endRow = [&] {
    endCell();
    // An empty line yields one empty cell and is dropped here, while a line of commas yields
    // several cells and is kept.
    bool blank = row.size() == 1 && row[0].empty();
    if (!blank) {
      rows.push_back(std::move(row));
      rowLines.push_back(rowLine);
    }
    row.clear();
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '"' && !cellStarted) {
      // Quoted cell.
      int quoteLine = line;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char q = text[i];
        if (q == '"') {
          // Two quotes inside a quoted cell stand for one: "a ""b""" gives a "b".
          if (i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (q == '\n') ++line;
        cell += q;
        ++i;
      }
      if (!closed) {
        // Names the line where the quote opened, since the search for its end has by now run to
        // the end of the text.
        faultLine = quoteLine;
        fault = "a quoted cell is not closed";
        return false;
      }
      cellStarted = true;
      if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        faultLine = line;
        fault = "text after a closing quote";
        return false;
      }
      continue;
    }
    if (c == ',') {
      endCell();
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      endRow();
      // Takes CR LF as one line end; otherwise the LF would count as a second line and shift the
      // reported line numbers.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++i;
      ++line;
      rowLine = line;
      continue;
    }
    cell += c;
    cellStarted = true;
    ++i;
  }
  // Closes a last row that has no line end. The test on `row` covers text ending in a comma, whose
  // final cell is empty and not started.
  if (cellStarted || !row.empty()) endRow();
  return true;
}

void EnsureLoaded() {
  Table& t = T();
  if (t.loaded) return;
  // Set before loading and left set whatever the result, so a missing folder is reported once and
  // not on every lookup.
  t.loaded = true;
  if (!t.source.empty()) Localization::Load(t.source);
}

// Finds a language by name or code, ignoring ASCII case, or gives -1. Names are tried in full
// before codes, so a language named like another's code wins.
int LanguageIndex(std::string_view nameOrCode) {
  const auto& langs = T().languages;
  std::string lower = Lower(nameOrCode);
  for (size_t i = 0; i < langs.size(); ++i)
    if (Lower(langs[i].name) == lower) return static_cast<int>(i);
  for (size_t i = 0; i < langs.size(); ++i)
    if (!langs[i].code.empty() && langs[i].code == lower) return static_cast<int>(i);
  return -1;
}

// "de_DE.UTF-8" -> "de"; "C", "POSIX" and empty -> "".
std::string_view CodeOfLocale(std::string_view locale) {
  std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
  if (Lower(code) == "c" || Lower(code) == "posix") return {};
  return code;
}

}  // namespace

void Localization::SetSource(std::string folder) {
  Table& t = T();
  // Setting the same folder again keeps the loaded terms. A different one only clears them;
  // reading waits for the next lookup.
  if (t.source == folder) return;
  t.source = std::move(folder);
  Reset();
}

const std::string& Localization::source() { return T().source; }

bool Localization::Load(const std::string& folder) {
  Table& t = T();
  // EnsureLoaded passes `t.source` itself as `folder`, so Reset must leave that string alone or
  // the path would be lost here.
  Reset();  // the source folder stays
  t.loaded = true;
  if (!Files::IsDirectory(folder)) {
    Log::Error("Localization: the term folder '" + folder + "' is missing; every text shows its key.");
    return false;
  }
  bool ok = true;
  std::vector<std::string> files = Files::ListFiles(folder, "*.csv");
  if (files.empty()) Log::Warning("Localization: no term table (*.csv) in '" + folder + "'.");
  for (const std::string& name : files) {
    std::string path = Files::Join(folder, name);
    std::string text;
    if (!Files::ReadText(path, text)) {
      ok = false;
      continue;
    }
    // AddTable stands before the && so that it still runs after an earlier file has failed; one
    // bad table does not keep the others out.
    ok = AddTable(text, path) && ok;
  }
  return ok;
}

bool Localization::AddTable(std::string_view csv, std::string_view origin) {
  Table& t = T();
  // Marks the table as loaded so that the next lookup does not run Load, whose Reset would drop
  // the terms added here.
  t.loaded = true;
  std::string where(origin);
  std::vector<std::vector<std::string>> rows;
  std::vector<int> rowLines;
  int faultLine = 0;
  std::string fault;
  // A fault does not end the work: the rows completed before it are still merged, and the result
  // is false.
  bool ok = ParseCsv(csv, rows, rowLines, faultLine, fault);
  if (!ok) Log::Error(where + ":" + std::to_string(faultLine) + ": " + fault + "; the rows after it are skipped.");
  if (rows.empty()) {
    if (ok) Log::Warning(where + ": the term table is empty.");
    return ok;
  }
  const auto& header = rows[0];
  if (header.empty() || Lower(Trim(header[0])) != "key") {
    Log::Error(where + ":1: the first column must be \"Key\"; the table is skipped.");
    return false;
  }
  // Column -> language index (-1 for an unnamed column).
  std::vector<int> columnLanguage(header.size(), -1);
  for (size_t c = 1; c < header.size(); ++c) {
    Language l = ParseLanguageHeader(header[c]);
    if (l.name.empty()) continue;
    // A language known from an earlier table or column reuses its index and keeps the code and
    // direction it was first given.
    int index = LanguageIndex(l.name);
    if (index < 0) {
      t.languages.push_back(l);
      index = static_cast<int>(t.languages.size()) - 1;
    }
    columnLanguage[c] = index;
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    std::string key = row.empty() ? std::string() : Trim(row[0]);
    if (key.empty()) {
      // Rows such as ",," that spreadsheets leave behind pass silently; only a row that holds some
      // text is worth a warning.
      bool allEmpty = std::all_of(row.begin(), row.end(), [](const std::string& s) { return s.empty(); });
      if (!allEmpty) Log::Warning(where + ":" + std::to_string(rowLines[r]) + ": a row without a key is skipped.");
      continue;
    }
    if (row.size() > header.size())
      Log::Warning(where + ":" + std::to_string(rowLines[r]) + ": term '" + key +
                   "' has more cells than the header names; the extra cells are ignored.");
    auto [it, inserted] = t.texts.try_emplace(key);
    if (!inserted) {
      bool sameTable = false;
      // The key exists already, so the earlier rows tell whether it came from this table, where
      // the repeat is dropped, or from a previous one, where the row may still fill gaps.
      for (size_t q = 1; q < r; ++q) sameTable = sameTable || (!rows[q].empty() && Trim(rows[q][0]) == key);
      if (sameTable) {
        Log::Warning(where + ":" + std::to_string(rowLines[r]) + ": term '" + key +
                     "' appears twice; the first row is kept.");
        continue;
      }
    } else {
      t.keys.push_back(key);
    }
    // A key met again in a later table fills only the languages it had no text for.
    std::vector<std::string>& texts = it->second;
    for (size_t c = 1; c < row.size() && c < header.size(); ++c) {
      int l = columnLanguage[c];
      if (l < 0) continue;
      // Grows only as far as needed. With English 0, German 1 and French 2, a row with just a
      // French text gets three slots, the first two empty.
      if (texts.size() <= static_cast<size_t>(l)) texts.resize(static_cast<size_t>(l) + 1);
      if (texts[static_cast<size_t>(l)].empty()) texts[static_cast<size_t>(l)] = row[c];
    }
  }
  return ok;
}

// Keeps the source folder and the listeners of `changed`, and does not raise that event.
void Localization::Reset() {
  Table& t = T();
  t.loaded = false;
  t.languages.clear();
  t.keys.clear();
  t.texts.clear();
  t.warned.clear();
  t.current.clear();
}

// The reference is to the live list, which Reset clears and AddTable may extend.
const std::vector<Language>& Localization::enabledLanguages() {
  EnsureLoaded();
  return T().languages;
}

bool Localization::IsLanguageEnabled(std::string_view name) {
  EnsureLoaded();
  return LanguageIndex(name) >= 0;
}

std::string Localization::currentLanguage() {
  EnsureLoaded();
  Table& t = T();
  // The cached name is checked against the table each time. With no languages the name stays
  // empty, so nothing is cached and the next call resolves it again.
  if (!t.current.empty() && LanguageIndex(t.current) >= 0) return t.current;
  std::string stored = Preferences::GetString(kLanguagePreference);
  int index = stored.empty() ? -1 : LanguageIndex(stored);
  // Takes the table's spelling, so a preference stored as a code still yields the language's name.
  t.current = index >= 0 ? t.languages[static_cast<size_t>(index)].name : deviceLanguage();
  return t.current;
}

std::string Localization::currentLanguageCode() {
  int index = LanguageIndex(currentLanguage());
  return index >= 0 ? T().languages[static_cast<size_t>(index)].code : std::string();
}

bool Localization::currentLanguageIsRTL() {
  int index = LanguageIndex(currentLanguage());
  return index >= 0 && T().languages[static_cast<size_t>(index)].rightToLeft;
}

bool Localization::SetCurrentLanguage(std::string_view name) {
  EnsureLoaded();
  Table& t = T();
  int index = LanguageIndex(name);
  if (index < 0) {
    Log::Warning("Localization: language '" + std::string(name) + "' is not enabled; the language stays " +
                 currentLanguage() + ".");
    return false;
  }
  // Must be read before the preference is written: with nothing cached, currentLanguage() would
  // otherwise return the new choice, and the change would go unannounced.
  std::string before = currentLanguage();
  const std::string& chosen = t.languages[static_cast<size_t>(index)].name;
  // Stored even when the language stays the same, which fixes a choice that so far came only from
  // the device locale.
  Preferences::SetString(kLanguagePreference, chosen);
  if (before == chosen) return true;
  // Updated before the event so that listeners asking for texts already get the new language.
  t.current = chosen;
  t.changed.Invoke();
  return true;
}

std::string Localization::deviceLanguage() {
  EnsureLoaded();
  const auto& langs = T().languages;
  if (langs.empty()) return {};
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    // $LANGUAGE is a colon-separated list of preferences.
    std::string_view list(value);
    bool any = false;
    while (!list.empty()) {
      size_t colon = list.find(':');
      std::string_view code = CodeOfLocale(list.substr(0, colon));
      if (!code.empty()) {
        // Set for any real code, enabled or not. With only German in the table, "fr:de_AT" passes
        // over fr and picks German; "fr" alone ends the search, and the first language is used. A
        // value of "C" names nothing, so the next variable is tried.
        any = true;
        int index = LanguageIndex(code);
        if (index >= 0) return langs[static_cast<size_t>(index)].name;
      }
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
    if (any) break;  // the first variable that names a language decides
  }
  return langs[0].name;
}

Event<>& Localization::languageChanged() { return T().changed; }

// False only for an unknown key, and `out` is then untouched. A term without text in any language
// gives true and an empty `out`, so GetTranslation shows nothing rather than the key.
bool Localization::TryGetTranslation(std::string_view key, std::string& out, bool, int, bool, bool) {
  EnsureLoaded();
  Table& t = T();
  auto it = t.texts.find(std::string(key));
  if (it == t.texts.end()) return false;
  const std::vector<std::string>& texts = it->second;
  int index = LanguageIndex(currentLanguage());
  if (index >= 0 && static_cast<size_t>(index) < texts.size() && !texts[static_cast<size_t>(index)].empty()) {
    out = texts[static_cast<size_t>(index)];
    return true;
  }
  // Untranslated in this language: the text of the first language that has one.
  out.clear();
  for (const std::string& text : texts) {
    if (!text.empty()) {
      out = text;
      break;
    }
  }
  return true;
}

std::string Localization::GetTranslation(std::string_view key, bool fixForRTL, int maxLineLengthForRTL,
                                         bool ignoreRTLNumbers, bool applyParameters) {
  std::string out;
  if (key.empty()) return out;
  if (TryGetTranslation(key, out, fixForRTL, maxLineLengthForRTL, ignoreRTLNumbers, applyParameters))
    return out;
  Table& t = T();
  if (t.warned.insert(std::string(key)).second)
    Log::Warning("Localization: no term '" + std::string(key) + "'; the key is shown.");
  return std::string(key);
}

bool Localization::HasTerm(std::string_view key) {
  EnsureLoaded();
  return T().texts.count(std::string(key)) > 0;
}

std::vector<std::string> Localization::terms() {
  EnsureLoaded();
  return T().keys;
}

// Unlike GetTranslation, this has no fallback: an unknown key, an unknown language and a missing
// text all give an empty string, which lets a caller detect gaps.
std::string Localization::TextIn(std::string_view key, std::string_view language) {
  EnsureLoaded();
  Table& t = T();
  auto it = t.texts.find(std::string(key));
  int index = LanguageIndex(language);
  if (it == t.texts.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return {};
  return it->second[static_cast<size_t>(index)];
}

}  // namespace eng
