/*
 * Bakes the meshes of marked objects into shared world-space meshes, hides the renderers they came
 * from and shows them again on request. Combine copies each sub-mesh as a piece, files it under a
 * batch index and marks that batch dirty; Flush later joins the pieces of dirty batches into the
 * mesh that is drawn. Remove undoes an entry the same way, marking batches and leaving the rebuild
 * to Flush. Pieces are snapshots, so a moved or edited source needs another Combine.
 */
#include "engine/render/mesh_combine.h"

#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

namespace {

// One sub-mesh of `mesh` placed by `m`, its unused vertices left out.
std::shared_ptr<Mesh> WorldSubMesh(const Mesh& mesh, int subMesh, const glm::mat4& m) {
  const std::vector<uint32_t>& src = mesh.GetTriangles(subMesh);
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale: with
  // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  const bool hasNormals = mesh.normals().size() == mesh.vertices().size();
  const bool hasColors = mesh.colors().size() == mesh.vertices().size();
  const bool hasUv = mesh.uv().size() == mesh.vertices().size();
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec4> c;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> tris;
  tris.reserve(src.size());
  std::unordered_map<uint32_t, uint32_t> remap;
  for (uint32_t i : src) {
    // The next free slot is offered for each index and kept only when the index is new, so 7, 9, 7
    // becomes 0, 1, 0 and shared vertices stay shared.
    auto [it, fresh] = remap.emplace(i, static_cast<uint32_t>(v.size()));
    if (fresh) {
      v.push_back(glm::vec3(m * glm::vec4(mesh.vertices()[i], 1)));
      if (hasNormals) {
        const glm::vec3 nn = normalMatrix * mesh.normals()[i];
        const float len = glm::length(nn);
        n.push_back(len > 0 ? nn / len : nn);
      }
      if (hasColors) c.push_back(mesh.colors()[i]);
      if (hasUv) uv.push_back(mesh.uv()[i]);
    }
    tris.push_back(it->second);
  }
  auto out = std::make_shared<Mesh>();
  out->SetVertices(std::move(v));
  if (hasNormals) out->SetNormals(std::move(n));
  if (hasColors) out->SetColors(std::move(c));
  if (hasUv) out->SetUV(std::move(uv));
  out->SetTriangles(std::move(tris), 0);
  return out;
}

}  // namespace

bool MeshCombineSource::combined() const {
  const MeshCombineController* c = MeshCombineController::Get();
  return c && c->IsCombined(*this);
}

void MeshCombineSource::OnDisable() {
  if (MeshCombineController* c = MeshCombineController::Get()) c->Uncombine(*this);
}

MeshCombineController::~MeshCombineController() = default;

MeshCombineController& MeshCombineController::Of(Engine& engine) {
  if (MeshCombineController* c = engine.GetModule<MeshCombineController>()) return *c;
  return *engine.AddModule(std::make_unique<MeshCombineController>(engine));
}

MeshCombineController* MeshCombineController::Get() {
  Engine* e = Engine::Current();
  return e ? &Of(*e) : nullptr;
}

bool MeshCombineController::IsCombined(const MeshCombineSource& source) const {
  for (const Entry& e : entries_)
    if (e.source.get() == &source) return true;
  return false;
}

// Returns an index, not a reference, because batches_ may reallocate as it grows. Slots are reused
// but never erased, so the indexes held by pieces stay in range.
size_t MeshCombineController::BatchFor(const Key& key) {
  for (size_t i = 0; i < batches_.size(); ++i)
    if (batches_[i].key == key && batches_[i].renderer) return i;
  Batch b;
  b.key = key;
  GameObject* go = key.scene->CreateGameObject("Combined Meshes");
  go->SetLayer(key.layer);
  go->AddComponent<MeshFilter>();
  MeshRenderer* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(key.material);
  r->castShadows = key.castShadows;
  r->receiveShadows = key.receiveShadows;
  b.renderer = r;
  // A batch whose object went with its scene is replaced in place.
  for (size_t i = 0; i < batches_.size(); ++i)
    if (!batches_[i].renderer) {
      batches_[i] = b;
      return i;
    }
  batches_.push_back(b);
  return batches_.size() - 1;
}

void MeshCombineController::Combine(MeshCombineSource& source) {
  // Has to come first: it enables the renderers hidden by an earlier call, which the enabled()
  // test below would otherwise skip.
  Uncombine(source);
  Scene* scene = source.gameObject().scene();
  if (!scene) return;
  Entry entry;
  entry.source = &source;
  for (MeshRenderer* r : source.GetComponentsInChildren<MeshRenderer>()) {
    if (!r->enabled() || r->HasPropertyBlock()) continue;
    const MeshFilter* f = r->filter();
    const Mesh* mesh = f ? f->sharedMesh().get() : nullptr;
    if (!mesh || mesh->vertexCount() == 0) continue;
    const auto& materials = r->sharedMaterials();
    const glm::mat4 m = r->transform().localToWorldMatrix();
    bool any = false;
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      if (static_cast<size_t>(s) >= materials.size() || !materials[static_cast<size_t>(s)]) continue;
      if (mesh->GetTriangles(s).empty()) continue;
      Key key{materials[static_cast<size_t>(s)], r->castShadows, r->receiveShadows,
              r->gameObject().layer(), scene};
      const size_t batch = BatchFor(key);
      entry.pieces.push_back({batch, WorldSubMesh(*mesh, s, m)});
      batches_[batch].dirty = true;
      any = true;
    }
    if (!any) continue;
    // Only renderers that were enabled and gave a piece are listed, so Remove does not switch on
    // one that was off before.
    entry.hidden.push_back(r);
    r->SetEnabled(false);
  }
  // With no pieces nothing was hidden either, so leaving without an entry needs no undo.
  if (entry.pieces.empty()) return;
  ++combines_;
  entries_.push_back(std::move(entry));
}

// Later entries move down by one, so a loop that removes must run backwards, as in Flush, or stop
// at once, as in Uncombine.
void MeshCombineController::Remove(size_t index) {
  Entry& e = entries_[index];
  for (const Ref<MeshRenderer>& r : e.hidden)
    if (MeshRenderer* live = r.get()) live->SetEnabled(true);
  for (const Piece& p : e.pieces)
    if (p.batch < batches_.size()) batches_[p.batch].dirty = true;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void MeshCombineController::Uncombine(MeshCombineSource& source) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].source.get() == &source) {
      Remove(i);
      return;
    }
}

void MeshCombineController::Flush() {
  // Entries of sources that are gone without a goodbye (freed with their scene) drop out.
  for (size_t i = entries_.size(); i-- > 0;)
    if (!entries_[i].source) Remove(i);
  // Runs after the sweep above, whose removals mark batches dirty, so those are rebuilt in the
  // same call.
  for (size_t b = 0; b < batches_.size(); ++b) {
    Batch& batch = batches_[b];
    if (!batch.dirty) continue;
    batch.dirty = false;
    MeshRenderer* r = batch.renderer.get();
    if (!r) continue;
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Combined Meshes");
    for (const Entry& e : entries_)
      for (const Piece& p : e.pieces)
        if (p.batch == b) mesh->Append(*p.mesh);
    mesh->RecalculateBounds();
    MeshFilter* f = r->filter();
    // A batch that lost its last piece keeps its slot and object but has no mesh and is inactive;
    // the next piece with the same key brings it back.
    if (f) f->SetSharedMesh(mesh->vertexCount() ? mesh : nullptr);
    r->gameObject().SetActive(mesh->vertexCount() > 0);
  }
}

// Reads what the last Flush left, so a batch just created by Combine is not counted until then.
int MeshCombineController::batchCount() const {
  int n = 0;
  for (const Batch& b : batches_) {
    const MeshRenderer* r = b.renderer.get();
    if (r && r->gameObject().activeSelf() && r->filter() && r->filter()->sharedMesh()) ++n;
  }
  return n;
}

}  // namespace eng
