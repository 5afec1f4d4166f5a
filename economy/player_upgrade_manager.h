#pragma once
// The hero's stat hub: the damage and regeneration factors of the hero's attacks and the flags of
// the castle upgrades that combat reads. Perks, warrior mode and upgrades write it; the castle
// upgrade components that write it join with the castle's build slot.
#include "core/day_night_cycle.h"
#include "core/save_load/i_save_load.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace vostamar {

class Hp;
class PerkManager;

class PlayerUpgradeManager : public eng::Behaviour,
                             public DayNightCycle::IDaytimeSensitive,
                             public ISaveLoad {
 public:
  /// Frames waited after the main load pass before warrior mode catches up with the loaded wave.
  static constexpr int kWarriorModeFramesAfterLoad = 2;

  /// The level's instance, set when it wakes; none without a hero.
  static eng::Ref<PlayerUpgradeManager> instance;

  eng::Ref<Hp> hp;  ///< The hero's hit points, for the risk-taker factor (authored).
  eng::Ref<PerkManager> perkManager;  ///< Fetched at start, and again when missing.
  float playerDamageMultiplyer = 1;              ///< Base factor on the hero's damage. Default 1.
  float playerHealthRegenerationMultiplyer = 1;  ///< Factor on the hero's self-healing. Default 1.
  bool assassinsTraining = false;  ///< Castle upgrade: assassins' training. Default false.
  bool godlyCurse = false;         ///< Castle upgrade: godly curse. Default false.
  bool magicArmor = false;         ///< Castle upgrade: magic armour. Default false.
  bool commander = false;          ///< Castle upgrade: commander. Default false.
  int damageIncreases = 0;         ///< Warrior-mode damage steps taken so far. Default 0.

  static void Describe(eng::Fields<PlayerUpgradeManager>& f);

  /// The effective damage factor: the stored base, with the risk-taker perk scaled by the
  /// hero's health at the moment of reading.
  float PlayerDamageMultiplyer();
  void SetPlayerDamageMultiplyer(float value) { playerDamageMultiplyer = value; }
  float PlayerHealthRegenerationMultiplyer() const { return playerHealthRegenerationMultiplyer; }
  void SetPlayerHealthRegenerationMultiplyer(float v) { playerHealthRegenerationMultiplyer = v; }
  /// The effective damage factor of the level's hub; 1 without one.
  static float CurrentDamageMultiplyer() { return instance ? instance->PlayerDamageMultiplyer() : 1; }

  /// Catches the warrior-mode damage growth up with the spawner's current wave.
  void GetStrongerIfInWarriorMode();

  void OnDuskEarly() override {}
  void OnDusk() override { GetStrongerIfInWarriorMode(); }
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override { GetStrongerIfInWarriorMode(); }
  void OnAfterMainLoadPass(const std::string& guid) override;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PlayerUpgradeManager"; }

 private:
  eng::Coroutine WarriorModeAfterLoad();
  bool warriorModeAfterLoadPending_ = false;
};

}  // namespace vostamar
