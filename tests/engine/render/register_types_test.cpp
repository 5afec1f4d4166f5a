// The render components in scene files: the demo island loads without errors, headless.
#include "engine/render/register_types.h"

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_mesh.h"
#include "engine/render/render_settings.h"

namespace {

// Loads a real scene from the content folder of the source tree, so a mistake in its files fails
// here as well as one in the loader.
TEST(RenderTypesInScenes, DemoIslandLoadsHeadless) {
  eng::EngineHarness harness;
  eng::Content& content =
      eng::Content::Install(harness.engine(), std::string(VOSTAMAR_SOURCE_DIR) + "/content");
  // The types must be known before the scene is populated, since its components are looked up by
  // type name.
  eng::RegisterRenderTypes(content.types());
  // Starts before loading so that errors logged on the way are caught, besides those the content
  // counts itself; the first captured message is shown on failure.
  eng::ScopedLogCapture log;
  eng::Scene& scene = harness.engine().scenes().CreateScene("demo_island");
  ASSERT_TRUE(content.Populate(scene, "demo_island"));
  EXPECT_EQ(content.TakeErrorCount(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0)
      << (log.entries.empty() ? "" : log.entries[0].message);
  harness.Step(2);

  auto renderers = eng::FindObjectsOfType<eng::MeshRenderer>();
  // A floor, not an exact count, so the scene can change a little without breaking the test.
  ASSERT_GT(renderers.size(), 50u);
  for (auto* r : renderers) {
    ASSERT_FALSE(r->sharedMaterials().empty()) << r->gameObject().name();
    auto* f = r->GetComponent<eng::MeshFilter>();
    // A missing mesh would only be an invisible object; the object's name in the message tells
    // which one.
    ASSERT_TRUE(f && f->sharedMesh()) << r->gameObject().name();
  }
  ASSERT_NE(eng::Camera::main(), nullptr);
  EXPECT_GT(eng::Camera::main()->transform().position().y, 10);  // seen from above
  auto lights = eng::FindObjectsOfType<eng::Light>();
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_NE(lights[0]->shadows, eng::Light::Shadows::None);
  EXPECT_EQ(eng::FindObjectsOfType<eng::IslandMesh>().size(), 1u);
  // The settings are shared by the whole process, so what this scene may have set must not reach
  // later tests.
  eng::RenderSettings::Reset();
}

// Enum values are written by name and masks as plain numbers; 5 sets bits 0 and 2. The light's own
// "type" sits inside "fields", apart from the "type" that names the component.
TEST(RenderTypesInScenes, EnumsAndFieldsReadFromText) {
  eng::EngineHarness harness;
  eng::Content& content =
      eng::Content::Install(harness.engine(), std::string(VOSTAMAR_SOURCE_DIR) + "/content");
  eng::RegisterRenderTypes(content.types());
  eng::Scene& scene = harness.engine().scenes().CreateScene("t");
  ASSERT_TRUE(content.PopulateFromText(scene, R"({"objects": [
    {"id": 1, "name": "Cam", "components": [{"type": "Camera", "fields": {"orthographic": true,
      "orthographicSize": 12, "clearFlags": "Depth", "cullingMask": 5}}]},
    {"id": 2, "name": "Lamp", "components": [{"type": "Light", "fields": {"type": "Point",
      "range": 4, "shadows": "Hard"}}]}]})",
                                       "inline"));
  // Checked before the values, so a field that could not be read is reported as such and not only
  // as a wrong value.
  EXPECT_EQ(content.TakeErrorCount(), 0);
  auto* cam = eng::FindObjectsOfType<eng::Camera>().at(0);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_EQ(cam->orthographicSize, 12);
  EXPECT_EQ(cam->clearFlags, eng::Camera::ClearFlags::Depth);
  EXPECT_EQ(cam->cullingMask, 5);
  auto* lamp = eng::FindObjectsOfType<eng::Light>().at(0);
  EXPECT_EQ(lamp->type, eng::Light::Type::Point);
  EXPECT_EQ(lamp->range, 4);
  EXPECT_EQ(lamp->shadows, eng::Light::Shadows::Hard);
}

// Two cameras name the same file and must hold the same texture object, so that what one camera
// draws is what any other user of the file shows.
TEST(RenderTypesInScenes, ARenderTextureFileIsOnePictureForEveryFieldNamingIt) {
  eng::EngineHarness harness;
  eng::Content& content =
      eng::Content::Install(harness.engine(), std::string(VOSTAMAR_SOURCE_DIR) + "/content");
  eng::RegisterRenderTypes(content.types());
  eng::Scene& scene = harness.engine().scenes().CreateScene("t");
  ASSERT_TRUE(content.PopulateFromText(scene, R"({"objects": [
    {"id": 1, "name": "A", "components": [{"type": "Camera", "fields": {
      "targetTexture": "assets/render_textures/minimap.json"}}]},
    {"id": 2, "name": "B", "components": [{"type": "Camera", "fields": {
      "targetTexture": "assets/render_textures/minimap.json"}}]}]})",
                                       "inline"));
  EXPECT_EQ(content.TakeErrorCount(), 0);
  auto cams = eng::FindObjectsOfType<eng::Camera>();
  ASSERT_EQ(cams.size(), 2u);
  // Needed before the comparison, because two empty pointers would be equal too.
  ASSERT_TRUE(cams[0]->targetTexture);
  EXPECT_EQ(cams[0]->targetTexture, cams[1]->targetTexture);
  // The size and the lack of depth come from the named file, so editing it means editing these
  // lines. Equal sides also give the aspect of 1 checked last.
  EXPECT_EQ(cams[0]->targetTexture->width(), 256);
  EXPECT_EQ(cams[0]->targetTexture->height(), 256);
  EXPECT_FALSE(cams[0]->targetTexture->hasDepth());
  // The picture's own aspect, not the screen's, shapes what the camera sees.
  EXPECT_FLOAT_EQ(cams[0]->aspect(), 1.0f);
}

}  // namespace
