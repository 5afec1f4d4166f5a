// The attack cooldown: the indicator switches only on crossing 0 and fills as the ability
// recharges; the touch button follows through the shared values and punches once when ready.
#include "menus/hud/attack_cooldown_animation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "combat/manual_attack.h"
#include "combat/player_attack.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_interaction.h"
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

// The indicator follows the hero's weapon ability by itself: a use at full charge starts it, and
// it fills until the ability is ready again.
TEST(AttackCooldownAnimation, FollowsTheHerosWeaponAbility) {
  eng::EngineHarness h;
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  auto* cooldown = h.scene().CreateGameObject("Cooldown")->AddComponent<AttackCooldownAnimation>();
  auto* fill = h.scene().CreateGameObject("Fill")->AddComponent<eng::Image>();
  cooldown->cooldownIndicator = fill;
  ManualAttack* attack = nullptr;
  {
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* go = h.scene().CreateGameObject("Hero");
    go->AddComponent<TaggedObject>()->tags = {TagManager::ETag::Player, TagManager::ETag::PlayerUnit};
    auto* hero = go->AddComponent<PlayerInteraction>();
    attack = go->AddComponent<ManualAttack>();
    attack->cooldownTime = 2;
    attack->autoAttack = false;
    attack->allowAttackWithoutTarget = true;  // nobody to hit here
    go->AddComponent<PlayerAttack>()->AssignManualAttack(attack);
    hero->manualAttack = attack;
  }
  h.Step(2);
  EXPECT_FALSE(cooldown->inCooldown) << "ready: nothing shown";
  attack->TryToAttack();
  h.StepSeconds(0.5f);
  EXPECT_TRUE(cooldown->inCooldown);
  EXPECT_TRUE(AttackCooldownAnimation::IsCooldownActive.Value());
  EXPECT_NEAR(fill->fillAmount, 0.25f, 0.05f);
  h.StepSeconds(1.7f);
  EXPECT_FALSE(cooldown->inCooldown);
  EXPECT_FALSE(AttackCooldownAnimation::IsCooldownActive.Value());
}

}  // namespace
}  // namespace vostamar
