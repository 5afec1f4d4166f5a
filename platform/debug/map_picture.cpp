#include "platform/debug/map_picture.h"

#include <algorithm>
#include <vector>

#include "engine/content/layer_mask.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"

namespace vostamar {

MapPicture::View MapPicture::ViewOf(const eng::Bounds& ground, float aspect) {
  const float a = aspect > 0 ? aspect : 1;
  View view;
  view.position = {ground.center.x, ground.max().y + kHeight, ground.center.z};
  // Half the height shown: the ground's half depth, or its half width on a narrower picture.
  const float half = std::max(ground.extents.z, ground.extents.x / a);
  view.orthographicSize = std::max(half, 1.0f) * kMargin;
  return view;
}

bool MapPicture::GroundBounds(eng::Bounds& out) {
  const int ground = eng::Layers::NameToLayer("Ground");
  bool any = false;
  for (eng::MeshRenderer* r : eng::FindObjectsOfType<eng::MeshRenderer>(false)) {
    if (!r->enabled() || r->gameObject().layer() != ground) continue;
    const eng::Bounds b = r->bounds();
    if (b.extents == glm::vec3(0)) continue;
    if (!any)
      out = b;
    else
      out.Encapsulate(b);
    any = true;
  }
  return any;
}

bool MapPicture::Setup(std::string& why) {
  eng::Bounds ground;
  if (!GroundBounds(ground)) {
    why = "no mesh on the Ground layer to frame";
    return false;
  }
  // The level's own cameras stay as they are, only switched off, so the picture is all there is.
  for (eng::Camera* c : eng::Camera::allCameras())
    if (!c->targetTexture) c->SetEnabled(false);
  const std::vector<eng::Canvas*> canvases = eng::Canvas::activeCanvases();
  for (eng::Canvas* c : canvases) c->SetEnabled(false);
  eng::RenderSettings::fog = false;

  eng::GameObject* go = eng::CreateGameObject("Map Picture Camera");
  auto* camera = go->AddComponent<eng::Camera>();
  const View view = ViewOf(ground, camera->aspect());
  camera->orthographic = true;
  camera->orthographicSize = view.orthographicSize;
  camera->nearClipPlane = 1;
  camera->farClipPlane = kHeight + ground.size().y + 50;
  camera->depth = 100;
  go->transform().SetPosition(view.position);
  // Straight down, the top of the picture towards +z (north).
  go->transform().SetEulerAngles({90, 0, 0});
  return true;
}

}  // namespace vostamar
