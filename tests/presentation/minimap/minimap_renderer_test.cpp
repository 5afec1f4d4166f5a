// The night minimap on the texture command recorder: its matrix, ground mesh, colours, the live
// layer's batches and their order, its cadence by night and day, and what it does without a hero,
// a graph or itself.
#include "presentation/minimap/minimap_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/day_night_cycle.h"
#include "core/tagged_object.h"
#include "economy/player_movement.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;
using Kind = eng::TextureCommand::Kind;

constexpr int kSize = 256;
// The camera's orthographicSize of 45 is half the height it sees, so 90 units span 256 pixels,
// about 2.844 pixels a unit.
constexpr float kPixelsPerUnit = kSize / 90.0f;  // the camera frames 90 x 90 units

// Width and height of the box around a batch's points. The bounds start far outside the picture so
// that the first point replaces both; a batch without points would give a negative size, so check
// the point count first.
glm::vec2 Extent(const eng::TextureCommand& c) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const glm::vec2& p : c.points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return hi - lo;
}

// A level of 90 x 90 units seen from above by a camera drawing into a 256 x 256 texture, a
// registry, and a minimap with its own materials; the day and night cycle is set by hand.
class MinimapTest : public ::testing::Test {
 protected:
  // The camera looks straight down from y = 50, turned 90 degrees about x, with +z at the top of
  // the picture. It stays disabled and serves the minimap through virtualCamera, for its view and
  // not for drawing.
  MinimapTest() {
    registry = h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    eng::GameObject* cycleObject = h.scene().CreateGameObject("Cycle");
    cycleObject->SetActive(false);  // its time is set by the test
    cycle = cycleObject->AddComponent<DayNightCycle>();
    picture = std::make_shared<eng::RenderTexture>(kSize, kSize, false);
    background = std::make_shared<eng::RenderTexture>(kSize, kSize, false);
    eng::GameObject* camObject = h.scene().CreateGameObject("Minimap Camera");
    camObject->transform().SetPosition({0, 50, 0});
    camObject->transform().SetEulerAngles({90, 0, 0});
    camera = camObject->AddComponent<eng::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 45;
    camera->targetTexture = picture;
    camera->SetEnabled(false);
  }
  // Hero() sets this static by hand and it outlives the fixture, so a hero left in it would dangle
  // and turn up in the next test. The body runs before the members are destroyed, while the scene
  // still exists.
  ~MinimapTest() override { PlayerMovement::instance = nullptr; }

  // Creates the minimap with an activation batch open until the return, so that all its fields are
  // filled before the batch closes. Each test picks its own cadence through updateInterval.
  MinimapRenderer* Minimap(int updateInterval = 10) {
    eng::ActivationBatch batch(h.engine());
    auto* m = h.scene().CreateGameObject("Minimap")->AddComponent<MinimapRenderer>();
    m->renderTexture = picture;
    m->backgroundRenderTexture = background;
    m->virtualCamera = camera;
    m->backgroundColor = {0.1f, 0.2f, 0.5f, 1};
    m->updateInterval = updateInterval;
    m->dnc = cycle;
    // Each slot gets a material of its own; one shared by two slots would show the colour set last
    // in both, and batches could no longer be told apart by colour.
    auto flat = [] { return eng::Material::Create("Unlit"); };
    m->materials = {flat(), flat(), flat(), flat(), flat(), flat(), flat()};
    m->materials.alliesBuildings->SetColor({0.7f, 0.6f, 0.2f, 1});
    m->materials.alliesUnits->SetColor({0.2f, 0.4f, 1, 1});
    m->materials.enemies->SetColor({1, 0.1f, 0.1f, 1});
    m->materials.player->SetColor({1, 1, 1, 1});
    return m;
  }
  // The tags are assigned while the batch is still open, so the object is not activated with an
  // empty list. AUTO_ tags are given by hand here, as the tests need them.
  TaggedObject* Tagged(std::initializer_list<ETag> tags, const glm::vec3& at) {
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* go = h.scene().CreateGameObject("Tagged");
    go->transform().SetPosition(at);
    auto* t = go->AddComponent<TaggedObject>();
    t->tags = tags;
    return t;
  }
  // A standing building: AUTO_Alive lets it pass the filter for drawing, and the box in
  // colliderForBigOjectsToMeasureDistance gives the footprint its size. Tagged() has closed its
  // batch by then, so the collider arrives after activation.
  TaggedObject* Building(const glm::vec3& at, const glm::vec3& boxSize) {
    TaggedObject* b = Tagged({ETag::Building, ETag::AUTO_Alive}, at);
    auto* box = b->gameObject().AddComponent<eng::BoxCollider>();
    box->size = boxSize;
    box->isTrigger = true;
    b->colliderForBigOjectsToMeasureDistance = box;
    return b;
  }
  PlayerMovement* Hero(const glm::vec3& at) {
    eng::GameObject* go = h.scene().CreateGameObject("Hero");
    go->SetActive(false);  // no controller: only its position counts
    go->transform().SetPosition(at);
    PlayerMovement::instance = go->AddComponent<PlayerMovement>();
    return PlayerMovement::instance.get();
  }
  // Writes the state directly, without a switch or a transition. The minimap notices it through
  // its dnc pointer on the next frame.
  void Night() { cycle->currentTimestate = DayNightCycle::Timestate::Night; }
  void Day() { cycle->currentTimestate = DayNightCycle::Timestate::Day; }
  /// Runs the sequence past its set-up (mesh and colours, then the background).
  void PastSetUp() {
    // The recorded set-up is dropped so that later counts start at zero. If Night() came first,
    // the third frame already holds a full redraw, and that is dropped too.
    h.Step(3);
    recorder.Clear();
  }
  // A full redraw starts by copying the background into the picture, while a frame that draws only
  // the hero's disc copies nothing. Counting copies therefore counts full redraws.
  int FullRedraws() const {
    int n = 0;
    for (const eng::TextureCommand& c : recorder.commands()) n += c.kind == Kind::Copy;
    return n;
  }
  // The pointers lead into the recorder's own list, so they are good only until it is cleared or
  // something more is drawn.
  std::vector<const eng::TextureCommand*> Batches() const {
    std::vector<const eng::TextureCommand*> out;
    for (const eng::TextureCommand& c : recorder.commands())
      if (c.kind == Kind::Triangles) out.push_back(&c);
    return out;
  }

  // Declared before the harness and so destroyed after it: whatever the scene still does while it
  // is torn down finds the recorder alive.
  eng::TextureCommandRecorder recorder;
  eng::EngineHarness h{1.0f / 60.0f};
  // The scene owns these components; the fixture only borrows them.
  TagManager* registry = nullptr;
  DayNightCycle* cycle = nullptr;
  eng::Camera* camera = nullptr;
  std::shared_ptr<eng::RenderTexture> picture, background;
};

// --- The matrix and the ground -------------------------------------------------------------------

TEST(MinimapMatrix, ClipSpaceCornersLandOnThePicturesCornersWithYDown) {
  // With the identity as view and projection, the input is already in clip space. Width and height
  // differ so that swapped axes show: (1, -1) gives x = (1 + 1) / 2 * 256 = 256 and y = (1 + 1) /
  // 2 * 128 = 128.
  const glm::mat4 m = MinimapRenderer::GetScreenSpaceMatrix(glm::mat4(1), 256, 128);
  struct Case {
    glm::vec2 clip, pixel;
  };
  const Case cases[] = {{{-1, 1}, {0, 0}}, {{1, -1}, {256, 128}}, {{0, 0}, {128, 64}},
                        {{1, 1}, {256, 0}}};
  for (const Case& c : cases) {
    // The depth of 0.3 is arbitrary and must not leak into x or y.
    const glm::vec4 p = m * glm::vec4(c.clip, 0.3f, 1);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-4f) << c.clip.x << ", " << c.clip.y;
    EXPECT_NEAR(p.y, c.pixel.y, 1e-4f) << c.clip.x << ", " << c.clip.y;
  }
}

TEST_F(MinimapTest, TheLevelFillsThePictureNorthUpWhateverTheScreen) {
  eng::ScopedLogCapture log;
  MinimapRenderer* m = Minimap();
  // One frame lets the minimap prepare its matrix before ToPixel is asked.
  h.Step();
  // The camera's aspect comes from its texture, so a wide screen does not stretch the square.
  struct Case {
    glm::vec3 world;
    glm::vec2 pixel;
  };
  // The last case checks the direction of y: 40 units north is 40 * 2.844 = 113.8 pixels above the
  // middle, at about 14.2 from the top.
  const Case cases[] = {{{-45, 0, 45}, {0, 0}},       // north-west corner: top left
                        {{45, 0, -45}, {256, 256}},   // south-east corner: bottom right
                        {{0, 0, 0}, {128, 128}},
                        {{0, 0, 40}, {128, 128 - 40 * kPixelsPerUnit}}};
  for (const Case& c : cases) {
    const glm::vec2 p = m->ToPixel(c.world);
    EXPECT_NEAR(p.x, c.pixel.x, 0.01f) << c.world.x << ", " << c.world.z;
    EXPECT_NEAR(p.y, c.pixel.y, 0.01f) << c.world.x << ", " << c.world.z;
  }
}

TEST(MinimapGround, EveryTriangleGetsThreeVerticesOfItsOwn) {
  // Four triangles over a strip of 2 x 1 units. They touch only six different points, so a mesh
  // that merged equal corners would have 6 vertices, not 12.
  const std::vector<glm::vec3> tris = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1},
                                       {0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {1, 0, 1}, {2, 0, 0},
                                       {2, 0, 1}, {1, 0, 1}};
  const auto mesh = MinimapRenderer::BuildGroundMesh(tris);
  EXPECT_EQ(mesh->vertexCount(), 12);
  EXPECT_EQ(mesh->vertices(), tris);
  const std::vector<uint32_t> want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(mesh->GetTriangles(0), want);
  EXPECT_EQ(mesh->normals().size(), 12u);
}

TEST_F(MinimapTest, WithoutANavigationGraphTheGroundIsEmptyAndWarnedOnce) {
  eng::ScopedLogCapture log;
  MinimapRenderer* m = Minimap();
  h.Step(3);
  ASSERT_TRUE(m->navMesh);
  EXPECT_EQ(m->navMesh->vertexCount(), 0);
  // Asks for the mesh a second time, before the warnings are counted, so the count of one covers
  // the set-up's build as well as this one.
  EXPECT_EQ(m->GenerateGroundMesh()->vertexCount(), 0);
  int warnings = 0;
  for (const eng::LogEntry& e : log.entries) warnings += e.message.find("navigation graph") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  // The background is then the plain clear colour: two clears, no ground batch.
  EXPECT_TRUE(Batches().empty());
}

// --- Colours -------------------------------------------------------------------------------------

TEST(MinimapColors, SaturateStretchesTheChannelsDownToZeroAndRaisesAlpha) {
  struct Case {
    eng::Color in;
    float strength;
    eng::Color out;
  };
  // At full strength a channel becomes (c - min) * max / (max - min): green is (0.4 - 0.2) * 0.8 /
  // 0.6 = 0.2667, the smallest channel falls to 0 and the largest stays. Strength blends from the
  // input, so 0.5 gives (0.4 + 0.2667) / 2 = 0.3333 and alpha (0.5 + 1) / 2 = 0.75. In grey max
  // equals min, and the result must be black and not a division by zero.
  const Case cases[] = {
      {{0.2f, 0.4f, 0.8f, 0.5f}, 1, {0, 0.2666667f, 0.8f, 1}},
      {{0.2f, 0.4f, 0.8f, 0.5f}, 0, {0.2f, 0.4f, 0.8f, 0.5f}},
      {{0.2f, 0.4f, 0.8f, 0.5f}, 0.5f, {0.1f, 0.3333333f, 0.8f, 0.75f}},
      {{0.2f, 0.4f, 0.8f, 0.5f}, 3, {0, 0.2666667f, 0.8f, 1}},  // clamped to 1
      {{0.5f, 0.5f, 0.5f, 1}, 1, {0, 0, 0, 1}},                 // grey has no hue to keep
  };
  for (const Case& c : cases) {
    const eng::Color got = MinimapRenderer::Saturate(c.in, c.strength);
    EXPECT_NEAR(got.r, c.out.r, 1e-3f) << c.strength;
    EXPECT_NEAR(got.g, c.out.g, 1e-3f) << c.strength;
    EXPECT_NEAR(got.b, c.out.b, 1e-3f) << c.strength;
    EXPECT_NEAR(got.a, c.out.a, 1e-3f) << c.strength;
  }
}

TEST(MinimapColors, DistanceIgnoresAlpha) {
  // Red and green differ by 1 in two channels, hence the root of 2; counting alpha would give the
  // root of 3.
  EXPECT_NEAR(MinimapRenderer::ColorDistance({1, 0, 0, 0}, {0, 1, 0, 1}), std::sqrt(2.0f), 1e-5f);
  EXPECT_EQ(MinimapRenderer::ColorDistance({0.3f, 0.3f, 0.3f, 0}, {0.3f, 0.3f, 0.3f, 1}), 0);
}

TEST(MinimapColors, ACloseColourIsPushedAwayInSmallClampedSteps) {
  struct Case {
    const char* what;
    eng::Color change, from, want;
  };
  // The distance wanted is 0.25. The near case keeps its direction and ends at 0.45 + 0.25 = 0.70
  // in red. Equal colours have no direction, so all channels rise together: 0.15 on each is 0.15 *
  // 1.732 = 0.26. From 0.95 even white is only 0.087 away, so the limit on steps has to end the
  // loop.
  const Case cases[] = {
      {"far enough: unchanged", {0.9f, 0.1f, 0.1f, 0.4f}, {0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.1f, 0.1f, 0.4f}},
      {"near: along the difference", {0.5f, 0.5f, 0.5f, 0.4f}, {0.45f, 0.5f, 0.5f, 1}, {0.70f, 0.5f, 0.5f, 0.4f}},
      {"equal: towards white", {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.65f, 0.65f, 0.65f, 1}},
      {"clamped at 1 after 100 steps", {0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.95f, 0.95f, 1}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const eng::Color got = MinimapRenderer::EnsureColorIsDifferentFrom(c.change, c.from, 0.25f);
    // The tolerance leaves room for where the last step lands. Alpha takes no part in the push and
    // must come back exactly.
    EXPECT_NEAR(got.r, c.want.r, 0.011f) << c.what;
    EXPECT_NEAR(got.g, c.want.g, 0.011f) << c.what;
    EXPECT_NEAR(got.b, c.want.b, 0.011f) << c.what;
    EXPECT_EQ(got.a, c.want.a) << c.what;
  }
}

// --- The live layer ------------------------------------------------------------------------------

TEST_F(MinimapTest, AFullRedrawDrawsBuildingsUnitsCommandedEnemiesAndHeroInThatOrder) {
  Building({10, 0, 10}, {4, 3, 4});
  Tagged({ETag::PlayerUnit, ETag::AUTO_Alive}, {-5, 0, 0});
  // This unit carries both tags, so it appears in the batch of all units and again in the white
  // batch of commanded ones.
  Tagged({ETag::PlayerUnit, ETag::AUTO_Alive, ETag::AUTO_Commanded}, {-8, 0, 0});
  // Enemies are drawn without AUTO_Alive, unlike the allies.
  Tagged({ETag::EnemyOwned}, {20, 0, -30});
  Tagged({ETag::EnemyOwned}, {25, 0, -30});
  Hero({0, 0, 0});
  MinimapRenderer* m = Minimap();
  Night();
  h.Step(3);  // the first night frame after the set-up draws at once
  // A copy of the list, since the iterators and pointers below must stay valid. Whatever precedes
  // the Copy command belongs to the set-up; what follows it is the live layer.
  const auto cmds = recorder.commands();
  auto copy = std::find_if(cmds.begin(), cmds.end(),
                           [](const eng::TextureCommand& c) { return c.kind == Kind::Copy; });
  ASSERT_NE(copy, cmds.end());
  EXPECT_EQ(copy->source, background);
  EXPECT_EQ(copy->target, picture);
  std::vector<const eng::TextureCommand*> live;
  for (auto it = copy + 1; it != cmds.end(); ++it) live.push_back(&*it);
  ASSERT_EQ(live.size(), 5u);
  const glm::vec4 want[] = {{0.7f, 0.6f, 0.2f, 1}, {0.2f, 0.4f, 1, 1}, {1, 1, 1, 1},
                            {1, 0.1f, 0.1f, 1}, {1, 1, 1, 1}};
  // A footprint is 2 triangles and a disc is 12. Both units share one batch and so do both
  // enemies, which makes 24 triangles, or 72 points, in each of those.
  const size_t triangles[] = {2, 2 * 12, 12, 2 * 12, 12};
  for (size_t i = 0; i < live.size(); ++i) {
    EXPECT_EQ(live[i]->kind, Kind::Triangles) << i;
    EXPECT_EQ(live[i]->target, picture) << i;
    EXPECT_EQ(live[i]->color, want[i]) << i;
    EXPECT_EQ(live[i]->points.size(), 3 * triangles[i]) << i;
  }
  // The commanded unit's white disc covers its unit-coloured one.
  EXPECT_EQ(Extent(*live[2]), Extent(*live[4]));
  // Discs of radius 10 at 512 pixels are 5 pixels here.
  EXPECT_NEAR(m->playerCircleRadius, 5, 1e-5f);
  // The disc's twelve corners include both ends of its width, so the extent is the full diameter
  // of 2 * 5 pixels.
  EXPECT_NEAR(Extent(*live[4]).x, 10, 0.01f);
}

TEST_F(MinimapTest, FootprintsAreAtLeastTheSmallestSizeAndTheDownedAreLeftOut) {
  struct Case {
    glm::vec3 box;
    glm::vec2 footprint;  // world units along x and z
  };
  // Each side is raised to 2 units on its own, so a box of 3 x 0.5 becomes 3 x 2. The box's
  // height, the middle number, plays no part.
  const Case cases[] = {{{1, 1, 1}, {2, 2}}, {{3, 1, 0.5f}, {3, 2}}, {{5, 2, 6}, {5, 6}}};
  MinimapRenderer* m = Minimap();
  PastSetUp();
  for (const Case& c : cases) {
    TaggedObject* standing = Building({0, 0, 0}, c.box);
    TaggedObject* downed = Tagged({ETag::Building}, {20, 0, 20});  // knocked out: not drawn
    // Called directly while it is day, when the minimap itself draws nothing, so the batch found
    // can only come from this call.
    m->DrawAllies(ETag::Building, m->materials.alliesBuildings.get());
    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0]->points.size(), 6u) << "one footprint, two triangles";
    const glm::vec2 e = Extent(*batches[0]) / kPixelsPerUnit;
    EXPECT_NEAR(e.x, c.footprint.x, 0.01f) << c.box.x << " x " << c.box.z;
    EXPECT_NEAR(e.y, c.footprint.y, 0.01f) << c.box.x << " x " << c.box.z;
    // Both must be gone before the next case, or the old building would add its 6 points to the
    // new one's batch. The step lets the destruction take effect.
    eng::Destroy(&standing->gameObject());
    eng::Destroy(&downed->gameObject());
    h.Step();
    recorder.Clear();
  }
}

TEST_F(MinimapTest, NoAlliesOpenNoBatchAndOtherCollidersAreSkipped) {
  MinimapRenderer* m = Minimap();
  PastSetUp();
  m->DrawAllies(ETag::Building, m->materials.alliesBuildings.get());
  // With nobody to draw there must be no command whatever, not even a batch without points.
  EXPECT_TRUE(recorder.commands().empty());
  // It is alive and tagged as a building, so only the type of its collider can keep it out.
  TaggedObject* round = Tagged({ETag::Building, ETag::AUTO_Alive}, {0, 0, 0});
  round->colliderForBigOjectsToMeasureDistance =
      round->gameObject().AddComponent<eng::SphereCollider>();
  m->DrawAllies(ETag::Building, m->materials.alliesBuildings.get());
  EXPECT_TRUE(Batches().empty()) << "a sphere is no footprint";
}

TEST_F(MinimapTest, WithoutAHeroThereIsNoHeroDisc) {
  Tagged({ETag::EnemyOwned}, {0, 0, 0});
  Minimap();
  Night();
  h.Step(3);
  const auto batches = Batches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0]->color, glm::vec4(1, 0.1f, 0.1f, 1)) << "the enemy only";
}

// --- Cadence -------------------------------------------------------------------------------------

TEST_F(MinimapTest, AtNightAFullRedrawEveryIntervalPlusOneFramesAndTheHeroInBetween) {
  Hero({0, 0, 0});
  Minimap(10);
  PastSetUp();
  h.Step(30);
  EXPECT_EQ(FullRedraws(), 0) << "by day nothing is drawn";
  EXPECT_TRUE(recorder.commands().empty());
  Night();
  h.Step(1);
  EXPECT_EQ(FullRedraws(), 1) << "the first night frame redraws";
  recorder.Clear();
  // The ten frames between two full redraws, at interval 10. The next frame is the eleventh and
  // redraws, so a cycle is 11 frames long.
  h.Step(10);
  EXPECT_EQ(FullRedraws(), 0);
  EXPECT_EQ(Batches().size(), 10u) << "the hero's disc, once a frame";
  h.Step(1);
  EXPECT_EQ(FullRedraws(), 1);
  recorder.Clear();
  // Two cycles of 11. The last of these frames is itself a full redraw, so ten hero-only frames
  // are still due when day comes.
  h.Step(22);
  EXPECT_EQ(FullRedraws(), 2);
  Day();
  h.Step(10);  // the hero-only frames under way end first
  recorder.Clear();
  h.Step(20);
  EXPECT_TRUE(recorder.commands().empty()) << "the texture keeps the last night's picture";
}

TEST_F(MinimapTest, WithIntervalZeroEveryNightFrameIsAFullRedraw) {
  MinimapRenderer* m = Minimap(0);
  Night();
  PastSetUp();
  h.Step(7);
  EXPECT_EQ(FullRedraws(), 7);
  m->warpDebugDisableDrawMap = true;
  // One frame for whatever was under way when the switch was set; the count starts after it.
  h.Step(1);
  recorder.Clear();
  h.Step(5);
  EXPECT_EQ(FullRedraws(), 0);
}

TEST_F(MinimapTest, SchemeSwitchesRebuildTheColoursButNeverRescaleTheRadiiOrTheShadow) {
  eng::GameObject* colours = h.scene().CreateGameObject("Colours");
  colours->SetActive(false);
  auto* manager = colours->AddComponent<ColorAndLightManager>();
  // The manager's object is inactive, so the instance is set by hand, and before the minimap
  // exists, so that the set-up finds the scheme.
  ColorAndLightManager::instance = manager;
  auto scheme = std::make_shared<Colorscheme>();
  scheme->groundColor = {0.2f, 0.6f, 0.2f, 1};
  scheme->nightLightColor = {0.3f, 0.36f, 0.62f, 1};
  scheme->globalShadowColor = {0.3f, 0.3f, 0.5f, 1};
  scheme->allyMidColor = {0.1f, 0.2f, 0.6f, 1};
  scheme->allyLightColor = {0.3f, 0.5f, 1, 1};
  manager->colorscheme = scheme;
  MinimapRenderer* m = Minimap();
  h.Step(3);
  // Each switch runs the set-up again, and the three frames let it finish. A radius scaled anew
  // each time would go from 5 to 2.5 and then 1.25.
  for (int i = 0; i < 3; ++i) {
    manager->EasySwitchEntireColorSchemeTo(scheme);
    h.Step(3);
  }
  EXPECT_NEAR(m->playerCircleRadius, 5, 1e-5f);
  EXPECT_NEAR(m->enemyCircleRadius, 5, 1e-5f);
  EXPECT_NEAR(m->allyCircleRadius, 5, 1e-5f);
  // One entry for each corner of a disc; a set-up that appended without clearing would hold 48
  // after four runs.
  EXPECT_EQ(m->cosValues.size(), 12u);
  EXPECT_EQ(m->sinValues.size(), 12u);
  // The colours of the scheme: the terrain is the night light lifted towards white times the
  // ground; buildings keep their distance from it, units from buildings.
  const glm::vec4 terrain = m->materials.terrain->color();
  // Lifting 0.36 a tenth of the way to white adds 0.1 * 0.64 = 0.064; times the ground's 0.6 that
  // is 0.2544.
  EXPECT_NEAR(terrain.g, (0.36f + 0.064f) * 0.6f, 1e-4f);
  EXPECT_GE(MinimapRenderer::ColorDistance(eng::Color(m->materials.alliesBuildings->color()),
                                           eng::Color(terrain)),
            0.25f - 1e-4f);
  EXPECT_EQ(m->materials.player->color(), glm::vec4(1));
  // The shadow is drawn 2.56 pixels right of and below the ground.
  m->navMesh = MinimapRenderer::BuildGroundMesh(std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}});
  recorder.Clear();
  m->RenderBackground();
  const auto batches = Batches();
  // The shadow comes first so that the ground covers it except along the offset.
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0]->color, m->materials.shadows->color());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(batches[0]->points[i].x - batches[1]->points[i].x, 2.56f, 1e-3f);
    EXPECT_NEAR(batches[0]->points[i].y - batches[1]->points[i].y, -2.56f, 1e-3f) << "y up";
  }
  // The static outlives the scene, and the fixture's destructor resets only the hero's.
  ColorAndLightManager::instance = nullptr;
}

TEST_F(MinimapTest, AMinimapGoneIsNoLongerTheInstanceNorRestarted) {
  MinimapRenderer* m = Minimap();
  h.Step();
  ASSERT_EQ(MinimapRenderer::instance.get(), m);
  eng::Destroy(&m->gameObject());
  h.Step();
  EXPECT_EQ(MinimapRenderer::instance.get(), nullptr);
  // The next level's colour manager switching its scheme finds no minimap to restart.
  eng::GameObject* colours = h.scene().CreateGameObject("Colours");
  colours->SetActive(false);
  auto* manager = colours->AddComponent<ColorAndLightManager>();
  manager->EasySwitchEntireColorSchemeTo(std::make_shared<Colorscheme>());
  h.Step(3);
  // Nothing was cleared: the single frame before the destruction got no further than mesh and
  // colours, which record no command. Any command here would come from a restarted set-up.
  EXPECT_TRUE(recorder.commands().empty());
}

}  // namespace
}  // namespace vostamar
