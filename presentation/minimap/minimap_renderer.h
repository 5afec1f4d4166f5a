#pragma once
// The night minimap of a level, drawn into a render texture the HUD shows. Two layers: the
// background (the walkable ground of the level's first navigation graph over its drop shadow)
// is drawn once into its own texture; the live layer (buildings, allied and commanded units,
// enemies and the hero) is drawn over a copy of it, at night only: a full redraw, then
// `updateInterval` frames in which only the hero's disc is added. Everything is flat triangles
// in the textures' pixels (eng::Graphics batches, one per kind and colour). The colours come from
// the colour scheme; the colour manager restarts the minimap when it switches schemes.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class Material;
class Mesh;
class RenderTexture;
}  // namespace eng

namespace vostamar {

class DayNightCycle;
class TaggedObject;

class MinimapRenderer : public eng::Behaviour {
 public:
  /// The level's minimap: the one created last; none once it is destroyed.
  static eng::Ref<MinimapRenderer> instance;

  std::shared_ptr<eng::RenderTexture> renderTexture;  ///< The picture; its width scales radii.
  int updateInterval = 10;         ///< Hero-only frames after each full redraw.
  float playerCircleRadius = 10;   ///< Pixels of a texture 512 wide.
  float enemyCircleRadius = 10;
  float allyCircleRadius = 10;
  eng::Ref<eng::Camera> virtualCamera;  ///< Its matrices map the world onto the picture.
  eng::Color backgroundColor{0, 0, 0, 1};
  float minBuildingSize = 2;  ///< Smallest footprint edge along the box's own x and z.
  // The seven flat materials, by name; the minimap sets their main colour only.
  std::string matBackground, matEnemies, matPlayer, matTerrain, matAlliesUnits,
      matAlliesBuildings, matShadows;
  std::shared_ptr<eng::Mesh> navMesh;           ///< Built from the navigation graph.
  glm::mat4 worldToRenderTextureMatrix{1};      ///< World position to pixel (y down).
  std::shared_ptr<eng::RenderTexture> backgroundRenderTexture;  ///< Same size as renderTexture.
  std::vector<float> cosValues, sinValues;      ///< The circle table: 0, 30, ... 330 degrees.
  std::vector<TaggedObject*> enemies;           ///< Reused query buffer.
  std::array<glm::vec3, 4> corners{};           ///< Reused footprint corners.
  eng::Ref<DayNightCycle> dnc;
  bool warpDebugDisableDrawMap = false;  ///< While set nothing is redrawn.
  std::vector<TaggedObject*> allies;     ///< Reused query buffer.

  /// The materials the names resolve to (at start-up, when not set in code before).
  struct Materials {
    std::shared_ptr<eng::Material> background, enemies, player, terrain, alliesUnits,
        alliesBuildings, shadows;
  } materials;

  /// S x projMatrix, S taking clip space to pixels of a w x h picture, y down from the top.
  static glm::mat4 GetScreenSpaceMatrix(const glm::mat4& projMatrix, float screenWidth,
                                        float screenHeight);
  /// A mesh of `triangles` (three world points each), no vertex shared between triangles.
  static std::shared_ptr<eng::Mesh> BuildGroundMesh(std::span<const glm::vec3> triangles);
  /// The walkable ground of the first navigation graph; empty (warned once) without one.
  std::shared_ptr<eng::Mesh> GenerateGroundMesh();
  void GrabColorsFromCurrentColorScheme();
  static eng::Color Saturate(const eng::Color& color, float strength);
  static eng::Color EnsureColorIsDifferentFrom(const eng::Color& colToChange,
                                               const eng::Color& colToBeDifferentFrom,
                                               float requiredDistance);
  /// Distance of the RGB channels; alpha is ignored.
  static float ColorDistance(const eng::Color& a, const eng::Color& b);

  void RenderBackground();
  void RenderMesh(const eng::Mesh* mesh, const eng::Material* material,
                  const std::shared_ptr<eng::RenderTexture>& targetTexture, float xOffset,
                  float yOffset);
  void ClearMinimap();
  void StartTrianglesDrawCall(const eng::Material* mat);
  void EndTrianglesDrawCall();
  void DrawCircle(float centerX, float centerY, float radius);
  void DrawPlayer();
  void DrawEnemies();
  void DrawAllies(TagManager::ETag tag, const eng::Material* mat);
  void RenderBotOfBox(const glm::vec3& position, const glm::vec3& size, const glm::quat& rotation);
  /// Background copy, buildings, allied units, commanded units (white), enemies, hero.
  void FullRedraw();

  /// Radii scaled (once), matrix and circle table (once) set, colours and background rebuilt by
  /// the timed sequence it starts.
  void StartUp();
  /// The colour manager's restart: the running sequence ends and the start-up runs again.
  void Restart();
  /// Where a world point lands on the picture (pixels, y down).
  glm::vec2 ToPixel(const glm::vec3& world) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<MinimapRenderer>& f);
  const char* typeName() const override { return "MinimapRenderer"; }

 private:
  eng::Coroutine PeriodicallyUpdateMinimap();
  void ResolveMaterials();
  float Width() const;

  eng::CoroutineHandle sequence_;
  bool radiiScaled_ = false;
  bool warnedNoGraph_ = false;
  bool warnedNoScheme_ = false;
  std::vector<glm::vec3> groundTriangles_;  ///< Reused by GenerateGroundMesh.
};

}  // namespace vostamar
