#pragma once
// The player's options: held in memory, stored in the preferences under fixed keys (written at
// once by every setter), applied to the engine (volumes to the mixer, full screen and vertical
// sync to the window, anti-aliasing and render scale to the renderer, the frame-rate cap) and
// announced through events that gameplay, HUD and presentation code follow. Loaded once, when
// the component starts; every stored value is checked on load and an invalid one falls back to
// its default, which is written back.
#include <functional>
#include <memory>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class AudioMixer;
}  // namespace eng

namespace vostamar {

class SettingsManager : public eng::Behaviour {
 public:
  enum class ColorBlindMode : int {
    Off = 0,
    YellowEnemies = 1,
    OrangeEnemies = 2,
    PurpleEnemies = 3,
    WhiteEnemies = 4,
  };
  enum class MixerChannel : int { Master = 0, Music = 1, SFX = 2, Environment = 3 };
  /// The renderer's multisample count.
  enum class MsaaQuality : int { Disabled = 1, _2x = 2, _4x = 4, _8x = 8 };

  /// A screen resolution (zero: never set).
  struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
  };

  static eng::Ref<SettingsManager> instance;
  static SettingsManager* Instance() { return instance.get(); }
  /// The window mode was chosen on the command line (--fullscreen, --resolution): the stored
  /// full-screen choice is then not applied at start (a change through SetFullscreen still is).
  static inline bool windowModeFromCommandLine = false;
  /// Loads the controls file (the rebinding's file); run one frame after the manager is enabled
  /// and after controllers connect, once for connections of the same frame. Tests replace it.
  static std::function<void()> loadControlConfig;

  // ---- Stored preference keys --------------------------------------------------------------
  const std::string VIDEO_RESOLUTION_WIDTH = "Video_ResWidth";
  const std::string VIDEO_RESOLUTION_HEIGHT = "Video_ResHeight";
  /// The shadow map's size as an index of kShadowResolutions.
  const std::string VIDEO_SHADOW_RESOLUTION = "Video_ShadowResolution";
  const std::string VIDEO_FULLSCREEN = "Video_Fullscreen";
  const std::string VIDEO_VSYNC = "Video_Vsync";
  const std::string VIDEO_POSTPROCESSING = "Video_PostProcessing";
  const std::string VIDEO_ANTIALIASING = "Video_AntiAliasing";
  const std::string VIDEO_RENDERSCALE = "Video_Renderscale";
  const std::string VIDEO_BRIGHTNESSSCALE = "Video_BrightnessScale";
  const std::string AUDIO_INITIALIZED = "Audio_Initialized_1.1";
  const std::string AUDIO_MASTER = "Audio_Master";
  const std::string AUDIO_MUSIC = "Audio_Music";
  const std::string AUDIO_SFX = "Audio_SFX";
  const std::string AUDIO_ENVIRONMENT = "Audio_Environment";
  const std::string GAMEPLAY_INITIALIZED = "Gameplay_Initialized_1.1";
  const std::string GAMEPLAY_RESET_UNIS_EVERY_MORNING = "Gameplay_ResetUnitFormationEveryMorning";
  const std::string GAMEPLAY_UI_SCALE_FACTOR = "Gameplay_UIScaleFactor";
  const std::string GAMEPLAY_DISABLE_TOOLTIPS = "Gameplay_DisableTooltips";
  /// Holds 1 for vibration ON (the key's name says the opposite; stored files depend on it).
  const std::string GAMEPLAY_DISABLE_VIBRATION = "Gameplay_DisableVibration";
  const std::string GAMEPLAY_DISABLE_EXTRATIPS = "Gameplay_DisableExtraTips";
  const std::string GAMEPLAY_ARACHNOPHOBIA_MODE = "Gameplay_ArachnophobiaMode";
  const std::string GAMEPLAY_DISPLAY_TOWER_RANGE_ON_INTERACT =
      "Gameplay_DisplayTowerRangeOnInteract";
  const std::string GAMEPLAY_DISPLAY_TOWER_RANGE = "Gameplay_DisplayTowerRange";  ///< Unused.
  const std::string GAMEPLAY_ENABLE_CONTROL_GROUPS = "Gameplay_EnableControlGroups";
  const std::string GAMEPLAY_DISABLE_SCREEN_SHAKE = "Gameplay_DisableScreenShake";
  const std::string GAMEPLAY_ENABLE_UNIT_DAMAGE_STATS = "Gameplay_EnableUnitDamageStats";
  const std::string GAMEPLAY_ENABLE_ENEMY_UNIT_DAMAGE_STATS =
      "Gameplay_EnableEnemyUnitDamageStats";
  const std::string GAMEPLAY_ENABLE_UNIT_STATS = "Gameplay_EnableUnitStats";
  const std::string GAMEPLAY_COLORBLIND = "Gameplay_Colorblind";

  // ---- Exposed mixer parameters ------------------------------------------------------------
  const std::string MIXER_MASTER = "MasterVolume";
  const std::string MIXER_MUSIC = "SettingsMusicVolume";
  const std::string MIXER_SFX = "SettingsSFXVolume";
  const std::string MIXER_ENVIRONMENT = "SettingsEnvironmentVolume";

  /// The ranges the settings screen offers; stored values outside them are repaired on load.
  static constexpr float kRenderscaleMin = 0.5f, kRenderscaleMax = 1.0f;
  static constexpr float kBrightnessMin = 0.5f, kBrightnessMax = 1.5f;
  static constexpr float kUiScaleMin = 0.8f, kUiScaleMax = 1.2f;
  static constexpr float kSteamDeckUiScale = 0.8f;
  /// Shadow map sizes the settings offer; index 3 (2048) is the default.
  static constexpr int kShadowResolutions[] = {256, 512, 1024, 2048, 4096};
  static constexpr int kDefaultShadowResolution = 3;

  // ---- Configuration -----------------------------------------------------------------------
  std::shared_ptr<eng::AudioMixer> mixer;  ///< With the four exposed volume parameters.

  // ---- Events ------------------------------------------------------------------------------
  eng::Event<> onPPSettingsChange;
  eng::Event<> onUIScaleChange;
  eng::Event<> onBrightnessScaleChange;
  eng::Event<> shouldDisplayExtraTipsChange;
  eng::Event<> onArachnophobiaModeChange;
  eng::Event<> onEnableControlGroupsChange;
  eng::Event<> onEnableUnitDamageStatsChange;        ///< Only when switched off.
  eng::Event<> onEnableEnemyDamageUnitStatsChange;   ///< Only when switched off.
  eng::Event<> onDisplayTowerRangeChange;            ///< Nothing raises it.

  // ---- Options (defaults before anything is loaded) ----------------------------------------
  bool fullscreen = true;
  bool vSync = false;
  Resolution currentResolution;
  bool postProcessing = true;
  MsaaQuality antiAliasing = MsaaQuality::_4x;
  float renderscale = 1;
  float brightnessScale = 1;
  float volumeMaster = 0, volumeSFX = 0, volumeEnvironment = 0, volumeMusic = 0;
  bool resetUnitFormationEveryMorning = false;
  float uiReferenceResolutionFactor = 1;
  bool disableTooltips = false;
  bool disableExtraTips = false;
  bool arachnophobiaMode = false;
  bool displayTowerRangesOnInteract = false;
  bool enableControlGroups = false;
  bool disableScreenShake = false;
  bool enableUnitDamageStats = false;
  bool enableEnemyUnitDamageStats = false;
  bool enableUnitStats = false;
  ColorBlindMode colorblindMode = ColorBlindMode::Off;
  int shadowResolution = kDefaultShadowResolution;

  bool Fullscreen() const { return fullscreen; }
  bool VSync() const { return vSync; }
  Resolution CurrentResolution() const { return currentResolution; }
  bool PostProcessing() const { return postProcessing; }
  MsaaQuality AntiAliasing() const { return antiAliasing; }
  float Renderscale() const { return renderscale; }
  float BrightnessScale() const { return brightnessScale; }
  float VolumeMaster() const { return volumeMaster; }
  float VolumeSFX() const { return volumeSFX; }
  float VolumeEnvironment() const { return volumeEnvironment; }
  float VolumeMusic() const { return volumeMusic; }
  bool ResetUnitFormationEveryMorning() const { return resetUnitFormationEveryMorning; }
  float UiReferenceResolutionFactor() const { return uiReferenceResolutionFactor; }
  bool DisableTooltips() const { return disableTooltips; }
  bool IsVibrationOn() const { return _isVibrationOn; }
  bool DisableExtraTips() const { return disableExtraTips; }
  bool ArachnophobiaMode() const { return arachnophobiaMode; }
  bool DisplayTowerRangesOnInteract() const { return displayTowerRangesOnInteract; }
  bool EnableControlGroups() const { return enableControlGroups; }
  bool DisableScreenShake() const { return disableScreenShake; }
  bool EnableUnitDamageStats() const { return enableUnitDamageStats; }
  bool EnableEnemyUnitDamageStats() const { return enableEnemyUnitDamageStats; }
  bool EnableUnitStats() const { return enableUnitStats; }
  ColorBlindMode ColorblindMode() const { return colorblindMode; }
  int ShadowResolution() const { return shadowResolution; }

  // ---- Setters: set the option, store its key, apply it, raise its event --------------------
  void SetFullscreen(bool value);
  void SetVSync(bool value);
  void SetPostProcessing(bool value);
  void SetAntiAliasing(MsaaQuality quality);
  /// Only the renderer's sample count; the option and its key stay.
  void SetAntiAliasingWithoutSave(MsaaQuality quality);
  void SetRenderscale(float value);
  void SetBrightnessScale(float value);
  /// Stores the value unchanged and sets the channel's mixer parameter in decibels.
  void SetAudioValue(float value, MixerChannel channel);
  float GetAudioVolume(MixerChannel channel) const;
  void SetResetUnitsInTheMorning(bool value);
  void SetDisableTooltips(bool value);
  /// true = vibration on.
  void SetVibration(bool value);
  void SetDisableExtraTips(bool value);
  void SetArachnophobiaMode(bool value);
  void SetDisplayTowerRangesOnInteract(bool value);
  void SetEnableControlGroups(bool value);
  void SetDisableScreenShake(bool value);
  void SetEnabledUnitDamageStats(bool value);
  void SetEnabledEnemyUnitDamageStats(bool value);
  void SetEnabledUnitStats(bool value);
  /// Sets the mode, re-applies the colour scheme when a colour manager exists, stores the key.
  void SetColorblind(int mode);
  void SetColorblind(ColorBlindMode mode) { SetColorblind(static_cast<int>(mode)); }
  void SetUIReferenceResolutionScaleFactor(float value);
  /// The window's size when windowed (the refresh rate is not kept); a size without width or
  /// height is ignored.
  void SetResolution(Resolution resolution);
  /// An index of kShadowResolutions: the renderer's shadow map size. Others are ignored.
  void SetShadowResolution(int index);

  /// 20 log10(v clamped to 0.0001..1) decibels: 1 is 0 dB, 0 and below 0.0001 are -80 dB.
  static float PercentageToAudioLogarithmic(float v);
  /// Stored index to sample count: 1 -> 2x, 2 -> 4x, 3 -> 8x, anything else -> Disabled.
  static MsaaQuality IntToAALevel(int i);
  /// Sample count to stored index: Disabled 0, 2x 1, 4x 2, 8x 3, anything else 0.
  static int AALevelToInt(MsaaQuality level);
  /// False on this platform (there is no Android bridge).
  static bool IsGooglePlayGamesOnPC();

  void ResetVideoSettings();
  void ResetAudioSettings();
  void ResetGameplaySettings();
  void ResetGameProgress();

  /// Loads the three groups (Start does it once).
  void LoadVideo();
  void LoadAudio();
  void LoadGameplay();

  static void Describe(eng::Fields<SettingsManager>& f);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "SettingsManager"; }

 private:
  void WriteVideoDefaults(bool reset);
  void WriteAudioDefaults();
  void WriteGameplayDefaults();
  void ApplyMixer(MixerChannel channel, float value);
  void ApplyFullscreen();
  void ApplyVSync();
  static bool OnSteamDeck();

  eng::Coroutine DeferredControlsLoad();

  bool _isVibrationOn = false;
  bool controlsLoadPending_ = false;  ///< A deferred controls load waits for its frame.
  eng::Connection controllerConnected_;
};

}  // namespace vostamar
