// The render components with no renderer: they load, update and go away, and cost nothing.
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw.h"
#include "engine/render/immediate.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"

namespace {

// Walks the components through their whole life with only the harness: add, set up, step, destroy.
// Nothing here creates a renderer.
TEST(HeadlessComponents, LoadUpdateAndDestroyWithNoRenderer) {
  eng::EngineHarness harness;
  auto* go = harness.scene().CreateGameObject("Thing");
  auto* filter = go->AddComponent<eng::MeshFilter>();
  filter->mesh = "Sphere";
  auto* r = go->AddComponent<eng::MeshRenderer>();
  auto* cam = harness.scene().CreateGameObject("Camera")->AddComponent<eng::Camera>();
  auto* light = harness.scene().CreateGameObject("Sun")->AddComponent<eng::Light>();
  EXPECT_EQ(filter->sharedMesh(), nullptr);  // resolved on Awake, which ran before `mesh` was set
  // Called by hand to resolve the name again, now that `mesh` is set.
  filter->Awake();
  EXPECT_EQ(filter->sharedMesh(), eng::MeshFilter::Builtin("Sphere"));
  // No renderer has given this component a slot, so it keeps -1.
  EXPECT_EQ(r->rendererSlot, -1);
  EXPECT_EQ(harness.engine().updateListSize(), 0u);  // nothing of ours runs per frame
  eng::Draw::Line({0, 0, 0}, {1, 0, 0}, glm::vec4(1));
  eng::Draw::ScreenRect({0, 0}, {5, 5}, glm::vec4(1));
  // With no renderer active, the two draw calls above must leave nothing queued, or the list would
  // grow with nobody to empty it.
  EXPECT_FALSE(eng::Draw::active());
  EXPECT_TRUE(eng::detail::Immediate().world.empty());
  harness.Step(3);
  // The built-in sphere is one unit across, and its bounds are known without a renderer.
  EXPECT_NEAR(r->bounds().size().x, 1, 1e-5f);
  eng::Destroy(go);
  eng::Destroy(&cam->gameObject());
  eng::Destroy(&light->gameObject());
  harness.Step();
  // Read after the step that follows the destroys: the main camera must not outlive its object.
  EXPECT_EQ(eng::Camera::main(), nullptr);
}

// An unknown name gives null and an error that names it, so the caller has to handle the null.
TEST(HeadlessComponents, UnknownBuiltinMeshIsLoggedNotFatal) {
  eng::ScopedLogCapture log;
  EXPECT_EQ(eng::MeshFilter::Builtin("Teapot"), nullptr);
  EXPECT_TRUE(log.Contains("Teapot", eng::LogLevel::Error));
}

class MaterialLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() /
          ("vostamar_materials_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The library is shared by the whole process, so it is emptied before and after each test;
    // otherwise a material cached under the same name could answer in place of the file written
    // here.
    eng::MaterialLibrary::Clear();
    eng::MaterialLibrary::SetFolder(dir.string());
  }
  void TearDown() override {
    eng::MaterialLibrary::Clear();
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // later Get reads it.
    std::ofstream(dir / (name + ".json")) << text;
  }
  std::filesystem::path dir;
};

TEST_F(MaterialLibraryTest, LoadsFilesSharesThemAndFallsBack) {
  Write("Stone",
        R"({"shader": "Lit", "properties": {"_Color": [0.5, 0.5, 0.6], "_Brightness": 2}})");
  Write("Broken", "{ not json");
  auto stone = eng::MaterialLibrary::Get("Stone");
  EXPECT_EQ(stone->shader(), "Lit");
  // The file gives three numbers for the colour; alpha is filled in as 1.
  EXPECT_EQ(stone->color(), glm::vec4(0.5f, 0.5f, 0.6f, 1));
  EXPECT_EQ(stone->GetFloat("_Brightness"), 2);
  EXPECT_EQ(eng::MaterialLibrary::Get("Stone"), stone);  // shared, not reloaded
  // Capturing starts after the good load, so what is logged comes from the three failing names
  // below. Each of them gets the same Default material.
  eng::ScopedLogCapture log;
  auto broken = eng::MaterialLibrary::Get("Broken");
  auto missing = eng::MaterialLibrary::Get("Nope");
  // A name that would lead out of the folder is refused, with its own message.
  auto escaping = eng::MaterialLibrary::Get("../../etc/passwd");
  EXPECT_EQ(broken, eng::MaterialLibrary::Find("Default"));
  EXPECT_EQ(missing, broken);
  EXPECT_EQ(escaping, broken);
  EXPECT_TRUE(log.Contains("Broken", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("Refused material name", eng::LogLevel::Error));
}

TEST(MaterialProperties, OverridesAndClonesKeepTheSharedMaterial) {
  auto m = eng::Material::Create("Lit", glm::vec4(1, 0, 0, 1));
  m->SetTextureOffset("_MainTex", {0.25f, 0});
  // Setting only the offset leaves the scale at one.
  EXPECT_EQ(m->GetTextureScale("_MainTex"), glm::vec2(1, 1));
  EXPECT_EQ(m->GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0));
  auto copy = m->Clone();
  // The clone takes over the texture offset but has its own colour, so the original stays red.
  copy->SetColor(glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(m->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(copy->GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0));
  EXPECT_EQ(m->GetFloat("_Missing", 7), 7);
  EXPECT_EQ(m->GetFloat("_Color", 3), 3);  // a colour is not a float
}

}  // namespace
