/*
 * Turns building events into feedback and dresses the ruin that replaces a fallen building. In the
 * first class, Start hooks the events of the slot and the hit points to handlers. The slot's own
 * upgrade and a revival play at once, while a parent's upgrade only stamps the frame number and
 * leaves the playing to Update. Both upgrade paths choose through DecidingLevel and PlayFor, so
 * they follow one rule and differ only in the feedback players they pass. The second class
 * subscribes to nothing: being enabled is its trigger, and Play does all its work in one call.
 */
#include "presentation/effects/building_effects.h"

#include "combat/hp.h"
#include "economy/build_slot.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/feedback/feedback_player.h"
#include "presentation/camera/camera_controller.h"

namespace vostamar {

void BuildingFXProcessor::Describe(eng::Fields<BuildingFXProcessor>& f) {
  f.Field("targetBuilding", &BuildingFXProcessor::targetBuilding);
  f.Field("targetHp", &BuildingFXProcessor::targetHp);
  f.Field("onBuildFX", &BuildingFXProcessor::onBuildFX);
  f.Field("onParentBuildFX", &BuildingFXProcessor::onParentBuildFX);
  f.Field("onUpgradeFX", &BuildingFXProcessor::onUpgradeFX);
  f.Field("onParentUpgradeFX", &BuildingFXProcessor::onParentUpgradeFX);
  f.Field("onReviveFX", &BuildingFXProcessor::onReviveFX);
  f.Method("OnBuildingUpgrade", &BuildingFXProcessor::OnBuildingUpgrade);
  f.Method("OnParentBuildingUpgrade", &BuildingFXProcessor::OnParentBuildingUpgrade);
  f.Method("OnBuildingRevive", &BuildingFXProcessor::OnBuildingRevive);
}

// A missing slot or Hp leaves just its own handlers unconnected. The refs are read once, so a
// target assigned after this gets no connection from here.
void BuildingFXProcessor::Start() {
  if (BuildSlot* slot = targetBuilding.get()) {
    upgradeConn_ = slot->OnUpgrade.Connect(this, [this] { OnBuildingUpgrade(); });
    parentConn_ = slot->OnParentUpgrade.Connect(this, [this] { OnParentBuildingUpgrade(); });
  }
  if (Hp* hp = targetHp.get()) reviveConn_ = hp->OnRevive.Connect(this, [this] { OnBuildingRevive(); });
}

int BuildingFXProcessor::DecidingLevel() const {
  BuildSlot* slot = targetBuilding.get();
  return slot ? slot->Owner()->level : 0;
}

// Level 1 plays build, 2 and up play upgrade, and 0 or less plays nothing, which is why
// DecidingLevel can answer 0 for a missing slot.
void BuildingFXProcessor::PlayFor(int level, eng::FeedbackPlayer* build,
                                  eng::FeedbackPlayer* upgrade) {
  if (level == 1 && build) build->Play();
  if (level > 1 && upgrade) upgrade->Play();
}

void BuildingFXProcessor::OnBuildingUpgrade() {
  PlayFor(DecidingLevel(), onBuildFX.get(), onUpgradeFX.get());
}

// Only the latest frame number is kept, so several parent upgrades in one frame give a single
// feedback.
void BuildingFXProcessor::OnParentBuildingUpgrade() {
  parentPendingFrame_ = eng::Time::frameCount();
}

void BuildingFXProcessor::OnBuildingRevive() {
  if (eng::FeedbackPlayer* p = onReviveFX.get()) p->Play();
}

// With an upgrade stamped in frame 100, an Update in frame 100 returns and the one in frame 101
// plays. The stamp is cleared before playing, so each one is used once.
void BuildingFXProcessor::Update() {
  // A parent's step: looked at one frame later.
  if (parentPendingFrame_ < 0 || eng::Time::frameCount() <= parentPendingFrame_) return;
  parentPendingFrame_ = -1;
  PlayFor(DecidingLevel(), onParentBuildFX.get(), onParentUpgradeFX.get());
}

void BuildingDestructionHandler::Describe(eng::Fields<BuildingDestructionHandler>& f) {
  f.Field("shakeCamera", &BuildingDestructionHandler::shakeCamera);
  f.Field("mainMesh", &BuildingDestructionHandler::mainMesh);
  f.Field("debrisParticles", &BuildingDestructionHandler::debrisParticles);
  f.Field("smokeParticles", &BuildingDestructionHandler::smokeParticles);
  f.Field("destructionSource", &BuildingDestructionHandler::destructionSource);
  f.Field("destructionPitchRange", &BuildingDestructionHandler::destructionPitchRange);
  f.Field("debrisPlaytime", &BuildingDestructionHandler::debrisPlaytime);
}

void BuildingDestructionHandler::OnEnable() { Play(); }

void BuildingDestructionHandler::Play() {
  if (shakeCamera)
    if (CameraController* cam = CameraController::instance.get()) cam->ShakePunch();
  if (eng::MeshRenderer* mesh = mainMesh.get()) {
    const eng::Transform& mt = mesh->transform();
    eng::Bounds local;
    if (eng::MeshFilter* filter = mesh->filter())
      if (filter->sharedMesh()) local = filter->sharedMesh()->bounds();
    // Our particle shapes do not take the object's scale: the mesh's own scale is put in here.
    const glm::vec3 scale = mt.lossyScale();
    for (eng::ParticleSystem* ps : {debrisParticles.get(), smokeParticles.get()}) {
      if (!ps) continue;
      ps->transform().SetPositionAndRotation(mt.position(), mt.rotation());
      // Multiplied axis by axis: a mesh of size (2, 4, 2) at scale 1.5 gives a shape of (3, 6, 3).
      // The centre is scaled likewise but not rotated, because the system has already taken the
      // mesh's rotation.
      ps->shapeScale = local.size() * scale;
      ps->shapePosition = local.center * scale;
    }
  }
  debrisClock = 0;
  if (eng::ParticleSystem* debris = debrisParticles.get()) debris->Play();
  if (eng::AudioSource* source = destructionSource.get()) {
    // Set before Play so the crash starts at its new pitch; a range of 0.2 gives 0.8 to 1.2.
    source->pitch =
        eng::Random::Range(1 - destructionPitchRange, 1 + destructionPitchRange);
    source->Play();
  }
}

}  // namespace vostamar
