#include "engine/render/graphics.h"

#include "engine/render/immediate.h"
#include "engine/render/renderer.h"

namespace eng {

void Graphics::ClearRenderTexture(std::shared_ptr<RenderTexture> target, const glm::vec4& color) {
  if (!Renderer::Current() || !target) return;
  detail::Immediate().commands.push_back(
      {detail::TextureCommand::Kind::Clear, nullptr, std::move(target), {}, color});
}

void Graphics::CopyRenderTexture(std::shared_ptr<RenderTexture> source,
                                 std::shared_ptr<RenderTexture> target) {
  if (!Renderer::Current() || !source || !target) return;
  detail::Immediate().commands.push_back(
      {detail::TextureCommand::Kind::Copy, std::move(source), std::move(target), {}, glm::vec4(0)});
}

void Graphics::DrawTriangles(std::shared_ptr<RenderTexture> target, std::vector<glm::vec2> points,
                             const glm::vec4& color) {
  if (!Renderer::Current() || !target || points.size() < 3) return;
  points.resize(points.size() / 3 * 3);
  detail::Immediate().commands.push_back({detail::TextureCommand::Kind::Triangles, nullptr,
                                          std::move(target), std::move(points), color});
}

void Graphics::DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& matrix,
                        const std::shared_ptr<Material>& material, int layer) {
  if (!Renderer::Current() || !mesh || !material) return;
  detail::ImmediateBuffer& b = detail::Immediate();
  if (b.meshCount == b.meshes.size()) {
    b.meshes.emplace_back();
    b.meshes.back().materials.resize(1);
  }
  detail::MeshCommand& c = b.meshes[b.meshCount++];
  c.mesh = mesh;
  c.matrix = matrix;
  c.materials.front() = material;
  c.layer = layer;
}

}  // namespace eng
