/*
 * Drives entering and leaving the wardrobe tent as two coroutines that share one handle, so
 * starting either one stops the other. HideTent switches the preview on, asks for the screen and,
 * if that opens, runs HideSequence, which shrinks the tent, moves the camera and finally sets
 * inWardrobe. ShowTent stores the preferences and runs ShowSequence, which undoes those steps and
 * clears the flag last. Turning the hero works only while inWardrobe is set. Awake publishes the
 * object through the static instance, and Start must have read the camera's own transition speed
 * before an entry replaces it.
 */
#include "progression/wardrobe/wardrobe_tent_transition.h"

#include "core/save_load/save_services.h"
#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/services/preferences.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "presentation/camera/camera_rig.h"
#include "progression/level_select/wardrobe_interactor.h"
#include "progression/wardrobe/wardrobe_preview_camera.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

eng::Ref<WardrobeTentTransition> WardrobeTentTransition::instance;

void WardrobeTentTransition::RotationData::Describe(eng::Fields<RotationData>& f) {
  f.Field("targetTransform", &RotationData::targetTransform);
  f.Field("rotationSpeed", &RotationData::rotationSpeed);
}

// Binds each member to the name it is authored under, so a renamed string no longer matches
// existing data. HideTent and ShowTent are registered as methods and can be reached by name. The
// run-time state (input, inWardrobe, initialTransitionSpeed) is deliberately absent from the list.
void WardrobeTentTransition::Describe(eng::Fields<WardrobeTentTransition>& f) {
  f.Field("tent", &WardrobeTentTransition::tent);
  f.Field("wallAnimator", &WardrobeTentTransition::wallAnimator);
  f.Field("wardrobeInteractor", &WardrobeTentTransition::wardrobeInteractor);
  f.Field("previewCamera", &WardrobeTentTransition::previewCamera);
  f.Field("hideTime", &WardrobeTentTransition::hideTime);
  f.Field("showTime", &WardrobeTentTransition::showTime);
  f.Field("smokeTime", &WardrobeTentTransition::smokeTime);
  f.Field("hideCurve", &WardrobeTentTransition::hideCurve);
  f.Field("showCurve", &WardrobeTentTransition::showCurve);
  f.Field("cameraHideSpeed", &WardrobeTentTransition::cameraHideSpeed);
  f.Field("smokeFX", &WardrobeTentTransition::smokeFX);
  f.Field("playerWardrobePosition", &WardrobeTentTransition::playerWardrobePosition);
  f.Field("cameraRig", &WardrobeTentTransition::cameraRig);
  f.Field("forcedPosition", &WardrobeTentTransition::forcedPosition);
  f.Field("forceZoom", &WardrobeTentTransition::forceZoom);
  f.Field("playerRotationSpeed", &WardrobeTentTransition::playerRotationSpeed);
  f.Field("rotationData", &WardrobeTentTransition::rotationData);
  f.Field("audioSource", &WardrobeTentTransition::audioSource);
  f.Field("audioVolume", &WardrobeTentTransition::audioVolume);
  f.Field("playerMovement", &WardrobeTentTransition::playerMovement);
  f.Method("HideTent", &WardrobeTentTransition::HideTent);
  f.Method("ShowTent", &WardrobeTentTransition::ShowTent);
}

// With several of these in a scene, the one that wakes last is the one others reach through
// instance.
void WardrobeTentTransition::Awake() { instance = this; }

void WardrobeTentTransition::Start() {
  // The player is fetched only when an input system exists. Without one, input stays null and
  // Update does nothing, while the screen's buttons can still call RotatePlayer.
  if (eng::Input::system()) input = &eng::Input::player();
  // An authored playerMovement is kept; otherwise the first non-null registered player is taken.
  // If none is registered yet, the reference stays empty, and the later uses check for that.
  if (!playerMovement)
    if (PlayerManager* players = PlayerManager::Instance())
      for (PlayerMovement* p : players->RegisteredPlayers())
        if (p) {
          playerMovement = p;
          break;
        }
  // Read before any entry, because HideSequence overwrites the rig's speed with cameraHideSpeed.
  // Without a rig the member keeps its default of 1.
  if (CameraRig* rig = cameraRig.get()) initialTransitionSpeed = rig->TransitionSpeed();
  if (eng::AudioSource* a = audioSource.get()) {
    if (const AudioSet* sounds = VostamarAudioManager::Sounds()) a->clip = sounds->WardrobeCog();
    a->volume = audioVolume;
    // The clip loops because it has to last for as long as the hero is being turned; LateUpdate
    // silences it.
    a->loop = true;
    a->playOnAwake = false;
  }
}

void WardrobeTentTransition::Update() {
  if (inWardrobe && input) {
    // Right is tested first and returns, so holding both actions turns right instead of cancelling
    // out.
    if (input->GetButton("Wardrobe Rotate Right")) {
      RotatePlayer(-1);
      return;
    }
    if (input->GetButton("Wardrobe Rotate Left")) {
      RotatePlayer(1);
      return;
    }
  }
}

void WardrobeTentTransition::LateUpdate() {
  // The cog sounds only in frames that turn the hero. A hold button turns it from its frame's
  // update, before or after this one, so the test waits until every update of the frame ran.
  if (lastTurnFrame_ == eng::Time::frameCount()) return;
  // Pause rather than stop, so the next turn continues the loop where it left off.
  if (eng::AudioSource* a = audioSource.get())
    if (a->isPlaying()) a->Pause();
}

// Both kinds of turning end here. Each decoration turns around Y by its own speed times the
// factor, whereas the hero's angle arrives already multiplied by playerRotationSpeed.
void WardrobeTentTransition::TurnBy(float decorationFactor, float heroDegrees) {
  for (const RotationData& r : rotationData)
    if (eng::Transform* t = r.targetTransform.get())
      t->Rotate({0, r.rotationSpeed * decorationFactor, 0});
  if (PlayerMovement* p = playerMovement.get()) p->SetRotationTo(heroDegrees);
}

void WardrobeTentTransition::RotatePlayer(int direction) {
  if (!inWardrobe) return;
  // Marks this frame as a turning one; LateUpdate compares it with the current frame before it
  // pauses the sound.
  lastTurnFrame_ = eng::Time::frameCount();
  if (eng::AudioSource* a = audioSource.get())
    if (!a->isPlaying()) a->Play();
  const float dt = eng::Time::deltaTime();
  // With a frame of 0.02 s and direction -1, a decoration at speed 60 turns by -1.2 degrees and
  // the hero's value at speed 80 is -1.6.
  TurnBy(dt * static_cast<float>(direction), playerRotationSpeed * static_cast<float>(direction) * dt);
}

void WardrobeTentTransition::RotatePlayerBy(float factor) {
  if (!inWardrobe) return;
  // No frame time enters here: a factor of 0.5 gives 30 degrees for a decoration at speed 60 and
  // 40 for the hero at speed 80. lastTurnFrame_ is left alone, which is why this way of turning
  // starts no sound.
  TurnBy(factor, playerRotationSpeed * factor);
}

void WardrobeTentTransition::SetPlayerPosition() {
  PlayerMovement* p = playerMovement.get();
  eng::Transform* spot = playerWardrobePosition.get();
  if (p && spot) p->SetTransformTo(*spot);
}

void WardrobeTentTransition::TriggerWallAnimation(bool open) {
  if (eng::Animator* a = wallAnimator.get()) {
    // The two bools are always written as opposites, so the animator never sees both set.
    a->SetBool("Open", open);
    a->SetBool("Close", !open);
  }
}

void WardrobeTentTransition::SetTentScale(float s) {
  if (eng::GameObject* t = tent.get()) t->transform().SetLocalScale(glm::vec3(s));
}

void WardrobeTentTransition::ShowPreview(bool shown) {
  if (WardrobePreviewCamera* p = previewCamera.get()) p->gameObject().SetActive(shown);
}

void WardrobeTentTransition::SetSelectedWardrobeItem(const std::shared_ptr<WardrobeItem>& item,
                                                     const std::shared_ptr<WardrobeMaterial>& wardrobeMat,
                                                     bool locked) {
  if (WardrobePreviewCamera* p = previewCamera.get()) p->SetMesh(item, wardrobeMat, locked);
}

std::shared_ptr<eng::RenderTexture> WardrobeTentTransition::PreviewTexture() const {
  WardrobePreviewCamera* p = previewCamera.get();
  return p ? p->RenderTarget() : nullptr;
}

void WardrobeTentTransition::HideTent() {
  // An unfinished ShowSequence would go on writing the tent's scale and the camera against the new
  // HideSequence, so it is stopped first.
  if (sequence_.running()) StopCoroutine(sequence_);
  ShowPreview(true);  // first, so the screen finds the preview's render when it opens
  if (!UIFrameManager::TryOpenWardrobe()) {
    // No screen to close means no way out again: put everything back as it was outside.
    eng::Log::Warning("The wardrobe screen did not open (another frame is open); the tent stays.", this);
    // The stopped sequence may have left the camera, tent and walls halfway, so each of them is
    // reset here and not just the preview.
    if (CameraRig* rig = cameraRig.get()) {
      rig->overrideCameraTarget = nullptr;
      rig->SetTransitionSpeed(initialTransitionSpeed);
      rig->overrideZoom = -1;
    }
    if (eng::GameObject* t = tent.get()) t->SetActive(true);
    SetTentScale(1);
    TriggerWallAnimation(false);
    ShowPreview(false);
    inWardrobe = false;
    return;
  }
  // inWardrobe is still unchanged at this point; HideSequence sets it once the tent is gone.
  sequence_ = StartCoroutine(HideSequence());
}

eng::Coroutine WardrobeTentTransition::HideSequence() {
  float elapsed = 0;
  bool smokePending = true;
  VostamarAudioManager::Oneshot(VostamarAudioManager::AudioOneShot::WardrobeOpen);
  SetPlayerPosition();
  // The loop condition also protects the division: with a hideTime of 0 the body never runs, and
  // the tent is simply switched off below.
  while (elapsed < hideTime) {
    // The curve is read before elapsed advances, so the first pass uses time 0. With the default
    // curve a runs from 0 towards 1 and the scale from 1 towards 0.
    const float a = hideCurve.Evaluate(elapsed / hideTime);
    elapsed += eng::Time::deltaTime();
    SetTentScale(1 - a);
    // The flag makes the smoke and the opening walls fire once. With a smokeTime of 0.2 and frames
    // of 0.15 s, that is the second pass, at 0.30.
    if (smokePending && elapsed > smokeTime) {
      TriggerWallAnimation(true);
      if (eng::ParticleSystem* s = smokeFX.get()) s->Play();
      smokePending = false;
    }
    if (CameraRig* rig = cameraRig.get()) {
      // These three overrides outlast the loop and hold the camera close during the visit, until
      // ShowSequence or a refused entry resets them.
      rig->SetTransitionSpeed(cameraHideSpeed);
      rig->overrideCameraTarget = forcedPosition;
      rig->overrideZoom = forceZoom;
    }
    co_await eng::NextFrame();
  }
  // The last pass may stop short of scale 0, so switching the object off is what really removes
  // the tent.
  if (eng::GameObject* t = tent.get()) t->SetActive(false);
  inWardrobe = true;
}

void WardrobeTentTransition::ShowTent() {
  // Without a platform save service the engine's store is written here, so the choices and seen
  // flags of this visit survive a kill.
  if (SaveServices::ISaveServices* s = SaveServices::SaveServicesLocator::Instance())
    s->SavePlayerPrefs();
  else
    eng::Preferences::Save();
  if (sequence_.running()) StopCoroutine(sequence_);
  sequence_ = StartCoroutine(ShowSequence());
}

eng::Coroutine WardrobeTentTransition::ShowSequence() {
  float elapsed = 0;
  if (CameraRig* rig = cameraRig.get()) {
    rig->overrideCameraTarget = nullptr;
    rig->SetTransitionSpeed(initialTransitionSpeed);
    rig->overrideZoom = -1;
  }
  VostamarAudioManager::Oneshot(VostamarAudioManager::AudioOneShot::WardrobeClose);
  // HideSequence left the tent inactive, so it has to be active again before it can be seen
  // growing.
  if (eng::GameObject* t = tent.get()) t->SetActive(true);
  if (eng::ParticleSystem* s = smokeFX.get()) s->Play();
  if (WardrobeInteractor* w = wardrobeInteractor.get()) w->RefreshPip();
  TriggerWallAnimation(false);
  while (elapsed < showTime) {
    const float a = showCurve.Evaluate(elapsed / showTime);
    elapsed += eng::Time::deltaTime();
    // The default showCurve falls from 1 to 0, so the same 1 - a that shrinks the tent on entry
    // makes it grow here.
    SetTentScale(1 - a);
    co_await eng::NextFrame();
  }
  // The loop never evaluates the curve's end, so the final scale is set explicitly: 1 - 0 = 1 with
  // the default curve. This also covers a showTime of 0.
  SetTentScale(1 - showCurve.Evaluate(1));
  inWardrobe = false;
  // The preview goes off last, so it stays active while the tent grows back.
  ShowPreview(false);
}

}  // namespace vostamar
