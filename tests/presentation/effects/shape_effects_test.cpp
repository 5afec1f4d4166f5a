// Shape and scale effects: the loading pulse's triangle wave, the coin's growth (a zero time
// ends at once), a group fading in, the dome fading and going, the vial circle appearing late.
#include "presentation/effects/shape_effects.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shapes.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {

// AlphaAt is a function of time alone, so the table needs no engine. The wave has a period of 4 s:
// 401 is 100 whole periods and 1 s, which gives 0.5 just as 1 does.
TEST(LoadingPulse, ClearAtWholeFoursOpaqueTwoSecondsAfter) {
  struct Case {
    float t, alpha;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0.5f}, Case{2, 1}, Case{3, 0.5f}, Case{4, 0},
                        Case{6, 1}, Case{8, 0}, Case{401, 0.5f}})
    EXPECT_NEAR(LoadingPulse::AlphaAt(c.t), c.alpha, 1e-4f) << c.t;
  eng::EngineHarness h(0.25f);
  eng::GameObject* label = h.scene().CreateGameObject("Loading");
  auto* text = label->AddComponent<eng::Text>();
  label->AddComponent<LoadingPulse>();
  // Two seconds from the start of a new harness is the peak of the wave, where the alpha is 1.
  h.StepSeconds(2);
  EXPECT_NEAR(text->alpha(), 1, 1e-4f) << "found its own text";
}

TEST(PhysicalCoinAnimator, GrowsAlongTheCurveThenRemovesItselfAndAZeroTimeEndsAtOnce) {
  // Each time gets its own harness and coin, as the component removes itself at the end of its
  // run.
  for (float time : {0.5f, 0.0f}) {
    eng::EngineHarness h(0.1f);
    eng::GameObject* coin = h.scene().CreateGameObject("Coin");
    auto* anim = coin->AddComponent<PhysicalCoinAnimator>();
    anim->animationTime = time;
    // The curve ends at 2, not 1, which lets the test tell a curve value above 1 from a clamped
    // one, and the final scale of 1 from the curve's own end.
    anim->animationCurve = eng::AnimationCurve::Linear(0, 0, 1, 2);
    // No frame has run yet: the coin is shrunk as soon as the component is added, so it is not
    // seen at full size first.
    EXPECT_EQ(coin->transform().localScale(), glm::vec3(0));
    h.Step(2);
    // Two frames are 0.2 s of 0.5 s, or 0.4 of the way, and the curve gives 0.4 * 2 = 0.8. A zero
    // time has no such midpoint and is left out.
    if (time > 0) {
      EXPECT_NEAR(coin->transform().localScale().x, 0.8f, 1e-4f) << "unclamped curve";
    }
    h.Step(5);
    EXPECT_EQ(coin->transform().localScale(), glm::vec3(1)) << time;
    // The component is gone, but the coin it sat on remains and can still be asked for it.
    EXPECT_EQ(coin->GetComponent<PhysicalCoinAnimator>(), nullptr) << time;
  }
}

TEST(ShapeGroupFader, TheGroupAndSpritesFadeInOnceKeepingTheirColours) {
  eng::EngineHarness h(0.25f);
  eng::GameObject* figure = h.scene().CreateGameObject("Figure");
  auto* group = figure->AddComponent<eng::ShapeGroup>();
  auto* sprite = h.scene().CreateGameObject("Icon")->AddComponent<eng::Image>();
  // The starting alpha of 0.1 is neither scaled nor added to: after 0.5 s the sprite has the same
  // 0.5 as the group, with its red unchanged.
  sprite->color = eng::Color(1, 0, 0, 0.1f);
  auto* fader = figure->AddComponent<ShapeGroupFader>();
  fader->target = group;
  fader->groupColor = eng::Color(0, 1, 0, 1);
  fader->sprites = {sprite};
  h.Step(2);
  EXPECT_EQ(group->color, eng::Color(0, 1, 0, 0.5f));
  EXPECT_EQ(sprite->color, eng::Color(1, 0, 0, 0.5f));
  // Five frames make 1.25 s, past the end of the fade. The fader then stops, and the alpha stays
  // at 1 instead of going above it.
  h.Step(3);
  EXPECT_FALSE(fader->running);
  EXPECT_FLOAT_EQ(group->color.a, 1);
}

TEST(ProtectionDomeVisualControl, ActivationFadesTheDiscInDeactivationSwapsTheEffects) {
  eng::EngineHarness h(0.25f);
  eng::GameObject* dome = h.scene().CreateGameObject("Dome");
  eng::GameObject* vfx = h.scene().CreateGameObject("Glow");
  eng::GameObject* broken = h.scene().CreateGameObject("Shards");
  vfx->SetActive(false);
  broken->SetActive(false);
  auto* group = dome->AddComponent<eng::ShapeGroup>();
  // The disc starts opaque, so the zero alpha read right after ActivateDomeVFX shows that the call
  // itself clears it, before any frame.
  group->color = eng::Color(0.2f, 0.4f, 1, 1);
  auto* control = dome->AddComponent<ProtectionDomeVisualControl>();
  control->domeVFX = vfx;
  control->domeDisc = group;
  control->domeDestroyedVFX = broken;
  control->ActivateDomeVFX();
  EXPECT_TRUE(vfx->activeSelf());
  EXPECT_FLOAT_EQ(group->color.a, 0);
  h.Step(2);
  EXPECT_FLOAT_EQ(group->color.a, 0.5f);
  EXPECT_FLOAT_EQ(group->color.b, 1) << "only the alpha changes";
  // Six frames are 1.5 s in all. The alpha was 0.5 after 0.5 s, so this also checks that it holds
  // at 1 past the full second.
  h.Step(4);
  EXPECT_FLOAT_EQ(group->color.a, 1);
  // Both checks follow without a frame, so the glow and the shards change places inside the call.
  control->DeactivateDomeVFX();
  EXPECT_FALSE(vfx->activeSelf());
  EXPECT_TRUE(broken->activeSelf());
}

TEST(PotionVialCircle, HiddenAtEachShowItAppearsLateAndBlendsToItsTarget) {
  eng::EngineHarness h(0.25f);
  eng::GameObject* vial = h.scene().CreateGameObject("Vial");
  auto* disc = vial->AddComponent<eng::ShapeDisc>();
  disc->color = eng::Color(0, 0, 0, 1);
  // Hidden while the fields are set, so that the show further down is the first one to run with
  // them.
  vial->SetActive(false);
  auto* circle = vial->AddComponent<PotionVialCircle>();
  circle->disc = disc;
  circle->activateAt = 0.4f;
  circle->animTime = 1;
  circle->targetColor = eng::Color(1, 1, 1, 1);
  vial->SetActive(true);
  EXPECT_FALSE(disc->enabled());
  // 0.25 s is short of activateAt, 0.4 s; the second frame reaches 0.5 s and turns the disc on.
  h.Step(1);
  EXPECT_FALSE(disc->enabled());
  h.Step(1);
  EXPECT_TRUE(disc->enabled());
  // Halfway from black to white, because the blend is 0.5 s into its 1 s as counted from the show.
  // Counted from activateAt it would be only 0.1.
  EXPECT_FLOAT_EQ(disc->color.r, 0.5f);
}

TEST(HideMeshRendOnPlay, HidesItsOwnAndWhenAskedTheShownOnesBelow) {
  eng::EngineHarness h;
  eng::GameObject* marker = h.scene().CreateGameObject("Marker");
  auto* own = marker->AddComponent<eng::MeshRenderer>();
  auto* child = h.scene().CreateGameObject("Arrow", &marker->transform())->AddComponent<eng::MeshRenderer>();
  // _hideChildren extends the hiding to renderers below the marker; the Bare object leaves it at
  // its default, and its child stays visible.
  marker->AddComponent<HideMeshRendOnPlay>()->_hideChildren = true;
  eng::GameObject* bare = h.scene().CreateGameObject("Bare");
  auto* below = h.scene().CreateGameObject("Below", &bare->transform())->AddComponent<eng::MeshRenderer>();
  bare->AddComponent<HideMeshRendOnPlay>();
  h.Step();
  EXPECT_FALSE(own->enabled());
  EXPECT_FALSE(child->enabled());
  EXPECT_TRUE(below->enabled()) << "no own renderer: skipped, and children only when asked";
}

TEST(ParticleColorSchemeSync, WithoutAColourManagerTheColoursStay) {
  eng::EngineHarness h;
  eng::GameObject* fall = h.scene().CreateGameObject("Waterfall");
  // Hidden first, so that _waterfall is already set when the component is enabled. This scene has
  // no colour manager, and both the gradient's mode and its colour must come through unchanged.
  fall->SetActive(false);
  auto* ps = fall->AddComponent<eng::ParticleSystem>();
  ps->startColor = eng::Color(0, 0, 1, 1);
  fall->AddComponent<ParticleColorSchemeSync>()->_waterfall = ps;
  fall->SetActive(true);
  EXPECT_EQ(ps->startColor.mode, eng::MinMaxGradient::Mode::Color);
  EXPECT_EQ(ps->startColor.color, eng::Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace vostamar
