#pragma once
// The level's look: one colour scheme written into the shared materials of every family of
// objects, the sun blended between its day, sunset and night colours as the day turns (with the
// outlines re-tinted by it), the water scrolled, the colour-blind enemy shifts, the elite
// material, and the scheme chosen by an Eternal Trials stage.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "engine/content/asset.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Light;
class Material;
class Transform;
}  // namespace eng

namespace vostamar {

/// Every colour of a look, in field order; all but the day light and bonfire default to clear.
class Colorscheme : public eng::Asset {
 public:
  eng::Color dayLightColor{1, 1, 1, 1};
  eng::Color sunsetLightColor{0, 0, 0, 0};
  eng::Color nightLightColor{0, 0, 0, 0};
  eng::Color globalShadowColor{0, 0, 0, 0};
  eng::Color bonfireLightColor{1, 0.701447f, 0.1273585f, 1};
  eng::Color enemyLightColor{0, 0, 0, 0};
  eng::Color enemyMidColor{0, 0, 0, 0};
  eng::Color allyLightColor{0, 0, 0, 0};
  eng::Color allyMidColor{0, 0, 0, 0};
  eng::Color allyRangedLightColor{0, 0, 0, 0};
  eng::Color allyRangedMidColor{0, 0, 0, 0};
  eng::Color allyMeleeIndicatorColor{0, 0, 0, 0};
  eng::Color allyRangedIndicatorColor{0, 0, 0, 0};
  eng::Color playerLightColor{0, 0, 0, 0};
  eng::Color playerMidColor{0, 0, 0, 0};
  eng::Color playerCapeLightColor{0, 0, 0, 0};
  eng::Color playerCapeMidColor{0, 0, 0, 0};
  eng::Color playerCrownLightColor{0, 0, 0, 0};
  eng::Color playerCrownMidColor{0, 0, 0, 0};
  eng::Color horseLightColor{0, 0, 0, 0};
  eng::Color horseMidColor{0, 0, 0, 0};
  eng::Color buildingLightColor{0, 0, 0, 0};
  eng::Color buildingMidColor{0, 0, 0, 0};
  eng::Color coinLightColor{0, 0, 0, 0};
  eng::Color coinMidColor{0, 0, 0, 0};
  eng::Color groundColor{0, 0, 0, 0};
  eng::Color groundColorHigh{0, 0, 0, 0};
  eng::Color groundColorLow{0, 0, 0, 0};
  eng::Color earthLightColor{0, 0, 0, 0};
  eng::Color earthMidColor{0, 0, 0, 0};
  eng::Color sandColor{0, 0, 0, 0};
  eng::Color treeLightColor{0, 0, 0, 0};
  eng::Color treeMidColor{0, 0, 0, 0};
  eng::Color rockLightColor{0, 0, 0, 0};
  eng::Color rockMidColor{0, 0, 0, 0};
  eng::Color waterLightColor{0, 0, 0, 0};
  eng::Color waterSecondaryColor{0, 0, 0, 0};
  eng::Color roadColor{0, 0, 0, 0};
  eng::Color upgradeInteractorColor{0, 0, 0, 0};
  eng::Template particlesToAttachToPlayer;  ///< Optional effect placed on the hero.
  eng::Color RangeIndicatorPreviewLightColor{0, 0, 0, 0};
  eng::Color RangeIndicatorPreviewMidColor{0, 0, 0, 0};
  eng::Color RangeIndicatorPreviewBaseColor{0, 0, 0, 0};
  eng::Color RangeIndicatorBuiltLightColor{0, 0, 0, 0};
  eng::Color RangeIndicatorBuiltMidColor{0, 0, 0, 0};
  eng::Color Group1Color{0, 0, 0, 0};
  eng::Color Group2Color{0, 0, 0, 0};
  eng::Color Group3Color{0, 0, 0, 0};
  static void Describe(eng::Fields<Colorscheme>& f);
};

/// Tiling, scrolling and self-shading of the river and ocean materials.
class WaterSettings : public eng::Asset {
 public:
  float riverScrollSpeed = -0.04f;
  glm::vec2 riverTextureTiling{2, 16};
  float oceanScrollSpeed = 0.04f;
  glm::vec2 oceanTextureTiling{80, 20};
  float selfShadingSize = 0.724f;
  float oceanSelfShadingSize = 0.724f;
  static void Describe(eng::Fields<WaterSettings>& f);
};

class ColorAndLightManager : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  static eng::Ref<ColorAndLightManager> instance;
  /// The scheme applied last, by any manager.
  static inline std::shared_ptr<Colorscheme> currentColorscheme;
  /// Outline colour of elite enemies (255, 235, 4).
  /// The settings model's colour-blind mode (0 off, 1 yellow, 2 orange, 3 purple, 4 white
  /// enemies), written by it when it loads and on every change; off without one.
  static inline int colorBlindMode = 0;
  static constexpr glm::vec4 kEliteOutline{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

  eng::Ref<eng::Light> sunlight;     ///< The directional sun.
  eng::Ref<eng::Light> bonfireLight;  ///< Set in the editor or the last registered one.
  std::shared_ptr<Colorscheme> colorscheme;  ///< The scheme in use.
  bool forbidColorschemeCycle = false;       ///< While true "Change Colorscheme" does nothing.
  std::shared_ptr<Colorscheme> initialColorscheme;  ///< The editor's scheme, taken at start.
  std::shared_ptr<WaterSettings> waterSettings;     ///< None: the defaults.
  float transitionDuration = 3;  ///< Seconds (scaled) of each sun blend.
  eng::Ref<eng::Transform> playerTransform;  ///< Where the scheme's hero particles go.
  // The shared materials, by material name; the waterfall and the last six may be empty.
  std::string enemyMaterial;
  std::string allyMaterial;
  std::string allyRangedMaterial;
  std::string playerMaterial;
  std::string playerCapeMaterial;
  std::string playerCrownMaterial;
  std::string horseMaterial;
  std::string buildingMaterial;
  std::string buildingMaterialShadow;
  std::string buildingPreviewMaterial;
  std::string coinMaterial;
  std::string groundMaterial;
  std::string groundHigh;
  std::string groundLow;
  std::string earthMaterial;
  std::string sandMaterial;
  std::string groundPatches;
  std::string treeMaterial;
  std::string rockMaterial;
  std::string waterMaterial;
  std::string waterfallMaterial;
  std::string oceanMaterial;
  std::string roadMaterial;
  std::string shadowShapeMaterial;
  std::string dmgFlashMaterial;
  std::string treasureChestMaterial;
  std::string treasureChestAccentMaterial;
  std::string buildIndicatorBuiltAllMaterial;
  std::string buildIndicatorPreviewAllMaterial;
  std::string buildIndicatorPreviewBaseMaterial;
  std::string Group1Material;
  std::string Group2Material;
  std::string Group3Material;
  bool ignoreEternalTrials = false;  ///< Keeps the editor scheme in Eternal Trials.
  std::vector<std::shared_ptr<Colorscheme>> eternalTrialColorschemes;  ///< Stage and cycle list.
  eng::Ref<eng::GameObject> playerCameraParticles;  ///< Made from the scheme for the hero.
  eng::Event<> OnColorChange;  ///< After every application and every outline re-tint.
  eng::Color originalEnemyHealthBarColor{0.86f, 0.2f, 0.18f, 1};  ///< Without colour-blind shift.
  eng::Color enemyHealthBarColor{0.86f, 0.2f, 0.18f, 1};          ///< In effect.
  glm::vec2 oceanOffset{0};
  glm::vec2 riverOffset{0};
  /// Raised after a scheme switch, for views that rebuild from the scheme (the minimap, the
  /// health bars).
  static inline eng::Event<> schemeSwitched;

  static ColorAndLightManager* Instance() { return instance.get(); }
  eng::Light* Sunlight() const;
  eng::Light* BonfireLight() const;
  const std::shared_ptr<Colorscheme>& CurrentColorScheme() const { return colorscheme; }
  /// The elite-enemy material: one material, rewritten in place by every scheme switch, so
  /// elites already on the field change with it. Null before any manager has started.
  static const std::shared_ptr<eng::Material>& EliteEnemyMaterial();

  void ApplyColorScheme(const std::shared_ptr<Colorscheme>& scheme);
  void ApplayColorScheme() { ApplyColorScheme(colorscheme); }
  void Daylight();
  void SunsetLight();
  void NightLight();
  void EasySwitchEntireColorSchemeTo(const std::shared_ptr<Colorscheme>& scheme);
  void EasyReloadColorScheme() { EasySwitchEntireColorSchemeTo(colorscheme); }
  /// The entry after the current one, wrapping; the second entry for a scheme not in the list;
  /// nothing, with a warning, for an empty list.
  void CycleToNextColorscheme();
  /// Gives the light the scheme's bonfire colour; every registered light keeps getting it.
  void RegisterBonfireLight(eng::Light* light);
  static eng::Color HueShift(const eng::Color& c, float hueShiftDegrees, float boostSaturation);
  /// "_OutlineColor" = outline + (outline x light - outline) x clamp01("_LightContribution").
  void AdjustAllOutlineColorsBasedOnLight(const eng::Color& outline, const eng::Color& light);
  /// The shared material of a field, null when unset or unknown.
  std::shared_ptr<eng::Material> MaterialNamed(const std::string& name) const;
  bool Blending() const { return blend_.running(); }

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override;

  static void Describe(eng::Fields<ColorAndLightManager>& f);
  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "ColorAndLightManager"; }

 private:
  void SetSun(const eng::Color& c);
  eng::Color SunColor() const;
  void RebuildPlayerParticles();
  void RebuildEliteMaterial();
  eng::Coroutine BlendTowardsNight();
  eng::Coroutine BlendTowardsDay();
  eng::Coroutine Blend(eng::Color from, eng::Color to);

  std::vector<eng::Ref<eng::Light>> bonfireLights_;
  mutable std::set<std::string> missing_;  // material names that name no material
  eng::CoroutineHandle blend_;
  bool registered_ = false;
  bool started_ = false;
  eng::Color sunColor_{1, 1, 1, 1};  // when there is no sun light
};

}  // namespace vostamar
