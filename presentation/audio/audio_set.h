/*
 * Declares a data asset that gives each sound its clip or clips, without playing anything or
 * deciding when a sound is due. Describe binds the public fields to keys, and readers go through
 * the properties: a single-clip property hands out the pointer, a variant property hands out the
 * ClipArray, on which the caller then asks for a clip. Of the class's methods only that last step
 * draws a random number. There is no fallback between fields, so an unfilled sound stays null or
 * empty and the caller has to deal with it.
 */
#pragma once
// The sound set: every clip of the game in one configuration asset, held by the audio manager
// (`audioContent`). A field is a single clip or a set of variants (`ClipArray`) from which a
// sound draws one at random; every field but the mixer group has a read-only property named in
// PascalCase.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace vostamar {

// The fields are public and writable, so the read-only properties are a convention for readers and
// not a lock. A new sound needs three matching places: the field, its line in Describe and its
// property.
class AudioSet : public eng::Asset {
 public:
  /// The variants of one sound.
  struct ClipArray {
    // An entry can itself be null and can still be drawn, so a set that is not empty does not
    // guarantee a clip.
    std::vector<std::shared_ptr<eng::AudioClip>> clips;  ///< Variants; empty.
    /// The variant at a uniformly drawn index in [0, length); none when there is no variant.
    /// Draws from the audio generator, never the gameplay one.
    std::shared_ptr<eng::AudioClip> GetRandomClip() const;
    // Lets a caller test for variants without drawing, since a draw would move the audio generator
    // on.
    bool empty() const { return clips.empty(); }
    // Puts the list under the key clips, so a variant set is described as a nested record with one
    // member and not as a bare list.
    static void Describe(eng::Fields<ClipArray>& f);
  };

  /// Output group the hero's attack and ability sounds pass.
  std::shared_ptr<eng::AudioMixerGroup> mixGroupFX;
  // Sound events: build slots, coins and the night (clips of the event table).
  std::shared_ptr<eng::AudioClip> nightSurvived;
  // Single clips start as null pointers and stay so until something fills them, so test before
  // use.
  std::shared_ptr<eng::AudioClip> buildingRepair;
  std::shared_ptr<eng::AudioClip> coinslotFill;
  // Separate from coinslotFill, with no fallback to it: left unfilled, this one is null even when
  // the other is set.
  std::shared_ptr<eng::AudioClip> lastCoinslotFill;
  std::shared_ptr<eng::AudioClip> coinslotInteractionStart;
  std::shared_ptr<eng::AudioClip> payBackground;
  std::shared_ptr<eng::AudioClip> buildingBuild;
  std::shared_ptr<eng::AudioClip> buildingUpgrade;
  // Building projectiles and enemy arrival.
  ClipArray towerShot;
  // A variant set starts empty, not null; GetRandomClip on it then returns null.
  ClipArray ballistaShot;
  // A single clip between sets, so its property returns a pointer and there is no GetRandomClip to
  // call.
  std::shared_ptr<eng::AudioClip> enemySpawn;
  // Unit locomotion by step type.
  ClipArray defaultOnFootStep;
  // Which step type uses which set is not decided in this class. An empty giantStep yields null
  // and does not fall back on defaultOnFootStep.
  ClipArray giantStep;
  ClipArray flyingSmall;
  ClipArray flyingBig;
  // Spelled with a double z here, in the key and in the property, whereas the attack set
  // flyingWizardCast has one; a rename has to change all three together.
  ClipArray flyingWizzard;
  ClipArray siegeRoll;
  ClipArray racerRoll;
  ClipArray squishyBounce;
  ClipArray exploderRoll;
  ClipArray monsterRiderGallop;
  ClipArray slimeStep;
  ClipArray windboatFly;
  // The property for this set is Steamcastle, with a small c, so it does not follow the pattern of
  // the others.
  ClipArray steamCastle;
  ClipArray firestorm;
  // Unit attacks by attack type.
  ClipArray defaultSwordAttack;
  ClipArray flailAttack;
  ClipArray pointySpearAttack;
  ClipArray massiveBluntAttack;
  ClipArray flyerSpit;
  ClipArray flatbowShot;
  // Read through the property CrossbowShot; the field and its key both end in Show.
  ClipArray crossbowShow;
  ClipArray catapultShot;
  ClipArray ram;
  ClipArray racerBite;
  ClipArray hunterlingBite;
  ClipArray slimeSpit;
  ClipArray spiderBite;
  ClipArray fireSpit;
  ClipArray healingProjectile;
  ClipArray flyingWizardCast;
  ClipArray windboatShot;
  ClipArray heavyMechanicalHit;
  // Unit damage by damage type.
  ClipArray defaultHumanoidOnFootDamage;
  ClipArray bigOrganicDamage;
  // Damage has a set for small organic units but the death group below has none, so a mapping by
  // body type needs its own choice there.
  ClipArray smallOrganicDamage;
  ClipArray siegeDamage;
  // Unit death by death type.
  ClipArray defaultHumanoidOnFootDeath;
  ClipArray bigOrganicDeath;
  ClipArray siegeDeath;
  ClipArray exploderDeath;
  // The spelling is shared by field, key and property, so a change in one place alone would break
  // the match.
  ClipArray unitBuildingCollpse;
  // The boss.
  ClipArray eismolochAppear;
  ClipArray eismolochSpawnUnits;
  ClipArray eismolochScream;
  // The hero's weapons, abilities and body.
  ClipArray playerSword;
  // Independent of playerSword: nothing here layers or swaps the two, so the caller picks which to
  // draw from.
  ClipArray playerSwordBigHit;
  ClipArray playerBow;
  ClipArray playerBowStab;
  ClipArray playerBowStabMiss;
  ClipArray playerCantUseActiveAbility;
  ClipArray assasinsTrainingWeaponTimedPerfectly;
  ClipArray activeAbilityCooldownReadyToUse;
  ClipArray playerSpear;
  ClipArray playerLightningWand;
  ClipArray playerLightningWandActiveAbility;
  ClipArray playerShadowCodex;
  ClipArray playerFalchion;
  ClipArray playerTrapPlace;
  ClipArray playerTrapHit;
  ClipArray playerPotionThrow;
  ClipArray playerPotionHit;
  ClipArray playerPotionActive;
  ClipArray playerAxeHit;
  ClipArray playerAxeActive;
  ClipArray playerBloodwandHit;
  ClipArray playerBloodwandActive;
  ClipArray playerDeath;
  ClipArray playerDamage;
  // The one single clip among the hero's sets: PlayerRevive gives a pointer that may be null,
  // while PlayerDeath and PlayerDamage give sets.
  std::shared_ptr<eng::AudioClip> playerRevive;
  // Commanding units, impacts, buttons and coins.
  ClipArray addedUnitToCommanding;
  ClipArray placeCommandingUnits;
  ClipArray holdPosition;
  ClipArray catapultImpact;
  ClipArray buttonSelect;
  ClipArray buttonApply;
  ClipArray buttonApplyHero;
  ClipArray coinCollect;
  // Night call, end of match, score screens, wave pop-up and tooltip.
  std::shared_ptr<eng::AudioClip> nightCallStart;
  // Held beside nightCallStart as a second plain clip; neither field knows of the other, so order
  // and timing rest with the caller.
  std::shared_ptr<eng::AudioClip> nightCallComplete;
  std::shared_ptr<eng::AudioClip> victory;
  std::shared_ptr<eng::AudioClip> defeat;
  std::shared_ptr<eng::AudioClip> pointLockInMinor;
  std::shared_ptr<eng::AudioClip> pointLockInMajor;
  // The three Build clips are separate fields and not one variant set, so the caller names A, B or
  // C and chance plays no part.
  std::shared_ptr<eng::AudioClip> pointScreenBuildA;
  std::shared_ptr<eng::AudioClip> pointScreenBuildB;
  std::shared_ptr<eng::AudioClip> pointScreenBuildC;
  std::shared_ptr<eng::AudioClip> pointFillStart;
  std::shared_ptr<eng::AudioClip> pointFill;
  std::shared_ptr<eng::AudioClip> newHighscore;
  std::shared_ptr<eng::AudioClip> levelUp;
  std::shared_ptr<eng::AudioClip> showWaveCount;
  std::shared_ptr<eng::AudioClip> closeWaveCount;
  std::shared_ptr<eng::AudioClip> showTooltip;
  // The wardrobe.
  ClipArray wardrobeClose;
  ClipArray wardrobeOpen;
  ClipArray wardrobeEquipCrown;
  ClipArray wardrobeEquipArmour;
  ClipArray wardrobeEquipCape;
  // A separate set for the locked case; the three equip sets above do not switch to it by
  // themselves.
  ClipArray wardrobeEquipLocked;
  ClipArray wardrobeHover;
  // The only wardrobe sound that is a single clip, hence the pointer from WardrobeCog.
  std::shared_ptr<eng::AudioClip> wardrobeCog;

  // Single-clip properties return the shared pointer by value, so the caller becomes a co-owner
  // and the clip stays alive for as long as that copy is kept.
  std::shared_ptr<eng::AudioClip> NightSurvived() const { return nightSurvived; }
  std::shared_ptr<eng::AudioClip> BuildingRepair() const { return buildingRepair; }
  std::shared_ptr<eng::AudioClip> CoinslotFill() const { return coinslotFill; }
  std::shared_ptr<eng::AudioClip> LastCoinslotFill() const { return lastCoinslotFill; }
  std::shared_ptr<eng::AudioClip> CoinslotInteractionStart() const {
    return coinslotInteractionStart;
  }
  std::shared_ptr<eng::AudioClip> PayBackground() const { return payBackground; }
  std::shared_ptr<eng::AudioClip> BuildingBuild() const { return buildingBuild; }
  std::shared_ptr<eng::AudioClip> BuildingUpgrade() const { return buildingUpgrade; }
  // Variant properties return a reference into this asset, which spares copying the list. It must
  // not be kept longer than the AudioSet, and a later change of the field shows through it.
  // Reading the property draws nothing; each GetRandomClip call on a non-empty result makes a new
  // draw.
  const ClipArray& TowerShot() const { return towerShot; }
  const ClipArray& BallistaShot() const { return ballistaShot; }
  std::shared_ptr<eng::AudioClip> EnemySpawn() const { return enemySpawn; }
  const ClipArray& DefaultOnFootStep() const { return defaultOnFootStep; }
  const ClipArray& GiantStep() const { return giantStep; }
  const ClipArray& FlyingSmall() const { return flyingSmall; }
  const ClipArray& FlyingBig() const { return flyingBig; }
  const ClipArray& FlyingWizzard() const { return flyingWizzard; }
  const ClipArray& SiegeRoll() const { return siegeRoll; }
  const ClipArray& RacerRoll() const { return racerRoll; }
  const ClipArray& SquishyBounce() const { return squishyBounce; }
  const ClipArray& ExploderRoll() const { return exploderRoll; }
  const ClipArray& MonsterRiderGallop() const { return monsterRiderGallop; }
  const ClipArray& SlimeStep() const { return slimeStep; }
  const ClipArray& WindboatFly() const { return windboatFly; }
  const ClipArray& Steamcastle() const { return steamCastle; }
  const ClipArray& Firestorm() const { return firestorm; }
  const ClipArray& DefaultSwordAttack() const { return defaultSwordAttack; }
  const ClipArray& FlailAttack() const { return flailAttack; }
  const ClipArray& PointySpearAttack() const { return pointySpearAttack; }
  const ClipArray& MassiveBluntAttack() const { return massiveBluntAttack; }
  const ClipArray& FlyerSpit() const { return flyerSpit; }
  const ClipArray& FlatbowShot() const { return flatbowShot; }
  const ClipArray& CrossbowShot() const { return crossbowShow; }
  const ClipArray& CatapultShot() const { return catapultShot; }
  const ClipArray& Ram() const { return ram; }
  const ClipArray& RacerBite() const { return racerBite; }
  const ClipArray& HunterlingBite() const { return hunterlingBite; }
  const ClipArray& SlimeSpit() const { return slimeSpit; }
  const ClipArray& SpiderBite() const { return spiderBite; }
  const ClipArray& FireSpit() const { return fireSpit; }
  const ClipArray& HealingProjectile() const { return healingProjectile; }
  const ClipArray& FlyingWizardCast() const { return flyingWizardCast; }
  const ClipArray& WindboatShot() const { return windboatShot; }
  const ClipArray& HeavyMechanicalHit() const { return heavyMechanicalHit; }
  const ClipArray& DefaultHumanoidOnFootDamage() const { return defaultHumanoidOnFootDamage; }
  const ClipArray& BigOrganicDamage() const { return bigOrganicDamage; }
  const ClipArray& SmallOrganicDamage() const { return smallOrganicDamage; }
  const ClipArray& SiegeDamage() const { return siegeDamage; }
  const ClipArray& DefaultHumanoidOnFootDeath() const { return defaultHumanoidOnFootDeath; }
  const ClipArray& BigOrganicDeath() const { return bigOrganicDeath; }
  const ClipArray& SiegeDeath() const { return siegeDeath; }
  const ClipArray& ExploderDeath() const { return exploderDeath; }
  const ClipArray& UnitBuildingCollpse() const { return unitBuildingCollpse; }
  const ClipArray& EismolochAppear() const { return eismolochAppear; }
  const ClipArray& EismolochSpawnUnits() const { return eismolochSpawnUnits; }
  const ClipArray& EismolochScream() const { return eismolochScream; }
  const ClipArray& PlayerSword() const { return playerSword; }
  const ClipArray& PlayerSwordBigHit() const { return playerSwordBigHit; }
  const ClipArray& PlayerBow() const { return playerBow; }
  const ClipArray& PlayerBowStab() const { return playerBowStab; }
  const ClipArray& PlayerBowStabMiss() const { return playerBowStabMiss; }
  const ClipArray& PlayerCantUseActiveAbility() const { return playerCantUseActiveAbility; }
  const ClipArray& AssasinsTrainingWeaponTimedPerfectly() const {
    return assasinsTrainingWeaponTimedPerfectly;
  }
  const ClipArray& ActiveAbilityCooldownReadyToUse() const {
    return activeAbilityCooldownReadyToUse;
  }
  const ClipArray& PlayerSpear() const { return playerSpear; }
  const ClipArray& PlayerLightningWand() const { return playerLightningWand; }
  const ClipArray& PlayerLightningWandActiveAbility() const {
    return playerLightningWandActiveAbility;
  }
  const ClipArray& PlayerShadowCodex() const { return playerShadowCodex; }
  const ClipArray& PlayerFalchion() const { return playerFalchion; }
  const ClipArray& PlayerTrapPlace() const { return playerTrapPlace; }
  const ClipArray& PlayerTrapHit() const { return playerTrapHit; }
  const ClipArray& PlayerPotionThrow() const { return playerPotionThrow; }
  const ClipArray& PlayerPotionHit() const { return playerPotionHit; }
  const ClipArray& PlayerPotionActive() const { return playerPotionActive; }
  const ClipArray& PlayerAxeHit() const { return playerAxeHit; }
  const ClipArray& PlayerAxeActive() const { return playerAxeActive; }
  const ClipArray& PlayerBloodwandHit() const { return playerBloodwandHit; }
  const ClipArray& PlayerBloodwandActive() const { return playerBloodwandActive; }
  const ClipArray& PlayerDeath() const { return playerDeath; }
  const ClipArray& PlayerDamage() const { return playerDamage; }
  std::shared_ptr<eng::AudioClip> PlayerRevive() const { return playerRevive; }
  const ClipArray& AddedUnitToCommanding() const { return addedUnitToCommanding; }
  const ClipArray& PlaceCommandingUnits() const { return placeCommandingUnits; }
  const ClipArray& HoldPosition() const { return holdPosition; }
  const ClipArray& CatapultImpact() const { return catapultImpact; }
  const ClipArray& ButtonSelect() const { return buttonSelect; }
  const ClipArray& ButtonApply() const { return buttonApply; }
  const ClipArray& ButtonApplyHero() const { return buttonApplyHero; }
  const ClipArray& CoinCollect() const { return coinCollect; }
  // From here to ShowTooltip the properties return single clips, each of which is null until
  // filled.
  std::shared_ptr<eng::AudioClip> NightCallStart() const { return nightCallStart; }
  std::shared_ptr<eng::AudioClip> NightCallComplete() const { return nightCallComplete; }
  std::shared_ptr<eng::AudioClip> Victory() const { return victory; }
  std::shared_ptr<eng::AudioClip> Defeat() const { return defeat; }
  std::shared_ptr<eng::AudioClip> PointLockInMinor() const { return pointLockInMinor; }
  std::shared_ptr<eng::AudioClip> PointLockInMajor() const { return pointLockInMajor; }
  std::shared_ptr<eng::AudioClip> PointScreenBuildA() const { return pointScreenBuildA; }
  std::shared_ptr<eng::AudioClip> PointScreenBuildB() const { return pointScreenBuildB; }
  std::shared_ptr<eng::AudioClip> PointScreenBuildC() const { return pointScreenBuildC; }
  std::shared_ptr<eng::AudioClip> PointFillStart() const { return pointFillStart; }
  std::shared_ptr<eng::AudioClip> PointFill() const { return pointFill; }
  std::shared_ptr<eng::AudioClip> NewHighscore() const { return newHighscore; }
  std::shared_ptr<eng::AudioClip> LevelUp() const { return levelUp; }
  std::shared_ptr<eng::AudioClip> ShowWaveCount() const { return showWaveCount; }
  std::shared_ptr<eng::AudioClip> CloseWaveCount() const { return closeWaveCount; }
  std::shared_ptr<eng::AudioClip> ShowTooltip() const { return showTooltip; }
  const ClipArray& WardrobeClose() const { return wardrobeClose; }
  const ClipArray& WardrobeOpen() const { return wardrobeOpen; }
  const ClipArray& WardrobeEquipCrown() const { return wardrobeEquipCrown; }
  const ClipArray& WardrobeEquipArmour() const { return wardrobeEquipArmour; }
  const ClipArray& WardrobeEquipCape() const { return wardrobeEquipCape; }
  const ClipArray& WardrobeEquipLocked() const { return wardrobeEquipLocked; }
  const ClipArray& WardrobeHover() const { return wardrobeHover; }
  std::shared_ptr<eng::AudioClip> WardrobeCog() const { return wardrobeCog; }

  // Static, because it works with pointers to members and needs no instance. It covers every field
  // of the class, mixGroupFX included, even though that one has no property.
  static void Describe(eng::Fields<AudioSet>& f);
};

/// Uniform in [min, max] from the audio generator (sounds never draw from the gameplay one, so
/// whether a sound plays cannot change a match).
float AudioRandomRange(float min, float max);

}  // namespace vostamar
