// Health bars: hidden at full health, the lag bar's drain, the bump, the low-health flash, the
// segmented bar (a living target on a segment boundary keeps its bar), and the ends: a dying
// target's bar outlives it until drained, a knocked-out unit's bar hides until revival.
#include "menus/hud/healthbar.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

const eng::Color kLag{1, 1, 0, 1};
const eng::Color kDeath{0.3f, 0.3f, 0.3f, 1};
const eng::Color kFlash{1, 1, 1, 1};
const eng::Color kRed{0.9f, 0.1f, 0.1f, 1};

struct BarWorld {
  testing::CombatWorld world;
  Hp* hp = nullptr;
  Healthbar* bar = nullptr;
  eng::GameObject* canvas = nullptr;
  eng::Image* fill = nullptr;
  eng::Image* lag = nullptr;

  template <class Bar = Healthbar>
  Bar* Make(float maxHp, bool knockOut, bool flashing = false) {
    hp = world.Unit({ETag::EnemyOwned}, glm::vec3(0), maxHp, knockOut);
    eng::GameObject* root = eng::CreateGameObject("Healthbar", &hp->transform());
    canvas = eng::CreateGameObject("Canvas", &root->transform());
    canvas->AddComponent<eng::Canvas>()->renderMode = eng::Canvas::RenderMode::WorldSpace;
    lag = eng::CreateGameObject("Lag", &canvas->transform())->AddComponent<eng::Image>();
    lag->color = kLag;
    fill = eng::CreateGameObject("Fill", &canvas->transform())->AddComponent<eng::Image>();
    fill->color = kRed;
    auto* b = root->AddComponent<Bar>();
    b->canvasParent = canvas;
    b->fill = fill;
    b->delayedFill = lag;
    b->target = hp;
    b->deathFillColor = kDeath;
    b->flashWhenBelowThreshold = flashing;
    b->flashTarget = fill;
    b->flashColor = kFlash;
    bar = b;
    world.harness.Step();
    return b;
  }
  void Hit(float amount) { hp->TakeDamage(amount, nullptr, true, true); }
  void Step(int frames = 1) { world.harness.Step(frames); }
};

TEST(Healthbar, HitsShowTheBarAndTheLagBarDrainsAtTheGapsPace) {
  BarWorld w;
  w.Make(100, false);
  EXPECT_FALSE(w.canvas->activeSelf());  // full health: hidden, no update
  EXPECT_FALSE(w.bar->enabled());
  struct Case {
    float change;  // damage; negative heals
    bool shown;
    float fill;
  };
  for (Case c : {Case{50, true, 0.5f}, Case{-50, false, 1}, Case{75, true, 0.25f}}) {
    SCOPED_TRACE(c.change);
    if (c.change > 0)
      w.Hit(c.change);
    else
      w.hp->Heal(-c.change);
    EXPECT_EQ(w.canvas->activeSelf(), c.shown);
    EXPECT_EQ(w.bar->enabled(), c.shown);
    EXPECT_FLOAT_EQ(w.fill->fillAmount, c.fill);
    if (!c.shown) {
      EXPECT_FLOAT_EQ(w.lag->fillAmount, 1);
    }
  }
  // From the full lag bar at 1 towards 0.25: the first frame drains 0.1 + 0.75 x 0.9 per second.
  const float dt = w.world.harness.delta;
  w.Step();
  EXPECT_NEAR(w.lag->fillAmount, 1 - dt * (0.1f + 0.75f * 0.9f), 1e-4f);
  // Slower as the gap closes, and never past the fill.
  const float before = w.lag->fillAmount;
  w.Step();
  EXPECT_LT(before - w.lag->fillAmount, 1 - before);
  w.Step(600);
  EXPECT_FLOAT_EQ(w.lag->fillAmount, 0.25f);
}

TEST(Healthbar, FromFullToHalfTheLagBarFirstDrainsAtFiftyFiveHundredths) {
  BarWorld w;
  w.Make(100, false);
  w.Hit(50);
  EXPECT_FLOAT_EQ(w.lag->fillAmount, 1);
  w.Step();
  EXPECT_NEAR(w.lag->fillAmount, 1 - w.world.harness.delta * 0.55f, 1e-4f);
}

TEST(Healthbar, AHitBumpsTheBarWhichEasesBack) {
  BarWorld w;
  Healthbar* bar = w.Make(100, false);
  w.Hit(10);
  w.Step();
  EXPECT_FLOAT_EQ(bar->transform().localScale().x, 1.2f);  // the bump holds at first
  w.Step(6);  // 0.1 s: 2 x 0.1^0.3 is still above 1
  EXPECT_FLOAT_EQ(bar->transform().localScale().x, 1.2f);
  w.Step(60);
  EXPECT_NEAR(bar->transform().localScale().x, 1, 1e-3f);
}

TEST(Healthbar, FlashesAtTheThresholdAndStopsWhenDown) {
  BarWorld w;
  w.Make(100, true, true);
  w.bar->flashThreshhold = 0.25f;
  w.Hit(75);  // exactly 25 %
  w.Step();
  EXPECT_EQ(w.fill->color, kFlash);  // the first toggle comes on the first frame in range
  w.Step(16);                        // after 0.25 s it toggles back
  EXPECT_EQ(w.fill->color, kRed);
  w.Hit(25);  // down: no flash, the default colour returns
  w.Step();
  EXPECT_EQ(w.fill->color, kRed);
  EXPECT_FLOAT_EQ(w.bar->flashClock, 0);
}

TEST(Healthbar, ADyingTargetsBarOutlivesItAndGoesOnceDrained) {
  BarWorld w;
  w.Make(100, false);
  eng::Ref<Healthbar> bar = w.bar;
  w.Hit(40);
  w.Step(10);
  w.Hit(100);  // dies: the object is destroyed, the bar leaves it first
  w.Step();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->transform().parent(), nullptr);
  EXPECT_EQ(w.lag->color, kDeath);
  w.Step(600);
  EXPECT_FALSE(bar);
}

TEST(Healthbar, AKnockedOutUnitsBarHidesAndReturnsAtRevival) {
  BarWorld w;
  w.Make(100, true);
  w.Hit(100);
  w.Step(600);
  EXPECT_FALSE(w.canvas->activeSelf());
  EXPECT_FALSE(w.bar->enabled());
  w.hp->Revive(true, 0.5f);
  EXPECT_TRUE(w.canvas->activeSelf());
  EXPECT_TRUE(w.bar->enabled());
  EXPECT_EQ(w.lag->color, kLag);
  EXPECT_FLOAT_EQ(w.fill->fillAmount, 0.5f);
}

TEST(Healthbar, ATargetWithoutAMaximumShowsNoBar) {
  BarWorld w;
  w.Make(0, true);
  w.hp->OnHpChange.Invoke();
  EXPECT_FALSE(w.canvas->activeSelf());
  EXPECT_FALSE(w.bar->enabled());
}

TEST(Healthbar, EnemyBarsTakeTheSchemesColourWhenItChanges) {
  BarWorld w;
  eng::GameObject* go = w.world.harness.scene().CreateGameObject("Colors");
  go->SetActive(false);  // woken but never started: only its colour fields matter here
  auto* colors = go->AddComponent<ColorAndLightManager>();
  ColorAndLightManager::instance = colors;
  Healthbar* bar = w.Make(100, false);
  bar->isenemy = true;
  colors->enemyHealthBarColor = eng::Color(0, 1, 0, 1);
  colors->OnColorChange.Invoke();
  EXPECT_EQ(w.fill->color, eng::Color(0, 1, 0, 1));
  colors->enemyHealthBarColor = eng::Color(0, 0, 1, 1);
  ColorAndLightManager::schemeSwitched.Invoke();  // a whole scheme switched
  EXPECT_EQ(w.fill->color, eng::Color(0, 0, 1, 1));
  ColorAndLightManager::instance = nullptr;
}

TEST(HealthbarMulti, SegmentsCountFullLivesAndTheCurrentOnesFill) {
  struct Case {
    float fraction;
    int full;
    float fill;
  };
  for (Case c : {Case{0.73f, 7, 0.3f}, Case{0.7f, 7, 0}, Case{1, 10, 0}, Case{0.05f, 0, 0.5f},
                 Case{0, 0, 0}, Case{-0.2f, 0, 0}}) {
    SCOPED_TRACE(c.fraction);
    EXPECT_EQ(HealthbarMulti::FullSegments(c.fraction, 10), c.full);
    EXPECT_NEAR(HealthbarMulti::SegmentFill(c.fraction, 10), c.fill, 1e-4f);
  }
}

TEST(HealthbarMulti, ALivingBossOnASegmentBoundaryKeepsItsBar) {
  BarWorld w;
  auto* bar = w.Make<HealthbarMulti>(100, false);
  eng::GameObject* lifes = eng::CreateGameObject("Lifes", &w.canvas->transform());
  for (int i = 0; i < 10; ++i) eng::CreateGameObject("Life", &lifes->transform());
  bar->lifes = lifes;
  w.Hit(27);  // 73 %
  int lit = 0;
  for (eng::Transform* t : lifes->transform().children()) lit += t->gameObject().activeSelf();
  EXPECT_EQ(lit, 7);
  EXPECT_NEAR(w.fill->fillAmount, 0.3f, 1e-4f);
  w.Hit(3);  // 70 %: the current segment reads empty, the boss stands
  w.Step(600);
  EXPECT_TRUE(w.canvas->activeSelf());
  EXPECT_TRUE(bar->enabled());
  EXPECT_EQ(w.lag->color, kLag);
  // Invulnerable: the current segment shows full.
  w.hp->invulnerable = true;
  w.hp->OnHpChange.Invoke();
  EXPECT_FLOAT_EQ(w.fill->fillAmount, 1);
}

}  // namespace
}  // namespace vostamar
