#pragma once
// Floating damage numbers: each hit of an Hp shows its amount with one decimal, rising and
// fading over a world-space canvas, while the player's option for that kind of target is on.
// The handler keeps a pool of number objects; a number that has finished goes back to it. When
// the option is switched off, the floating numbers finish and leave the pool, so the next hit
// after switching it on makes fresh ones. A dying target's handler leaves the target and lives
// until its numbers are done.
#include <string>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class Hp;
class DamageIndicatorUI;

class DamageIndicatorUIHandler : public eng::Behaviour {
 public:
  eng::Ref<Hp> target;                  ///< The hit points whose hits are shown.
  eng::Template numberTemplate;         ///< One number.
  eng::Ref<eng::GameObject> canvas;     ///< Parent of the numbers.
  bool isPlayerUnit = false;            ///< Follows the player-unit option, not the enemy one.
  bool isBuilding = false;              ///< Numbers in the building font size.
  std::vector<eng::Ref<eng::GameObject>> damageIndicatorPool;  ///< The numbers made so far.
  bool shouldUnparentAndDestroyOnDeath = false;  ///< The target dies rather than being knocked out.

  static void Describe(eng::Fields<DamageIndicatorUIHandler>& f);

  /// Shows a number for one hit (while the option of its kind is on).
  void DamageTaken(float value);
  void RemoveDamageIndicatorFromPool(eng::GameObject* number);
  /// Every pooled number is gone or inactive.
  bool NumbersDone() const;

  void Start() override;
  const char* typeName() const override { return "DamageIndicatorUIHandler"; }

 private:
  void DetachAndWait();
  eng::Coroutine WaitForDamageUItoFinish();
  eng::Connection hit_, killed_;
};

class DamageIndicatorUI : public eng::Behaviour {
 public:
  float life = 0.8f;        ///< Seconds shown (0.8).
  float speed = 60;         ///< Rise per second, canvas units (60).
  float offset = 50;        ///< Start height above where it was made (50).
  float buildingFontSize = 90;  ///< Font size on buildings (90).
  eng::Ref<eng::Text> UIText;   ///< The number.
  eng::Color unitDamageRecievedColor{1, 0.35f, 0.3f, 1};   ///< On the player's units.
  eng::Color enemyDamageRecievedColor{1, 0.95f, 0.8f, 1};  ///< On anything else.
  glm::vec3 originalPos{0};  ///< Its local position as made from the template.
  eng::Ref<DamageIndicatorUIHandler> damageIndicatorHandler;  ///< The handler it belongs to.
  float timer = 0;

  static void Describe(eng::Fields<DamageIndicatorUI>& f);

  /// One decimal, halves away from zero: 7 shows "7.0", 2.25 "2.3".
  static std::string FormatValue(float value);
  /// Starts showing one number.
  void SetStat(float damageValue, bool isPlayerUnit, bool isBuilding, DamageIndicatorUIHandler* handler);
  /// The option of its kind was switched off: it leaves its handler's pool (and finishes).
  void UnitStatsDisabled();
  /// It listens to its option (one connection, replaced on each reuse).
  bool Listening() const { return optionOff_.connected(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "DamageIndicatorUI"; }

 private:
  glm::vec3 LocalPosition() const;
  void SetLocalPosition(const glm::vec3& p);
  eng::Connection optionOff_;
};

}  // namespace vostamar
