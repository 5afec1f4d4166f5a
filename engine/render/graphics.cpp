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

}  // namespace eng
