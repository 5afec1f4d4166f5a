#pragma once
// The hero's attack-cooldown indicator: shown (through its feedback) when the ability's cooldown
// starts, filling as it recharges, hidden again when it is ready. Its state is shared with the
// touch attack button through two observable values; the button shows its overlay while the
// cooldown runs and punches its icon once when it is ready. Each frame it reads the share of the
// hero's weapon ability still cooling down (the hero is looked up while absent), so the combat
// code needs no link to the HUD.
#include "core/utils/event_variable.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class FeedbackPlayer;
class GameObject;
class Image;
}  // namespace eng

namespace vostamar {

class PlayerInteraction;

class AttackCooldownAnimation : public eng::Behaviour {
 public:
  static inline EventVariable<bool> IsCooldownActive{false};
  static inline EventVariable<float> FillAmount{0};

  eng::Ref<eng::GameObject> parent;          ///< Hidden at start.
  eng::Ref<eng::Image> cooldownIndicator;    ///< Fills as the ability recharges.
  eng::Ref<eng::FeedbackPlayer> onShow;      ///< Played when the cooldown starts.
  eng::Ref<eng::FeedbackPlayer> onHide;      ///< Played when it ends.
  float currentCooldownPercentage = 0;       ///< Part of the cooldown still to run; 0 ready.
  bool inCooldown = false;

  static void Describe(eng::Fields<AttackCooldownAnimation>& f);
  /// Takes the remaining cooldown fraction (0 ready); called each frame with the hero's.
  void SetCurrentCooldownPercentage(float value);
  /// The share of the hero's weapon ability still to recharge: 0 without a hero or an ability.
  static float HeroCooldownShare(const PlayerInteraction* hero);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "AttackCooldownAnimation"; }

 private:
  eng::Ref<PlayerInteraction> hero_;
};

class MobileAtackCooldown : public eng::Behaviour {
 public:
  static constexpr float kPunch = 0.2f, kPunchSeconds = 0.5f, kElasticity = 0.2f;
  static constexpr int kVibrato = 1;

  eng::Ref<eng::GameObject> _filedGameObject;  ///< The overlay shown during the cooldown.
  eng::Ref<eng::Image> _image;                 ///< Its fill.
  eng::Ref<eng::Image> _buttonIcon;            ///< Punched when the attack is ready again.
  bool _prevState = false;

  static void Describe(eng::Fields<MobileAtackCooldown>& f);
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "MobileAtackCooldown"; }

 private:
  void OnFill(float fill);
  void OnActive(bool active);
  DisposableList subscriptions_;
};

}  // namespace vostamar
