/*
 * Queues drawing into render textures, and meshes for the current frame, in the shared
 * ImmediateBuffer. Texture commands form one ordered list, kept while a renderer exists or a
 * TextureCommandRecorder is alive. A triangle batch stays open between BeginTriangles and
 * EndTriangles and adds points to the newest command, so the other texture calls close it before
 * queuing their own.
 */
#include "engine/render/graphics.h"

#include "engine/render/immediate.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {

// Commands are kept while a renderer will draw them or a recorder reads them.
bool Kept() { return Renderer::Current() || detail::Immediate().recorders > 0; }

}  // namespace

void Graphics::ClearRenderTexture(std::shared_ptr<RenderTexture> target, const glm::vec4& color) {
  if (!Kept() || !target) return;
  EndTriangles();
  TextureCommand& c = detail::Immediate().NextCommand();
  c.kind = TextureCommand::Kind::Clear;
  c.target = std::move(target);
  c.color = color;
}

void Graphics::CopyRenderTexture(std::shared_ptr<RenderTexture> source,
                                 std::shared_ptr<RenderTexture> target) {
  if (!Kept() || !source || !target) return;
  EndTriangles();
  TextureCommand& c = detail::Immediate().NextCommand();
  c.kind = TextureCommand::Kind::Copy;
  c.source = std::move(source);
  c.target = std::move(target);
  c.color = glm::vec4(0);
}

void Graphics::DrawTriangles(std::shared_ptr<RenderTexture> target,
                             std::span<const glm::vec2> points, const glm::vec4& color) {
  if (!Kept() || !target || points.size() < 3) return;
  EndTriangles();
  TextureCommand& c = detail::Immediate().NextCommand();
  c.kind = TextureCommand::Kind::Triangles;
  c.target = std::move(target);
  c.color = color;
  // Drops points that do not complete a triangle: 8 points give 8 / 3 * 3 = 6.
  c.points.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(points.size() / 3 * 3));
}

// Closes the previous batch before any check, so a refused call leaves no batch open and later
// AddTriangle calls do nothing.
void Graphics::BeginTriangles(std::shared_ptr<RenderTexture> target, const glm::vec4& color) {
  EndTriangles();
  if (!Kept() || !target) return;
  detail::ImmediateBuffer& b = detail::Immediate();
  b.batchHeight = static_cast<float>(target->height());
  TextureCommand& c = b.NextCommand();
  c.kind = TextureCommand::Kind::Triangles;
  c.target = std::move(target);
  c.color = color;
  b.batchOpen = true;
}

void Graphics::AddTriangle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
  detail::ImmediateBuffer& buf = detail::Immediate();
  if (!buf.batchOpen) return;
  std::vector<glm::vec2>& points = buf.commands[buf.commandCount - 1].points;
  const float h = buf.batchHeight;
  // Flips y against the height stored when the batch began: at height 100, y 10 becomes 90.
  // DrawTriangles stores its points unflipped.
  points.push_back({a.x, h - a.y});
  points.push_back({b.x, h - b.y});
  points.push_back({c.x, h - c.y});
}

void Graphics::EndTriangles() {
  detail::ImmediateBuffer& b = detail::Immediate();
  if (!b.batchOpen) return;
  b.batchOpen = false;
  TextureCommand& last = b.commands[b.commandCount - 1];
  if (last.points.empty()) {
    // The slot stays in the vector after the count drops, so its reference is released here to
    // avoid keeping the texture alive.
    last.target.reset();
    --b.commandCount;
  }
}

bool Graphics::InTriangles() { return detail::Immediate().batchOpen; }

void Graphics::DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& matrix,
                        const std::shared_ptr<Material>& material, int layer) {
  if (!Renderer::Current() || !mesh || !material) return;
  detail::ImmediateBuffer& b = detail::Immediate();
  // Slots below the vector's size are reused, so the one-entry material list is allocated only
  // when the queue outgrows its earlier peak.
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

TextureCommandRecorder::TextureCommandRecorder() { ++detail::Immediate().recorders; }

TextureCommandRecorder::~TextureCommandRecorder() {
  detail::ImmediateBuffer& b = detail::Immediate();
  --b.recorders;
  // When the last recorder goes and no renderer exists, nobody is left to use the commands; with a
  // renderer they stay queued for it.
  if (b.recorders == 0 && !Renderer::Current()) b.ClearCommands();
}

// The span views the live buffer, so queuing or clearing commands can invalidate it. A batch still
// open is included.
std::span<const TextureCommand> TextureCommandRecorder::commands() const {
  const detail::ImmediateBuffer& b = detail::Immediate();
  return {b.commands.data(), b.commandCount};
}

void TextureCommandRecorder::Clear() { detail::Immediate().ClearCommands(); }

}  // namespace eng
