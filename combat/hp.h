#pragma once
// Hit points of units, enemies, buildings and the hero. Every hit in the game ends in TakeDamage;
// an amount of 0 or below heals. At 0 or below an object is knocked out (it stays, tagged to be
// revived at dawn) or dies (its scene object is destroyed); hits and heals on it are then ignored.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/save_load/i_save_load.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Transform;
class Camera;
class NavAgent;
class NavmeshCut;
class BoxCollider;
}  // namespace eng

namespace vostamar {

class TaggedObject;
class AutoAttack;
class PathfindMovement;
class PlayerInteraction;
class PlayerMovement;
class Weapon;

class Hp : public eng::Behaviour, public ISaveLoad {
 public:
  using ETag = TagManager::ETag;

  float maxHp = 100;  ///< Maximum hit points; authored, then scaled by spawns and perks (100).
  bool getsKnockedOutInsteadOfDying =
      false;           ///< At 0 it is knocked out instead of removed (false).
  bool elite = false;  ///< Elite enemy; handed on to an enemy spawned on death (false).
  float hp = 0;        ///< Current hit points; not clamped, so it can go below 0. Set at start.
  bool gotLoadedHpValue = false;        ///< A value was read from the match save (internal).
  eng::Ref<TaggedObject> taggedObject;  ///< The object's tag carrier (cached).
  float hitFeedbackHeight = 0;  ///< Height above the position at which attacks aim, units (0).
  eng::Ref<eng::GameObject> aliveVisuals;       ///< Shown while standing (none).
  eng::Ref<eng::GameObject> knockedOutVisuals;  ///< Shown while knocked out (none).
  eng::Template fxToSpawnOnDeath;               ///< Effect created when it goes down (none).
  eng::Template fxToSpawnOnRevive;              ///< Effect created when revived (none).
  eng::Template enemyToSpawnOnDeath;            ///< Enemy created where it died (none).
  glm::vec3 deathFxSpawnOffset{0};  ///< Offset of the death and revive effects, units (0).
  /// Optional anchor whose position and rotation the death effect takes (none).
  eng::Ref<eng::Transform> deathFxSpawnWithPosAndRotOf;

  eng::Event<> OnHpChange;             ///< Hit points changed.
  eng::Event<> OnRevive;               ///< Revived from knock-out.
  eng::Event<> OnHeal;                 ///< A standing object below maximum topped up by Revive.
  eng::Event<bool> OnReceiveDamage;    ///< Damage with feedback (caused by player).
  eng::Event<> OnKillOrKnockout;       ///< Went down.
  eng::Event<float> OnHPValueChanged;  ///< Damage taken, with the amount.
  eng::Event<TaggedObject*, TaggedObject*>
      OnKillOrKnockoutDetailed;                       ///< Went down (victim, source).
  eng::Event<TaggedObject*> OnReceiveDamageDetailed;  ///< Damage with feedback, with the source.

  std::vector<eng::Ref<AutoAttack>> autoAttacks;      ///< Attackers on the object (cached).
  eng::Ref<PathfindMovement> pathfindMovement;        ///< Mover on the object (cached).
  eng::Ref<eng::NavAgent> rvoController;              ///< Avoidance agent on the object (cached).
  eng::Ref<PlayerMovement> playerMovement;            ///< The hero's mover (cached).
  std::vector<eng::Ref<eng::NavmeshCut>> navmeshCut;  ///< Cuts in and below the object (cached).
  eng::Ref<PlayerInteraction> playerInteraction;      ///< The hero's interaction (cached).
  eng::Ref<eng::BoxCollider> boxCollider;             ///< Box collider on the object (cached).
  eng::Template coin;                                 ///< Coin dropped on going down (none).
  float coinSpawnOffset = 0;  ///< Height of the coin drop above the object, units (0).
  int coinCount = 0;          ///< Coins dropped (0).
  std::shared_ptr<Weapon> spwanAttackOnDeath;  ///< Attack fired where it goes down (none).
  float damageMultiplyer = 1;                  ///< Multiplier of that last attack (1).
  float healingMultiplyer = 1;                 ///< Factor on every heal (1).
  bool invulnerable = false;                   ///< Damage is ignored while set (false).
  float hpOritinal = 0;      ///< Maximum before the spawner's scaling; the spawner writes it.
  bool initilaized = false;  ///< The component references are cached (internal).
  /// The main camera for the on-screen test, fetched again whenever it is gone.
  static eng::Ref<eng::Camera> cameraMain;

  /// Called with an enemy created on death and the parent's elite flag, so the wave spawner can
  /// give it the level's enemy scaling. None until the spawner sets it.
  static std::function<void(eng::GameObject* spawned, bool elite)> adjustEnemyParametersAfterSpawn;

  /// The first template that a death-spawn chain starting at `first` reaches twice, following
  /// each template's `enemyToSpawnOnDeath` through the files; invalid for a chain that ends.
  static eng::Template RepeatInDeathSpawnChain(const eng::Template& first);
  /// False, with an error naming the repeated template (once per template and run), when the
  /// chain starting at `first` loops: every death would spawn again and the night never end.
  static bool DeathSpawnChainEnds(const eng::Template& first, const eng::Object* context);

  static constexpr int kCoinRingSpots = 8;     ///< Coins around the centre one.
  static constexpr float kCoinRingRadius = 2;  ///< Units.
  static constexpr float kCoinRingStepDegrees = 45;

  static void Describe(eng::Fields<Hp>& f);

  float HpValue() const { return hp; }
  float HpPercentage() const { return maxHp != 0 ? hp / maxHp : 0; }
  void SetHpPercentage(float value) { hp = maxHp * value; }
  bool KnockedOut() const { return hp <= 0; }
  bool Alive() const { return hp > 0; }
  bool Elite() const { return elite; }
  float HpOriginal() const { return hpOritinal; }
  float DamageMultiplyer() const { return damageMultiplyer; }
  void SetDamageMultiplyer(float v) { damageMultiplyer = v; }
  const std::shared_ptr<Weapon>& SpwanAttackOnDeath() const { return spwanAttackOnDeath; }
  void SetSpwanAttackOnDeath(std::shared_ptr<Weapon> w) { spwanAttackOnDeath = std::move(w); }
  TaggedObject* TaggedObj();
  const std::vector<eng::Ref<AutoAttack>>& AutoAttacks() const { return autoAttacks; }
  PathfindMovement* PathfindMovementOf() const;

  // ISaveLoad: one int, hp rounded half to even, under "<save name>_hp" (the object's name, made
  // unique among objects of one name under the entity, see SaveLoadEntity::SaveNameOf).
  void OnBeforeMainLoadPass(const std::string& guid) override { (void)guid; }
  void OnLoad(const std::string& guid) override;
  void OnAfterMainLoadPass(const std::string& guid) override { (void)guid; }
  void OnSave(const std::string& guid) override;
  std::string SaveIdentifier() const;
  /// The int the save stores for `value`: clamped to the int range, then rounded half to even.
  static int HpToSaveValue(float value);

  /// Caches the component references once; adds AUTO_Alive when no value was loaded.
  virtual void Initialize();
  /// Applies one hit; true exactly when this hit brought the object down.
  virtual bool TakeDamage(float amount, TaggedObject* damageComingFrom, bool causedByPlayer,
                          bool invokeFeedbackEvents);
  virtual void AssignVeteranTitle() {}
  virtual void UnassignVeteranTitle() {}

  /// Tops up a standing object (times healingMultiplyer, capped at maxHp).
  void Heal(float amount);
  /// Brings a knocked-out object back, or tops up a standing one, by a share of the maximum.
  void Revive(bool callReviveEvent, float healthPercentage);
  void SetHpTo(float value);
  void SetHpToMaxHp() { hp = maxHp; }
  void ScaleHp(float multiply) {
    hp *= multiply;
    maxHp *= multiply;
  }
  void MakeInvulerable(bool value) { invulnerable = value; }
  /// A hit that never ends the object: at least the current points leaves it at 1.
  void TakeDamageSelfDrained(float amount);
  /// The standing/knocked-out switch of visuals, attackers, mover, cuts and collider.
  void ActivateAndDeactivateChildrenAndCompements(bool alive);
  /// The position projected by the main camera lies strictly inside the screen.
  bool OnScreen();

  static void ReviveAllUnitsWithTag(std::span<const ETag> mustHaveTags,
                                    std::span<const ETag> mayNotHaveTags, float healthPercentage);
  static void SetAllUnitsWithTagInvulnerable(std::span<const ETag> mustHaveTags,
                                             std::span<const ETag> mayNotHaveTags, bool value);
  static void KillAllUnitsWithTag(std::span<const ETag> mustHaveTags,
                                  std::span<const ETag> mayNotHaveTags);
  static void KillAllEnemyUnits();
  static void KillAllPlayerUnits();
  static void MarkDestroyedBuildingsAsDontRevive(std::span<const ETag> mustHaveTags,
                                                 std::span<const ETag> mayNotHaveTags,
                                                 float unused);
  /// The dawn revival of the player's knocked-out units and buildings.
  static void ReviveAllKnockedOutPlayerUnitsAndBuildings();

  void Start() override;

  const char* typeName() const override { return "Hp"; }

 private:
  /// The Hp of every registered object matching the tags, as refs (the walk may destroy some).
  static std::vector<eng::Ref<Hp>> Matching(std::span<const ETag> mustHaveTags,
                                            std::span<const ETag> mayNotHaveTags);
  void GoDown(TaggedObject* damageComingFrom);
  /// Counts the times this object went down, so a hit re-entered from a listener that already
  /// brought it down does not bring it down a second time.
  int downCount_ = 0;
};

}  // namespace vostamar
