#pragma once
// Shows a localisation term on the label of its object, in the current language, and again
// whenever the language changes or RelocalizeAll asks for it. The game may install a translator
// that fills placeholders of the looked-up text (glyphs of bindings, tuning values).
#include <functional>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace eng {

class Localize : public Behaviour {
 public:
  std::string term;  ///< The term shown; empty leaves the label as it is. Default empty.
  Event<> onLocalize;  ///< Raised after each (re)localisation, also on a language change.

  /// Sets the term and shows it at once.
  void SetTerm(std::string newTerm);
  /// Writes the translation of `term` into the object's Text (when it has one), then raises
  /// onLocalize.
  void OnLocalize();
  /// The text of `term`: through the installed translator, else its translation in the current
  /// language (the key when the term is missing).
  std::string translation() const;

  /// How terms become label texts; an empty function restores the plain lookup.
  using Translator = std::function<std::string(const std::string& term)>;
  static void SetTranslator(Translator translator);
  /// Re-localises every enabled label now (what the texts show changed, not the language).
  static void RelocalizeAll();

  static void Describe(Fields<Localize>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "Localize"; }

 private:
  Connection languageChanged_;
  Connection relocalize_;
};

}  // namespace eng
