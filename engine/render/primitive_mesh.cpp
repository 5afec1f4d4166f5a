#include "engine/render/primitive_mesh.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"

namespace eng {

void PrimitivePart::Describe(Fields<PrimitivePart>& f) {
  f.Field("kind", &PrimitivePart::kind);
  f.Field("size", &PrimitivePart::size);
  f.Field("position", &PrimitivePart::position);
  f.Field("rotation", &PrimitivePart::rotation);
  f.Field("subMesh", &PrimitivePart::subMesh);
}

void PrimitiveMesh::Describe(Fields<PrimitiveMesh>& f) { f.Field("parts", &PrimitiveMesh::parts); }

namespace {

// A unit shape (fitting the unit cube), scaled to the part's size afterwards.
std::shared_ptr<Mesh> UnitShape(PrimitivePart::Kind kind) {
  switch (kind) {
    case PrimitivePart::Kind::Box: return MeshBuilder::Box();
    case PrimitivePart::Kind::Sphere: return MeshBuilder::Sphere(0.5f, 16, 10);
    case PrimitivePart::Kind::Cylinder: return MeshBuilder::Cylinder(0.5f, 1, 16);
    case PrimitivePart::Kind::Cone: return MeshBuilder::Cone(0.5f, 1, 16);
    case PrimitivePart::Kind::Capsule: return MeshBuilder::Capsule(0.5f, 1, 16);  // see Bake
    case PrimitivePart::Kind::Pyramid: {
      auto cone = MeshBuilder::Cone(0.70710678f, 1, 4);
      auto m = std::make_shared<Mesh>();
      m->Append(*cone, glm::mat4_cast(AngleAxis(45, kUp)));
      return m;
    }
  }
  return MeshBuilder::Box();
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMesh::Bake(const std::vector<PrimitivePart>& parts,
                                          const std::string& name) {
  auto out = std::make_shared<Mesh>();
  out->SetName(name);
  const bool accent = std::any_of(parts.begin(), parts.end(),
                                  [](const PrimitivePart& p) { return p.subMesh == 1; });
  for (const PrimitivePart& p : parts) {
    int sub = p.subMesh;
    if (sub != 0 && sub != 1) {
      Log::Error("PrimitiveMesh '" + name + "': sub-mesh " + std::to_string(sub) +
                 " is neither 0 nor 1; drawn as 0");
      sub = 0;
    }
    // A capsule keeps round caps: it is built at its size (the narrower side its diameter) and
    // only stretched across; every other shape is a unit shape scaled to the size.
    glm::vec3 scale = p.size;
    std::shared_ptr<Mesh> shape;
    if (p.kind == PrimitivePart::Kind::Capsule) {
      const float r = std::max(1e-4f, std::min(p.size.x, p.size.z) / 2);
      shape = MeshBuilder::Capsule(r, std::max(p.size.y, 2 * r), 16);
      scale = glm::vec3(p.size.x / (2 * r), 1, p.size.z / (2 * r));
    } else {
      shape = UnitShape(p.kind);
    }
    // The shape's triangles go to the part's sub-mesh: an empty list stands in for the others.
    Mesh piece;
    piece.SetVertices(shape->vertices());
    piece.SetNormals(shape->normals());
    piece.SetColors(shape->colors());
    piece.SetUV(shape->uv());
    piece.SetSubMeshCount(accent ? 2 : 1);
    piece.SetTriangles(shape->GetTriangles(0), sub);
    const glm::mat4 m = glm::translate(glm::mat4(1), p.position) * glm::mat4_cast(p.rotation) *
                        glm::scale(glm::mat4(1), scale);
    out->Append(piece, m);
  }
  if (accent && out->subMeshCount() < 2) out->SetSubMeshCount(2);
  out->RecalculateBounds();
  return out;
}

const std::shared_ptr<Mesh>& PrimitiveMesh::mesh() {
  if (!mesh_) mesh_ = Bake(parts, path().empty() ? name() : path());
  return mesh_;
}

}  // namespace eng
