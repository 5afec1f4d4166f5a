/*
 * Turns island settings into one terrain object and hands its geometry to the render mesh, the
 * collider and the navigation sources of the same game object, and separately copies scene
 * lighting into the global RenderSettings. Rebuild replaces the terrain and refreshes its
 * consumers together; HeightAt samples that same grid, building it first if needed.
 */
#include "engine/render/procedural_mesh.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_settings.h"

namespace eng {

void IslandMesh::Rebuild() {
  terrain_ = std::make_shared<IslandTerrain>(settings);
  MeshFilter* f = GetComponent<MeshFilter>();
  if (!f) f = gameObject().AddComponent<MeshFilter>();
  f->SetSharedMesh(terrain_->BuildMesh());
  if (MeshCollider* ground = GetComponent<MeshCollider>()) {
    auto triangles = std::make_shared<TriangleMesh>();
    terrain_->Ground(shoreWallHeight, triangles->positions, triangles->indices);
    ground->sharedMesh = std::move(triangles);
  }
  std::vector<NavMeshSource*> sources = GetComponents<NavMeshSource>();
  if (sources.empty()) return;
  std::vector<glm::vec3> walk, block;
  std::vector<int> walkIndices, blockIndices;
  terrain_->Navigation(walkableSlope, walk, walkIndices, block, blockIndices);
  // Order decides the role: the first source carries the land, the second blocks.
  NavMeshSource* land = sources[0];
  land->Clear();
  land->walkable = true;
  land->vertices = std::move(walk);
  land->indices = std::move(walkIndices);
  if (sources.size() < 2 && !blockIndices.empty())
    sources.push_back(gameObject().AddComponent<NavMeshSource>());
  // An existing second source is refilled even when nothing blocks now, so triangles of an earlier
  // build do not linger.
  if (sources.size() >= 2) {
    NavMeshSource* blocking = sources[1];
    blocking->Clear();
    blocking->walkable = false;
    blocking->vertices = std::move(block);
    blocking->indices = std::move(blockIndices);
  }
}

float IslandMesh::HeightAt(float x, float z) {
  if (!terrain_) Rebuild();
  const glm::vec3 local = transform().InverseTransformPoint({x, 0, z});
  const glm::vec3 on(local.x, terrain_->HeightAt(local.x, local.z), local.z);
  return transform().TransformPoint(on).y;
}

namespace {
const RenderEnvironment* applied = nullptr;
}  // namespace

// Values are copied once here; later changes to the fields take effect at the next enable.
void RenderEnvironment::OnEnable() {
  applied = this;
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::ambientTintedBySun = ambientTintedBySun;
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
}

void RenderEnvironment::OnDisable() {
  // An environment overtaken by a later one must not switch off that one's fog.
  if (applied != this) return;
  applied = nullptr;
  RenderSettings::fog = false;
  RenderSettings::ambientTintedBySun = false;
}

}  // namespace eng
