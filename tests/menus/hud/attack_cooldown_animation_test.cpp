// The attack cooldown: the indicator switches only on crossing 0 and fills as the ability
// recharges; the touch button follows through the shared values and punches once when ready.
#include "menus/hud/attack_cooldown_animation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {

TEST(AttackCooldownAnimation, ShowsOnCrossingZeroFillsAndTheTouchButtonPunchesWhenReady) {
  eng::EngineHarness h;
  eng::GameObject* hud = h.scene().CreateGameObject("Cooldown");
  eng::GameObject* parent = eng::CreateGameObject("Indicator", &hud->transform());
  auto* indicator = eng::CreateGameObject("Fill", &parent->transform())->AddComponent<eng::Image>();
  auto* cooldown = hud->AddComponent<AttackCooldownAnimation>();
  cooldown->parent = parent;
  cooldown->cooldownIndicator = indicator;
  eng::GameObject* button = h.scene().CreateGameObject("Attack Button");
  eng::GameObject* overlay = eng::CreateGameObject("Overlay", &button->transform());
  auto* overlayFill = overlay->AddComponent<eng::Image>();
  auto* icon = eng::CreateGameObject("Icon", &button->transform())->AddComponent<eng::Image>();
  auto* touch = button->AddComponent<MobileAtackCooldown>();
  touch->_filedGameObject = overlay;
  touch->_image = overlayFill;
  touch->_buttonIcon = icon;
  h.Step();
  EXPECT_FALSE(parent->activeSelf());
  EXPECT_FALSE(overlay->activeSelf());
  cooldown->SetCurrentCooldownPercentage(0.75f);
  EXPECT_TRUE(AttackCooldownAnimation::IsCooldownActive.Value());
  EXPECT_TRUE(overlay->activeSelf());
  h.Step();
  EXPECT_FLOAT_EQ(indicator->fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(overlayFill->fillAmount, 0.25f);
  cooldown->SetCurrentCooldownPercentage(0.5f);  // still running: no switch
  EXPECT_TRUE(cooldown->inCooldown);
  cooldown->SetCurrentCooldownPercentage(0);
  EXPECT_FALSE(AttackCooldownAnimation::IsCooldownActive.Value());
  EXPECT_FALSE(overlay->activeSelf());
  float largest = 1;
  for (int i = 0; i < 40; ++i) {
    h.Step();
    largest = std::max(largest, icon->transform().localScale().x);
  }
  EXPECT_GT(largest, 1.1f);  // punched once
  EXPECT_EQ(icon->transform().localScale(), glm::vec3(1));
  // A destroyed button no longer listens to the shared values.
  eng::Destroy(button);
  h.Step();
  cooldown->SetCurrentCooldownPercentage(0.5f);
  h.Step();
  cooldown->SetCurrentCooldownPercentage(0);
}

}  // namespace
}  // namespace vostamar
