#pragma once
// The wardrobe's preview: an off-screen orthographic camera on one model per slot, turning
// slowly, drawing the entry under description into a render texture that the screen shows; a
// locked entry is drawn as a silhouette. And the touch controls' swipe that turns the hero.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace eng {
class Camera;
class GameObject;
class Material;
class MeshFilter;
class MeshRenderer;
class RenderTexture;
class Transform;
}  // namespace eng

namespace vostamar {

class WardrobeItem;
class WardrobeMaterial;

class WardrobePreviewCamera : public eng::Behaviour {
 public:
  eng::Ref<eng::MeshFilter> crownMeshFilter, armourMeshFilter, capeMeshFilter, mountMeshFilter;
  eng::Ref<eng::GameObject> crownParent, armourParent, capeParent, mountParent;
  eng::Ref<eng::Transform> meshParent;  ///< Turns, holding all four.
  eng::Ref<eng::Camera> camera;         ///< Orthographic; draws into the render texture.
  std::string silhouetteMat = "WardrobeSilhouette";  ///< Library material with "_BaseColor".
  float rotSpeed = 50;  ///< Degrees per second (50).
  float crownZoomValue = 1, armourZoomValue = 2, capeZoomValue = 2, mountZoomValue = 2.5f;
  int renderTextureSize = 512;  ///< Pixels a side of the render (512).

  void SetMesh(const std::shared_ptr<WardrobeItem>& item,
               const std::shared_ptr<WardrobeMaterial>& wardrobeMat, bool locked);
  void SetMaterial(eng::MeshRenderer* meshRenderer, const WardrobeItem* item,
                   const WardrobeMaterial* wardrobeMat, bool locked);
  virtual void SetUpPreview(const WardrobeItem* item);
  /// The render the camera draws into (made on wake).
  const std::shared_ptr<eng::RenderTexture>& RenderTarget() const { return target_; }

  void Awake() override;
  void Update() override;
  static void Describe(eng::Fields<WardrobePreviewCamera>& f);
  const char* typeName() const override { return "WardrobePreviewCamera"; }

 private:
  std::shared_ptr<eng::RenderTexture> target_;
};

}  // namespace vostamar

namespace Mobile {

/// A drag across the area turns the hero in the wardrobe: the whole screen's width turns as far
/// as holding a rotate action for `fullScreenSwipeSeconds`; a drag to the right turns right.
class WardrobeSwipeRotate : public eng::Behaviour, public eng::IDragHandler {
 public:
  float fullScreenSwipeSeconds = 2.5f;
  virtual void OnDrag(eng::PointerEventData& eventData) override;
  /// One drag step of `deltaX` pixels on a screen `screenWidth` pixels wide.
  void Swipe(float deltaX, float screenWidth);
  static void Describe(eng::Fields<WardrobeSwipeRotate>& f);
  const char* typeName() const override { return "WardrobeSwipeRotate"; }
};

}  // namespace Mobile
