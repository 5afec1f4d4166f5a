/*
 * Follows the hero's attack cooldown and shows it in two places. The indicator's Update reads the
 * remaining share and hands it to SetCurrentCooldownPercentage, which detects the start and end of
 * a cooldown, plays the feedback and sets the shared active flag; Update then publishes the fill.
 * The touch button never asks for the hero: it only reacts to those two static values. As they
 * outlive both objects, the button has to dispose its listeners when destroyed.
 */
#include "menus/hud/attack_cooldown_animation.h"

#include <algorithm>

#include "combat/manual_attack.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/services/tween.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void AttackCooldownAnimation::Describe(eng::Fields<AttackCooldownAnimation>& f) {
  f.Field("parent", &AttackCooldownAnimation::parent);
  f.Field("cooldownIndicator", &AttackCooldownAnimation::cooldownIndicator);
  f.Field("onShow", &AttackCooldownAnimation::onShow);
  f.Field("onHide", &AttackCooldownAnimation::onHide);
  f.Method("SetCurrentCooldownPercentage", &AttackCooldownAnimation::SetCurrentCooldownPercentage);
}

void AttackCooldownAnimation::Start() {
  if (eng::GameObject* p = parent.get()) p->SetActive(false);
  // The value is static and may still be true from an earlier indicator.
  IsCooldownActive = false;
}

void AttackCooldownAnimation::SetCurrentCooldownPercentage(float value) {
  currentCooldownPercentage = value;
  // Only a change of side counts: 0.4 during a cooldown does nothing, 0 ends it, and 0.01 while
  // ready starts one. Calls on every frame therefore do not restart the feedback.
  const bool crossing = inCooldown ? value <= 0 : value > 0;
  if (!crossing) return;
  // Both are stopped first, so a short cooldown does not leave the show and hide feedback running
  // together.
  if (eng::FeedbackPlayer* show = onShow.get()) show->Stop();
  if (eng::FeedbackPlayer* hide = onHide.get()) hide->Stop();
  inCooldown = !inCooldown;
  if (eng::FeedbackPlayer* play = (inCooldown ? onShow : onHide).get()) play->Play();
  IsCooldownActive = inCooldown;
}

float AttackCooldownAnimation::HeroCooldownShare(const PlayerInteraction* hero) {
  const ManualAttack* attack = hero ? hero->GetManualAttack() : nullptr;
  return attack ? attack->CooldownPercentage() : 0;
}

void AttackCooldownAnimation::Update() {
  // Looks for the first tagged player again on each frame while the reference is empty, so a hero
  // that appears late or is replaced is picked up.
  if (!hero_)
    if (const TagManager* tags = TagManager::instance.get(); tags && !tags->Players().empty())
      hero_ = tags->Players().front()->gameObject().GetComponent<PlayerInteraction>();
  if (hero_) SetCurrentCooldownPercentage(HeroCooldownShare(hero_.get()));
  // Nothing is written while the attack is ready, so the fill stays at the value of the last
  // cooling frame.
  if (currentCooldownPercentage <= 0) return;
  // The share still to run is turned into progress: 0.25 left gives a fill of 0.75.
  const float fill = 1 - currentCooldownPercentage;
  if (eng::Image* indicator = cooldownIndicator.get()) indicator->SetFillAmount(fill);
  FillAmount = fill;
}

void MobileAtackCooldown::Describe(eng::Fields<MobileAtackCooldown>& f) {
  f.Field("_filedGameObject", &MobileAtackCooldown::_filedGameObject);
  f.Field("_image", &MobileAtackCooldown::_image);
  f.Field("_buttonIcon", &MobileAtackCooldown::_buttonIcon);
}

void MobileAtackCooldown::Start() {
  // The values are static: listeners go with this button (its destruction disposes them).
  AttackCooldownAnimation::IsCooldownActive.AddListener(&subscriptions_, [this](const bool& v) { OnActive(v); },
                                                         true);
  AttackCooldownAnimation::FillAmount.AddListener(&subscriptions_, [this](const float& v) { OnFill(v); }, true);
}

void MobileAtackCooldown::OnDestroy() { DisposeAll(subscriptions_); }

void MobileAtackCooldown::OnFill(float fill) {
  if (eng::Image* image = _image.get()) image->SetFillAmount(fill);
}

void MobileAtackCooldown::OnActive(bool active) {
  if (eng::GameObject* overlay = _filedGameObject.get()) overlay->SetActive(active);
  // Only the step from active to inactive punches the icon, so a first report of "inactive" does
  // not.
  if (_prevState && !active)
    if (eng::Image* icon = _buttonIcon.get()) {
      // Ends a punch that is still running, so two tweens never scale the icon at once.
      eng::Tweens::Kill(&icon->transform(), true);
      eng::Tweens::PunchScale(icon->transform(), glm::vec3(kPunch), kPunchSeconds, kVibrato, kElasticity);
    }
  _prevState = active;
}

}  // namespace vostamar
