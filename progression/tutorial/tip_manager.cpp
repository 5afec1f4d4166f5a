/*
 * Writes a header and a body to two labels and hides whatever is empty. Translated tips, raw tips
 * and Clear all end in UpdateTipRaw, which first decides whether the text may show, then sets the
 * labels, the plate and the size. Texts and active states are changed only when they differ, which
 * keeps repeated calls with the same tip cheap.
 */
#include "progression/tutorial/tip_manager.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "ui/balancing/text_translator.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_parent_resizer.h"

namespace vostamar {

eng::Ref<TipManager> TipManager::instance;

void TipManager::Describe(eng::Fields<TipManager>& f) {
  f.Field("background", &TipManager::background);
  f.Field("sizer", &TipManager::sizer);
  f.Field("headerText", &TipManager::headerText);
  f.Field("bodyText", &TipManager::bodyText);
}

void TipManager::Awake() {
  instance = this;
  // Drops any text the labels were loaded with, so the panel starts empty and hidden.
  if (headerText) headerText->text.clear();
  if (bodyText) bodyText->text.clear();
  if (background) background->SetActive(false);
}

void TipManager::UpdateTipRaw(const std::string& header, const std::string& body,
                              bool isTutorial) {
  if (!settings) settings = SettingsManager::Instance();
  const bool extraTipsOn = !settings || !settings->DisableExtraTips();
  const bool shown = extraTipsOn || isTutorial;
  const std::string h = shown ? header : std::string();
  const std::string b = shown ? body : std::string();
  // An empty line leaves the panel's layout, so a tip of one part shows no gap for the other
  // (a label on the panel's own object or on its plate keeps its object).
  auto show = [this](eng::Text* label, const std::string& text) {
    if (!label) return;
    if (label->text != text) label->text = text;
    eng::GameObject& line = label->gameObject();
    // Switching off the panel's own object would take the whole panel with it, and the plate's
    // state depends on both texts, so it is decided further down.
    if (&line == &gameObject() || &line == background.get()) return;
    if (line.activeSelf() != !text.empty()) line.SetActive(!text.empty());
  };
  show(headerText.get(), h);
  show(bodyText.get(), b);
  if (eng::GameObject* plate = background.get()) {
    const bool visible = !h.empty() || !b.empty();
    if (plate->activeSelf() != visible) plate->SetActive(visible);
  }
  // Comes last so that the fit sees the final texts and active lines.
  if (UIParentResizer* fit = sizer.get()) fit->Trigger();
}

void TipManager::UpdateTipLocalized(const std::string& headerKey, const std::string& bodyKey,
                                    bool isTutorial) {
  UpdateTipRaw(headerKey.empty() ? std::string() : TextTranslator::Translate(headerKey),
               bodyKey.empty() ? std::string() : TextTranslator::Translate(bodyKey), isTutorial);
}

}  // namespace vostamar
