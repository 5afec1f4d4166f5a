#pragma once
// The settings screen's option widgets. Each sits beside one control (a slider, a checkbox or an
// option selector), shows the stored value of its option whenever it is shown (without raising
// the control's change event), and hands every change of the control to the SettingsManager,
// which stores and applies it at once. Without a settings manager a widget leaves its control
// as it is. The reset buttons write defaults and show their rows again.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "ui/settings/settings_manager.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class Checkbox;
class EnumSelector;
class UIFrame;
class VOUISlider;
class VOUISliderRelative;

// ---- Sliders -------------------------------------------------------------------------------

class SettingsSliderWidget : public eng::Behaviour {
 public:
  eng::Ref<VOUISlider> slider;
  void OnChange();
  static void Describe(eng::Fields<SettingsSliderWidget>& f);
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override { changed_.Disconnect(); }

 protected:
  virtual float Read(const SettingsManager& s) const = 0;
  virtual void Write(SettingsManager& s, float value) = 0;

 private:
  eng::Connection changed_;
};

class SettingsAudioVolume final : public SettingsSliderWidget {
 public:
  SettingsManager::MixerChannel channel = SettingsManager::MixerChannel::Master;
  static void Describe(eng::Fields<SettingsAudioVolume>& f);
  const char* typeName() const override { return "SettingsAudioVolume"; }

 protected:
  float Read(const SettingsManager& s) const override { return s.GetAudioVolume(channel); }
  void Write(SettingsManager& s, float v) override { s.SetAudioValue(v, channel); }
};

class SettingsBrightnessScale final : public SettingsSliderWidget {
 public:
  const char* typeName() const override { return "SettingsBrightnessScale"; }

 protected:
  float Read(const SettingsManager& s) const override { return s.BrightnessScale(); }
  void Write(SettingsManager& s, float v) override { s.SetBrightnessScale(v); }
};

class SettingsRenderScale final : public SettingsSliderWidget {
 public:
  const char* typeName() const override { return "SettingsRenderScale"; }

 protected:
  float Read(const SettingsManager& s) const override { return s.Renderscale(); }
  void Write(SettingsManager& s, float v) override { s.SetRenderscale(v); }
};

/// The interface scale on a relative slider that shows 1 - factor. Showing it never stores the
/// factor again: only a change by the player does.
class SettingsUIScale final : public eng::Behaviour {
 public:
  eng::Ref<VOUISliderRelative> slider;
  void OnChange();
  static void Describe(eng::Fields<SettingsUIScale>& f);
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override { changed_.Disconnect(); }
  const char* typeName() const override { return "SettingsUIScale"; }

 private:
  eng::Connection changed_;
};

// ---- Option selectors ----------------------------------------------------------------------

class SettingsSelectorWidget : public eng::Behaviour {
 public:
  eng::Ref<EnumSelector> selector;
  void OnChange();
  static void Describe(eng::Fields<SettingsSelectorWidget>& f);
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override { changed_.Disconnect(); }

 protected:
  /// The options; filled when the widget is shown.
  virtual std::vector<std::string> Options() const = 0;
  /// The option to show; -1 leaves the selector where it is.
  virtual int Read(const SettingsManager& s) const = 0;
  virtual void Write(SettingsManager& s, int index) = 0;
  /// Shows the stored value again (after the options changed).
  void Show();

 private:
  eng::Connection changed_;
};

class SettingsAntiAliasing final : public SettingsSelectorWidget {
 public:
  const char* typeName() const override { return "SettingsAntiAliasing"; }

 protected:
  std::vector<std::string> Options() const override { return {"Disabled", "2x", "4x", "8x"}; }
  int Read(const SettingsManager& s) const override;
  void Write(SettingsManager& s, int index) override;
};

/// The colour-blind mode; with a `languageSelector`, the options are translated again after a
/// change of language.
class SettingsColorBlind final : public SettingsSelectorWidget {
 public:
  eng::Ref<EnumSelector> languageSelector;
  static void Describe(eng::Fields<SettingsColorBlind>& f);
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "SettingsColorBlind"; }

 protected:
  std::vector<std::string> Options() const override;
  int Read(const SettingsManager& s) const override;
  void Write(SettingsManager& s, int index) override;

 private:
  eng::Coroutine RefillAfterLanguageChange();
  eng::Connection language_;
};

/// Every enabled language of the localisation tables; a change sets the current language.
class SettingsLanguage final : public SettingsSelectorWidget {
 public:
  const char* typeName() const override { return "SettingsLanguage"; }

 protected:
  std::vector<std::string> Options() const override;
  int Read(const SettingsManager& s) const override;
  void Write(SettingsManager& s, int index) override;
};

struct ResolutionExtensions {
  /// Equal width and height (the refresh rate is ignored).
  static bool CompareResolutions(const SettingsManager::Resolution& a,
                                 const SettingsManager::Resolution& b) {
    return a.width == b.width && a.height == b.height;
  }
};

/// One option per mode of the window's display ("1920 x 1080 @ 60Hz", without the rate when the
/// display does not tell it); the current window size
/// is preselected (else the first); a choice sets the window's size.
class SettingsResolution final : public SettingsSelectorWidget {
 public:
  const char* typeName() const override { return "SettingsResolution"; }

 protected:
  std::vector<std::string> Options() const override;
  int Read(const SettingsManager& s) const override;
  void Write(SettingsManager& s, int index) override;

 private:
  std::vector<SettingsManager::Resolution> Modes() const;
};

/// The shadow map's size: "256" to "4096".
class SettingsShadowResolution final : public SettingsSelectorWidget {
 public:
  const char* typeName() const override { return "SettingsShadowResolution"; }

 protected:
  std::vector<std::string> Options() const override;
  int Read(const SettingsManager& s) const override { return s.ShadowResolution(); }
  void Write(SettingsManager& s, int index) override { s.SetShadowResolution(index); }
};

// ---- Checkboxes ----------------------------------------------------------------------------

class SettingsCheckboxWidget : public eng::Behaviour {
 public:
  eng::Ref<Checkbox> checkbox;
  /// Bound to the row's toggle: hands the checkbox's state to the settings.
  void OnApply();
  static void Describe(eng::Fields<SettingsCheckboxWidget>& f);
  void OnEnable() override;

 protected:
  virtual bool Read(const SettingsManager& s) const = 0;
  virtual void Write(SettingsManager& s, bool state) = 0;
};

#define VOSTAMAR_SETTINGS_CHECKBOX(Name, Getter, Setter)                          \
  class Name final : public SettingsCheckboxWidget {                              \
   public:                                                                        \
    const char* typeName() const override { return #Name; }                       \
                                                                                  \
   protected:                                                                     \
    bool Read(const SettingsManager& s) const override { return s.Getter(); }     \
    void Write(SettingsManager& s, bool state) override { s.Setter(state); }      \
  };

VOSTAMAR_SETTINGS_CHECKBOX(SettingsVsync, VSync, SetVSync)
VOSTAMAR_SETTINGS_CHECKBOX(SettingsFullscreen, Fullscreen, SetFullscreen)
VOSTAMAR_SETTINGS_CHECKBOX(SettingsPostProcessing, PostProcessing, SetPostProcessing)
VOSTAMAR_SETTINGS_CHECKBOX(SettingsResetUnitsMorning, ResetUnitFormationEveryMorning,
                           SetResetUnitsInTheMorning)
VOSTAMAR_SETTINGS_CHECKBOX(SettingsDisableTooltips, DisableTooltips, SetDisableTooltips)
VOSTAMAR_SETTINGS_CHECKBOX(SettingsDisableExtraTips, DisableExtraTips, SetDisableExtraTips)
/// Its on state means vibration on.
VOSTAMAR_SETTINGS_CHECKBOX(SettingsDisableVibration, IsVibrationOn, SetVibration)
/// The setter also switches the feedback players' position shakes.
VOSTAMAR_SETTINGS_CHECKBOX(SettingsDisableScreenShake, DisableScreenShake, SetDisableScreenShake)
VOSTAMAR_SETTINGS_CHECKBOX(SettingsArachnophobiaMode, ArachnophobiaMode, SetArachnophobiaMode)
VOSTAMAR_SETTINGS_CHECKBOX(SettingsDisplayTowerRangesOnInteract, DisplayTowerRangesOnInteract,
                           SetDisplayTowerRangesOnInteract)
VOSTAMAR_SETTINGS_CHECKBOX(SettingsEnableUnitStats, EnableUnitStats, SetEnabledUnitStats)

#undef VOSTAMAR_SETTINGS_CHECKBOX

/// Control groups; switching them on opens the control-group explanation over the settings.
class SettingsEnableControlGroups final : public SettingsCheckboxWidget {
 public:
  eng::Ref<UIFrame> controlGroupTutorialUI;
  static void Describe(eng::Fields<SettingsEnableControlGroups>& f);
  const char* typeName() const override { return "SettingsEnableControlGroups"; }

 protected:
  bool Read(const SettingsManager& s) const override { return s.EnableControlGroups(); }
  void Write(SettingsManager& s, bool state) override;
};

/// Damage numbers of the player's units (`playerUnit`) or of the enemies.
class SettingsEnableDamageStats final : public SettingsCheckboxWidget {
 public:
  bool playerUnit = true;
  static void Describe(eng::Fields<SettingsEnableDamageStats>& f);
  const char* typeName() const override { return "SettingsEnableDamageStats"; }

 protected:
  bool Read(const SettingsManager& s) const override;
  void Write(SettingsManager& s, bool state) override;
};

// ---- Companions ----------------------------------------------------------------------------

/// Brightens or darkens a shared material of the material library (by name): its
/// "_Brightness" follows the brightness option from the start and on every change, and is 1
/// again when the helper goes. Needs a settings manager when it starts.
class SettingsBrightnessHelper final : public eng::Behaviour {
 public:
  std::string mat;
  static void Describe(eng::Fields<SettingsBrightnessHelper>& f);
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "SettingsBrightnessHelper"; }

 private:
  void Apply(float brightness);
  eng::Connection changed_;
};

/// On a spider-like enemy: shows `defaultMesh` while arachnophobia mode is off and
/// `arachnophobiaMesh` while it is on, following every change of the mode.
class ArachnophobiaSettings final : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> defaultMesh, arachnophobiaMesh;
  void Refresh();
  static void Describe(eng::Fields<ArachnophobiaSettings>& f);
  void Start() override;
  void OnDestroy() override { changed_.Disconnect(); }
  const char* typeName() const override { return "ArachnophobiaSettings"; }

 private:
  eng::Connection changed_;
};

// ---- Buttons -------------------------------------------------------------------------------

/// Writes the audio defaults, then shows `objToRefresh`'s rows again.
class ResetAudioSettings final : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> objToRefresh;
  void Trigger();
  static void Describe(eng::Fields<ResetAudioSettings>& f);
  const char* typeName() const override { return "ResetAudioSettings"; }
};

/// Writes the video defaults, then shows `objToRefresh`'s rows again.
class SettingsResetVideo final : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> objToRefresh;
  void ResetVideoSettings();
  static void Describe(eng::Fields<SettingsResetVideo>& f);
  const char* typeName() const override { return "SettingsResetVideo"; }
};

/// Back to the device's language, then shows `objToRefresh`'s rows again.
class SettingsLanguageReset final : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> objToRefresh;
  void ResetLanguage();
  static void Describe(eng::Fields<SettingsLanguageReset>& f);
  const char* typeName() const override { return "SettingsLanguageReset"; }
};

/// Resetting the progress moves every save aside, so it asks first: ResetGameProgress opens
/// `confirmationFrame` over the settings, whose confirm button calls ConfirmResetGameProgress.
/// Without a confirmation frame nothing is reset.
class SettingsResetGameProgress final : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> confirmationFrame;
  void ResetGameProgress();
  /// Resets and closes the confirmation; true when the progress was reset.
  bool ConfirmResetGameProgress();
  static void Describe(eng::Fields<SettingsResetGameProgress>& f);
  const char* typeName() const override { return "SettingsResetGameProgress"; }
};

}  // namespace vostamar
