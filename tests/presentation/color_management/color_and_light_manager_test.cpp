// The colour scheme in the shared materials, the sun blends, cycling, the colour-blind shifts and
// the elite material.
#include "presentation/color_management/color_and_light_manager.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/services/scoped_save_folder.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

// The tests drive the manager that writes a colour scheme into shared materials found by name and
// tints a sun light, then read both back. The fixture registers fresh materials, and Manager()
// builds one object holding the sun and the manager, which the next engine step starts. Tests then
// call the dusk, dawn, scheme and settings methods directly instead of waiting for the time of
// day. The material library, the selected game mode and the current scheme are shared by the whole
// process, so TearDown resets them.
constexpr eng::Color kDay{1, 0.96f, 0.88f, 1}, kSunset{1, 0.62f, 0.38f, 1},
    kNight{0.3f, 0.36f, 0.62f, 1}, kShadow{0.3f, 0.3f, 0.5f, 1};

void ExpectColor(const glm::vec4& got, const eng::Color& want, float tol = 1e-4f,
                 const char* what = "") {
  EXPECT_NEAR(got.r, want.r, tol) << what;
  EXPECT_NEAR(got.g, want.g, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
  EXPECT_NEAR(got.a, want.a, tol) << what;
}

// Each call returns a new object, so comparing two scheme pointers tells which scheme it is, even
// when the colours are equal. The caller chooses just the light enemy colour; the bonfire colour
// is left at its default.
std::shared_ptr<Colorscheme> Scheme(eng::Color enemy = {1, 0, 0, 1}) {
  auto s = std::make_shared<Colorscheme>();
  s->dayLightColor = kDay;
  s->sunsetLightColor = kSunset;
  s->nightLightColor = kNight;
  s->globalShadowColor = kShadow;
  s->enemyLightColor = enemy;
  s->enemyMidColor = {0.5f, 0, 0, 1};
  s->buildingLightColor = {0.8f, 0.7f, 0.6f, 1};
  s->buildingMidColor = {0.6f, 0.5f, 0.4f, 1};
  s->groundColor = {0.2f, 0.6f, 0.2f, 1};
  s->waterLightColor = {0, 0.4f, 0.8f, 1};
  s->waterSecondaryColor = {0.3f, 0.6f, 0.9f, 1};
  return s;
}

class ColorAndLightManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"T Enemy", "T Building", "T Preview", "T Ground", "T Ocean", "T Chest"})
      eng::MaterialLibrary::Register(name, eng::Material::Create("Flat"));
    // These two values differ from a fresh material on purpose: the ground's 0.5 enters the
    // outline formula, and the chest's colour must survive the scheme being applied.
    eng::MaterialLibrary::Find("T Ground")->SetFloat("_LightContribution", 0.5f);
    eng::MaterialLibrary::Find("T Chest")->SetColor("_BaseColor", {0.4f, 0.2f, 0.1f, 1});
  }
  void TearDown() override {
    // The objects go before the library is cleared, because a departing manager still writes the
    // day look into the materials.
    harness.engine().scenes().DestroyEverything();
    eng::MaterialLibrary::Clear();
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    ColorAndLightManager::currentColorscheme = nullptr;
  }
  static std::shared_ptr<eng::Material> M(const char* name) {
    return eng::MaterialLibrary::Find(name);
  }
  DayNightCycle* Cycle() {
    return harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  }
  // A manager with a sun and the test materials, started.
  ColorAndLightManager* Manager(std::shared_ptr<Colorscheme> scheme = Scheme()) {
    // The batch lasts until this function returns, so the manager does not wake before its sun,
    // scheme and material names are set.
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* go = harness.scene().CreateGameObject("Colours");
    sun = go->AddComponent<eng::Light>();
    auto* m = go->AddComponent<ColorAndLightManager>();
    m->sunlight = sun;
    m->colorscheme = std::move(scheme);
    m->enemyMaterial = "T Enemy";
    m->buildingMaterial = "T Building";
    m->buildingPreviewMaterial = "T Preview";
    m->groundMaterial = "T Ground";
    m->oceanMaterial = "T Ocean";
    m->treasureChestMaterial = "T Chest";
    manager = m;
    return m;
  }

  eng::EngineHarness harness{1.0f / 50.0f};
  eng::Light* sun = nullptr;
  ColorAndLightManager* manager = nullptr;
};

TEST(HueShift, TurnsRedToPurpleAndKeepsSaturationInRange) {
  // Red has hue 0, so -42 must wrap to 318, and saturation 1 x 1.5 must be capped at 1. Blue is
  // then (360 - 318) / 60 = 0.7. Alpha passes through unchanged.
  const eng::Color shifted = ColorAndLightManager::HueShift({1, 0, 0, 0.5f}, -42, 1.5f);
  // Hue 318 degrees at full saturation and value: (1, 0, 0.7).
  EXPECT_NEAR(shifted.r, 1, 1e-4f);
  EXPECT_NEAR(shifted.g, 0, 1e-4f);
  EXPECT_NEAR(shifted.b, 0.7f, 1e-3f);
  EXPECT_EQ(shifted.a, 0.5f);
  // +64 degrees from red, half saturated and boosted back to full: (1 - 4/60, 1, 0).
  const eng::Color yellow = ColorAndLightManager::HueShift({1, 0.5f, 0.5f, 1}, 64, 2);
  // Hue 64 lies 4 degrees past pure yellow at 60, so red has fallen by 4/60, to about 0.933. The
  // saturation is 0.5 x 2 = 1, which takes blue down to 0.
  EXPECT_NEAR(yellow.r, 1 - 4.0f / 60.0f, 1e-3f);
  EXPECT_NEAR(yellow.g, 1, 1e-4f);
  EXPECT_NEAR(yellow.b, 0, 1e-4f);
}

TEST_F(ColorAndLightManagerTest, StartWritesTheSchemeIntoTheMaterialsAndTheSun) {
  Cycle();
  Manager();
  harness.Step();
  ExpectColor(sun->color, kDay);
  ExpectColor(M("T Enemy")->GetColor("_BaseColor"), {1, 0, 0, 1});
  ExpectColor(M("T Enemy")->GetColor("_ColorDim"), {0.5f, 0, 0, 1});
  for (const char* p : {"_ColorDimExtra", "_ShadowColor"})
    ExpectColor(M("T Enemy")->GetColor(p), kShadow);
  ExpectColor(M("T Ground")->GetColor("_ColorDim"), kShadow, 1e-4f, "single-colour family");
  for (const char* p : {"_BaseColor", "_ColorDim", "_ShadowColor"})
    EXPECT_FLOAT_EQ(M("T Preview")->GetColor(p).a, 0.15f) << p;
  ExpectColor(M("T Chest")->GetColor("_BaseColor"), {0.4f, 0.2f, 0.1f, 1}, 1e-4f, "keeps its own");
  EXPECT_EQ(M("T Ocean")->GetTextureScale("_BaseMap"), glm::vec2(80, 20));
  EXPECT_FLOAT_EQ(M("T Ocean")->GetFloat("_SelfShadingSize"), 0.724f);
  EXPECT_EQ(ColorAndLightManager::currentColorscheme, manager->colorscheme);
  // Outline: o + (o x sun - o) x contribution; the ground lets half of the sun in.
  ExpectColor(M("T Ground")->GetColor("_OutlineColor"), kShadow, 1e-4f, "applied untinted");
  manager->Daylight();
  const glm::vec4 o = kShadow.vec4(), l = kDay.vec4();
  // For blue, the full sun would give 0.5 x 0.88 = 0.44, and a contribution of 0.5 goes half way
  // there, to 0.47. Red stays at 0.3 because the day's red is 1.
  const glm::vec4 expected = o + (o * l - o) * 0.5f;
  ExpectColor(M("T Ground")->GetColor("_OutlineColor"), eng::Color(expected));
  ExpectColor(M("T Enemy")->GetColor("_OutlineColor"), kShadow, 1e-4f, "no contribution: untinted");

  harness.StepSeconds(2);
  // The water scrolls with the engine's clock, not with the time since the manager started: at 2 s
  // on the clock the offset is 0.08.
  EXPECT_NEAR(M("T Ocean")->GetTextureOffset("_BaseMap").x, 0.04f * harness.engine().time().time,
              1e-3f);
}

TEST_F(ColorAndLightManagerTest, DuskBlendsToNightAndDawnPassesThroughSunset) {
  DayNightCycle* cycle = Cycle();
  Manager();
  harness.Step();
  manager->OnDusk();
  harness.StepSeconds(1.5f);
  const glm::vec4 half = sun->color;
  // Half way through, red must lie between 0.4 and 0.9, clear of both the night's 0.3 and the
  // day's 1, so neither a jump nor a blend that never began can pass.
  EXPECT_GT(half.r, kNight.r + 0.1f);
  EXPECT_LT(half.r, kDay.r - 0.1f);
  // That makes 3.1 s since dusk, by which time the blend must have ended exactly on the night
  // colour.
  harness.StepSeconds(1.6f);
  ExpectColor(sun->color, kNight);
  EXPECT_FALSE(manager->Blending());

  manager->OnDawn_BeforeSunrise();
  // Dawn has two legs: close to sunset after 3.05 s, and at the day colour by 6.1 s. The first
  // check is looser because the second leg may already have moved the sun a little.
  harness.StepSeconds(3.05f);
  ExpectColor(sun->color, kSunset, 0.03f);
  harness.StepSeconds(3.05f);
  ExpectColor(sun->color, kDay);
  (void)cycle;
}

TEST_F(ColorAndLightManagerTest, ADawnDuringTheDuskBlendStartsFromTheCurrentColour) {
  Cycle();
  Manager();
  harness.Step();
  manager->OnDusk();
  harness.StepSeconds(1.5f);
  const glm::vec4 mid = sun->color;
  manager->OnDawn_BeforeSunrise();
  harness.Step();
  // The dusk test shows red still more than 0.1 above night at 1.5 s, so a dawn that began from
  // the night colour would exceed this 0.03.
  EXPECT_NEAR(eng::Distance(glm::vec3(sun->color), glm::vec3(mid)), 0, 0.03f) << "no jump";
  harness.StepSeconds(6.2f);
  ExpectColor(sun->color, kDay);
}

TEST_F(ColorAndLightManagerTest, WithoutACycleItShowsTheDayAndRegistersNothing) {
  Manager();
  harness.Step();
  ExpectColor(sun->color, kDay);
  manager->EasyReloadColorScheme();  // reads the time of day: there is none
  ExpectColor(sun->color, kDay);
}

TEST_F(ColorAndLightManagerTest, CyclingWrapsAndAnUnknownSchemeLeadsToTheSecond) {
  Cycle();
  auto a = Scheme(), b = Scheme({0, 1, 0, 1}), c = Scheme({0, 0, 1, 1}), stranger = Scheme();
  Manager(stranger);
  harness.Step();
  // The current scheme is not in this list, and cycling then acts as if it stood at index 0, so b
  // at index 1 comes next. From c at index 2 it wraps to a, and in a list of one, a leads to
  // itself.
  manager->eternalTrialColorschemes = {a, b, c};
  manager->CycleToNextColorscheme();
  EXPECT_EQ(manager->colorscheme, b);
  ExpectColor(M("T Enemy")->GetColor("_BaseColor"), {0, 1, 0, 1});
  manager->colorscheme = c;
  manager->CycleToNextColorscheme();
  EXPECT_EQ(manager->colorscheme, a);
  manager->eternalTrialColorschemes = {a};
  manager->CycleToNextColorscheme();
  EXPECT_EQ(manager->colorscheme, a);

  manager->eternalTrialColorschemes.clear();
  // The capture begins just before the call, so the count covers this one cycle through an empty
  // list, which keeps the scheme and warns once.
  eng::ScopedLogCapture log;
  manager->CycleToNextColorscheme();
  EXPECT_EQ(manager->colorscheme, a);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}

TEST_F(ColorAndLightManagerTest, AnEternalTrialsStageWithNoSchemesKeepsTheLevelsOwn) {
  eng::ScopedSaveFolder save;
  // The mode must be set before the step that starts the manager, since that is when a scheme is
  // picked from the trial list. Here the list is empty.
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::EternalTrial;
  auto own = Scheme();
  eng::ScopedLogCapture log;
  Manager(own);
  harness.Step();
  EXPECT_EQ(manager->colorscheme, own);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}

TEST_F(ColorAndLightManagerTest, TheSameStageSeedPicksTheSameScheme) {
  eng::ScopedSaveFolder save;
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::EternalTrial;
  std::vector<std::shared_ptr<Colorscheme>> list;
  // The six schemes have equal colours but are separate objects, so the pointer alone shows which
  // one was picked.
  for (int i = 0; i < 6; ++i) list.push_back(Scheme());
  std::shared_ptr<Colorscheme> picked[2];
  for (auto& p : picked) {
    ColorAndLightManager* m = Manager();
    // The list is filled after the manager is built but before the step in which it picks.
    m->eternalTrialColorschemes = list;
    harness.Step();
    p = m->colorscheme;
    // The first manager is gone before the second is built, so the two never compete for the
    // shared instance.
    eng::Destroy(&m->gameObject());
    harness.Step();
  }
  EXPECT_NE(picked[0], nullptr);
  // Each Manager() call makes its own default scheme, so two managers that had kept theirs would
  // hold different pointers. Equal ones mean both picked the same entry of the list.
  EXPECT_EQ(picked[0], picked[1]);
}

TEST_F(ColorAndLightManagerTest, AColourBlindChangeRecoloursTheLiveEliteMaterialInPlace) {
  eng::ScopedSaveFolder save;
  Cycle();
  auto* settings = harness.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
  Manager();
  harness.Step();
  const std::shared_ptr<eng::Material> elite = ColorAndLightManager::EliteEnemyMaterial();
  ASSERT_NE(elite, nullptr);
  ExpectColor(elite->GetColor("_OutlineColor"), eng::Color(ColorAndLightManager::kEliteOutline));
  ExpectColor(elite->GetColor("_BaseColor"), {1, 0, 0, 1});

  settings->SetColorblind(static_cast<int>(SettingsManager::ColorBlindMode::PurpleEnemies));
  EXPECT_EQ(ColorAndLightManager::EliteEnemyMaterial(), elite) << "the same material";
  // This is the same result as in the first HueShift case: red turned back by 42 degrees.
  ExpectColor(elite->GetColor("_BaseColor"), {1, 0, 0.7f, 1}, 1e-3f);
  ExpectColor(M("T Enemy")->GetColor("_BaseColor"), {1, 0, 0.7f, 1}, 1e-3f);

  settings->SetColorblind(static_cast<int>(SettingsManager::ColorBlindMode::WhiteEnemies));
  // White replaces the scheme's enemy colour outright; nothing of the purple shift set before it
  // remains.
  ExpectColor(elite->GetColor("_BaseColor"), {1, 1, 1, 1});
  EXPECT_EQ(manager->enemyHealthBarColor.r, 220);
  settings->SetColorblind(0);
}

TEST_F(ColorAndLightManagerTest, EveryRegisteredBonfireTakesTheSchemesColour) {
  Cycle();
  Manager();
  harness.Step();
  // With two lights, a registration that replaced the previous one would leave the first fire in
  // its old colour.
  eng::Light* fires[2];
  for (auto*& f : fires) {
    f = harness.scene().CreateGameObject("Fire")->AddComponent<eng::Light>();
    manager->RegisterBonfireLight(f);
  }
  auto warmer = Scheme();
  warmer->bonfireLightColor = {1, 0.3f, 0.1f, 1};
  manager->EasySwitchEntireColorSchemeTo(warmer);
  for (auto* f : fires) ExpectColor(f->color, warmer->bonfireLightColor);
}

TEST_F(ColorAndLightManagerTest, TheDayLookIsPutBackWhenTheManagerGoes) {
  Cycle();
  Manager();
  harness.Step();
  manager->NightLight();
  const glm::vec4 dayOutline = kShadow.vec4() + (kShadow.vec4() * kDay.vec4() - kShadow.vec4()) * 0.5f;
  // The night outline must first differ from the day's, or the check after the destruction would
  // prove nothing. Red, for example, is 0.3 + (0.3 x 0.3 - 0.3) x 0.5 = 0.195 at night and 0.3 by
  // day.
  EXPECT_GT(eng::Distance(glm::vec3(M("T Ground")->GetColor("_OutlineColor")), glm::vec3(dayOutline)),
            0.01f);
  eng::Destroy(&manager->gameObject());
  // No step runs in between, so the day look has to be back by the time Destroy returns.
  ExpectColor(M("T Ground")->GetColor("_OutlineColor"), eng::Color(dayOutline));
  EXPECT_EQ(ColorAndLightManager::instance.get(), nullptr);
}

}  // namespace
}  // namespace vostamar
