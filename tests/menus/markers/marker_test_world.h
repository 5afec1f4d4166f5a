#pragma once
// A small HUD for the screen-marker tests: an orthographic camera at the origin looking along +z
// whose one world unit is one pixel of the 1280 x 720 screen, a frame manager with a centred
// marker container of the same size (so canvas units are pixels too), the canvas helper on it
// and the marker manager. Markers stand at z = 10 in front of the camera; their widget is a
// 64 x 64 test copy of the game's.
#include <string>

#include <glm/glm.hpp>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "menus/markers/screen_marker.h"
#include "menus/markers/screen_marker_canvas_helper.h"
#include "menus/markers/screen_marker_manager.h"
#include "ui/ui_frame_manager.h"

namespace vostamar::testing {

inline constexpr const char* kMarkerWidget = "templates/test/screen_marker.json";
inline constexpr const char* kWideWidget = "templates/test/wide_screen_marker.json";

struct MarkerWorld {
  eng::EngineHarness h;
  eng::Content* content = nullptr;
  eng::Camera* camera = nullptr;
  eng::RectTransform* container = nullptr;
  ScreenMarkerManager* manager = nullptr;

  MarkerWorld() {
    content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    eng::ActivationBatch batch(h.engine());
    camera = Camera("Camera", {0, 0, 0});
    eng::GameObject* ui = h.scene().CreateGameObject("UI");
    auto* frames = ui->AddComponent<UIFrameManager>();
    frames->titleFrameSceneName = "";  // no main menu loads beside the test
    container = h.scene().CreateGameObject("Markers", &ui->transform())
                    ->AddComponent<eng::RectTransform>();
    container->SetSizeDelta({1280, 720});
    frames->onScreenMarkerContainer = container;
    container->gameObject().AddComponent<ScreenMarkerCanvasHelper>()->ownRT = container;
    manager = h.scene().CreateGameObject("Marker Manager")->AddComponent<ScreenMarkerManager>();
  }

  eng::Camera* Camera(const std::string& name, glm::vec3 position) {
    auto* c = h.scene().CreateGameObject(name)->AddComponent<eng::Camera>();
    c->orthographic = true;
    c->orthographicSize = 360;
    c->transform().SetPosition(position);
    return c;
  }

  /// A marker at (x, y) of the screen around its centre, in front of the camera.
  ScreenMarker* Marker(glm::vec2 at, const char* widget = kMarkerWidget) {
    auto* m = h.scene().CreateGameObject("Marker")->AddComponent<ScreenMarker>();
    m->transform().SetPosition({at.x, at.y, 10});
    m->screenMarkerTemplate = content->LoadTemplate(widget);
    return m;
  }

  /// Starts what was made and runs the manager's first two frames (the first only counts).
  void Frames(int n = 2) { h.Step(n); }
};

}  // namespace vostamar::testing
