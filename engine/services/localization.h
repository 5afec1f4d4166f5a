#pragma once
// The localisation package: terms (a key and one text per language) read from the CSV tables of a
// folder (content/localization/), the enabled languages, the current language (a stored
// preference), the device's language from the environment, and an event when the language
// changes. Process-wide, main thread only.
//
// A table's first row names the columns: "Key", then one column per language written as
// "Name [code]" (e.g. "English [en]", "German [de]"). Cells follow RFC 4180 (quotes around cells
// with commas, quotes or line breaks; a quote inside doubled). The first language is the fallback:
// a term whose cell is empty in the current language shows its first-language text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace eng {

struct Language {
  std::string name;  ///< As written in the table's header, e.g. "German".
  std::string code;  ///< ISO 639-1 code, e.g. "de"; empty when the header gives none.
  bool rightToLeft = false;
};

class Localization {
 public:
  /// Preference key of the chosen language (its name).
  static constexpr const char* kLanguagePreference = "Localization_Language";

  /// The folder whose *.csv tables are read, in name order, on first use. A different folder
  /// drops the terms held so far. The content layer points it at <content>/localization.
  static void SetSource(std::string folder);
  static const std::string& source();
  /// Reads the tables of `folder` now. False when a table failed to read or parse (logged with
  /// file and line); the rows read before the fault are kept.
  static bool Load(const std::string& folder);
  /// Adds the terms of one table given as text (`origin` names it in messages). Languages
  /// missing so far are appended; a key that an earlier table holds gains only the texts of
  /// languages it had none for, and a key twice in one table keeps its first row (warned).
  static bool AddTable(std::string_view csv, std::string_view origin);
  /// Forgets every term, language and warning; the next use reads the source again.
  static void Reset();

  static const std::vector<Language>& enabledLanguages();
  static bool IsLanguageEnabled(std::string_view name);
  /// The current language: the stored choice when it is enabled, else the device's language.
  static std::string currentLanguage();
  static std::string currentLanguageCode();
  static bool currentLanguageIsRTL();
  /// Makes `name` (an enabled language's name, or its code) current and stores the choice;
  /// `languageChanged` is raised once when the language actually changed. False (warned) for a
  /// language that is not enabled.
  static bool SetCurrentLanguage(std::string_view name);
  /// The enabled language matching the environment ($LANGUAGE, $LC_ALL, $LC_MESSAGES, $LANG,
  /// e.g. "de_DE.UTF-8"), else the first enabled language ("" without any).
  static std::string deviceLanguage();
  /// Raised after the current language changed.
  static Event<>& languageChanged();

  /// The text of `key` in the current language. False when the table has no such term.
  /// Right-to-left text is returned in logical order: the text label orders it for display (the
  /// flags are accepted for the callers' sake and change nothing of the lookup itself).
  static bool TryGetTranslation(std::string_view key, std::string& out, bool fixForRTL = true,
                                int maxLineLengthForRTL = 0, bool ignoreRTLNumbers = true,
                                bool applyParameters = true);
  /// As TryGetTranslation; a missing term gives the key itself and logs one warning per key.
  static std::string GetTranslation(std::string_view key, bool fixForRTL = true,
                                    int maxLineLengthForRTL = 0, bool ignoreRTLNumbers = true,
                                    bool applyParameters = true);
  static bool HasTerm(std::string_view key);
  /// Every key, in table order.
  static std::vector<std::string> terms();
  /// The text of `key` in the language `name` ("" when missing), without fallback.
  static std::string TextIn(std::string_view key, std::string_view language);
};

}  // namespace eng
