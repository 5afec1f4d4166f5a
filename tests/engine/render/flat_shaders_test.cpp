// Pictures drawn with the Flat shader: its light, mid and shadow bands and outline, the distance
// fog, and a night sun.
#include "engine/render/detail/flat_shaders.h"

#include <cstdlib>

#include "gl_fixture.h"

namespace {

using testing_render::GlTest;

// The sun shines so that a box's top is fully lit (0.9 of full light), its +x face takes less
// light than the self-shading size (0.3) and its +z face is turned away (-0.3).
const glm::vec3 kSunTravel{-0.3f, -0.9f, 0.3f};

constexpr glm::vec4 kLight{0.9f, 0.1f, 0.1f, 1}, kMid{0.1f, 0.8f, 0.1f, 1},
    kAway{0.1f, 0.1f, 0.9f, 1}, kOutline{0.95f, 0.9f, 0.05f, 1};

std::shared_ptr<eng::Material> BandedFlat(float lightContribution) {
  auto m = eng::Material::Create("Flat");
  m->SetColor("_BaseColor", kLight);
  m->SetColor("_ColorDim", kMid);
  m->SetColor("_ColorDimExtra", kAway);
  m->SetColor("_ShadowColor", kAway);
  m->SetColor("_OutlineColor", kOutline);
  m->SetFloat("_OutlineWidth", 0.3f);
  m->SetFloat("_SelfShadingSize", 0.45f);
  m->SetFloat("_LightContribution", lightContribution);
  return m;
}

glm::ivec4 Bytes(const glm::vec4& c) {
  return glm::ivec4(glm::round(glm::vec4(c) * 255.0f));
}

void ExpectNear(const glm::ivec4& got, const glm::vec4& want, int tol, const char* what) {
  const glm::ivec4 w = Bytes(want);
  EXPECT_NEAR(got.r, w.r, tol) << what;
  EXPECT_NEAR(got.g, w.g, tol) << what;
  EXPECT_NEAR(got.b, w.b, tol) << what;
}

class FlatPictureTest : public GlTest {
 protected:
  // A 2-unit box at the origin seen from above its +x/+z corner, on black.
  void BoxScene(float lightContribution) {
    cam = AddCamera({4, 4, 5}, {0, 0, 0});
    cam->backgroundColor = glm::vec4(0, 0, 0, 1);
    sun = AddSun(kSunTravel);
    AddMesh(eng::MeshBuilder::Box(glm::vec3(2)), BandedFlat(lightContribution), {0, 0, 0});
  }
  struct Faces {
    glm::ivec4 top, side, away;
  };
  Faces Read() {
    return {PixelAt(*cam, {0, 1, 0}), PixelAt(*cam, {1, 0, 0}), PixelAt(*cam, {0, 0, 1})};
  }
  eng::Camera* cam = nullptr;
  eng::Light* sun = nullptr;
};

TEST_F(FlatPictureTest, ABoxShowsItsThreeBandsAndAnOutline) {
  BoxScene(0);  // untinted: the bands show their own colours
  harness->Step();
  const Faces f = Read();
  ExpectNear(f.top, kLight, 3, "the lit top");
  ExpectNear(f.side, kMid, 3, "the side taking little light");
  ExpectNear(f.away, kAway, 3, "the side turned away");

  // The rim around the silhouette has the outline colour, and only the rim: the faces keep theirs.
  int w = 0, h = 0;
  const auto px = renderer->ReadScreenPixels(w, h);
  ASSERT_EQ(px.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  const glm::ivec4 outline = Bytes(kOutline);
  int rim = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    if (std::abs(px[i] - outline.r) <= 4 && std::abs(px[i + 1] - outline.g) <= 4 &&
        std::abs(px[i + 2] - outline.b) <= 4)
      ++rim;
  EXPECT_GT(rim, 40) << "outline pixels";
  // Just past the top face's far corner, where no face is drawn, the hull shows.
  const glm::vec3 corner = cam->WorldToScreenPoint({-1, 1, -1});
  ExpectNear(Pixel(static_cast<int>(corner.x), static_cast<int>(corner.y) + 2), kOutline, 4,
             "beyond the far corner");
}

TEST_F(FlatPictureTest, FogPullsFarPixelsToItsColourAndIsTheClearColour) {
  cam = AddCamera({0, 0, 0}, {0, 0, 1});
  cam->backgroundColor = glm::vec4(0, 0, 0, 1);
  AddSun({0, 0, -1});  // the faces towards the camera are turned away from the sun
  eng::RenderSettings::fog = true;
  eng::RenderSettings::fogColor = glm::vec4(0.8f, 0.2f, 0.8f, 1);
  eng::RenderSettings::fogStartDistance = 10;
  eng::RenderSettings::fogEndDistance = 30;
  AddMesh(eng::MeshBuilder::Box(glm::vec3(1)), BandedFlat(0), {-1.2f, 0, 6});
  AddMesh(eng::MeshBuilder::Box(glm::vec3(8)), BandedFlat(0), {10, 0, 44});
  harness->Step();
  ExpectNear(PixelAt(*cam, {-1.2f, 0, 5.5f}), kAway, 3, "near, before the fog starts");
  ExpectNear(PixelAt(*cam, {10, 0, 40}), eng::RenderSettings::fogColor, 3, "far, past its end");
  ExpectNear(Pixel(kWidth / 2, kHeight - 4), eng::RenderSettings::fogColor, 2, "the sky");

  // Half way through the fog, half the surface's colour.
  eng::RenderSettings::fogStartDistance = 0;
  eng::RenderSettings::fogEndDistance = 11;
  harness->Step();
  ExpectNear(PixelAt(*cam, {-1.2f, 0, 5.5f}), (kAway + eng::RenderSettings::fogColor) * 0.5f, 6,
             "half way");
}

TEST_F(FlatPictureTest, TheNightSunDarkensEveryBandAndTheSky) {
  BoxScene(1);
  eng::RenderSettings::ambientTintedBySun = true;
  eng::RenderSettings::fog = true;
  eng::RenderSettings::fogColor = glm::vec4(0.5f, 0.7f, 0.9f, 1);
  eng::RenderSettings::fogStartDistance = 60;
  eng::RenderSettings::fogEndDistance = 140;
  sun->color = glm::vec4(1, 0.96f, 0.88f, 1);
  harness->Step();
  const Faces day = Read();
  const glm::ivec4 daySky = Pixel(2, kHeight - 2);
  sun->color = glm::vec4(0.30f, 0.36f, 0.62f, 1);
  harness->Step();  // the new colour shows in the very next frame
  const Faces night = Read();
  const glm::ivec4 nightSky = Pixel(2, kHeight - 2);

  struct Case {
    const char* what;
    glm::ivec4 day, night;
  };
  for (const Case& c : {Case{"top", day.top, night.top}, Case{"side", day.side, night.side},
                        Case{"away", day.away, night.away}, Case{"sky", daySky, nightSky}}) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(Luma(c.night), Luma(c.day) * 7 / 10) << Luma(c.night) << " vs " << Luma(c.day);
    EXPECT_GE(c.night.b * c.day.r, c.night.r * c.day.b) << "bluer at night";
  }
}

}  // namespace
