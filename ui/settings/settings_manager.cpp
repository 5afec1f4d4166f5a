/*
 * Reads the player's video, audio and gameplay options from the preferences, repairs bad values
 * and pushes the results into the window, the renderer settings, the mixer and a few static
 * switches. Awake makes one manager the shared instance; Start and OnEnable return at once in any
 * other, so Awake has to run first. Start then runs the three loads. Setters update the field
 * before they apply or announce it, because the events carry no value and the window helpers read
 * the field. The video, audio and gameplay resets rewrite the stored defaults and run the matching
 * load again, so they follow the same path as a start.
 */
#include "ui/settings/settings_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "core/save_load/game_progress_resetter.h"
#include "engine/audio/audio_mixer.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_module.h"
#include "engine/platform/screen.h"
#include "engine/render/render_settings.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/services/preferences.h"
#include "platform/game_services/game_services_locator.h"
#include "platform/mobile_services/vibration_manager.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "ui/input/control_config_save_load.h"

namespace vostamar {

// Null until Awake has run, so callers of Instance() have to check the result.
eng::Ref<SettingsManager> SettingsManager::instance;
// An empty function is allowed here: DeferredControlsLoad tests it before calling.
std::function<void()> SettingsManager::loadControlConfig = [] {
  ControlConfigSaveLoad::LoadControlConfigFromJson();
};

namespace {

using Prefs = eng::Preferences;

// Passed as the fallback to GetInt so that an absent key can be told apart from a stored 0 or 1.
// It is also negative, so a lower bound of 0 rejects it.
constexpr int kNotAnInt = std::numeric_limits<int>::min();

// %g keeps six significant digits and drops trailing zeros, so 0.6f prints as 0.6 rather than
// 0.60000002. Its longest results, such as -1.17549e-38, fit the buffer easily.
std::string Short(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

void WarnRepaired(const std::string& key, const std::string& what) {
  eng::Log::Warning("Settings: the stored \"" + key + "\" " + what +
                    "; the default is used and stored.");
}

// A stored 0/1; anything else (or another kind of value) is repaired to the default.
bool ReadBool(const std::string& key, bool fallback) {
  // Any integer other than 0 and 1 fails the next test, so a stored 2 is repaired and not taken as
  // true.
  const int v = Prefs::GetInt(key, kNotAnInt);
  if (v == 0 || v == 1) return v == 1;
  WarnRepaired(key, "is missing or not 0 or 1");
  Prefs::SetInt(key, fallback ? 1 : 0);
  return fallback;
}

// A stored float within [lo, hi]; NaN, infinities and values outside are repaired.
float ReadFloat(const std::string& key, float fallback, float lo, float hi) {
  // NaN is the fallback, so an absent key fails isfinite and takes the same repair path as a
  // damaged value. Both bounds are inclusive: with 0.5 to 1, a stored 0.5 is kept and 0.49 is
  // replaced.
  const float v = Prefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  WarnRepaired(key, "is missing or not a number within " + Short(lo) + " to " + Short(hi));
  Prefs::SetFloat(key, fallback);
  return fallback;
}

void SetBool(const std::string& key, bool v) { Prefs::SetInt(key, v ? 1 : 0); }

// The overload picks the stored type from the argument: 1 is stored as an integer, 1.0f as a
// float. Float options therefore need the f suffix, or ReadFloat would later read a key that was
// written as an integer. A plain 1.0 does not compile, being ambiguous between the two.
void WriteIf(bool write, const std::string& key, int value) {
  if (write) Prefs::SetInt(key, value);
}
void WriteIf(bool write, const std::string& key, float value) {
  if (write) Prefs::SetFloat(key, value);
}

// Used for the log line in Start. Disabled leaves the switch and shares the final return.
const char* AAName(SettingsManager::MsaaQuality q) {
  switch (q) {
    case SettingsManager::MsaaQuality::_2x:
      return "2x";
    case SettingsManager::MsaaQuality::_4x:
      return "4x";
    case SettingsManager::MsaaQuality::_8x:
      return "8x";
    case SettingsManager::MsaaQuality::Disabled:
      break;
  }
  return "off";
}

}  // namespace

// Lists the mixer, the events and the reset methods by name. The options themselves are left out,
// since their values come from the preferences.
void SettingsManager::Describe(eng::Fields<SettingsManager>& f) {
  f.Field("mixer", &SettingsManager::mixer);
  f.Field("onPPSettingsChange", &SettingsManager::onPPSettingsChange);
  f.Field("onUIScaleChange", &SettingsManager::onUIScaleChange);
  f.Field("onBrightnessScaleChange", &SettingsManager::onBrightnessScaleChange);
  f.Field("shouldDisplayExtraTipsChange", &SettingsManager::shouldDisplayExtraTipsChange);
  f.Field("onArachnophobiaModeChange", &SettingsManager::onArachnophobiaModeChange);
  f.Field("onEnableControlGroupsChange", &SettingsManager::onEnableControlGroupsChange);
  f.Field("onEnableUnitDamageStatsChange", &SettingsManager::onEnableUnitDamageStatsChange);
  f.Field("onEnableEnemyDamageUnitStatsChange",
          &SettingsManager::onEnableEnemyDamageUnitStatsChange);
  f.Field("onDisplayTowerRangeChange", &SettingsManager::onDisplayTowerRangeChange);
  f.Method("ResetVideoSettings", &SettingsManager::ResetVideoSettings);
  f.Method("ResetAudioSettings", &SettingsManager::ResetAudioSettings);
  f.Method("ResetGameplaySettings", &SettingsManager::ResetGameplaySettings);
  f.Method("ResetGameProgress", &SettingsManager::ResetGameProgress);
}

void SettingsManager::Awake() {
  // A second manager removes its whole game object and leaves the first one's instance and
  // vibration callback untouched.
  if (instance && instance.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  // The callback captures nothing and looks the manager up on each call, so it holds no pointer to
  // this object and sees a changed option at once. Without a manager it answers true.
  VibrationManager::vibrationSetting = [] {
    SettingsManager* s = SettingsManager::Instance();
    return s ? s->IsVibrationOn() : true;
  };
}

void SettingsManager::Start() {
  if (instance.get() != this) return;
  // IsGooglePlayGamesOnPC returns false here, so the cap is 60.
  if (eng::Engine* e = engine()) e->application().targetFrameRate = IsGooglePlayGamesOnPC() ? 1000 : 60;
  LoadVideo();
  LoadAudio();
  LoadGameplay();
  eng::Log::Info(std::string("Settings loaded: ") + (fullscreen ? "full screen" : "windowed") +
                     ", vertical sync " + (vSync ? "on" : "off") + ", anti-aliasing " +
                     AAName(antiAliasing) + ", render scale " + Short(renderscale) +
                     ", volumes master " + Short(volumeMaster) + " music " +
                     Short(volumeMusic) + " sfx " + Short(volumeSFX) +
                     " environment " + Short(volumeEnvironment) + ", UI scale " +
                     Short(uiReferenceResolutionFactor) + ".",
                 this);
}

void SettingsManager::OnEnable() {
  if (instance.get() != this) return;
  // Without an input system there is nothing to connect to, but the load started below still runs.
  if (eng::InputSystem* input = eng::Input::system()) {
    controllerConnected_ = input->controllerConnected.Connect(
        this, [this](eng::Controller&) { StartCoroutine(DeferredControlsLoad()); });
  }
  StartCoroutine(DeferredControlsLoad());
}

// The flag has to be cleared here: if it stayed true, each DeferredControlsLoad after the next
// OnEnable would return at once and the controls would not be loaded again.
void SettingsManager::OnDisable() {
  controllerConnected_.Disconnect();
  controlsLoadPending_ = false;  // a waiting load stopped with the manager
}

// The flag merges requests made before the next frame. If the manager is enabled and two
// controllers connect in the same frame, three coroutines start, but the second and third find the
// flag set and end, leaving one load.
eng::Coroutine SettingsManager::DeferredControlsLoad() {
  if (controlsLoadPending_) co_return;
  controlsLoadPending_ = true;
  co_await eng::NextFrame{};
  if (loadControlConfig) loadControlConfig();
  controlsLoadPending_ = false;
}

// ---- Tables and formulas -------------------------------------------------------------------

float SettingsManager::PercentageToAudioLogarithmic(float v) {
  // The floor keeps log10 away from zero, where it would give minus infinity. A volume of 0.6
  // becomes about -4.4 dB, 0.5 about -6 dB, and 2 is capped to 1, giving 0 dB.
  if (!(v >= 0.0001f)) v = 0.0001f;  // NaN too
  return 20.0f * std::log10(std::min(v, 1.0f));
}

// The stored index is not the sample count, so a plain cast would be wrong: a stored 2 means 4x,
// while casting 2 to the enum gives 2x.
SettingsManager::MsaaQuality SettingsManager::IntToAALevel(int i) {
  switch (i) {
    case 1:
      return MsaaQuality::_2x;
    case 2:
      return MsaaQuality::_4x;
    case 3:
      return MsaaQuality::_8x;
    default:
      return MsaaQuality::Disabled;
  }
}

// Inverse of IntToAALevel for the four levels; a new level needs a case in both, or it would be
// stored as 0 and come back as Disabled.
int SettingsManager::AALevelToInt(MsaaQuality level) {
  switch (level) {
    case MsaaQuality::_2x:
      return 1;
    case MsaaQuality::_4x:
      return 2;
    case MsaaQuality::_8x:
      return 3;
    case MsaaQuality::Disabled:
      break;
  }
  return 0;
}

bool SettingsManager::IsGooglePlayGamesOnPC() { return false; }

// The order of the tests matters: the backend may be null, and it is asked about the device only
// once it is initialized. Until then the answer is false.
bool SettingsManager::OnSteamDeck() {
  GameServices::IGameServices* backend = GameServices::GameServicesLocator::Instance();
  return backend && backend->Initialized() && backend->IsRunningOnSteamDeck();
}

// ---- Video ---------------------------------------------------------------------------------

void SettingsManager::WriteVideoDefaults(bool reset) {
  // With reset true, each key counts as missing and is overwritten. With false, only absent keys
  // are filled and the player's choices stay.
  auto missing = [&](const std::string& key) { return reset || !Prefs::HasKey(key); };
  WriteIf(missing(VIDEO_VSYNC), VIDEO_VSYNC, 0);
  WriteIf(missing(VIDEO_POSTPROCESSING), VIDEO_POSTPROCESSING, 0);
  // An index for IntToAALevel, so 2 means 4x.
  WriteIf(missing(VIDEO_ANTIALIASING), VIDEO_ANTIALIASING, 2);
  // The default size is whatever eng::Screen reports at this moment, so a reset stores the current
  // size and not a fixed one.
  WriteIf(missing(VIDEO_RESOLUTION_WIDTH), VIDEO_RESOLUTION_WIDTH, eng::Screen::width());
  WriteIf(missing(VIDEO_RESOLUTION_HEIGHT), VIDEO_RESOLUTION_HEIGHT, eng::Screen::height());
  WriteIf(missing(VIDEO_SHADOW_RESOLUTION), VIDEO_SHADOW_RESOLUTION, kDefaultShadowResolution);
  WriteIf(missing(VIDEO_FULLSCREEN), VIDEO_FULLSCREEN, 1);
  WriteIf(missing(VIDEO_RENDERSCALE), VIDEO_RENDERSCALE, 1.0f);
  WriteIf(missing(VIDEO_BRIGHTNESSSCALE), VIDEO_BRIGHTNESSSCALE, 1.0f);
}

void SettingsManager::LoadVideo() {
  // Has to come before the reads: it gives absent keys a value, so the repairs below deal with
  // stored values that are unusable.
  WriteVideoDefaults(false);
  const int width = Prefs::GetInt(VIDEO_RESOLUTION_WIDTH), height = Prefs::GetInt(VIDEO_RESOLUTION_HEIGHT);
  int shadows = Prefs::GetInt(VIDEO_SHADOW_RESOLUTION, kNotAnInt);
  if (shadows < 0 || shadows >= static_cast<int>(std::size(kShadowResolutions))) {
    WarnRepaired(VIDEO_SHADOW_RESOLUTION, "is missing or not 0 to 4");
    shadows = kDefaultShadowResolution;
  }
  // The setter also writes the index back, which is how a repaired value reaches the preferences.
  SetShadowResolution(shadows);
  fullscreen = ReadBool(VIDEO_FULLSCREEN, true);
  vSync = ReadBool(VIDEO_VSYNC, false);
  renderscale = ReadFloat(VIDEO_RENDERSCALE, 1, kRenderscaleMin, kRenderscaleMax);
  const float brightness = ReadFloat(VIDEO_BRIGHTNESSSCALE, 1, kBrightnessMin, kBrightnessMax);
  const bool pp = ReadBool(VIDEO_POSTPROCESSING, false);
  const int aa = Prefs::GetInt(VIDEO_ANTIALIASING, 0);
  // Going through the setters applies the values and raises the brightness and post-processing
  // events during the load. A listener that connects later has to read the option itself.
  SetBrightnessScale(brightness);
  SetVSync(vSync);
  SetPostProcessing(pp);
  SetAntiAliasing(IntToAALevel(aa));
  SetRenderscale(renderscale);
  // The stored window mode and size are the player's choice: they hold from the start, not only
  // after a change on the settings screen (unless the command line chose them for this run).
  if (!windowModeFromCommandLine) {
    // Applied without SetFullscreen because ReadBool has already left a valid value in the key.
    // When the command line chose the window mode, the field still holds the stored choice, but
    // currentResolution is not filled from the stored size.
    ApplyFullscreen();
    if (width > 0 && height > 0) SetResolution({width, height, 0});
  }
}

void SettingsManager::SetResolution(Resolution resolution) {
  // Returning before any assignment keeps the previous size in the field, the preferences and the
  // window.
  if (resolution.width <= 0 || resolution.height <= 0) return;
  currentResolution = resolution;
  Prefs::SetInt(VIDEO_RESOLUTION_WIDTH, resolution.width);
  Prefs::SetInt(VIDEO_RESOLUTION_HEIGHT, resolution.height);
  // Without an engine or a platform module the size is still remembered and stored; only the
  // window is left alone.
  eng::Engine* e = engine();
  if (auto* platform = e ? e->GetModule<eng::PlatformModule>() : nullptr)
    platform->window().SetResolution(resolution.width, resolution.height);
}

void SettingsManager::SetShadowResolution(int index) {
  // Guards the table access below. Valid indices are 0 to 4; index 3 selects a map size of 2048.
  if (index < 0 || index >= static_cast<int>(std::size(kShadowResolutions))) return;
  shadowResolution = index;
  Prefs::SetInt(VIDEO_SHADOW_RESOLUTION, index);
  eng::QualitySettings::shadowMapSize = kShadowResolutions[index];
}

// Reads the field and does not store it, so LoadVideo can apply the loaded mode without writing
// the key again.
void SettingsManager::ApplyFullscreen() {
  eng::Engine* e = engine();
  if (auto* platform = e ? e->GetModule<eng::PlatformModule>() : nullptr) {
    platform->window().SetFullScreen(fullscreen);
  }
}

void SettingsManager::ApplyVSync() {
  eng::Engine* e = engine();
  if (auto* platform = e ? e->GetModule<eng::PlatformModule>() : nullptr) {
    platform->window().SetVSync(vSync);
  }
}

void SettingsManager::SetFullscreen(bool value) {
  // Must be set before ApplyFullscreen, which takes its value from this field.
  fullscreen = value;
  SetBool(VIDEO_FULLSCREEN, value);
  ApplyFullscreen();
}

void SettingsManager::SetVSync(bool value) {
  // ApplyVSync reads this field, so the assignment comes first.
  vSync = value;
  SetBool(VIDEO_VSYNC, value);
  ApplyVSync();
}

void SettingsManager::SetPostProcessing(bool value) {
  postProcessing = value;
  SetBool(VIDEO_POSTPROCESSING, value);
  // No renderer setting is touched here; listeners do the work and read PostProcessing(), which
  // already returns the new value.
  onPPSettingsChange.Invoke();
}

void SettingsManager::SetAntiAliasing(MsaaQuality quality) {
  antiAliasing = quality;
  SetAntiAliasingWithoutSave(quality);
  Prefs::SetInt(VIDEO_ANTIALIASING, AALevelToInt(quality));
}

void SettingsManager::SetAntiAliasingWithoutSave(MsaaQuality quality) {
  // The enum's values are the sample counts themselves, so the cast is enough: _4x gives 4 and
  // Disabled gives 1.
  eng::QualitySettings::antiAliasing = static_cast<int>(quality);
}

// The value is not checked against kRenderscaleMin and kRenderscaleMax, so callers must keep
// within them. A stored 0.4 would apply now but be replaced by 1 on the next load.
void SettingsManager::SetRenderscale(float value) {
  renderscale = value;
  Prefs::SetFloat(VIDEO_RENDERSCALE, value);
  eng::QualitySettings::resolutionScale = value;
}

// Like the render scale, the value is taken as given; one outside 0.5 to 1.5 would be reset to 1
// by the next LoadVideo.
void SettingsManager::SetBrightnessScale(float value) {
  brightnessScale = value;
  Prefs::SetFloat(VIDEO_BRIGHTNESSSCALE, value);
  onBrightnessScaleChange.Invoke();
}

// The load applies the fresh defaults, but when the command line chose the window mode it leaves
// the window's mode and size alone here too.
void SettingsManager::ResetVideoSettings() {
  WriteVideoDefaults(true);
  LoadVideo();
}

// ---- Audio ---------------------------------------------------------------------------------

void SettingsManager::WriteAudioDefaults() {
  Prefs::SetFloat(AUDIO_MASTER, 0.6f);
  Prefs::SetFloat(AUDIO_MUSIC, 1.0f);
  Prefs::SetFloat(AUDIO_SFX, 1.0f);
  Prefs::SetFloat(AUDIO_ENVIRONMENT, 1.0f);
  // Marks the defaults as written, so later starts keep the player's volumes.
  Prefs::SetInt(AUDIO_INITIALIZED, 1);
}

void SettingsManager::LoadAudio() {
  // One flag covers all four volumes. If it is set but a single volume is absent, ReadFloat
  // repairs just that one.
  if (Prefs::GetInt(AUDIO_INITIALIZED, 0) == 0) WriteAudioDefaults();
  volumeMaster = ReadFloat(AUDIO_MASTER, 0.6f, 0, 1);
  volumeMusic = ReadFloat(AUDIO_MUSIC, 1, 0, 1);
  volumeSFX = ReadFloat(AUDIO_SFX, 1, 0, 1);
  volumeEnvironment = ReadFloat(AUDIO_ENVIRONMENT, 1, 0, 1);
  // The fields already hold these values; the calls are needed to send them to the mixer.
  SetAudioValue(volumeMaster, MixerChannel::Master);
  SetAudioValue(volumeMusic, MixerChannel::Music);
  SetAudioValue(volumeEnvironment, MixerChannel::Environment);
  SetAudioValue(volumeSFX, MixerChannel::SFX);
}

// Expects a linear volume from 0 to 1. A value of 1.5 would be stored unchanged and play at 0 dB,
// then be replaced by the channel's default on the next load.
void SettingsManager::SetAudioValue(float value, MixerChannel channel) {
  switch (channel) {
    case MixerChannel::Master:
      volumeMaster = value;
      Prefs::SetFloat(AUDIO_MASTER, value);
      break;
    case MixerChannel::Music:
      volumeMusic = value;
      Prefs::SetFloat(AUDIO_MUSIC, value);
      break;
    case MixerChannel::SFX:
      volumeSFX = value;
      Prefs::SetFloat(AUDIO_SFX, value);
      break;
    case MixerChannel::Environment:
      volumeEnvironment = value;
      Prefs::SetFloat(AUDIO_ENVIRONMENT, value);
      break;
  }
  ApplyMixer(channel, value);
}

void SettingsManager::ApplyMixer(MixerChannel channel, float value) {
  // Without a mixer the volumes are still kept and stored; they are simply not heard.
  if (!mixer) return;
  // Points at one of the name members to avoid copying a string. It starts at the master's name,
  // which is why that case has nothing to do.
  const std::string* name = &MIXER_MASTER;
  switch (channel) {
    case MixerChannel::Master:
      break;
    case MixerChannel::Music:
      name = &MIXER_MUSIC;
      break;
    case MixerChannel::SFX:
      name = &MIXER_SFX;
      break;
    case MixerChannel::Environment:
      name = &MIXER_ENVIRONMENT;
      break;
  }
  mixer->SetFloat(*name, PercentageToAudioLogarithmic(value));
}

// Returns the linear volume as it was set, not the decibels sent to the mixer.
float SettingsManager::GetAudioVolume(MixerChannel channel) const {
  switch (channel) {
    case MixerChannel::Master:
      return volumeMaster;
    case MixerChannel::Music:
      return volumeMusic;
    case MixerChannel::SFX:
      return volumeSFX;
    case MixerChannel::Environment:
      return volumeEnvironment;
  }
  return 0;
}

void SettingsManager::ResetAudioSettings() {
  WriteAudioDefaults();
  LoadAudio();
}

// ---- Gameplay ------------------------------------------------------------------------------

void SettingsManager::WriteGameplayDefaults() {
  Prefs::SetInt(GAMEPLAY_RESET_UNIS_EVERY_MORNING, 0);
  Prefs::SetFloat(GAMEPLAY_UI_SCALE_FACTOR, 1.0f);
  // Replaces the 1.0 written just above, so on a Steam Deck the default scale is 0.8.
  if (OnSteamDeck()) Prefs::SetFloat(GAMEPLAY_UI_SCALE_FACTOR, kSteamDeckUiScale);
  Prefs::SetInt(GAMEPLAY_DISABLE_TOOLTIPS, 0);
  Prefs::SetInt(GAMEPLAY_DISABLE_VIBRATION, 1);  // 1: vibration on
  Prefs::SetInt(GAMEPLAY_DISABLE_EXTRATIPS, 0);
  Prefs::SetInt(GAMEPLAY_ARACHNOPHOBIA_MODE, 0);
  Prefs::SetInt(GAMEPLAY_DISPLAY_TOWER_RANGE_ON_INTERACT, 0);
  Prefs::SetInt(GAMEPLAY_ENABLE_CONTROL_GROUPS, 0);
  Prefs::SetInt(GAMEPLAY_DISABLE_SCREEN_SHAKE, 0);
  Prefs::SetInt(GAMEPLAY_ENABLE_UNIT_DAMAGE_STATS, 0);
  Prefs::SetInt(GAMEPLAY_ENABLE_ENEMY_UNIT_DAMAGE_STATS, 0);
  Prefs::SetInt(GAMEPLAY_ENABLE_UNIT_STATS, 0);
  Prefs::SetInt(GAMEPLAY_INITIALIZED, 1);
  Prefs::SetInt(GAMEPLAY_COLORBLIND, 0);
}

void SettingsManager::LoadGameplay() {
  // The flag limits the defaults to the first run. A single absent or damaged on/off key is
  // repaired by ReadBool below.
  if (Prefs::GetInt(GAMEPLAY_INITIALIZED, 0) == 0) WriteGameplayDefaults();
  resetUnitFormationEveryMorning = ReadBool(GAMEPLAY_RESET_UNIS_EVERY_MORNING, false);
  disableTooltips = ReadBool(GAMEPLAY_DISABLE_TOOLTIPS, false);
  _isVibrationOn = ReadBool(GAMEPLAY_DISABLE_VIBRATION, true);
  disableExtraTips = ReadBool(GAMEPLAY_DISABLE_EXTRATIPS, false);
  arachnophobiaMode = ReadBool(GAMEPLAY_ARACHNOPHOBIA_MODE, false);
  displayTowerRangesOnInteract = ReadBool(GAMEPLAY_DISPLAY_TOWER_RANGE_ON_INTERACT, false);
  enableControlGroups = ReadBool(GAMEPLAY_ENABLE_CONTROL_GROUPS, false);
  disableScreenShake = ReadBool(GAMEPLAY_DISABLE_SCREEN_SHAKE, false);
  enableUnitDamageStats = ReadBool(GAMEPLAY_ENABLE_UNIT_DAMAGE_STATS, false);
  enableEnemyUnitDamageStats = ReadBool(GAMEPLAY_ENABLE_ENEMY_UNIT_DAMAGE_STATS, false);
  enableUnitStats = ReadBool(GAMEPLAY_ENABLE_UNIT_STATS, false);
  const int mode = Prefs::GetInt(GAMEPLAY_COLORBLIND, 0);
  // Checked before the cast, so the enum can hold only its own values here. WhiteEnemies, 4, is
  // the upper bound and has to be replaced if a mode is added after it.
  if (mode >= 0 && mode <= static_cast<int>(ColorBlindMode::WhiteEnemies)) {
    colorblindMode = static_cast<ColorBlindMode>(mode);
  } else {
    WarnRepaired(GAMEPLAY_COLORBLIND, "is not a colour-blind mode");
    colorblindMode = ColorBlindMode::Off;
    Prefs::SetInt(GAMEPLAY_COLORBLIND, 0);
  }
  // A static member, so it can be set whether or not a ColorAndLightManager exists yet.
  ColorAndLightManager::colorBlindMode = static_cast<int>(colorblindMode);
  float factor = Prefs::GetFloat(GAMEPLAY_UI_SCALE_FACTOR, 1.0f);
  // Two kinds of bad value are handled differently. A factor below 0.001 or NaN is unusable and
  // becomes the device's default. A usable one outside 0.8 to 1.2 is clamped further down: 2
  // becomes 1.2 and 0.5 becomes 0.8.
  if (!(factor >= 0.001f)) {  // NaN too
    factor = OnSteamDeck() ? kSteamDeckUiScale : 1.0f;
    Prefs::SetFloat(GAMEPLAY_UI_SCALE_FACTOR, factor);
  }
  // Screen shake follows its option from the start.
  eng::FeedbackPlayer::SetPositionShakesAllowed(!disableScreenShake);
  // A factor within the range is assigned without raising onUIScaleChange; only a clamped one goes
  // through the setter, which stores it and raises the event.
  uiReferenceResolutionFactor = factor;
  if (factor < kUiScaleMin || factor > kUiScaleMax)
    SetUIReferenceResolutionScaleFactor(std::clamp(factor, kUiScaleMin, kUiScaleMax));
}

// Raises no event, so code that depends on this option has to read it when needed.
void SettingsManager::SetResetUnitsInTheMorning(bool value) {
  resetUnitFormationEveryMorning = value;
  SetBool(GAMEPLAY_RESET_UNIS_EVERY_MORNING, value);
}

void SettingsManager::SetDisableTooltips(bool value) {
  disableTooltips = value;
  SetBool(GAMEPLAY_DISABLE_TOOLTIPS, value);
}

// Nothing needs to be pushed to VibrationManager: the callback installed in Awake reads this field
// when it is called.
void SettingsManager::SetVibration(bool value) {
  _isVibrationOn = value;
  SetBool(GAMEPLAY_DISABLE_VIBRATION, value);
}

// The event is raised for both directions and without a check for change, so setting the same
// value twice raises it twice.
void SettingsManager::SetDisableExtraTips(bool value) {
  disableExtraTips = value;
  SetBool(GAMEPLAY_DISABLE_EXTRATIPS, value);
  shouldDisplayExtraTipsChange.Invoke();
}

void SettingsManager::SetArachnophobiaMode(bool value) {
  arachnophobiaMode = value;
  SetBool(GAMEPLAY_ARACHNOPHOBIA_MODE, value);
  onArachnophobiaModeChange.Invoke();
}

void SettingsManager::SetDisplayTowerRangesOnInteract(bool value) {
  displayTowerRangesOnInteract = value;
  SetBool(GAMEPLAY_DISPLAY_TOWER_RANGE_ON_INTERACT, value);
}

void SettingsManager::SetEnableControlGroups(bool value) {
  enableControlGroups = value;
  SetBool(GAMEPLAY_ENABLE_CONTROL_GROUPS, value);
  onEnableControlGroupsChange.Invoke();
}

void SettingsManager::SetDisableScreenShake(bool value) {
  disableScreenShake = value;
  SetBool(GAMEPLAY_DISABLE_SCREEN_SHAKE, value);
  // The option says disabled and the player asks for allowed, hence the negation; LoadGameplay
  // does the same.
  eng::FeedbackPlayer::SetPositionShakesAllowed(!value);
}

void SettingsManager::SetEnabledUnitDamageStats(bool value) {
  enableUnitDamageStats = value;
  SetBool(GAMEPLAY_ENABLE_UNIT_DAMAGE_STATS, value);
  // Switching on raises nothing, so code that has to notice it must read EnableUnitDamageStats().
  if (!value) onEnableUnitDamageStatsChange.Invoke();
}

void SettingsManager::SetEnabledEnemyUnitDamageStats(bool value) {
  enableEnemyUnitDamageStats = value;
  SetBool(GAMEPLAY_ENABLE_ENEMY_UNIT_DAMAGE_STATS, value);
  // Follows the same rule as the unit statistics above: the event means switched off.
  if (!value) onEnableEnemyDamageUnitStatsChange.Invoke();
}

void SettingsManager::SetEnabledUnitStats(bool value) {
  enableUnitStats = value;
  SetBool(GAMEPLAY_ENABLE_UNIT_STATS, value);
}

// The mode is cast unchecked, so callers must pass 0 to 4. A 7 would be stored and then repaired
// to Off by the next LoadGameplay.
void SettingsManager::SetColorblind(int mode) {
  colorblindMode = static_cast<ColorBlindMode>(mode);
  // Set before the reload, so that the colour manager already finds the new mode there.
  ColorAndLightManager::colorBlindMode = mode;
  if (ColorAndLightManager::instance) ColorAndLightManager::instance->EasyReloadColorScheme();
  Prefs::SetInt(GAMEPLAY_COLORBLIND, mode);
}

// The factor is not clamped here, since LoadGameplay passes one it has already clamped. Other
// callers must stay within 0.8 to 1.2; a stored 1.5 would come back as 1.2 on the next load.
void SettingsManager::SetUIReferenceResolutionScaleFactor(float value) {
  uiReferenceResolutionFactor = value;
  Prefs::SetFloat(GAMEPLAY_UI_SCALE_FACTOR, value);
  onUIScaleChange.Invoke();
}

// The defaults cover each key that LoadGameplay reads, so no earlier choice survives the reset.
void SettingsManager::ResetGameplaySettings() {
  WriteGameplayDefaults();
  LoadGameplay();
}

// Hands the whole job to GameProgressResetter; no option is changed or loaded again by this
// method.
void SettingsManager::ResetGameProgress() { GameProgressResetter::ResetAndBackupAllGameProgress(); }

}  // namespace vostamar
