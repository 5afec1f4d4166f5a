/*
 * Holds the random source behind the sounds' variation and lists the sound set's fields by key.
 * One 32-bit state, shared by the whole program, is advanced by each draw from a non-empty variant
 * set and by each range draw, so both kinds of draw interleave in one sequence and an added draw
 * shifts what later ones get. The Describe methods pair a text key with a pointer to a member.
 */
#include "presentation/audio/audio_set.h"

#include <cstdint>

#include "engine/content/fields.h"

namespace vostamar {

namespace {

// The audio generator: a fixed seed, separate from the gameplay generator.
uint32_t& AudioRandomState() {
  // The seed must not be zero, because the xor and shift steps below turn zero into zero for ever.
  // Being a constant, it gives the same sequence of draws in each run.
  static uint32_t state = 0x9E3779B9u;
  return state;
}

// Advances the shared state by one xorshift step and returns the new state itself as the draw. A
// state of 1, for example, becomes 0x2001 after the first step, stays so after the second and ends
// as 0x42021, which is 270369.
uint32_t NextAudioRandom() {
  // A reference, so the three steps below write the stored state; with a copy every call would
  // return the same number.
  uint32_t& x = AudioRandomState();
  // The shifts work on an unsigned type, where bits pushed past the top are simply dropped. Each
  // step can be undone, so a state other than zero never becomes zero.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

}  // namespace

float AudioRandomRange(float min, float max) {
  // Dropping the low 8 bits leaves 24, which a float holds exactly, so unit runs from 0 to just
  // under 1. A draw of 0x80000000 becomes 8388608 / 16777216 = 0.5, and a range of 0.9 to 1.1 then
  // gives 1.0.
  const float unit = static_cast<float>(NextAudioRandom() >> 8) / static_cast<float>(1u << 24);
  // Equal bounds give that bound, yet the draw above has still advanced the sequence.
  return min + (max - min) * unit;
}

std::shared_ptr<eng::AudioClip> AudioSet::ClipArray::GetRandomClip() const {
  // Guards the remainder below, which would divide by zero, and leaves the generator where it was.
  if (clips.empty()) return nullptr;
  // The remainder keeps the index inside the list: a draw of 270369 with 4 clips picks index 1.
  // With a single clip the index is 0, but a draw is still used up. The result is null if the
  // chosen entry is.
  return clips[NextAudioRandom() % clips.size()];
}

void AudioSet::ClipArray::Describe(eng::Fields<ClipArray>& f) {
  f.Field("clips", &ClipArray::clips);
}

// The keys follow the order and the spelling of the fields in the header. A field added there
// needs a line here as well, or this description does not know it.
void AudioSet::Describe(eng::Fields<AudioSet>& f) {
  f.Field("mixGroupFX", &AudioSet::mixGroupFX);
  f.Field("nightSurvived", &AudioSet::nightSurvived);
  f.Field("buildingRepair", &AudioSet::buildingRepair);
  f.Field("coinslotFill", &AudioSet::coinslotFill);
  f.Field("lastCoinslotFill", &AudioSet::lastCoinslotFill);
  f.Field("coinslotInteractionStart", &AudioSet::coinslotInteractionStart);
  f.Field("payBackground", &AudioSet::payBackground);
  f.Field("buildingBuild", &AudioSet::buildingBuild);
  f.Field("buildingUpgrade", &AudioSet::buildingUpgrade);
  f.Field("towerShot", &AudioSet::towerShot);
  f.Field("ballistaShot", &AudioSet::ballistaShot);
  f.Field("enemySpawn", &AudioSet::enemySpawn);
  f.Field("defaultOnFootStep", &AudioSet::defaultOnFootStep);
  f.Field("giantStep", &AudioSet::giantStep);
  f.Field("flyingSmall", &AudioSet::flyingSmall);
  f.Field("flyingBig", &AudioSet::flyingBig);
  f.Field("flyingWizzard", &AudioSet::flyingWizzard);
  f.Field("siegeRoll", &AudioSet::siegeRoll);
  f.Field("racerRoll", &AudioSet::racerRoll);
  f.Field("squishyBounce", &AudioSet::squishyBounce);
  f.Field("exploderRoll", &AudioSet::exploderRoll);
  f.Field("monsterRiderGallop", &AudioSet::monsterRiderGallop);
  f.Field("slimeStep", &AudioSet::slimeStep);
  f.Field("windboatFly", &AudioSet::windboatFly);
  f.Field("steamCastle", &AudioSet::steamCastle);
  f.Field("firestorm", &AudioSet::firestorm);
  f.Field("defaultSwordAttack", &AudioSet::defaultSwordAttack);
  f.Field("flailAttack", &AudioSet::flailAttack);
  f.Field("pointySpearAttack", &AudioSet::pointySpearAttack);
  f.Field("massiveBluntAttack", &AudioSet::massiveBluntAttack);
  f.Field("flyerSpit", &AudioSet::flyerSpit);
  f.Field("flatbowShot", &AudioSet::flatbowShot);
  f.Field("crossbowShow", &AudioSet::crossbowShow);
  f.Field("catapultShot", &AudioSet::catapultShot);
  f.Field("ram", &AudioSet::ram);
  f.Field("racerBite", &AudioSet::racerBite);
  f.Field("hunterlingBite", &AudioSet::hunterlingBite);
  f.Field("slimeSpit", &AudioSet::slimeSpit);
  f.Field("spiderBite", &AudioSet::spiderBite);
  f.Field("fireSpit", &AudioSet::fireSpit);
  f.Field("healingProjectile", &AudioSet::healingProjectile);
  f.Field("flyingWizardCast", &AudioSet::flyingWizardCast);
  f.Field("windboatShot", &AudioSet::windboatShot);
  f.Field("heavyMechanicalHit", &AudioSet::heavyMechanicalHit);
  f.Field("defaultHumanoidOnFootDamage", &AudioSet::defaultHumanoidOnFootDamage);
  f.Field("bigOrganicDamage", &AudioSet::bigOrganicDamage);
  f.Field("smallOrganicDamage", &AudioSet::smallOrganicDamage);
  f.Field("siegeDamage", &AudioSet::siegeDamage);
  f.Field("defaultHumanoidOnFootDeath", &AudioSet::defaultHumanoidOnFootDeath);
  f.Field("bigOrganicDeath", &AudioSet::bigOrganicDeath);
  f.Field("siegeDeath", &AudioSet::siegeDeath);
  f.Field("exploderDeath", &AudioSet::exploderDeath);
  f.Field("unitBuildingCollpse", &AudioSet::unitBuildingCollpse);
  f.Field("eismolochAppear", &AudioSet::eismolochAppear);
  f.Field("eismolochSpawnUnits", &AudioSet::eismolochSpawnUnits);
  f.Field("eismolochScream", &AudioSet::eismolochScream);
  f.Field("playerSword", &AudioSet::playerSword);
  f.Field("playerSwordBigHit", &AudioSet::playerSwordBigHit);
  f.Field("playerBow", &AudioSet::playerBow);
  f.Field("playerBowStab", &AudioSet::playerBowStab);
  f.Field("playerBowStabMiss", &AudioSet::playerBowStabMiss);
  f.Field("playerCantUseActiveAbility", &AudioSet::playerCantUseActiveAbility);
  f.Field("assasinsTrainingWeaponTimedPerfectly", &AudioSet::assasinsTrainingWeaponTimedPerfectly);
  f.Field("activeAbilityCooldownReadyToUse", &AudioSet::activeAbilityCooldownReadyToUse);
  f.Field("playerSpear", &AudioSet::playerSpear);
  f.Field("playerLightningWand", &AudioSet::playerLightningWand);
  f.Field("playerLightningWandActiveAbility", &AudioSet::playerLightningWandActiveAbility);
  f.Field("playerShadowCodex", &AudioSet::playerShadowCodex);
  f.Field("playerFalchion", &AudioSet::playerFalchion);
  f.Field("playerTrapPlace", &AudioSet::playerTrapPlace);
  f.Field("playerTrapHit", &AudioSet::playerTrapHit);
  f.Field("playerPotionThrow", &AudioSet::playerPotionThrow);
  f.Field("playerPotionHit", &AudioSet::playerPotionHit);
  f.Field("playerPotionActive", &AudioSet::playerPotionActive);
  f.Field("playerAxeHit", &AudioSet::playerAxeHit);
  f.Field("playerAxeActive", &AudioSet::playerAxeActive);
  f.Field("playerBloodwandHit", &AudioSet::playerBloodwandHit);
  f.Field("playerBloodwandActive", &AudioSet::playerBloodwandActive);
  f.Field("playerDeath", &AudioSet::playerDeath);
  f.Field("playerDamage", &AudioSet::playerDamage);
  f.Field("playerRevive", &AudioSet::playerRevive);
  f.Field("addedUnitToCommanding", &AudioSet::addedUnitToCommanding);
  f.Field("placeCommandingUnits", &AudioSet::placeCommandingUnits);
  f.Field("holdPosition", &AudioSet::holdPosition);
  f.Field("catapultImpact", &AudioSet::catapultImpact);
  f.Field("buttonSelect", &AudioSet::buttonSelect);
  f.Field("buttonApply", &AudioSet::buttonApply);
  f.Field("buttonApplyHero", &AudioSet::buttonApplyHero);
  f.Field("coinCollect", &AudioSet::coinCollect);
  f.Field("nightCallStart", &AudioSet::nightCallStart);
  f.Field("nightCallComplete", &AudioSet::nightCallComplete);
  f.Field("victory", &AudioSet::victory);
  f.Field("defeat", &AudioSet::defeat);
  f.Field("pointLockInMinor", &AudioSet::pointLockInMinor);
  f.Field("pointLockInMajor", &AudioSet::pointLockInMajor);
  f.Field("pointScreenBuildA", &AudioSet::pointScreenBuildA);
  f.Field("pointScreenBuildB", &AudioSet::pointScreenBuildB);
  f.Field("pointScreenBuildC", &AudioSet::pointScreenBuildC);
  f.Field("pointFillStart", &AudioSet::pointFillStart);
  f.Field("pointFill", &AudioSet::pointFill);
  f.Field("newHighscore", &AudioSet::newHighscore);
  f.Field("levelUp", &AudioSet::levelUp);
  f.Field("showWaveCount", &AudioSet::showWaveCount);
  f.Field("closeWaveCount", &AudioSet::closeWaveCount);
  f.Field("showTooltip", &AudioSet::showTooltip);
  f.Field("wardrobeClose", &AudioSet::wardrobeClose);
  f.Field("wardrobeOpen", &AudioSet::wardrobeOpen);
  f.Field("wardrobeEquipCrown", &AudioSet::wardrobeEquipCrown);
  f.Field("wardrobeEquipArmour", &AudioSet::wardrobeEquipArmour);
  f.Field("wardrobeEquipCape", &AudioSet::wardrobeEquipCape);
  f.Field("wardrobeEquipLocked", &AudioSet::wardrobeEquipLocked);
  f.Field("wardrobeHover", &AudioSet::wardrobeHover);
  f.Field("wardrobeCog", &AudioSet::wardrobeCog);
}

}  // namespace vostamar
