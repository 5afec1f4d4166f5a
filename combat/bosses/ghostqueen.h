#pragma once
// The ghost queen travels a fixed route and runs an endless attack cycle: a fire storm around
// her, a rain of fire bolts near the hero, a summoning of ghosts and a spell of fire spray. While
// she lives she tints the night light that follows her and draws the sunlight to her colour.
// GhostQueenDeath plays her end: the remains shrink and the light fades in 2 s.
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/navigation/nav_types.h"
#include "waves/wave.h"

namespace eng {
class AudioSource;
class Light;
class ParticleSystem;
class Seeker;
class Transform;
}  // namespace eng

namespace vostamar {

class AutoAttack;
class MovementFollowPath;
class NightLight;

class Ghostqueen : public eng::Behaviour {
 public:
  /// Side of the square around the hero in which bolts fall, units.
  static constexpr float kBoltSpread = 15;
  /// Reach of the night light that follows her, units.
  static constexpr float kNightLightRange = 150;
  /// The intensity her night light eases to.
  static constexpr float kNightLightTarget = 1.5f;

  eng::Ref<NightLight> nightLight;               ///< Follows her (none).
  eng::Color nichtLightColor{1, 1, 1, 1};        ///< Its colour.
  eng::Color directionalLightColor{1, 1, 1, 1};  ///< The colour the sunlight is drawn to.
  eng::Ref<eng::Light> nightLightCache;          ///< The night light's light (found on first use).
  Spawn waveToSpawn;                             ///< The ghosts she summons.
  eng::Ref<eng::Light> directionalLight;         ///< The scene's sunlight (none).
  /// Places bolts on the walkable graph; it searches as far as the bolts spread, so a hero at the
  /// graph's edge still has every bolt land on it.
  eng::NearestConstraint nearestConstraint{eng::GraphMask::Everything(),
                                           {kBoltSpread, 8, kBoltSpread}};
  eng::Ref<eng::Seeker> seeker;                   ///< Its graphs are taken at start; default own.
  eng::Template fireBolt;                         ///< A delayed area attack (none).
  eng::Ref<AutoAttack> autoAttack;                ///< Her normal attack; scales the bolts.
  eng::Ref<MovementFollowPath> followPath;        ///< Her route; default: the object's.
  eng::Ref<eng::AudioSource> specialAttackAudio;  ///< (none).
  eng::Ref<eng::ParticleSystem> specialAttackParticles;  ///< (none).
  eng::Ref<AutoAttack> aaFireStorm;                      ///< The storm's damage (none).
  eng::Ref<eng::Transform> transFireStorm;               ///< The storm object (none).
  eng::Ref<eng::Transform> transFireStormParticles;      ///< The storm's particles (none).
  eng::Ref<AutoAttack> aaFireSpray;                      ///< The spray's damage (none).
  eng::Ref<eng::AudioSource> fireStormAudio;             ///< The storm's sound (none).
  float fireStormDuration = 10;                          ///< Seconds of full storm (10).
  float fireBoltPreDelay = 3;      ///< Seconds of warning before the bolts (3).
  float fireBoltInterval = 0.33f;  ///< Seconds between bolts (0.33).
  int fireBoltCount = 14;          ///< Bolts per attack (14).
  float fireBoltAfterDelay = 2;    ///< Seconds after the last bolt (2).
  float fireSprayDuration = 10;    ///< Seconds of spray after the ghosts (10).
  float nightLightIntensity = 0;   ///< Handed to the night light; eases to 1.5 (0).
  float fireTargetVolume = 1;      ///< The storm sound's full volume (taken at start).

  static void Describe(eng::Fields<Ghostqueen>& f);
  const char* typeName() const override { return "Ghostqueen"; }

  /// Places one bolt near the hero on the walkable graph; false (and one warning) without a
  /// hero, a bolt template or a walkable point there.
  bool ThrowBolt();
  /// Bolts placed since she started.
  int BoltsThrown() const { return boltsThrown_; }
  /// The storm's current scale (0 hidden .. 1 full).
  float StormScale() const { return stormScale_; }

  void Start() override;
  void Update() override;

 private:
  eng::Coroutine AttackCycle();
  eng::Coroutine FireStorm(float duration);
  eng::Coroutine FireBolts();
  eng::Coroutine Ghosts();
  void ScaleStorm(float s);
  void SetAttack(const eng::Ref<AutoAttack>& attack, bool on);
  void WarnOnce(const std::string& what);

  float stormScale_ = 0;
  int boltsThrown_ = 0;
  bool warned_ = false;
};

class GhostQueenDeath : public eng::Behaviour {
 public:
  float scale = 1;                  ///< Shrinks by half a unit a second (internal).
  float startLightIntensity = 0;    ///< The light's intensity at start (internal).
  eng::Ref<eng::Light> nightLight;  ///< Fades with the remains (none).

  static void Describe(eng::Fields<GhostQueenDeath>& f);
  const char* typeName() const override { return "GhostQueenDeath"; }
  void Start() override;
  void Update() override;
};

}  // namespace vostamar
