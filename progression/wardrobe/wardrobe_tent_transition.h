#pragma once
// The wardrobe tent on the level-select map. Entering shrinks the tent away with a puff of smoke,
// stands the hero on its spot, takes the camera close and opens the wardrobe screen; inside,
// the hero (and any decoration that turns with it) turns by two actions, the screen's hold
// buttons or a swipe; leaving grows the tent back, returns the camera and refreshes the map's
// "new" pip. A scene singleton.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
class Animator;
class AudioSource;
class GameObject;
class ParticleSystem;
class Player;
class RenderTexture;
class Transform;
}  // namespace eng

namespace vostamar {

class CameraRig;
class PlayerMovement;
class WardrobeInteractor;
class WardrobeItem;
class WardrobeMaterial;
class WardrobePreviewCamera;

class WardrobeTentTransition : public eng::Behaviour {
 public:
  struct RotationData {
    eng::Ref<eng::Transform> targetTransform;
    float rotationSpeed = 60;  ///< Degrees per second (60).
    static void Describe(eng::Fields<RotationData>& f);
  };

  static eng::Ref<WardrobeTentTransition> instance;

  eng::Ref<eng::GameObject> tent;
  eng::Ref<eng::Animator> wallAnimator;  ///< Bools "Open" and "Close".
  eng::Ref<WardrobeInteractor> wardrobeInteractor;
  eng::Ref<WardrobePreviewCamera> previewCamera;
  float hideTime = 0.6f, showTime = 0.6f;
  float smokeTime = 0.2f;
  eng::AnimationCurve hideCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve showCurve = eng::AnimationCurve::EaseInOut(0, 1, 1, 0);
  float cameraHideSpeed = 0.5f;
  eng::Ref<eng::ParticleSystem> smokeFX;
  eng::Ref<eng::Transform> playerWardrobePosition;
  eng::Ref<CameraRig> cameraRig;
  eng::Ref<eng::Transform> forcedPosition;
  float forceZoom = 2;
  float initialTransitionSpeed = 1;  ///< Taken at start.
  float playerRotationSpeed = 80;    ///< Degrees per second (80).
  std::vector<RotationData> rotationData;
  eng::Ref<eng::AudioSource> audioSource;
  float audioVolume = 0.8f;
  eng::Ref<PlayerMovement> playerMovement;  ///< Taken at start.
  eng::Player* input = nullptr;
  bool inWardrobe = false;

  /// Enters the wardrobe (restarting a running enter or leave). When the screen does not open
  /// (another frame is open), everything is put back at once and the refusal is logged.
  void HideTent();
  /// Leaves the wardrobe; saves the stored preferences first.
  void ShowTent();
  /// One frame of turning; -1 right, 1 left.
  void RotatePlayer(int direction);
  /// Turns by `factor` times the speeds, independent of the frame time; silent.
  void RotatePlayerBy(float factor);
  void SetSelectedWardrobeItem(const std::shared_ptr<WardrobeItem>& item,
                               const std::shared_ptr<WardrobeMaterial>& wardrobeMat, bool locked);
  /// The preview's render (none without a preview).
  std::shared_ptr<eng::RenderTexture> PreviewTexture() const;
  void SetPlayerPosition();
  void TriggerWallAnimation(bool open);

  static void Describe(eng::Fields<WardrobeTentTransition>& f);
  const char* typeName() const override { return "WardrobeTentTransition"; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  eng::Coroutine HideSequence();
  eng::Coroutine ShowSequence();
  void SetTentScale(float s);
  void ShowPreview(bool shown);
  void TurnBy(float decorationDegreesPerSpeed, float heroDegrees);
  eng::CoroutineHandle sequence_;
  int64_t lastTurnFrame_ = -10;
};

}  // namespace vostamar
