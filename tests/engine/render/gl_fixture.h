/*
 * Builds a fresh window, engine and renderer for a test, fills a scene through small helpers and
 * reads rendered colours back as integers. The renderer is built on the window, so the window
 * opens first and the harness goes before it in teardown. Quality, render and screen settings are
 * static and outlive the fixture, which is why they are reset around a test.
 */
#pragma once
// A hidden window with a GL context and an engine with a renderer, for tests that read pixels.
// Tests skip (with the reason) when no context can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "tests/engine/platform/hidden_window.h"

namespace testing_render {

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    // Must come after Reset, which would put the default back, and before the window is opened.
    eng::QualitySettings::antiAliasing = 0;  // exact pixels
    std::string error;
    window = eng::test::OpenHiddenWindow(kWidth, kHeight, &error);
    // The skip returns from SetUp and the test body does not run, but TearDown still does;
    // resetting the two empty pointers there is harmless.
    if (!window) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
    harness = std::make_unique<eng::EngineHarness>();
    renderer = harness->engine().AddModule(std::make_unique<eng::Renderer>(*window));
    harness->scene();
  }
  void TearDown() override {
    harness.reset();
    window.reset();
    eng::Screen::Reset();
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
  }

  eng::Camera* AddCamera(const glm::vec3& pos, const glm::vec3& lookAt) {
    auto* go = eng::CreateGameObject("Camera");
    go->transform().SetPosition(pos);
    go->transform().LookAt(lookAt);
    return go->AddComponent<eng::Camera>();
  }
  eng::MeshRenderer* AddMesh(std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> mat,
                             const glm::vec3& pos, const std::string& name = "Mesh") {
    auto* go = eng::CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* r = go->AddComponent<eng::MeshRenderer>();
    r->SetSharedMaterial(std::move(mat));
    return r;
  }
  eng::Light* AddSun(const glm::vec3& direction,
                     eng::Light::Shadows shadows = eng::Light::Shadows::None) {
    auto* go = eng::CreateGameObject("Sun");
    go->transform().SetForward(direction);
    auto* l = go->AddComponent<eng::Light>();
    l->color = glm::vec4(1);
    l->shadows = shadows;
    return l;
  }
  /// Renders a frame and returns the pixel at (x, y), bottom-left origin.
  glm::ivec4 Pixel(int x, int y) {
    int w = 0, h = 0;
    auto px = renderer->ReadScreenPixels(w, h);
    if (px.empty() || x < 0 || y < 0 || x >= w || y >= h) return glm::ivec4(-1);
    // Four values per pixel, rows from the bottom: (80, 60) in a 160 wide image starts at (60 *
    // 160 + 80) * 4 = 38720.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
  glm::ivec4 PixelAt(const eng::Camera& cam, const glm::vec3& world) {
    glm::vec3 s = cam.WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // A plain sum without alpha, 0 to 765 for byte channels, not a weighted brightness.
  static int Luma(const glm::ivec4& c) { return c.r + c.g + c.b; }

  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::EngineHarness> harness;
  // Not owned: the engine holds the module, so this dangles once the harness is reset.
  eng::Renderer* renderer = nullptr;
};

}  // namespace testing_render
