// The day/night lights: colour and intensity timelines, the fire light's fade and flicker, and
// the lightning's bounds.
#include "presentation/lights/time_sensitive_lights.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/light.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {
namespace {

// Runs each light in a small scene with frames of 0.02 s. Tests call the dusk and dawn handlers
// directly, so the timelines start at a known frame and don't wait for the cycle.
class LightsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The objects go while the engine still exists. The colour scheme is static and outlives the
    // scene, so it is cleared afterwards to keep it from reaching the next test.
    harness.engine().scenes().DestroyEverything();
    ColorAndLightManager::currentColorscheme = nullptr;
  }
  DayNightCycle* Cycle(DayNightCycle::Timestate state = DayNightCycle::Timestate::Day) {
    auto* c = harness.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
    c->currentTimestate = state;
    // Fade times scale with this value: a night light's wait of 0.1 times the sunrise time is 0.25
    // s here.
    c->sunriseTime = 2.5f;
    return c;
  }
  template <class T>
  T* LightWith(eng::Light** light = nullptr) {
    // The batch spans the whole helper, so the lamp comes up with its type and range set and T
    // beside the light.
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* go = harness.scene().CreateGameObject("Lamp");
    eng::Light* l = go->AddComponent<eng::Light>();
    l->type = eng::Light::Type::Point;
    l->range = 12;
    if (light) *light = l;
    return go->AddComponent<T>();
  }
  eng::EngineHarness harness{1.0f / 50.0f};
};

TEST_F(LightsTest, DaytimeSensitiveLightPassesThroughSunsetOnItsWayToNight) {
  Cycle();
  eng::Light* l = nullptr;
  auto* d = LightWith<DaytimeSensitiveLight>(&l);
  d->sunsetColor = {1, 0.5f, 0, 1};
  d->nightColor = {0, 0, 1, 1};
  harness.Step();
  d->OnDusk();
  harness.StepSeconds(1);
  // One second into a leg of about two: green goes from 1 to 0.5 and is at 0.75 half way.
  EXPECT_NEAR(l->color.g, 0.75f, 0.03f) << "half way from white to the sunset colour";
  harness.StepSeconds(1.02f);
  EXPECT_NEAR(l->color.b, 0, 0.03f) << "at the sunset colour after about 2 s";
  harness.StepSeconds(2.1f);
  EXPECT_EQ(l->color, glm::vec4(0, 0, 1, 1));
  d->OnDawn_BeforeSunrise();
  // The way back also has two legs of about 2 s, so 4.2 s covers both and the exact comparison can
  // hold.
  harness.StepSeconds(4.2f);
  EXPECT_EQ(l->color, glm::vec4(1, 1, 1, 1));
}

TEST_F(LightsTest, ATimesensitiveLightInALevelThatStartsAtNightShowsTheDayForOneFrame) {
  Cycle(DayNightCycle::Timestate::Night);
  eng::Light* l = nullptr;
  LightWith<TimesensitiveLight>(&l);
  harness.Step();
  EXPECT_EQ(l->intensity, 1) << "the starting intensity for one frame";
  harness.Step();
  EXPECT_EQ(l->intensity, 0);
}

TEST_F(LightsTest, ANightLightStaysDarkThenFadesInAndFlickersWithinItsRanges) {
  DayNightCycle* cycle = Cycle();
  eng::Light* l = nullptr;
  auto* fire = LightWith<NightLight>(&l);
  harness.Step();
  EXPECT_FALSE(fire->gameObject().activeSelf()) << "dark and inactive by day";
  EXPECT_EQ(l->intensity, 0);
  // The light has to stay registered while its object is inactive, or dusk could not reach it to
  // switch it on again.
  EXPECT_EQ(cycle->RegisteredListenerCount(), 1);

  fire->OnDusk();
  harness.StepSeconds(0.2f);
  EXPECT_EQ(l->intensity, 0) << "waits 0.1 x the sunrise time";
  harness.StepSeconds(0.1f);
  EXPECT_GT(l->intensity, 0);
  // The wait ends at 0.25 s, so at 0.3 s the fade has only just begun and the light must still be
  // dim.
  EXPECT_LT(l->intensity, 0.2f);
  harness.StepSeconds(2.5f);
  EXPECT_TRUE(fire->fullyFadedIn);
  // The starting values lie outside the expected ranges, so the first sample replaces them all.
  float lo = 10, hi = -10, rlo = 100, rhi = -100;
  for (int i = 0; i < 500; ++i) {
    harness.Step();
    lo = std::min(lo, l->intensity);
    hi = std::max(hi, l->intensity);
    rlo = std::min(rlo, l->range);
    rhi = std::max(rhi, l->range);
  }
  // The flicker swings 0.15 around 0.75, so intensity stays within 0.6 and 0.9, and range stays
  // within 7 and 17. The small extras only absorb rounding.
  EXPECT_GE(lo, 0.75f - 0.15f - 1e-5f);
  EXPECT_LE(hi, 0.75f + 0.15f + 1e-5f);
  EXPECT_GT(hi - lo, 0.02f) << "it flickers";
  EXPECT_GE(rlo, 12 - 5 - 1e-4f);
  EXPECT_LE(rhi, 12 + 5 + 1e-4f);

  fire->OnDawn_BeforeSunrise();
  harness.StepSeconds(1.1f);
  EXPECT_EQ(l->intensity, 0);
  EXPECT_FALSE(fire->gameObject().activeSelf());
}

TEST_F(LightsTest, EveryNightLightTakesTheBonfireColour) {
  Cycle();
  auto scheme = std::make_shared<Colorscheme>();
  scheme->bonfireLightColor = {1, 0.4f, 0.1f, 1};
  auto* colours = harness.scene().CreateGameObject("Colours")->AddComponent<ColorAndLightManager>();
  // The scheme is set before the first frame, so it is in place when the lights take their colour.
  colours->colorscheme = scheme;
  eng::Light* a = nullptr;
  eng::Light* b = nullptr;
  LightWith<NightLight>(&a);
  LightWith<NightLight>(&b);
  harness.Step();
  EXPECT_EQ(a->color, scheme->bonfireLightColor.vec4());
  EXPECT_EQ(b->color, scheme->bonfireLightColor.vec4());
}

TEST(PerlinNoise, IsSmoothDeterministicAndAboutZeroToOne) {
  float lo = 1, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    const float t = static_cast<float>(i) * 0.037f;
    const float n = eng::PerlinNoise(t, t);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
    // Moving both coordinates by 0.001 may change the value by less than 0.01, which a jump
    // between cells would exceed.
    EXPECT_LT(std::abs(eng::PerlinNoise(t + 0.001f, t + 0.001f) - n), 0.01f) << "smooth at " << t;
  }
  EXPECT_LT(lo, 0.3f);
  EXPECT_GT(hi, 0.7f);
  EXPECT_GE(lo, -0.1f);
  EXPECT_LE(hi, 1.1f);
  // Gradient noise is zero at whole coordinates, and mapping it to the range 0 to 1 turns that
  // into 0.5.
  EXPECT_EQ(eng::PerlinNoise(3, 7), 0.5f) << "whole coordinates";
  EXPECT_EQ(eng::PerlinNoise(1.3f, 2.7f), eng::PerlinNoise(1.3f, 2.7f));
}

TEST_F(LightsTest, LightningWaitsWithinItsBoundsFlashesToItsPeakAndGivesTheSunBack) {
  eng::Light* sun = nullptr;
  eng::Light* flash = nullptr;
  LightningStriker* strike = nullptr;
  {
    // Holds the objects back until the end of this block, so the striker doesn't start before the
    // sun and its curve are assigned.
    eng::ActivationBatch batch(harness.engine());
    sun = harness.scene().CreateGameObject("Sun")->AddComponent<eng::Light>();
    sun->color = {0.3f, 0.36f, 0.62f, 1};
    auto* colours =
        harness.scene().CreateGameObject("Colours")->AddComponent<ColorAndLightManager>();
    colours->sunlight = sun;
    eng::GameObject* sky = harness.scene().CreateGameObject("Sky");
    flash = sky->AddComponent<eng::Light>();
    flash->SetEnabled(false);
    strike = sky->AddComponent<LightningStriker>();
    // Rises to 1 in the middle of the strike.
    strike->intensityCurve = eng::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  }
  harness.Step();
  // The wait is random, so many draws are needed to test both bounds with some confidence.
  for (int i = 0; i < 200; ++i) {
    strike->ResetTimer();
    EXPECT_GE(strike->timer, 20);
    EXPECT_LE(strike->timer, 120);
  }
  // Shorter than one frame of 0.02 s, so the strike begins within the next two frames without a
  // wait of 20 s or more.
  strike->timer = 0.01f;
  harness.Step(2);
  EXPECT_TRUE(strike->inAnimation);
  EXPECT_FALSE(sun->enabled());
  EXPECT_TRUE(flash->enabled());
  float peak = 0;
  glm::vec4 atPeak{0};
  while (strike->inAnimation) {
    harness.Step();
    // Colour is taken in the same frame as the highest intensity, so the two can be checked as a
    // pair.
    if (flash->intensity > peak) {
      peak = flash->intensity;
      atPeak = flash->color;
    }
  }
  // The curve peaks at 1 but the light at 3, so the curve is scaled. The tolerance is there
  // because a frame may not fall exactly on the middle of the strike.
  EXPECT_NEAR(peak, 3, 0.05f);
  EXPECT_NEAR(atPeak.b, 1, 0.05f);
  EXPECT_TRUE(sun->enabled());
  EXPECT_FALSE(flash->enabled());
  // A new wait is drawn when the strike ends; the 0.1 allows for frames that have already counted
  // it down.
  EXPECT_GE(strike->timer, 20 - 0.1f);
}

TEST_F(LightsTest, LightningWithoutAColourManagerSwitchesItselfOff) {
  // The scene holds no ColorAndLightManager, so there is no sunlight to switch off and restore,
  // and the component disables itself.
  auto* strike = harness.scene().CreateGameObject("Sky")->AddComponent<LightningStriker>();
  harness.Step();
  EXPECT_FALSE(strike->enabled());
}

}  // namespace
}  // namespace vostamar
