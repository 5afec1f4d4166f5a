#pragma once
// An engine with one scene and helpers to build UI trees on a 1280 x 720 screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"

namespace testing_ui {

class UiTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::Screen::Reset();
    harness.scene();
  }
  void TearDown() override { eng::Screen::Reset(); }

  /// An overlay canvas (with a raycaster) covering the screen at scale 1.
  eng::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* go = eng::CreateGameObject(name);
    auto* c = go->AddComponent<eng::Canvas>();
    c->sortingOrder = sortingOrder;
    go->AddComponent<eng::GraphicRaycaster>();
    eng::Canvas::ForceUpdateCanvases();
    return c;
  }
  /// A child rectangle with anchors at one point (the parent's centre by default).
  static eng::RectTransform* Rect(eng::Component& parent, const std::string& name,
                                  glm::vec2 pos, glm::vec2 size,
                                  glm::vec2 anchor = glm::vec2(0.5f),
                                  glm::vec2 pivot = glm::vec2(0.5f)) {
    auto* go = eng::CreateGameObject(name, &parent.transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  template <class G = eng::Image>
  static G* Graphic(eng::Component& parent, const std::string& name, glm::vec2 pos,
                    glm::vec2 size) {
    auto* rt = Rect(parent, name, pos, size);
    return rt->gameObject().AddComponent<G>();
  }
  static glm::vec2 Centre(const eng::RectTransform& rt) {
    glm::vec3 c[4];
    rt.GetWorldCorners(c);
    return glm::vec2(c[0] + c[2]) * 0.5f;
  }

  eng::EngineHarness harness;
};

}  // namespace testing_ui
