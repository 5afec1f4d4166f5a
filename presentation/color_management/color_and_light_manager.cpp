/*
 * Writes a colour scheme into shared materials and lights and moves the sun colour through the
 * day. Start picks the scheme and applies it; dusk and dawn callbacks start coroutines that step
 * the sun and retint the outlines each frame. ApplyColorScheme writes plain shadow-coloured
 * outlines, so a light tint has to come after it, and the elite material has to be rebuilt after
 * it because it copies the enemy material. Materials are looked up by name through MaterialNamed,
 * and a name that does not resolve is skipped. Update scrolls the water textures independently of
 * all this.
 */
#include "presentation/color_management/color_and_light_manager.h"

#include <algorithm>
#include <cmath>

#include "core/local_gamestate.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "presentation/minimap/minimap_renderer.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

eng::Ref<ColorAndLightManager> ColorAndLightManager::instance;

namespace {

// One slot for the whole process, empty until RebuildEliteMaterial fills it. The heap object is
// never deleted, so no destructor runs on it at exit and the material outlasts any single manager.
std::shared_ptr<eng::Material>& EliteSlot() {
  static auto* m = new std::shared_ptr<eng::Material>();
  return *m;
}

// Stands in when no water settings are assigned, so the callers can read one reference without
// null checks.
const WaterSettings& DefaultWater() {
  static auto* w = new WaterSettings();
  return *w;
}

eng::Color WithAlpha(eng::Color c, float a) {
  c.a = a;
  return c;
}

// The shadow colour also becomes the outline here, without any light tint.
// AdjustAllOutlineColorsBasedOnLight overwrites that outline later for the materials it covers.
void SetBands(eng::Material& m, const eng::Color& light, const eng::Color& mid,
              const eng::Color& shadow) {
  m.SetColor("_BaseColor", light.vec4());
  m.SetColor("_ColorDim", mid.vec4());
  m.SetColor("_ColorDimExtra", shadow.vec4());
  m.SetColor("_ShadowColor", shadow.vec4());
  m.SetColor("_OutlineColor", shadow.vec4());
}

// HSV with every component in 0..1.
glm::vec3 ToHsv(const eng::Color& c) {
  // Hue comes from the strongest channel and the difference of the other two. For (0, 0.5, 1) blue
  // leads, so h is (0 - 0.5) / 1 + 4 = 3.5, or about 0.583 after the division by 6, with
  // saturation and value 1. Grey has no difference and keeps hue 0 and saturation 0.
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  const float d = mx - mn;
  float h = 0;
  if (d > 0) {
    if (mx == c.r)
      h = std::fmod((c.g - c.b) / d, 6.0f);
    else if (mx == c.g)
      h = (c.b - c.r) / d + 2;
    else
      h = (c.r - c.g) / d + 4;
    h /= 6;
    // When red leads and blue exceeds green the hue comes out negative; adding 1 brings it back
    // into the circle.
    if (h < 0) h += 1;
  }
  return {h, mx > 0 ? d / mx : 0, mx};
}

eng::Color FromHsv(glm::vec3 hsv, float a) {
  const float h = hsv.x * 6, s = hsv.y, v = hsv.z;
  // The hue circle is split into six sectors, with f the position inside one. Hue 0.583 gives h =
  // 3.5, so sector 3 and f = 0.5, which returns (0, 0.5, 1) at full saturation and value. The
  // modulo folds a hue of exactly 1 onto sector 0.
  const int i = static_cast<int>(std::floor(h)) % 6;
  const float f = h - std::floor(h);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i < 0 ? i + 6 : i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

}  // namespace

void Colorscheme::Describe(eng::Fields<Colorscheme>& f) {
  f.Field("dayLightColor", &Colorscheme::dayLightColor);
  f.Field("sunsetLightColor", &Colorscheme::sunsetLightColor);
  f.Field("nightLightColor", &Colorscheme::nightLightColor);
  f.Field("globalShadowColor", &Colorscheme::globalShadowColor);
  f.Field("bonfireLightColor", &Colorscheme::bonfireLightColor);
  f.Field("enemyLightColor", &Colorscheme::enemyLightColor);
  f.Field("enemyMidColor", &Colorscheme::enemyMidColor);
  f.Field("allyLightColor", &Colorscheme::allyLightColor);
  f.Field("allyMidColor", &Colorscheme::allyMidColor);
  f.Field("allyRangedLightColor", &Colorscheme::allyRangedLightColor);
  f.Field("allyRangedMidColor", &Colorscheme::allyRangedMidColor);
  f.Field("allyMeleeIndicatorColor", &Colorscheme::allyMeleeIndicatorColor);
  f.Field("allyRangedIndicatorColor", &Colorscheme::allyRangedIndicatorColor);
  f.Field("playerLightColor", &Colorscheme::playerLightColor);
  f.Field("playerMidColor", &Colorscheme::playerMidColor);
  f.Field("playerCapeLightColor", &Colorscheme::playerCapeLightColor);
  f.Field("playerCapeMidColor", &Colorscheme::playerCapeMidColor);
  f.Field("playerCrownLightColor", &Colorscheme::playerCrownLightColor);
  f.Field("playerCrownMidColor", &Colorscheme::playerCrownMidColor);
  f.Field("horseLightColor", &Colorscheme::horseLightColor);
  f.Field("horseMidColor", &Colorscheme::horseMidColor);
  f.Field("buildingLightColor", &Colorscheme::buildingLightColor);
  f.Field("buildingMidColor", &Colorscheme::buildingMidColor);
  f.Field("coinLightColor", &Colorscheme::coinLightColor);
  f.Field("coinMidColor", &Colorscheme::coinMidColor);
  f.Field("groundColor", &Colorscheme::groundColor);
  f.Field("groundColorHigh", &Colorscheme::groundColorHigh);
  f.Field("groundColorLow", &Colorscheme::groundColorLow);
  f.Field("earthLightColor", &Colorscheme::earthLightColor);
  f.Field("earthMidColor", &Colorscheme::earthMidColor);
  f.Field("sandColor", &Colorscheme::sandColor);
  f.Field("treeLightColor", &Colorscheme::treeLightColor);
  f.Field("treeMidColor", &Colorscheme::treeMidColor);
  f.Field("rockLightColor", &Colorscheme::rockLightColor);
  f.Field("rockMidColor", &Colorscheme::rockMidColor);
  f.Field("waterLightColor", &Colorscheme::waterLightColor);
  f.Field("waterSecondaryColor", &Colorscheme::waterSecondaryColor);
  f.Field("roadColor", &Colorscheme::roadColor);
  f.Field("upgradeInteractorColor", &Colorscheme::upgradeInteractorColor);
  f.Field("particlesToAttachToPlayer", &Colorscheme::particlesToAttachToPlayer);
  f.Field("RangeIndicatorPreviewLightColor", &Colorscheme::RangeIndicatorPreviewLightColor);
  f.Field("RangeIndicatorPreviewMidColor", &Colorscheme::RangeIndicatorPreviewMidColor);
  f.Field("RangeIndicatorPreviewBaseColor", &Colorscheme::RangeIndicatorPreviewBaseColor);
  f.Field("RangeIndicatorBuiltLightColor", &Colorscheme::RangeIndicatorBuiltLightColor);
  f.Field("RangeIndicatorBuiltMidColor", &Colorscheme::RangeIndicatorBuiltMidColor);
  f.Field("Group1Color", &Colorscheme::Group1Color);
  f.Field("Group2Color", &Colorscheme::Group2Color);
  f.Field("Group3Color", &Colorscheme::Group3Color);
}

void WaterSettings::Describe(eng::Fields<WaterSettings>& f) {
  f.Field("riverScrollSpeed", &WaterSettings::riverScrollSpeed);
  f.Field("riverTextureTiling", &WaterSettings::riverTextureTiling);
  f.Field("oceanScrollSpeed", &WaterSettings::oceanScrollSpeed);
  f.Field("oceanTextureTiling", &WaterSettings::oceanTextureTiling);
  f.Field("selfShadingSize", &WaterSettings::selfShadingSize);
  f.Field("oceanSelfShadingSize", &WaterSettings::oceanSelfShadingSize);
}

void ColorAndLightManager::Describe(eng::Fields<ColorAndLightManager>& f) {
  f.Field("sunlight", &ColorAndLightManager::sunlight);
  f.Field("bonfireLight", &ColorAndLightManager::bonfireLight);
  f.Field("colorscheme", &ColorAndLightManager::colorscheme);
  f.Field("forbidColorschemeCycle", &ColorAndLightManager::forbidColorschemeCycle);
  f.Field("waterSettings", &ColorAndLightManager::waterSettings);
  f.Field("transitionDuration", &ColorAndLightManager::transitionDuration);
  f.Field("playerTransform", &ColorAndLightManager::playerTransform);
  f.Field("enemyMaterial", &ColorAndLightManager::enemyMaterial);
  f.Field("allyMaterial", &ColorAndLightManager::allyMaterial);
  f.Field("allyRangedMaterial", &ColorAndLightManager::allyRangedMaterial);
  f.Field("playerMaterial", &ColorAndLightManager::playerMaterial);
  f.Field("playerCapeMaterial", &ColorAndLightManager::playerCapeMaterial);
  f.Field("playerCrownMaterial", &ColorAndLightManager::playerCrownMaterial);
  f.Field("horseMaterial", &ColorAndLightManager::horseMaterial);
  f.Field("buildingMaterial", &ColorAndLightManager::buildingMaterial);
  f.Field("buildingMaterialShadow", &ColorAndLightManager::buildingMaterialShadow);
  f.Field("buildingPreviewMaterial", &ColorAndLightManager::buildingPreviewMaterial);
  f.Field("coinMaterial", &ColorAndLightManager::coinMaterial);
  f.Field("groundMaterial", &ColorAndLightManager::groundMaterial);
  f.Field("groundHigh", &ColorAndLightManager::groundHigh);
  f.Field("groundLow", &ColorAndLightManager::groundLow);
  f.Field("earthMaterial", &ColorAndLightManager::earthMaterial);
  f.Field("sandMaterial", &ColorAndLightManager::sandMaterial);
  f.Field("groundPatches", &ColorAndLightManager::groundPatches);
  f.Field("treeMaterial", &ColorAndLightManager::treeMaterial);
  f.Field("rockMaterial", &ColorAndLightManager::rockMaterial);
  f.Field("waterMaterial", &ColorAndLightManager::waterMaterial);
  f.Field("waterfallMaterial", &ColorAndLightManager::waterfallMaterial);
  f.Field("oceanMaterial", &ColorAndLightManager::oceanMaterial);
  f.Field("roadMaterial", &ColorAndLightManager::roadMaterial);
  f.Field("shadowShapeMaterial", &ColorAndLightManager::shadowShapeMaterial);
  f.Field("dmgFlashMaterial", &ColorAndLightManager::dmgFlashMaterial);
  f.Field("treasureChestMaterial", &ColorAndLightManager::treasureChestMaterial);
  f.Field("treasureChestAccentMaterial", &ColorAndLightManager::treasureChestAccentMaterial);
  f.Field("buildIndicatorBuiltAllMaterial", &ColorAndLightManager::buildIndicatorBuiltAllMaterial);
  f.Field("buildIndicatorPreviewAllMaterial", &ColorAndLightManager::buildIndicatorPreviewAllMaterial);
  f.Field("buildIndicatorPreviewBaseMaterial", &ColorAndLightManager::buildIndicatorPreviewBaseMaterial);
  f.Field("Group1Material", &ColorAndLightManager::Group1Material);
  f.Field("Group2Material", &ColorAndLightManager::Group2Material);
  f.Field("Group3Material", &ColorAndLightManager::Group3Material);
  f.Field("ignoreEternalTrials", &ColorAndLightManager::ignoreEternalTrials);
  f.Field("eternalTrialColorschemes", &ColorAndLightManager::eternalTrialColorschemes);
  f.Field("originalEnemyHealthBarColor", &ColorAndLightManager::originalEnemyHealthBarColor);
  f.Field("OnColorChange", &ColorAndLightManager::OnColorChange);
  f.Method("CycleToNextColorscheme", &ColorAndLightManager::CycleToNextColorscheme);
  f.Method("EasyReloadColorScheme", &ColorAndLightManager::EasyReloadColorScheme);
}

// Hands out the shared slot itself, so the pointer is null until RebuildEliteMaterial has run with
// an enemy material that resolves.
const std::shared_ptr<eng::Material>& ColorAndLightManager::EliteEnemyMaterial() {
  return EliteSlot();
}

eng::Light* ColorAndLightManager::Sunlight() const { return sunlight.get(); }
eng::Light* ColorAndLightManager::BonfireLight() const { return bonfireLight.get(); }

std::shared_ptr<eng::Material> ColorAndLightManager::MaterialNamed(const std::string& name) const {
  if (name.empty()) return nullptr;
  // The library is asked before the list of missing names, so a material that enters it later is
  // still found. Update comes through here every frame; remembering failures in missing_ keeps it
  // from trying to load and log the same name each time.
  if (auto m = eng::MaterialLibrary::Find(name)) return m;
  if (missing_.count(name)) return nullptr;
  eng::MaterialLibrary::Get(name);  // loads the file; logs a missing one
  auto m = eng::MaterialLibrary::Find(name);
  if (!m) missing_.insert(name);  // never recolour the fallback material
  return m;
}

void ColorAndLightManager::SetSun(const eng::Color& c) {
  // The colour is kept even without a sun light, so SunColor can still give the dawn blend a
  // starting point.
  sunColor_ = c;
  if (eng::Light* sun = sunlight.get()) sun->color = c.vec4();
}

eng::Color ColorAndLightManager::SunColor() const {
  if (const eng::Light* sun = sunlight.get()) return eng::Color(sun->color);
  return sunColor_;
}

void ColorAndLightManager::Start() {
  // The level's own scheme is saved before an Eternal Trials stage may replace it below.
  initialColorscheme = colorscheme;
  if (DayNightCycle* cycle = DayNightCycle::instance.get()) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  if (LocalGamestate::selectedGameMode == LocalGamestate::GameMode::EternalTrial &&
      !ignoreEternalTrials) {
    if (eternalTrialColorschemes.empty()) {
      eng::Log::Warning("No Eternal Trials colour schemes; keeping the level's own.", this);
    } else {
      // Seeding with the stage seed makes the choice repeatable: the same seed and the same list
      // give the same scheme.
      eng::SeededRandom rng(EternalTrialsRunManager::CurrentRun().currentStageSeed);
      const auto count = static_cast<int32_t>(eternalTrialColorschemes.size());
      colorscheme = eternalTrialColorschemes[static_cast<size_t>(rng.Next(0, count))];
    }
  }
  started_ = true;
  if (!colorscheme) {
    eng::Log::Warning("No colour scheme set.", this);
    return;
  }
  SetSun(colorscheme->dayLightColor);
  // The elite material is rebuilt last because it copies the enemy material's properties, which
  // this call has just recoloured.
  ApplyColorScheme(colorscheme);
  RebuildPlayerParticles();
  RebuildEliteMaterial();
}

void ColorAndLightManager::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get()) cycle->UnregisterDaytimeSensitiveObject(this);
  // The shared materials outlive the level: leave them with the day look, not a night tint.
  if (started_ && colorscheme)
    AdjustAllOutlineColorsBasedOnLight(colorscheme->globalShadowColor, colorscheme->dayLightColor);
}

// Writes every colour of the scheme into the materials and bonfire lights. It does not touch the
// sun or the colorscheme member; callers set those themselves. Null is ignored, and the previous
// look stays.
void ColorAndLightManager::ApplyColorScheme(const std::shared_ptr<Colorscheme>& schemePtr) {
  if (!schemePtr) return;
  const Colorscheme& s = *schemePtr;
  eng::Color enemyLight = s.enemyLightColor, enemyMid = s.enemyMidColor;
  // Starting from the original colour each time keeps hue shifts from piling up when a scheme is
  // applied again.
  enemyHealthBarColor = originalEnemyHealthBarColor;
  {
    float shift = 0;
    if (colorBlindMode == 1) shift = 64;   // yellow enemies
    if (colorBlindMode == 2) shift = 40;   // orange enemies
    if (colorBlindMode == 3) shift = -42;  // purple enemies
    // Modes 1 to 3 turn the scheme's own enemy hues and raise their saturation by half. Mode 4
    // replaces the colours outright, and any other value leaves the scheme's colours as they are.
    if (shift != 0) {
      enemyLight = HueShift(enemyLight, shift, 1.5f);
      enemyMid = HueShift(enemyMid, shift, 1.5f);
      enemyHealthBarColor = HueShift(originalEnemyHealthBarColor, shift, 1.5f);
    } else if (colorBlindMode == 4) {  // white enemies
      enemyLight = {1, 1, 1, 1};
      enemyMid = {0.5f, 0.5f, 0.5f, 1};
      enemyHealthBarColor = {220, 220, 220, 1};
    }
  }
  const eng::Color sh = s.globalShadowColor;
  // A lookup that yields nothing skips that material, so a level may leave names empty.
  auto bands = [&](const std::string& name, const eng::Color& light, const eng::Color& mid,
                   const eng::Color& shadow) {
    if (auto m = MaterialNamed(name)) SetBands(*m, light, mid, shadow);
  };
  bands(enemyMaterial, enemyLight, enemyMid, sh);
  bands(allyMaterial, s.allyLightColor, s.allyMidColor, sh);
  bands(allyRangedMaterial, s.allyRangedLightColor, s.allyRangedMidColor, sh);
  bands(playerMaterial, s.playerLightColor, s.playerMidColor, sh);
  bands(playerCapeMaterial, s.playerCapeLightColor, s.playerCapeMidColor, sh);
  bands(playerCrownMaterial, s.playerCrownLightColor, s.playerCrownMidColor, sh);
  bands(horseMaterial, s.horseLightColor, s.horseMidColor, sh);
  bands(coinMaterial, s.coinLightColor, s.coinMidColor, sh);
  bands(earthMaterial, s.earthLightColor, s.earthMidColor, sh);
  bands(treeMaterial, s.treeLightColor, s.treeMidColor, sh);
  bands(rockMaterial, s.rockLightColor, s.rockMidColor, sh);
  bands(buildingMaterial, s.buildingLightColor, s.buildingMidColor, sh);
  bands(buildingMaterialShadow, s.buildingLightColor, s.buildingMidColor, sh);
  // The preview uses the same building colours with the alpha of all three tones lowered to 0.15.
  bands(buildingPreviewMaterial, WithAlpha(s.buildingLightColor, 0.15f),
        WithAlpha(s.buildingMidColor, 0.15f), WithAlpha(sh, 0.15f));
  // Ground-like surfaces have no mid tone in the scheme, so the shadow colour fills that band as
  // well.
  bands(groundMaterial, s.groundColor, sh, sh);
  bands(groundPatches, s.groundColorLow, sh, sh);
  bands(groundLow, s.groundColorLow, sh, sh);
  bands(groundHigh, s.groundColorHigh, sh, sh);
  bands(sandMaterial, s.sandColor, sh, sh);
  bands(waterMaterial, s.waterLightColor, s.waterSecondaryColor, sh);
  bands(waterfallMaterial, s.waterLightColor, s.waterSecondaryColor, sh);
  bands(oceanMaterial, s.waterLightColor, s.waterSecondaryColor, sh);
  bands(roadMaterial, s.roadColor, sh, sh);
  bands(shadowShapeMaterial, sh, sh, sh);
  bands(dmgFlashMaterial, {1, 1, 1, 1}, sh, sh);
  // The chests keep their own light and mid tones, which are read back and written unchanged; just
  // the shadow tones and outline follow the scheme. Applying schemes repeatedly therefore does not
  // drift their colours.
  for (const std::string* name : {&treasureChestMaterial, &treasureChestAccentMaterial})
    if (auto m = MaterialNamed(*name))
      SetBands(*m, eng::Color(m->GetColor("_BaseColor")), eng::Color(m->GetColor("_ColorDim")), sh);
  if (auto m = MaterialNamed(waterfallMaterial))
    m->SetColor("_FlatSpecularColor", s.waterLightColor.vec4());
  if (auto m = MaterialNamed(buildIndicatorBuiltAllMaterial)) {
    m->SetColor("_Main_Color", s.RangeIndicatorBuiltLightColor.vec4());
    m->SetColor("_Shadow_Color", s.RangeIndicatorBuiltMidColor.vec4());
  }
  if (auto m = MaterialNamed(buildIndicatorPreviewAllMaterial)) {
    m->SetColor("_Main_Color", s.RangeIndicatorPreviewLightColor.vec4());
    m->SetColor("_Shadow_Color", s.RangeIndicatorPreviewMidColor.vec4());
  }
  if (auto m = MaterialNamed(buildIndicatorPreviewBaseMaterial))
    m->SetColor("_BaseColor", s.RangeIndicatorPreviewBaseColor.vec4());
  if (auto m = MaterialNamed(Group1Material)) m->SetColor("_Color", s.Group1Color.vec4());
  if (auto m = MaterialNamed(Group2Material)) m->SetColor("_Color", s.Group2Color.vec4());
  if (auto m = MaterialNamed(Group3Material)) m->SetColor("_Color", s.Group3Color.vec4());
  const WaterSettings& water = waterSettings ? *waterSettings : DefaultWater();
  if (auto m = MaterialNamed(waterMaterial)) {
    m->SetTextureScale("_BaseMap", water.riverTextureTiling);
    m->SetFloat("_SelfShadingSize", water.selfShadingSize);
  }
  if (auto m = MaterialNamed(oceanMaterial)) {
    m->SetTextureScale("_BaseMap", water.oceanTextureTiling);
    m->SetFloat("_SelfShadingSize", water.oceanSelfShadingSize);
  }
  // The assigned light may never have been registered, so it is coloured apart from the registered
  // list. A light present in both simply gets the same colour twice.
  for (eng::Light* l : {bonfireLight.get()})
    if (l) l->color = s.bonfireLightColor.vec4();
  for (const auto& l : bonfireLights_)
    if (l) l->color = s.bonfireLightColor.vec4();
  // Set before the event, so listeners already see the new scheme, and RegisterBonfireLight can
  // colour lights that arrive later.
  currentColorscheme = schemePtr;
  OnColorChange.Invoke();
}

// Tints the outlines of the listed materials by the light and raises OnColorChange, which during a
// blend means once per frame. The road, shadow shape, building preview and elite materials are not
// in the list and keep the outline they were given.
void ColorAndLightManager::AdjustAllOutlineColorsBasedOnLight(const eng::Color& outline,
                                                              const eng::Color& light) {
  const glm::vec4 o = outline.vec4(), l = light.vec4();
  for (const std::string* name :
       {&enemyMaterial, &allyMaterial, &allyRangedMaterial, &playerMaterial, &playerCapeMaterial,
        &playerCrownMaterial, &horseMaterial, &buildingMaterial, &buildingMaterialShadow,
        &coinMaterial, &groundMaterial, &earthMaterial, &groundLow, &groundHigh, &sandMaterial,
        &groundPatches, &treeMaterial, &rockMaterial, &waterMaterial, &waterfallMaterial,
        &oceanMaterial, &dmgFlashMaterial, &treasureChestMaterial, &treasureChestAccentMaterial}) {
    auto m = MaterialNamed(*name);
    if (!m) continue;
    // The contribution is the share of light tint: 0, also the fallback, keeps the plain outline,
    // and 1 multiplies it fully by the light. An outline channel of 0.4 under light 0.5 with
    // contribution 0.5 becomes 0.3. The result starts from the passed outline, not the material's
    // current one, so repeated calls do not darken it further.
    const float c = eng::Clamp01(m->GetFloat("_LightContribution", 0));
    m->SetColor("_OutlineColor", o + (o * l - o) * c);
  }
  OnColorChange.Invoke();
}

// Turns the hue by the given degrees and scales the saturation, keeping value and alpha. Pure red
// turned by 64 degrees has hue 0.178 and becomes about (0.93, 1, 0). A negative turn can leave the
// hue below 0, so it is wrapped; saturation is clamped because the boost can push it past 1.
eng::Color ColorAndLightManager::HueShift(const eng::Color& c, float degrees, float boost) {
  glm::vec3 hsv = ToHsv(c);
  hsv.x = std::fmod(hsv.x + degrees / 360.0f, 1.0f);
  if (hsv.x < 0) hsv.x += 1;
  hsv.y = eng::Clamp01(hsv.y * boost);
  return FromHsv(hsv, c.a);
}

// Sets the exact day state at once, both sun and outlines. BlendTowardsDay ends with it, and a
// scheme switch uses it to restore the tint.
void ColorAndLightManager::Daylight() {
  if (!colorscheme) return;
  SetSun(colorscheme->dayLightColor);
  AdjustAllOutlineColorsBasedOnLight(colorscheme->globalShadowColor, colorscheme->dayLightColor);
}

void ColorAndLightManager::SunsetLight() {
  if (!colorscheme) return;
  SetSun(colorscheme->sunsetLightColor);
  AdjustAllOutlineColorsBasedOnLight(colorscheme->globalShadowColor, colorscheme->sunsetLightColor);
}

// The night counterpart of Daylight; BlendTowardsNight finishes here so the final colour does not
// depend on the size of the last time step.
void ColorAndLightManager::NightLight() {
  if (!colorscheme) return;
  SetSun(colorscheme->nightLightColor);
  AdjustAllOutlineColorsBasedOnLight(colorscheme->globalShadowColor, colorscheme->nightLightColor);
}

void ColorAndLightManager::RebuildPlayerParticles() {
  // The old particles go first, so switching schemes never stacks effects on the player. The
  // reference is cleared too, as the new scheme may bring no particles.
  if (eng::GameObject* old = playerCameraParticles.get()) eng::Destroy(old);
  playerCameraParticles.reset();
  eng::Transform* player = playerTransform.get();
  if (!player || !colorscheme || !colorscheme->particlesToAttachToPlayer) return;
  if (eng::GameObject* p = eng::Instantiate(colorscheme->particlesToAttachToPlayer, player)) {
    p->transform().SetLocalPosition(glm::vec3(0));
    playerCameraParticles = p;
  }
}

// Makes the elite material a copy of the enemy material with its own outline. It must follow
// ApplyColorScheme to pick up the new colours, and it does nothing when the enemy material is not
// found.
void ColorAndLightManager::RebuildEliteMaterial() {
  auto enemy = MaterialNamed(enemyMaterial);
  if (!enemy) return;
  auto& elite = EliteSlot();
  if (!elite) elite = std::make_shared<eng::Material>(enemy->shader());
  // Rewritten in place, so every elite already wearing it takes the new colours.
  elite->SetShader(enemy->shader());
  elite->renderQueue = enemy->renderQueue;
  elite->doubleSided = enemy->doubleSided;
  elite->properties() = enemy->properties();
  // This has to come after the property copy, which would otherwise overwrite it with the enemy's
  // outline.
  elite->SetColor("_OutlineColor", kEliteOutline);
}

// Switches everything at once, in an order that matters: applying the scheme resets the outlines,
// so the day or night light is set afterwards. Without a cycle, or at any time other than night,
// the day look is used. Listeners of schemeSwitched are told last, when materials, particles and
// minimap have been handled.
void ColorAndLightManager::EasySwitchEntireColorSchemeTo(const std::shared_ptr<Colorscheme>& scheme) {
  if (!scheme) return;
  colorscheme = scheme;
  ApplyColorScheme(scheme);
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  if (cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night)
    NightLight();
  else
    Daylight();
  RebuildPlayerParticles();
  RebuildEliteMaterial();
  // The minimap's ground, background and colours follow the new scheme.
  if (MinimapRenderer* minimap = MinimapRenderer::instance.get()) minimap->Restart();
  schemeSwitched.Invoke();
}

void ColorAndLightManager::CycleToNextColorscheme() {
  const auto& list = eternalTrialColorschemes;
  if (list.empty()) {
    eng::Log::Warning("No Eternal Trials colour schemes to cycle through.", this);
    return;
  }
  // A current scheme outside the list counts as position 0. With three schemes, position 2 wraps
  // to 0, and a list of one applies its scheme again.
  size_t at = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == colorscheme) at = i;
  EasySwitchEntireColorSchemeTo(list[(at + 1) % list.size()]);
}

// Makes the newest light the main bonfire light and keeps each registered light once in the list.
// Registering before a scheme is applied is fine: the light then gets its colour from
// ApplyColorScheme, otherwise right here.
void ColorAndLightManager::RegisterBonfireLight(eng::Light* light) {
  if (!light) return;
  bonfireLight = light;
  if (std::none_of(bonfireLights_.begin(), bonfireLights_.end(),
                   [light](const eng::Ref<eng::Light>& l) { return l.get() == light; }))
    bonfireLights_.push_back(light);
  if (currentColorscheme) light->color = currentColorscheme->bonfireLightColor.vec4();
}

void ColorAndLightManager::OnDusk() {
  // An unfinished dawn blend would go on writing the sun and outlines against this one, so it is
  // stopped first. The dawn callback does the same for dusk.
  StopAllCoroutines();
  blend_ = StartCoroutine(BlendTowardsNight());
}

void ColorAndLightManager::OnDawn_BeforeSunrise() {
  StopAllCoroutines();
  blend_ = StartCoroutine(BlendTowardsDay());
}

// Steps the sun and outlines from one colour to another, one step per frame. Time advances before
// the colour is computed, so the first step is already past the start. The loop runs until t
// exceeds the duration: with 2 s and 0.5 s frames it takes five steps, the last at 2.5 s. The
// callers set the exact end colour afterwards.
eng::Coroutine ColorAndLightManager::Blend(eng::Color from, eng::Color to) {
  float t = 0;
  while (t <= transitionDuration) {
    t += eng::Time::deltaTime();
    // A zero duration goes straight to the end colour instead of dividing by zero.
    const eng::Color c = eng::Lerp(from, to, transitionDuration > 0 ? t / transitionDuration : 1);
    SetSun(c);
    if (colorscheme) AdjustAllOutlineColorsBasedOnLight(colorscheme->globalShadowColor, c);
    co_await eng::NextFrame();
  }
}

eng::Coroutine ColorAndLightManager::BlendTowardsNight() {
  if (!colorscheme) co_return;
  SetSun(colorscheme->dayLightColor);
  // The colours are passed by value, so a scheme switched during the blend does not change its end
  // points; NightLight then reads whichever scheme is current.
  co_await Blend(colorscheme->dayLightColor, colorscheme->nightLightColor);
  NightLight();
}

eng::Coroutine ColorAndLightManager::BlendTowardsDay() {
  if (!colorscheme) co_return;
  // Starting from the sun's present colour avoids a jump when dusk was cut short. The way to day
  // passes through the sunset colour in two full blends, so it lasts about twice
  // transitionDuration.
  co_await Blend(SunColor(), colorscheme->sunsetLightColor);
  co_await Blend(colorscheme->sunsetLightColor, colorscheme->dayLightColor);
  Daylight();
}

void ColorAndLightManager::Update() {
  const float time = eng::Time::time();
  const WaterSettings& water = waterSettings ? *waterSettings : DefaultWater();
  // Offsets are computed from the total time rather than added up, so they carry no state between
  // frames. A scroll speed of 0.05 gives an offset of 1 after 20 seconds.
  riverOffset = {time * water.riverScrollSpeed, 0};
  oceanOffset = {time * water.oceanScrollSpeed, 0};
  if (auto m = MaterialNamed(waterMaterial)) m->SetTextureOffset("_BaseMap", riverOffset);
  // The waterfall shares the river's offset, so both scroll at the same rate.
  if (auto m = MaterialNamed(waterfallMaterial)) m->SetTextureOffset("_BaseMap", riverOffset);
  if (auto m = MaterialNamed(oceanMaterial)) m->SetTextureOffset("_BaseMap", oceanOffset);
}

}  // namespace vostamar
