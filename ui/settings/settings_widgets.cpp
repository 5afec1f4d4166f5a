/*
 * Ties the settings controls to their options. The slider, selector and checkbox bases hold the
 * shared flow: OnEnable puts the result of Read into the control, and OnChange or OnApply passes
 * the control's state to Write, so a derived widget mainly supplies those two. Sliders and
 * selectors subscribe to their control in Start and drop the connection in OnDestroy. The reset
 * buttons change the options first and then switch an object off and on, which makes the widgets
 * below it read again. Two companions carry brightness and arachnophobia mode over to a material
 * and to meshes.
 */
#include "ui/settings/settings_widgets.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/platform_module.h"
#include "engine/platform/window.h"
#include "engine/render/material.h"
#include "engine/services/localization.h"
#include "ui/balancing/text_translator.h"
#include "ui/checkbox.h"
#include "ui/enum_selector.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_slider.h"

namespace vostamar {

namespace {

// Shows every widget below `obj` again with the stored values (each reads its option when it is
// enabled).
void Refresh(const eng::Ref<eng::GameObject>& obj) {
  // An object that is switched off stays off; its widgets read their options when it is next
  // shown.
  if (!obj || !obj->activeSelf()) return;
  obj->SetActive(false);
  obj->SetActive(true);
}

}  // namespace

// ---- Sliders -------------------------------------------------------------------------------

void SettingsSliderWidget::Describe(eng::Fields<SettingsSliderWidget>& f) {
  f.Field("slider", &SettingsSliderWidget::slider);
  f.Method("OnChange", &SettingsSliderWidget::OnChange);
}

void SettingsSliderWidget::Start() {
  // The handler captures `this`, so the connection is kept for OnDestroy to drop.
  if (slider) changed_ = slider->onChange.Connect(this, [this] { OnChange(); });
}

void SettingsSliderWidget::OnEnable() {
  SettingsManager* s = SettingsManager::Instance();
  // Read is virtual: the derived class decides which option the slider shows, and Write in
  // OnChange must address the same one.
  if (s && slider) slider->SetValue(Read(*s));
}

void SettingsSliderWidget::OnChange() {
  SettingsManager* s = SettingsManager::Instance();
  if (s && slider) Write(*s, slider->value);
}

void SettingsAudioVolume::Describe(eng::Fields<SettingsAudioVolume>& f) {
  f.Base<SettingsSliderWidget>();
  f.Field("channel", &SettingsAudioVolume::channel);
}

// This widget has its own slider type and does not derive from SettingsSliderWidget, so it
// registers and connects everything itself.
void SettingsUIScale::Describe(eng::Fields<SettingsUIScale>& f) {
  f.Field("slider", &SettingsUIScale::slider);
  f.Method("OnChange", &SettingsUIScale::OnChange);
}

void SettingsUIScale::Start() {
  if (slider) changed_ = slider->onChange.Connect(this, [this] { OnChange(); });
}

void SettingsUIScale::OnEnable() {
  // Shown without the change event: showing the page must not store the factor again.
  SettingsManager* s = SettingsManager::Instance();
  if (s && slider) slider->SetValue(1 - s->UiReferenceResolutionFactor(), false);
}

// The inverse of OnEnable: a factor of 0.75 is shown as 1 - 0.75 = 0.25, and a slider at 0.25 is
// stored as 0.75 again. The two formulas must change together.
void SettingsUIScale::OnChange() {
  SettingsManager* s = SettingsManager::Instance();
  if (s && slider) s->SetUIReferenceResolutionScaleFactor(1 - slider->value);
}

// ---- Option selectors ----------------------------------------------------------------------

void SettingsSelectorWidget::Describe(eng::Fields<SettingsSelectorWidget>& f) {
  f.Field("selector", &SettingsSelectorWidget::selector);
  f.Method("OnChange", &SettingsSelectorWidget::OnChange);
}

void SettingsSelectorWidget::Start() {
  if (selector) changed_ = selector->onChange.Connect(this, [this] { OnChange(); });
}

void SettingsSelectorWidget::OnEnable() { Show(); }

// Builds the options anew on each call, so a changed language or display list is picked up. They
// are set before the index, because the index refers to the new list.
void SettingsSelectorWidget::Show() {
  if (!selector) return;
  selector->options = Options();
  SettingsManager* s = SettingsManager::Instance();
  // Without a manager, or when the stored value matches no option, the index is kept and only the
  // display is updated for the new texts.
  const int index = s ? Read(*s) : -1;
  if (index >= 0)
    selector->SetIndex(index);
  else
    selector->UpdateDisplay();
}

// The index means a position in the list that Options returned, so each derived class must keep
// Options, Read and Write in the same order.
void SettingsSelectorWidget::OnChange() {
  SettingsManager* s = SettingsManager::Instance();
  if (s && selector) Write(*s, selector->Index());
}

// The manager works with levels and the selector with positions in the option list; Read and Write
// convert with the manager's two AALevel helpers.
int SettingsAntiAliasing::Read(const SettingsManager& s) const {
  return SettingsManager::AALevelToInt(s.AntiAliasing());
}

void SettingsAntiAliasing::Write(SettingsManager& s, int index) {
  s.SetAntiAliasing(SettingsManager::IntToAALevel(index));
}

void SettingsColorBlind::Describe(eng::Fields<SettingsColorBlind>& f) {
  f.Base<SettingsSelectorWidget>();
  f.Field("languageSelector", &SettingsColorBlind::languageSelector);
}

// The keys must stay in the order of the mode's numeric values: Read casts the mode straight to an
// index and Write passes the index on unchanged.
std::vector<std::string> SettingsColorBlind::Options() const {
  std::vector<std::string> out;
  for (const char* key : {"Menu/ColorblindModeOff", "Menu/ColorblindModeYellow",
                          "Menu/ColorblindModeOrange", "Menu/ColorblindModePurple",
                          "Menu/ColorblindModeWhite"})
    out.push_back(TextTranslator::Translate(key));
  return out;
}

int SettingsColorBlind::Read(const SettingsManager& s) const {
  return static_cast<int>(s.ColorblindMode());
}

void SettingsColorBlind::Write(SettingsManager& s, int index) { s.SetColorblind(index); }

void SettingsColorBlind::Start() {
  // The base connects the selector's own change event; without this call a choice would not reach
  // Write.
  SettingsSelectorWidget::Start();
  if (languageSelector)
    language_ = languageSelector->onChange.Connect(
        this, [this] { StartCoroutine(RefillAfterLanguageChange()); });
}

// There are two connections to drop: the base's private one for the selector and this class's one
// for the language.
void SettingsColorBlind::OnDestroy() {
  SettingsSelectorWidget::OnDestroy();
  language_.Disconnect();
}

eng::Coroutine SettingsColorBlind::RefillAfterLanguageChange() {
  co_await eng::NextFrame{};  // the new language is in force by then
  // Translates the options again and selects the stored mode in the new list.
  Show();
}

std::vector<std::string> SettingsLanguage::Options() const {
  std::vector<std::string> out;
  for (const eng::Language& l : eng::Localization::enabledLanguages()) out.push_back(l.name);
  return out;
}

// The language is held by eng::Localization, so the manager is not used. The result is the
// position of the current language's name among the enabled ones, or -1 if it is not enabled.
int SettingsLanguage::Read(const SettingsManager&) const {
  const std::vector<std::string> names = Options();
  auto it = std::find(names.begin(), names.end(), eng::Localization::currentLanguage());
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

void SettingsLanguage::Write(SettingsManager&, int index) {
  const std::vector<std::string> names = Options();
  // The names are fetched again for each write, so the index is checked against the present list
  // and not the one shown earlier.
  if (index >= 0 && index < static_cast<int>(names.size()))
    eng::Localization::SetCurrentLanguage(names[index]);
}

// The one source for Options, Read and Write, which keeps their indices in step. The list is empty
// without an engine or a platform module.
std::vector<SettingsManager::Resolution> SettingsResolution::Modes() const {
  std::vector<SettingsManager::Resolution> out;
  eng::Engine* e = engine();
  if (auto* platform = e ? e->GetModule<eng::PlatformModule>() : nullptr)
    for (const eng::DisplayMode& m : platform->window().displayModes())
      out.push_back({m.width, m.height, m.refreshRate});
  return out;
}

std::vector<std::string> SettingsResolution::Options() const {
  std::vector<std::string> out;
  for (const SettingsManager::Resolution& r : Modes())
    out.push_back(std::to_string(r.width) + " x " + std::to_string(r.height) +
                  (r.refreshRate > 0 ? " @ " + std::to_string(r.refreshRate) + "Hz" : ""));
  return out;
}

int SettingsResolution::Read(const SettingsManager& s) const {
  const std::vector<SettingsManager::Resolution> modes = Modes();
  // The first mode of equal size wins. With 1920 x 1080 listed at 60 and then at 144, the entry at
  // 60 is preselected.
  for (size_t i = 0; i < modes.size(); ++i)
    if (ResolutionExtensions::CompareResolutions(modes[i], s.CurrentResolution()))
      return static_cast<int>(i);
  // With no match the first mode is shown; an empty list has no valid index, so the result is -1.
  return modes.empty() ? -1 : 0;
}

void SettingsResolution::Write(SettingsManager& s, int index) {
  const std::vector<SettingsManager::Resolution> modes = Modes();
  if (index >= 0 && index < static_cast<int>(modes.size())) s.SetResolution(modes[index]);
}

// The texts follow the order of kShadowResolutions. Read and Write pass the index through, so the
// manager's value is treated as a position in this list and not as a size in pixels.
std::vector<std::string> SettingsShadowResolution::Options() const {
  std::vector<std::string> out;
  for (int size : SettingsManager::kShadowResolutions) out.push_back(std::to_string(size));
  return out;
}

// ---- Checkboxes ----------------------------------------------------------------------------

void SettingsCheckboxWidget::Describe(eng::Fields<SettingsCheckboxWidget>& f) {
  f.Field("checkbox", &SettingsCheckboxWidget::checkbox);
  // Unlike the sliders and selectors, this widget connects nothing in Start; OnApply has to be
  // called from outside, for instance through this registered name.
  f.Method("OnApply", &SettingsCheckboxWidget::OnApply);
}

void SettingsCheckboxWidget::OnEnable() {
  SettingsManager* s = SettingsManager::Instance();
  if (s && checkbox) checkbox->SetState(Read(*s));
}

// Takes the state as it is now, so the checkbox must have switched before this is called.
void SettingsCheckboxWidget::OnApply() {
  SettingsManager* s = SettingsManager::Instance();
  if (s && checkbox) Write(*s, checkbox->state);
}

void SettingsEnableControlGroups::Describe(eng::Fields<SettingsEnableControlGroups>& f) {
  f.Base<SettingsCheckboxWidget>();
  f.Field("controlGroupTutorialUI", &SettingsEnableControlGroups::controlGroupTutorialUI);
}

// The option is stored in either case; the explanation opens only on switching on, and only if
// both the frame and a frame manager exist.
void SettingsEnableControlGroups::Write(SettingsManager& s, bool state) {
  s.SetEnableControlGroups(state);
  if (state && controlGroupTutorialUI)
    if (UIFrameManager* m = UIFrameManager::instance.get())
      m->ChangeActiveFrameKeepOldVisible(controlGroupTutorialUI.get());
}

void SettingsEnableDamageStats::Describe(eng::Fields<SettingsEnableDamageStats>& f) {
  f.Base<SettingsCheckboxWidget>();
  f.Field("playerUnit", &SettingsEnableDamageStats::playerUnit);
}

// `playerUnit` chooses the option here and in Write. Both must branch the same way, or the
// checkbox would show one option and change the other.
bool SettingsEnableDamageStats::Read(const SettingsManager& s) const {
  return playerUnit ? s.EnableUnitDamageStats() : s.EnableEnemyUnitDamageStats();
}

void SettingsEnableDamageStats::Write(SettingsManager& s, bool state) {
  if (playerUnit)
    s.SetEnabledUnitDamageStats(state);
  else
    s.SetEnabledEnemyUnitDamageStats(state);
}

// ---- Companions ----------------------------------------------------------------------------

void SettingsBrightnessHelper::Describe(eng::Fields<SettingsBrightnessHelper>& f) {
  f.Field("mat", &SettingsBrightnessHelper::mat);
}

void SettingsBrightnessHelper::Start() {
  SettingsManager* s = SettingsManager::Instance();
  if (!s) {
    eng::Log::Error("The brightness of '" + mat + "' needs a settings manager.", this);
    return;
  }
  // Applied once by hand, since the connection below only reports later changes.
  Apply(s->BrightnessScale());
  changed_ = s->onBrightnessScaleChange.Connect(this, [this] {
    // The manager is looked up again on each change instead of being captured, so the handler
    // holds no pointer to it.
    if (SettingsManager* m = SettingsManager::Instance()) Apply(m->BrightnessScale());
  });
}

void SettingsBrightnessHelper::OnDestroy() {
  // Disconnected first, so that no later change can replace the 1 written below. The material is
  // shared, so the value has to be put back for its other users.
  changed_.Disconnect();
  Apply(1);
}

// Looks the material up by name on each call; an empty name or one the library has no material for
// changes nothing.
void SettingsBrightnessHelper::Apply(float brightness) {
  if (mat.empty()) return;
  if (std::shared_ptr<eng::Material> m = eng::MaterialLibrary::Get(mat))
    m->SetFloat("_Brightness", brightness);
}

void ArachnophobiaSettings::Describe(eng::Fields<ArachnophobiaSettings>& f) {
  f.Field("defaultMesh", &ArachnophobiaSettings::defaultMesh);
  f.Field("arachnophobiaMesh", &ArachnophobiaSettings::arachnophobiaMesh);
}

void ArachnophobiaSettings::Start() {
  SettingsManager* s = SettingsManager::Instance();
  if (!s) {
    eng::Log::Error("The arachnophobia meshes need a settings manager.", this);
    return;
  }
  if (s->ArachnophobiaMode()) Refresh();
  changed_ = s->onArachnophobiaModeChange.Connect(this, [this] { Refresh(); });
}

// Sets both meshes from one flag, so they are never switched on together by this method. Without a
// manager the mode counts as off.
void ArachnophobiaSettings::Refresh() {
  SettingsManager* s = SettingsManager::Instance();
  const bool on = s && s->ArachnophobiaMode();
  if (defaultMesh) defaultMesh->SetActive(!on);
  if (arachnophobiaMesh) arachnophobiaMesh->SetActive(on);
}

// ---- Buttons -------------------------------------------------------------------------------

void ResetAudioSettings::Describe(eng::Fields<ResetAudioSettings>& f) {
  f.Field("objToRefresh", &ResetAudioSettings::objToRefresh);
  f.Method("Trigger", &ResetAudioSettings::Trigger);
}

// The defaults must be written before the refresh, because the widgets read their options while
// being enabled again.
void ResetAudioSettings::Trigger() {
  if (SettingsManager* s = SettingsManager::Instance()) s->ResetAudioSettings();
  Refresh(objToRefresh);
}

void SettingsResetVideo::Describe(eng::Fields<SettingsResetVideo>& f) {
  f.Field("objToRefresh", &SettingsResetVideo::objToRefresh);
  f.Method("ResetVideoSettings", &SettingsResetVideo::ResetVideoSettings);
}

// Same order as in ResetAudioSettings::Trigger: write first, then let the rows read.
void SettingsResetVideo::ResetVideoSettings() {
  if (SettingsManager* s = SettingsManager::Instance()) s->ResetVideoSettings();
  Refresh(objToRefresh);
}

void SettingsLanguageReset::Describe(eng::Fields<SettingsLanguageReset>& f) {
  f.Field("objToRefresh", &SettingsLanguageReset::objToRefresh);
  f.Method("ResetLanguage", &SettingsLanguageReset::ResetLanguage);
}

// Needs no settings manager, as the language is set directly in eng::Localization, just as
// SettingsLanguage::Write does.
void SettingsLanguageReset::ResetLanguage() {
  eng::Localization::SetCurrentLanguage(eng::Localization::deviceLanguage());
  Refresh(objToRefresh);
}

void SettingsResetGameProgress::Describe(eng::Fields<SettingsResetGameProgress>& f) {
  f.Field("confirmationFrame", &SettingsResetGameProgress::confirmationFrame);
  f.Method("ResetGameProgress", &SettingsResetGameProgress::ResetGameProgress);
  f.Method("ConfirmResetGameProgress", &SettingsResetGameProgress::ConfirmResetGameProgress);
}

// Only opens the question and resets nothing; without a frame manager or a confirmation frame it
// does nothing.
void SettingsResetGameProgress::ResetGameProgress() {
  UIFrameManager* m = UIFrameManager::instance.get();
  if (m && confirmationFrame) m->ChangeActiveFrameKeepOldVisible(confirmationFrame.get());
}

bool SettingsResetGameProgress::ConfirmResetGameProgress() {
  UIFrameManager* m = UIFrameManager::instance.get();
  // Closes the active frame only if it is the confirmation, so another frame on top is left open.
  // This happens before the manager is checked, so the question also closes when the result is
  // false.
  if (m && confirmationFrame && m->ActiveFrame() == confirmationFrame.get()) m->CloseActiveFrame();
  SettingsManager* s = SettingsManager::Instance();
  if (!s) return false;
  s->ResetGameProgress();
  return true;
}

}  // namespace vostamar
