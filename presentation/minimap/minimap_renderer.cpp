/*
 * Turns the scene into flat coloured triangles on a 2D picture, using one matrix that takes world
 * points to pixels. StartUp prepares materials, radii, matrix and circle table, then starts a
 * coroutine that builds the ground mesh, derives the colours and paints the background before it
 * enters its drawing loop. That order matters: the background is painted with the derived colours,
 * and each full redraw begins by copying the background. Drawing runs in batches: one call opens a
 * batch with a colour, shape helpers add triangles to it, another closes it.
 */
#include "presentation/minimap/minimap_renderer.h"

#include <algorithm>
#include <cmath>

#include "core/day_night_cycle.h"
#include "core/tagged_object.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {

eng::Ref<MinimapRenderer> MinimapRenderer::instance;

namespace {

using ETag = TagManager::ETag;

// Tied to the 30 degree step in StartUp: 12 x 30 = 360, so changing one without the other leaves a
// gap or an overlap in the discs.
constexpr int kCircleSteps = 12;  // 0, 30, ... 330 degrees
// On a picture 512 wide the shadow shifts by 5.12 pixels. Both axes use the width, so the shift
// stays diagonal on a picture that is not square.
constexpr float kShadowOffset = 0.01f;  // of the picture's width, right and down
// The width the radii are authored for: a radius of 10 becomes 20 on a picture 1024 wide.
constexpr float kReferenceWidth = 512;

glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

// A missing material reads as opaque white, so drawing still works without one.
glm::vec4 ColorOf(const eng::Material* m) { return m ? m->color() : glm::vec4(1); }

void SetColorOf(eng::Material* m, const glm::vec4& c) {
  if (m) m->SetColor(c);
}

}  // namespace

// Materials are listed by name only; ResolveMaterials turns the names into the objects held in
// `materials`.
void MinimapRenderer::Describe(eng::Fields<MinimapRenderer>& f) {
  f.Field("renderTexture", &MinimapRenderer::renderTexture);
  f.Field("updateInterval", &MinimapRenderer::updateInterval);
  f.Field("playerCircleRadius", &MinimapRenderer::playerCircleRadius);
  f.Field("enemyCircleRadius", &MinimapRenderer::enemyCircleRadius);
  f.Field("allyCircleRadius", &MinimapRenderer::allyCircleRadius);
  f.Field("virtualCamera", &MinimapRenderer::virtualCamera);
  f.Field("backgroundColor", &MinimapRenderer::backgroundColor);
  f.Field("minBuildingSize", &MinimapRenderer::minBuildingSize);
  f.Field("matBackground", &MinimapRenderer::matBackground);
  f.Field("matEnemies", &MinimapRenderer::matEnemies);
  f.Field("matPlayer", &MinimapRenderer::matPlayer);
  f.Field("matTerrain", &MinimapRenderer::matTerrain);
  f.Field("matAlliesUnits", &MinimapRenderer::matAlliesUnits);
  f.Field("matAlliesBuildings", &MinimapRenderer::matAlliesBuildings);
  f.Field("matShadows", &MinimapRenderer::matShadows);
  f.Field("backgroundRenderTexture", &MinimapRenderer::backgroundRenderTexture);
  f.Field("dnc", &MinimapRenderer::dnc);
  f.Field("warpDebugDisableDrawMap", &MinimapRenderer::warpDebugDisableDrawMap);
}

void MinimapRenderer::Awake() { instance = this; }

void MinimapRenderer::Start() { StartUp(); }

void MinimapRenderer::OnDestroy() {
  // A later minimap may have taken over `instance` by now, and its registration must survive this
  // one's end.
  if (instance.get() == this) instance = nullptr;
}

float MinimapRenderer::Width() const {
  return renderTexture ? static_cast<float>(renderTexture->width()) : 0.0f;
}

// --- Start-up -----------------------------------------------------------------------------------

void MinimapRenderer::ResolveMaterials() {
  // A filled slot is left alone, so materials set from code win over the names, and a restart
  // keeps the ones it already has.
  auto resolve = [](std::shared_ptr<eng::Material>& slot, const std::string& name) {
    if (slot) return;
    // Without an authored one the minimap keeps a material of its own: it only holds a colour.
    slot = name.empty() ? eng::Material::Create("Unlit") : eng::MaterialLibrary::Get(name);
  };
  resolve(materials.background, matBackground);
  resolve(materials.enemies, matEnemies);
  resolve(materials.player, matPlayer);
  resolve(materials.terrain, matTerrain);
  resolve(materials.alliesUnits, matAlliesUnits);
  resolve(materials.alliesBuildings, matAlliesBuildings);
  resolve(materials.shadows, matShadows);
}

void MinimapRenderer::StartUp() {
  // Comes before any colour is set, because SetColorOf silently skips an empty slot.
  ResolveMaterials();
  // Returning here also means that no sequence is started, so the drawing loop does not run
  // without a picture.
  if (!renderTexture) {
    eng::Log::Error("The minimap has no render texture: nothing is drawn.", this);
    return;
  }
  const float w = Width();
  const float h = static_cast<float>(renderTexture->height());
  // Restart comes through here again. Without the flag a radius of 10 on a 1024 wide picture would
  // grow to 20, then 40, and so on.
  if (!radiiScaled_) {
    const float scale = w / kReferenceWidth;
    playerCircleRadius *= scale;
    enemyCircleRadius *= scale;
    allyCircleRadius *= scale;
    radiiScaled_ = true;
  }
  SetColorOf(materials.background.get(), backgroundColor.vec4());
  // The matrix is a snapshot: a camera that moves afterwards changes nothing on the picture until
  // the next start-up. Without a camera the matrix keeps the value it had, at first the identity.
  if (const eng::Camera* cam = virtualCamera.get())
    worldToRenderTextureMatrix =
        GetScreenSpaceMatrix(cam->projectionMatrix() * cam->worldToCameraMatrix(), w, h);
  else
    eng::Log::Warning("The minimap has no virtual camera: everything lands in one corner.", this);
  if (cosValues.empty()) {
    cosValues.reserve(kCircleSteps);
    sinValues.reserve(kCircleSteps);
    for (int i = 0; i < kCircleSteps; ++i) {
      // Entry 3, for example, stands for 90 degrees: cosine 0, sine 1.
      const float radians = static_cast<float>(i * 30) * eng::kDeg2Rad;
      cosValues.push_back(std::cos(radians));
      sinValues.push_back(std::sin(radians));
    }
  }
  // The handle is kept so that Restart can end this sequence. Calling StartUp while one is running
  // would set a second loop drawing into the same picture.
  sequence_ = StartCoroutine(PeriodicallyUpdateMinimap());
}

void MinimapRenderer::Restart() {
  StopCoroutine(sequence_);
  sequence_ = {};
  StartUp();
}

// Preparation is spread over the first frames, then the loop runs until the coroutine is stopped.
// Outside the night nothing is drawn, so the picture keeps its last content.
eng::Coroutine MinimapRenderer::PeriodicallyUpdateMinimap() {
  co_await eng::NextFrame();
  navMesh = GenerateGroundMesh();
  // Must precede RenderBackground, which paints with the terrain and shadow colours set here.
  GrabColorsFromCurrentColorScheme();
  co_await eng::NextFrame();
  RenderBackground();
  // An assigned cycle wins over the global one. The lookup happens once, before the loop; with no
  // cycle the loop just idles.
  if (!dnc) dnc = DayNightCycle::instance;
  for (;;) {
    const DayNightCycle* cycle = dnc.get();
    if (!warpDebugDisableDrawMap && cycle &&
        cycle->currentTimestate == DayNightCycle::Timestate::Night) {
      FullRedraw();
      co_await eng::NextFrame();
      // With an interval of 10 a full redraw comes every 11th frame. Hero discs add up in between,
      // leaving a short trail that the next background copy wipes. The time of day is not checked
      // inside this loop, so the end of the night takes effect after it.
      for (int i = 0; i < updateInterval; ++i) {
        DrawPlayer();
        co_await eng::NextFrame();
      }
    } else {
      // The idle branch has to yield too, or the endless loop would never hand control back to the
      // engine.
      co_await eng::NextFrame();
    }
  }
}

// Later layers cover earlier ones, so the order is the stacking order. A unit tagged both as
// player unit and as commanded is drawn twice and ends up in the player colour.
void MinimapRenderer::FullRedraw() {
  ClearMinimap();
  DrawAllies(ETag::Building, materials.alliesBuildings.get());
  DrawAllies(ETag::PlayerUnit, materials.alliesUnits.get());
  DrawAllies(ETag::AUTO_Commanded, materials.player.get());
  DrawEnemies();
  DrawPlayer();
}

// --- Geometry -----------------------------------------------------------------------------------

glm::mat4 MinimapRenderer::GetScreenSpaceMatrix(const glm::mat4& projMatrix, float screenWidth,
                                                float screenHeight) {
  // Maps -1..1 to 0..width, and 1..-1 to 0..height. At 512 x 512, x of -1, 0 and 1 lands on 0, 256
  // and 512, while y of 1 lands on 0, the top edge.
  glm::mat4 s(1);  // columns: s[column][row]
  s[0][0] = screenWidth * 0.5f;
  s[3][0] = screenWidth * 0.5f;
  s[1][1] = -screenHeight * 0.5f;
  s[3][1] = screenHeight * 0.5f;
  return s * projMatrix;
}

// There is no division by w, so the result is in pixels for a projection that leaves w at 1, as an
// orthographic one does.
glm::vec2 MinimapRenderer::ToPixel(const glm::vec3& world) const {
  const glm::vec4 p = worldToRenderTextureMatrix * glm::vec4(world, 1);
  return {p.x, p.y};
}

std::shared_ptr<eng::Mesh> MinimapRenderer::BuildGroundMesh(std::span<const glm::vec3> triangles) {
  auto mesh = std::make_shared<eng::Mesh>();
  // Rounds down to whole triangles: 8 points yield 6 vertices, and the last 2 are dropped.
  const size_t n = triangles.size() / 3 * 3;
  std::vector<glm::vec3> vertices(triangles.begin(),
                                  triangles.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<uint32_t> indices(n);
  for (size_t i = 0; i < n; ++i) indices[i] = static_cast<uint32_t>(i);
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(indices));
  mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<eng::Mesh> MinimapRenderer::GenerateGroundMesh() {
  const eng::NavigationWorld* nav = eng::NavigationWorld::Of(*this);
  if (!nav || !nav->WalkableTriangles(0, groundTriangles_)) {
    // Drops ground left from an earlier run, so that a failed query gives an empty mesh and not an
    // outdated one.
    groundTriangles_.clear();
    if (!warnedNoGraph_)
      eng::Log::Warning("The minimap finds no navigation graph: its ground stays empty.", this);
    warnedNoGraph_ = true;
  }
  return BuildGroundMesh(groundTriangles_);
}

// --- Colours ------------------------------------------------------------------------------------

void MinimapRenderer::GrabColorsFromCurrentColorScheme() {
  const ColorAndLightManager* manager = ColorAndLightManager::instance.get();
  const Colorscheme* scheme = manager ? manager->CurrentColorScheme().get() : nullptr;
  if (!scheme) {
    if (!warnedNoScheme_)
      eng::Log::Warning("The minimap finds no colour scheme: it keeps its materials' colours.",
                        this);
    warnedNoScheme_ = true;
    return;
  }
  const glm::vec4 black(0, 0, 0, 1), white(1);
  // Halfway to black: a channel of 0.4 becomes 0.2.
  SetColorOf(materials.shadows.get(), Lerp(scheme->globalShadowColor.vec4(), black, 0.5f));
  SetColorOf(materials.enemies.get(),
             Saturate(eng::Color(Lerp(scheme->enemyMidColor.vec4(),
                                      scheme->enemyLightColor.vec4(), 0.5f)),
                      0.75f)
                 .vec4());
  SetColorOf(materials.alliesUnits.get(),
             Saturate(eng::Color(Lerp(scheme->allyMidColor.vec4(), scheme->allyLightColor.vec4(),
                                      0.5f)),
                      0.75f)
                 .vec4());
  // The night light, lifted a tenth towards white, tints the ground channel by channel: light 0.5
  // becomes 0.55, and over a ground of 0.4 gives 0.22.
  SetColorOf(materials.terrain.get(),
             Lerp(scheme->nightLightColor.vec4(), white, 0.1f) * scheme->groundColor.vec4());
  const glm::vec4 terrain = ColorOf(materials.terrain.get());
  // Starts halfway between units and terrain, then is pushed at least 0.25 away from the terrain
  // where the channel limits allow, so buildings stand out from the ground.
  const glm::vec4 buildings = Lerp(ColorOf(materials.alliesUnits.get()), terrain, 0.5f);
  SetColorOf(materials.alliesBuildings.get(),
             EnsureColorIsDifferentFrom(eng::Color(buildings), eng::Color(terrain), 0.25f).vec4());
  SetColorOf(materials.alliesUnits.get(),
             EnsureColorIsDifferentFrom(eng::Color(ColorOf(materials.alliesUnits.get())),
                                        eng::Color(ColorOf(materials.alliesBuildings.get())),
                                        0.25f)
                 .vec4());
  SetColorOf(materials.player.get(), white);
}

// Stretches the channels so that the weakest heads for 0 while the strongest stays, and blends
// that in by `strength`. At 0.75, (0.8, 0.6, 0.4) becomes (0.8, 0.45, 0.1). A grey has no spread
// and darkens instead: 0.5 becomes 0.125. Alpha moves towards 1 by the same share.
eng::Color MinimapRenderer::Saturate(const eng::Color& color, float strength) {
  const float lo = std::min({color.r, color.g, color.b});
  // The small margin keeps hi - lo above zero for greys, where the division would otherwise be 0 /
  // 0.
  const float hi = std::max({color.r, color.g, color.b, lo + 0.0001f});
  const float s = std::clamp(strength, 0.0f, 1.0f);
  auto channel = [&](float c) { return c + s * (hi * (c - lo) / (hi - lo) - c); };
  return {channel(color.r), channel(color.g), channel(color.b), color.a + s * (1 - color.a)};
}

float MinimapRenderer::ColorDistance(const eng::Color& a, const eng::Color& b) {
  const glm::vec3 d(a.r - b.r, a.g - b.g, a.b - b.b);
  return std::sqrt(glm::dot(d, d));
}

// Walks the colour straight away from the other one in RGB steps of 0.01 until the distance is
// reached. From a distance of 0.10 to a required 0.25 that takes about 15 steps. Alpha is returned
// unchanged.
eng::Color MinimapRenderer::EnsureColorIsDifferentFrom(const eng::Color& colToChange,
                                                       const eng::Color& colToBeDifferentFrom,
                                                       float requiredDistance) {
  const glm::vec3 v(colToChange.r - colToBeDifferentFrom.r, colToChange.g - colToBeDifferentFrom.g,
                    colToChange.b - colToBeDifferentFrom.b);
  const float d = std::sqrt(glm::dot(v, v));
  if (d >= requiredDistance) return colToChange;
  glm::vec3 direction = d > 0.00001f ? v / d : glm::vec3(0);
  const glm::vec4 all = colToChange.vec4() - colToBeDifferentFrom.vec4();
  // Two colours equal in all four channels give no direction, so the walk goes towards white. Each
  // step is then about 0.017 long, and 0.25 is reached after 15.
  if (glm::dot(all, all) < 1e-10f) direction = glm::vec3(1);
  eng::Color out = colToChange;
  // A channel stops at 0 or 1, so the required distance may be out of reach; the cap of 100 steps
  // ends the walk and the nearest result is returned.
  for (int i = 0; i < 100 && ColorDistance(out, colToBeDifferentFrom) < requiredDistance; ++i) {
    out.r = std::clamp(out.r + 0.01f * direction.x, 0.0f, 1.0f);
    out.g = std::clamp(out.g + 0.01f * direction.y, 0.0f, 1.0f);
    out.b = std::clamp(out.b + 0.01f * direction.z, 0.0f, 1.0f);
  }
  return out;
}

// --- Background layer ---------------------------------------------------------------------------

void MinimapRenderer::RenderBackground() {
  if (!renderTexture) return;
  eng::Graphics::ClearRenderTexture(backgroundRenderTexture, backgroundColor.vec4());
  // The visible picture is cleared as well, so nothing from before a restart stays on it until the
  // first full redraw.
  eng::Graphics::ClearRenderTexture(renderTexture, backgroundColor.vec4());
  const float offset = kShadowOffset * Width();
  // The shadow goes first and the terrain covers it, leaving just the shifted rim visible.
  RenderMesh(navMesh.get(), materials.shadows.get(), backgroundRenderTexture, offset, offset);
  RenderMesh(navMesh.get(), materials.terrain.get(), backgroundRenderTexture, 0, 0);
}

void MinimapRenderer::RenderMesh(const eng::Mesh* mesh, const eng::Material* material,
                                 const std::shared_ptr<eng::RenderTexture>& targetTexture,
                                 float xOffset, float yOffset) {
  if (!mesh || !targetTexture) return;
  eng::Graphics::BeginTriangles(targetTexture, ColorOf(material));
  const std::vector<glm::vec3>& v = mesh->vertices();
  const std::vector<uint32_t>& tris = mesh->GetTriangles(0);
  const glm::vec2 offset(xOffset, yOffset);
  // The offset is added after projection, so it is in pixels and does not depend on the camera.
  // The bound skips an incomplete last triple.
  for (size_t i = 0; i + 2 < tris.size(); i += 3)
    eng::Graphics::AddTriangle(ToPixel(v[tris[i]]) + offset, ToPixel(v[tris[i + 1]]) + offset,
                               ToPixel(v[tris[i + 2]]) + offset);
  eng::Graphics::EndTriangles();
}

// Overwrites the whole picture, which erases the discs and footprints of the previous round.
// RenderBackground has to have filled the source first.
void MinimapRenderer::ClearMinimap() {
  eng::Graphics::CopyRenderTexture(backgroundRenderTexture, renderTexture);
}

// --- Live layer ---------------------------------------------------------------------------------

void MinimapRenderer::StartTrianglesDrawCall(const eng::Material* mat) {
  // Opens the batch that DrawCircle and RenderBotOfBox add to; both rely on the caller having
  // opened one, and EndTrianglesDrawCall must follow.
  eng::Graphics::BeginTriangles(renderTexture, ColorOf(mat));
}

void MinimapRenderer::EndTrianglesDrawCall() { eng::Graphics::EndTriangles(); }

// A fan of triangles around the centre, one for each table entry. An empty table draws nothing.
void MinimapRenderer::DrawCircle(float centerX, float centerY, float radius) {
  const glm::vec2 c(centerX, centerY);
  const size_t n = cosValues.size();
  for (size_t i = 0; i < n; ++i) {
    // The wrap closes the disc: the last wedge joins 330 degrees back to 0.
    const size_t j = (i + 1) % n;
    eng::Graphics::AddTriangle(c, c + radius * glm::vec2(cosValues[i], sinValues[i]),
                               c + radius * glm::vec2(cosValues[j], sinValues[j]));
  }
}

void MinimapRenderer::DrawPlayer() {
  const PlayerMovement* hero = PlayerMovement::instance.get();
  if (!hero) return;
  const glm::vec2 p = ToPixel(hero->transform().position());
  StartTrianglesDrawCall(materials.player.get());
  DrawCircle(p.x, p.y, playerCircleRadius);
  EndTrianglesDrawCall();
}

void MinimapRenderer::DrawEnemies() {
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  tags->FindAllTaggedObjectsWithTag(enemies, ETag::EnemyOwned);
  StartTrianglesDrawCall(materials.enemies.get());
  // No alive test here, unlike in DrawAllies: each object the query returns gets a disc.
  for (const TaggedObject* enemy : enemies) {
    const glm::vec2 p = ToPixel(enemy->transform().position());
    DrawCircle(p.x, p.y, enemyCircleRadius);
  }
  EndTrianglesDrawCall();
}

// Draws living objects with the tag: a disc for those without a measuring collider, a rotated
// footprint for those with a box. Other collider shapes are left out.
void MinimapRenderer::DrawAllies(TagManager::ETag tag, const eng::Material* mat) {
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  tags->FindAllTaggedObjectsWithTag(allies, tag);
  // Leaves before a batch is opened, so the early return needs no matching end call.
  if (allies.empty()) return;
  StartTrianglesDrawCall(mat);
  for (const TaggedObject* ally : allies) {
    if (!ally->Contains(ETag::AUTO_Alive)) continue;
    const eng::Collider* collider = ally->colliderForBigOjectsToMeasureDistance.get();
    if (!collider) {
      const glm::vec2 p = ToPixel(ally->transform().position());
      DrawCircle(p.x, p.y, allyCircleRadius);
      continue;
    }
    const auto* box = dynamic_cast<const eng::BoxCollider*>(collider);
    if (!box) continue;
    const eng::Transform& t = box->transform();
    // Works on a copy, so the minimum widens the drawn footprint and not the collider: with a
    // minimum of 2, a wall of 0.5 x 6 is drawn as 2 x 6.
    glm::vec3 size = box->size;
    size.x = std::max(size.x, minBuildingSize);
    size.z = std::max(size.z, minBuildingSize);
    RenderBotOfBox(t.TransformPoint(box->center), size, t.rotation());
  }
  EndTrianglesDrawCall();
}

// `position` is the box's centre in the world. Half the height is subtracted along the box's own y
// axis to reach its bottom face: an unrotated box of size (4, 2, 6) at the origin has its corners
// at x = ±2, y = -1, z = ±3.
void MinimapRenderer::RenderBotOfBox(const glm::vec3& position, const glm::vec3& size,
                                     const glm::quat& rotation) {
  const glm::vec3 h = size * 0.5f;
  corners[0] = position + rotation * glm::vec3(-h.x, -h.y, -h.z);
  corners[1] = position + rotation * glm::vec3(h.x, -h.y, -h.z);
  corners[2] = position + rotation * glm::vec3(h.x, -h.y, h.z);
  corners[3] = position + rotation * glm::vec3(-h.x, -h.y, h.z);
  const glm::vec2 c0 = ToPixel(corners[0]), c1 = ToPixel(corners[1]), c2 = ToPixel(corners[2]),
                  c3 = ToPixel(corners[3]);
  // The corners run around the edge in order, so these two triangles share the diagonal from c0 to
  // c2 and together fill the rectangle.
  eng::Graphics::AddTriangle(c2, c1, c0);
  eng::Graphics::AddTriangle(c3, c2, c0);
}

}  // namespace vostamar
