#pragma once
// Localised text with placeholders: Translate looks a key up in the localisation package and
// fills "{...}" placeholders. "{ACTION.Call Night}" (or "{ACTION.CallNight}") becomes the glyph
// of that action's binding in the current input style; any other placeholder becomes the value
// of the balancing table under the placeholder without its spaces ("{Damage Bonus}" reads
// "DamageBonus"); ".NOMIN" at the end drops a leading minus of the value. Two variants insert a
// level number ("{LEVEL}") or a map name ("{MAP}") as well.
//
// A missing term gives the key itself (warned once per key); any other failure (no translator,
// an unreadable table) gives the key too. A placeholder with no value stays in the text, warned.
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "ui/input/input_action_glyph.h"

namespace vostamar {

class BalancingParameters;

class TextTranslator : public eng::Behaviour {
 public:
  /// The translator that woke last; balancing lookups need it.
  static eng::Ref<TextTranslator> instance;
  /// The input style whose glyphs are inserted; written every frame by InputStyleSwitcher.
  static inline InputActionGlyph::InputPriority inputPriority =
      InputActionGlyph::InputPriority::PrioritizeController;

  std::shared_ptr<BalancingParameters> balancingParameters;

  static std::string Translate(std::string_view locaKey, bool fixForRTL = true,
                               int maxLineLenghtForRTL = 0, bool ignoreRTLNumbers = true,
                               bool applyParameters = true);
  /// As Translate; a placeholder containing "LEVEL" becomes "Menu/Level" and the number.
  static std::string TranslateAndInsertLevelNumber(std::string_view locaKey, int targetLevel,
                                                   bool highlighted, bool fixForRTL = true,
                                                   int maxLineLenghtForRTL = 0,
                                                   bool ignoreRTLNumbers = true,
                                                   bool applyParameters = true);
  /// As Translate; a placeholder containing "MAP" becomes the translation of "Map Name/" +
  /// mapName followed by a closing style tag (a stray one when not highlighted, which the
  /// rich-text parser drops).
  static std::string TranslateAndInsertMapName(std::string_view locaKey, std::string_view mapName,
                                               bool highlighted, bool fixForRTL = true,
                                               int maxLineLenghtForRTL = 0,
                                               bool ignoreRTLNumbers = true,
                                               bool applyParameters = true);
  /// "CallNight" gives "Call Night"; a string with a space (or an empty one) stays as it is.
  static std::string ConvertToSpacedString(std::string_view input);

  static void Describe(eng::Fields<TextTranslator>& f);
  void Awake() override;
  void OnDestroy() override;
  const char* typeName() const override { return "TextTranslator"; }

 private:
  eng::Connection styleChanged_;
};

}  // namespace vostamar
