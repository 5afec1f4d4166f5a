#pragma once
// Effects of buildings. BuildingFXProcessor plays feedback when its slot (or the slot it is a
// sub-part of) is built, upgraded or revived: the level of the first slot up the activator chain
// that is not a sub-part picks build (level 1) or upgrade (above 1) feedback. A parent's upgrade
// is looked at one frame later, once the parent has taken its step. BuildingDestructionHandler
// plays each time its object is shown (the ruin appearing): a camera punch, debris and smoke
// fitted to the building's mesh, and a crash at a slightly random pitch.
#include <cstdint>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
class FeedbackPlayer;
class MeshRenderer;
class ParticleSystem;
}  // namespace eng

namespace vostamar {

class BuildSlot;
class Hp;

class BuildingFXProcessor : public eng::Behaviour {
 public:
  eng::Ref<BuildSlot> targetBuilding;            ///< The slot (authored).
  eng::Ref<Hp> targetHp;                         ///< Its hit points (optional).
  eng::Ref<eng::FeedbackPlayer> onBuildFX;       ///< Level 1 reached (none).
  eng::Ref<eng::FeedbackPlayer> onParentBuildFX;  ///< Level 1 reached through a parent (none).
  eng::Ref<eng::FeedbackPlayer> onUpgradeFX;     ///< A level above 1 reached (none).
  eng::Ref<eng::FeedbackPlayer> onParentUpgradeFX;  ///< The same through a parent (none).
  eng::Ref<eng::FeedbackPlayer> onReviveFX;      ///< Revived (none).

  static void Describe(eng::Fields<BuildingFXProcessor>& f);
  void OnBuildingUpgrade();
  void OnParentBuildingUpgrade();
  void OnBuildingRevive();

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "BuildingFXProcessor"; }

 private:
  /// The level that decides: the slot's owner up the activator chain (0 with no slot).
  int DecidingLevel() const;
  static void PlayFor(int level, eng::FeedbackPlayer* build, eng::FeedbackPlayer* upgrade);
  eng::Connection upgradeConn_, parentConn_, reviveConn_;
  int64_t parentPendingFrame_ = -1;  ///< The frame a parent's upgrade came in; -1 for none.
};

class BuildingDestructionHandler : public eng::Behaviour {
 public:
  bool shakeCamera = false;
  eng::Ref<eng::MeshRenderer> mainMesh;            ///< The building's mesh (authored).
  eng::Ref<eng::ParticleSystem> debrisParticles;   ///< Fitted and played (authored).
  eng::Ref<eng::ParticleSystem> smokeParticles;    ///< Fitted (authored; plays on its own).
  eng::Ref<eng::AudioSource> destructionSource;    ///< The crash (authored).
  float destructionPitchRange = 0.2f;              ///< Pitch 1 ± this. Default 0.2.
  float debrisPlaytime = 5;                        ///< Default 5 (kept for authoring).
  float debrisClock = 0;                           ///< Reset at each play (internal).

  static void Describe(eng::Fields<BuildingDestructionHandler>& f);
  void Play();
  void OnEnable() override;
  const char* typeName() const override { return "BuildingDestructionHandler"; }
};

}  // namespace vostamar
