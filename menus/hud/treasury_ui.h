#pragma once
// The treasury: the hero's coin balance behind an inline coin sprite, active while the hero pays
// and for a second after; the treasure-chest panel it is shown on, visible by day in a running
// match while the tutorial allows; and the night minimap's switch.
#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class RectTransform;
class Text;
}  // namespace eng

namespace vostamar {

class LocalGamestate;
class PlayerInteraction;

class TreasuryUI : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  static constexpr int PHYSICAL_COIN_LIMIT = 200;

  eng::Ref<eng::Text> displayText;            ///< The balance; none: the chest panel's.
  eng::Ref<eng::RectTransform> scaleTarget;   ///< None: the chest panel's.
  eng::Ref<PlayerInteraction> targetPlayer;   ///< The hero; found while absent.
  float activationLifetime = 1;  ///< Seconds it stays active after paying (1).
  float activationCounter = 0;
  bool overrideActivation = false;
  int bufferedBalance = 0;  ///< The balance up to 200 coins (kept for a coin display).
  int coinQeue = 0;         ///< Buffered coins not yet shown.

  static void Describe(eng::Fields<TreasuryUI>& f);
  void LockActivation();
  void UnlockActivation();
  bool shouldBeActive() const { return activationCounter > 0 || overrideActivation; }

  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "TreasuryUI"; }

 private:
  void FindPlayer();
  eng::Connection focus_, unfocus_;
  eng::Ref<DayNightCycle> registeredWith_;
  int shownCoins_ = 0;
};

class TreasureChestUIHelper : public eng::Behaviour {
 public:
  static eng::Ref<TreasureChestUIHelper> instance;

  bool overrideActiveState = true;            ///< The tutorial clears it to hide the chest.
  eng::Ref<eng::RectTransform> scaleTarget;
  eng::Ref<eng::Text> balanceNumber;
  eng::Ref<eng::GameObject> toggleParent;

  static void Describe(eng::Fields<TreasureChestUIHelper>& f);
  void Awake() override;
  void Update() override;
  const char* typeName() const override { return "TreasureChestUIHelper"; }

 private:
  eng::Ref<DayNightCycle> dnc_;
  eng::Ref<LocalGamestate> lgs_;
};

class MinimapUIHelper : public eng::Behaviour {
 public:
  /// Shown at night in a running match of a level with a minimap.
  eng::Ref<eng::GameObject> toggleParent;

  static void Describe(eng::Fields<MinimapUIHelper>& f);
  void Update() override;
  const char* typeName() const override { return "MinimapUIHelper"; }

 private:
  eng::Ref<DayNightCycle> dnc_;
  eng::Ref<LocalGamestate> lgs_;
};

}  // namespace vostamar
