#pragma once
// Hit points of units, enemies, buildings and the hero. Every hit in the game ends in TakeDamage;
// an amount of 0 or below heals. At 0 or below an object is knocked out (it stays, tagged to be
// revived at dawn) or dies (its scene object is destroyed); hits and heals on it are then ignored.
#include <span>

#include "core/tag_manager.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace vostamar {

class TaggedObject;

class Hp : public eng::Behaviour {
 public:
  using ETag = TagManager::ETag;

  float maxHp = 100;  ///< Maximum hit points (100).
  bool getsKnockedOutInsteadOfDying =
      false;     ///< At 0 it is knocked out instead of removed (false).
  float hp = 0;  ///< Current hit points; not clamped, so it can go below 0. Set at start.
  bool invulnerable = false;    ///< Damage is ignored while set (false).
  float healingMultiplyer = 1;  ///< Factor on every heal (1).

  eng::Event<> OnHpChange;             ///< Hit points changed.
  eng::Event<bool> OnReceiveDamage;    ///< Damage with feedback (caused by player).
  eng::Event<> OnKillOrKnockout;       ///< Went down.
  eng::Event<float> OnHPValueChanged;  ///< Damage taken, with the amount.
  eng::Event<TaggedObject*, TaggedObject*>
      OnKillOrKnockoutDetailed;                       ///< Went down (victim, source).
  eng::Event<TaggedObject*> OnReceiveDamageDetailed;  ///< Damage with feedback, with the source.

  static void Describe(eng::Fields<Hp>& f) {
    f.Field("maxHp", &Hp::maxHp);
    f.Field("getsKnockedOutInsteadOfDying", &Hp::getsKnockedOutInsteadOfDying);
    f.Field("invulnerable", &Hp::invulnerable);
    f.Field("healingMultiplyer", &Hp::healingMultiplyer);
    f.Field("OnHpChange", &Hp::OnHpChange);
    f.Field("OnReceiveDamage", &Hp::OnReceiveDamage);
    f.Field("OnKillOrKnockout", &Hp::OnKillOrKnockout);
    f.Field("OnHPValueChanged", &Hp::OnHPValueChanged);
    f.Method("MakeInvulerable", &Hp::MakeInvulerable);
  }

  float HpValue() const { return hp; }
  float HpPercentage() const { return maxHp != 0 ? hp / maxHp : 0; }
  bool KnockedOut() const { return hp <= 0; }
  bool Alive() const { return hp > 0; }

  /// Applies one hit; true exactly when this hit brought the object down.
  virtual bool TakeDamage(float amount, TaggedObject* damageComingFrom, bool causedByPlayer,
                          bool invokeFeedbackEvents);
  /// Tops up a standing object (times healingMultiplyer, capped at maxHp).
  void Heal(float amount);
  void SetHpTo(float value);
  void MakeInvulerable(bool value) { invulnerable = value; }

  static void KillAllUnitsWithTag(std::span<const ETag> mustHaveTags,
                                  std::span<const ETag> mayNotHaveTags);
  static void KillAllEnemyUnits();
  static void KillAllPlayerUnits();

  void Start() override;

  const char* typeName() const override { return "Hp"; }

 private:
  TaggedObject* OwnTaggedObject() const;
};

}  // namespace vostamar
