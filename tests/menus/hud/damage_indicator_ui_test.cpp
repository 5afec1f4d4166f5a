// Damage numbers: made only while the option of their kind is on, one decimal, rising and fading
// over their life, reused from the handler's pool, one option subscription per number however
// often it is reused, and switching the option off lets floating numbers finish unreused.
#include "menus/hud/damage_indicator_ui.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/game_object.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/combat/combat_test_world.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

// Fixture for the tests below: a target with hit points, a world-space canvas parented to it, and
// the number handler on that canvas. Tests drive the handler only through damage and the settings
// options, then read its pool.
struct NumberWorld {
  // Declared first so that it is destroyed last: members go in reverse order, so the save folder
  // outlives the world and its settings.
  eng::ScopedSaveFolder save;
  testing::CombatWorld world;
  SettingsManager* settings = nullptr;
  Hp* hp = nullptr;
  DamageIndicatorUIHandler* handler = nullptr;

  // With knockOut false a lethal hit destroys the target instead of leaving it down, which the
  // dying-target test needs.
  explicit NumberWorld(bool knockOut = true) {
    RegisterAllGameTypes(eng::Content::Install(world.harness.engine(), VOSTAMAR_SOURCE_DIR "/content").types());
    settings = world.harness.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
    world.harness.Step();
    // The EnemyOwned tag decides which option governs these numbers: the enemy one, not the one
    // for other units.
    hp = world.Unit({ETag::EnemyOwned}, glm::vec3(0), 100, knockOut);
    eng::GameObject* go = eng::CreateGameObject("Damage Numbers", &hp->transform());
    go->AddComponent<eng::Canvas>()->renderMode = eng::Canvas::RenderMode::WorldSpace;
    handler = go->AddComponent<DamageIndicatorUIHandler>();
    handler->target = hp;
    handler->canvas = go;
    handler->numberTemplate = eng::Content::Current()->LoadTemplate("templates/ui/damage_number.json");
    world.harness.Step();
  }
  void Hit(float amount) { hp->TakeDamage(amount, nullptr, true, true); }
  DamageIndicatorUI* Number(size_t i) {
    return handler->damageIndicatorPool.at(i)->GetComponent<DamageIndicatorUI>();
  }
};

TEST(DamageIndicatorUI, OneDecimalWithHalvesAwayFromZero) {
  struct Case {
    float value;
    const char* text;
  };
  // 2.25 is exact in binary, so it is a true tie, and rounding halves to even would give 2.2.
  // -0.04 must also lose its sign, and 1e9 counted in tenths no longer fits 32 bits.
  for (Case c : {Case{7, "7.0"}, Case{2.25f, "2.3"}, Case{0.05f, "0.1"}, Case{12.34f, "12.3"},
                 Case{0.04f, "0.0"}, Case{-0.04f, "0.0"}, Case{1e9f, "1000000000.0"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DamageIndicatorUI::FormatValue(c.value), c.text);
  }
}

TEST(DamageIndicatorUIHandler, OptionsOffMakeNoNumbers) {
  NumberWorld w;
  w.settings->SetEnabledEnemyUnitDamageStats(false);
  w.settings->SetEnabledUnitDamageStats(true);  // the other kind's option does not count
  w.Hit(7);
  EXPECT_TRUE(w.handler->damageIndicatorPool.empty());
}

TEST(DamageIndicatorUIHandler, AHitShowsItsNumberRisingAndFadingThenBackToThePool) {
  NumberWorld w;
  w.settings->SetEnabledEnemyUnitDamageStats(true);
  w.Hit(7);
  ASSERT_EQ(w.handler->damageIndicatorPool.size(), 1u);
  DamageIndicatorUI* number = w.Number(0);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->UIText->text, "7.0");
  EXPECT_EQ(number->UIText->color.a, 1);
  const float start = number->GetComponent<eng::RectTransform>()->anchoredPosition().y;
  EXPECT_FLOAT_EQ(start, number->originalPos.y + number->offset);
  // The fade is linear over the life, so half of it leaves alpha near 0.5; the tolerance absorbs
  // whole-frame stepping.
  w.world.harness.StepSeconds(number->life / 2);
  EXPECT_GT(number->GetComponent<eng::RectTransform>()->anchoredPosition().y, start);
  EXPECT_NEAR(number->UIText->color.a, 0.5f, 0.05f);
  // One and a half lives have now passed. The number is switched off but not destroyed, so its
  // pointer stays usable below.
  w.world.harness.StepSeconds(number->life);
  EXPECT_FALSE(number->gameObject().activeSelf());
  // The next hit reuses it, and many reuses leave one option subscription.
  const int before = w.settings->onEnableEnemyDamageUnitStatsChange.listenerCount();
  // Each wait outlasts the number's life, so it is free again before the next hit. Hits that
  // overlap would each need their own number and the pool would grow.
  for (int i = 0; i < 5; ++i) {
    w.Hit(1);
    w.world.harness.StepSeconds(number->life + 0.1f);
  }
  EXPECT_EQ(w.handler->damageIndicatorPool.size(), 1u);
  EXPECT_EQ(w.settings->onEnableEnemyDamageUnitStatsChange.listenerCount(), before);
}

TEST(DamageIndicatorUIHandler, SwitchingOffLetsFloatingNumbersFinishAndOnAgainMakesFreshOnes) {
  NumberWorld w;
  w.settings->SetEnabledEnemyUnitDamageStats(true);
  w.Hit(3);
  // The first number is still floating, so this hit cannot reuse it and the pool grows to two.
  w.Hit(4);
  ASSERT_EQ(w.handler->damageIndicatorPool.size(), 2u);
  // A Ref turns false once its object is destroyed, so it can be tested after the number has gone,
  // where a raw pointer would dangle.
  eng::Ref<eng::GameObject> floating = &w.Number(0)->gameObject();
  w.settings->SetEnabledEnemyUnitDamageStats(false);
  // The pool empties inside the setter, with no step in between.
  EXPECT_TRUE(w.handler->damageIndicatorPool.empty());
  EXPECT_TRUE(floating);  // still rising
  w.world.harness.StepSeconds(1);
  EXPECT_FALSE(floating);  // done, and not kept for reuse
  w.settings->SetEnabledEnemyUnitDamageStats(true);
  w.Hit(5);
  ASSERT_EQ(w.handler->damageIndicatorPool.size(), 1u);
  EXPECT_EQ(w.Number(0)->UIText->text, "5.0");
}

TEST(DamageIndicatorUIHandler, ADyingTargetsNumbersFinishAfterItGoes) {
  NumberWorld w(false);
  w.settings->SetEnabledEnemyUnitDamageStats(true);
  eng::Ref<DamageIndicatorUIHandler> handler = w.handler;
  w.Hit(40);
  w.Hit(100);  // dies: the handler leaves it and waits for its numbers
  // The destroyed target would take its children with it, so the handler survives this step only
  // because it has already detached itself.
  w.world.harness.Step();
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->transform().parent(), nullptr);
  w.world.harness.StepSeconds(2);
  EXPECT_FALSE(handler);
}

TEST(DamageIndicatorUIHandler, BuildingsUseTheLargerFont) {
  NumberWorld w;
  w.settings->SetEnabledEnemyUnitDamageStats(true);
  // Set after the handler has started, so the flag has to be read when a number is made. The
  // expected size comes from the number itself, whatever the template holds.
  w.handler->isBuilding = true;
  w.Hit(2);
  EXPECT_FLOAT_EQ(w.Number(0)->UIText->fontSize, w.Number(0)->buildingFontSize);
}

}  // namespace
}  // namespace vostamar
