// The canvas pass: the UI toolkit's draw lists, after each camera's 3D pass (world canvases and
// those drawn over that camera) and over the finished picture (overlays).
#include "engine/render/detail/ui_pass.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/render/camera.h"
#include "engine/render/detail/renderer_impl.h"

namespace eng {

namespace {
// A borrowed pointer, never deleted here, so the source must stay alive until it is replaced or
// set to null. While it is null, both canvas passes return without drawing.
UiDrawSource* g_source = nullptr;
constexpr float kDepthRange = 1e5f;  // canvas units in front of and behind a screen canvas

// Passes on the position before the transform as v_Canvas, so clipping is done in canvas units and
// also works for rotated world canvases.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in vec2 a_Uv;
uniform mat4 u_Mvp;
out vec4 v_Color;
out vec2 v_Uv;
out vec2 v_Canvas;
void main() {
  v_Color = a_Color;
  v_Uv = a_Uv;
  v_Canvas = a_Position.xy;
  gl_Position = u_Mvp * vec4(a_Position, 1.0);
}
)";

// u_Clip holds the minimum x and y, then the maximum x and y, with the edges included. For (10,
// 20, 110, 70), a fragment at x = 5 is discarded and one at x = 10 is kept.
const char* kUiFragment = R"(#version 330 core
in vec4 v_Color;
in vec2 v_Uv;
in vec2 v_Canvas;
uniform sampler2D u_Texture;
uniform vec4 u_Clip;
uniform int u_ClipOn;
out vec4 o_Color;
void main() {
  if (u_ClipOn != 0 && (v_Canvas.x < u_Clip.x || v_Canvas.y < u_Clip.y ||
                        v_Canvas.x > u_Clip.z || v_Canvas.y > u_Clip.w))
    discard;
  vec4 c = texture(u_Texture, v_Uv) * v_Color;
  if (c.a <= 0.0) discard;
  o_Color = c;
}
)";

}  // namespace

void SetUiDrawSource(UiDrawSource* source) { g_source = source; }
UiDrawSource* GetUiDrawSource() { return g_source; }

namespace detail {

void UiPass::Init() {
  std::string log;
  program_ = gl::Link(kUiVertex, kUiFragment, log);
  // On failure no buffers are made and program_ stays 0, which makes Draw return at once.
  if (!program_) {
    Log::Error("Shader UI does not build: " + log);
    return;
  }
  mvpLoc_ = glGetUniformLocation(program_, "u_Mvp");
  clipLoc_ = glGetUniformLocation(program_, "u_Clip");
  clipOnLoc_ = glGetUniformLocation(program_, "u_ClipOn");
  texLoc_ = glGetUniformLocation(program_, "u_Texture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Bound while vao_ is bound, so the vertex array remembers the index buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glBindVertexArray(0);
}

void UiPass::Shutdown() {
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  // Zeroed names mean that a second call deletes nothing and a later Draw does nothing.
  program_ = vao_ = vbo_ = ebo_ = 0;
}

// Draws items and their batches in list order, so later ones cover earlier ones. It changes
// blending, culling and depth state and sets fixed values at the end rather than restoring what it
// found. The viewport and scissor are the caller's business.
void UiPass::Draw(const std::vector<UiDrawItem>& items, const glm::mat4& viewProj,
                  bool depthTest, const TextureOf& textureOf) {
  if (!program_ || items.empty()) return;
  glUseProgram(program_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glUniform1i(texLoc_, 0);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses a source factor of one so that coverage adds up properly: 0.5 over 0.5 gives 0.75,
  // where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Without depth writes, canvases do not hide one another by depth; world ones can still be
  // tested against the scene.
  glDepthMask(GL_FALSE);
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  for (const UiDrawItem& item : items) {
    const UiDrawList& list = *item.list;
    if (list.indices.empty()) continue;
    const size_t vbytes = list.vertices.size() * sizeof(UiVertex);
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    if (vbytes > vboCapacity_) vboCapacity_ = std::max(vbytes, vboCapacity_ * 2);
    if (ibytes > eboCapacity_) eboCapacity_ = std::max(ibytes, eboCapacity_ * 2);
    {
      SystemAllocationScope driver;
      // Passing null gives the buffer fresh storage, so one buffer pair can serve item after item
      // without waiting for draws still using the old data.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr,
                   GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboCapacity_), nullptr,
                   GL_STREAM_DRAW);
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                      list.indices.data());
    }
    const glm::mat4 mvp = viewProj * item.canvasToWorld;
    glUniformMatrix4fv(mvpLoc_, 1, GL_FALSE, glm::value_ptr(mvp));
    for (const UiBatch& b : list.batches) {
      if (b.indexCount == 0) continue;
      GLuint tex = textureOf(b.texture);
      // Set after textureOf returns, so any texture binding made inside it cannot affect this
      // draw.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, tex);
      glUniform1i(clipOnLoc_, b.clipped ? 1 : 0);
      glUniform4fv(clipLoc_, 1, glm::value_ptr(b.clip));
      SystemAllocationScope driver;
      // firstIndex counts indices while GL wants bytes: index 6 starts at byte 24.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) *
                                                   sizeof(uint32_t)));
    }
  }
  // Depth writes must come back on, because glClear obeys the depth mask and would otherwise leave
  // the depth buffer uncleared.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void UiPass::DrawForCamera(const Camera& cam, const glm::mat4& viewProj,
                           const TextureOf& textureOf) {
  if (!g_source) return;
  items_.clear();
  g_source->Collect(UiDrawSource::Stage::World, &cam, items_);
  Draw(items_, viewProj, true, textureOf);
  // Emptied between the two stages so that no world canvas is drawn again with the pixel
  // projection.
  items_.clear();
  g_source->Collect(UiDrawSource::Stage::Camera, &cam, items_);
  glm::vec4 px = cam.pixelRect();
  // The rect holds x, y, width and height, so canvas positions are in screen pixels rather than
  // relative to the camera: for (100, 0, 400, 300), x = 100 is the left edge and 500 the right.
  // The caller's viewport has to cover the same rect.
  Draw(items_, glm::orthoLH_NO(px.x, px.x + px.z, px.y, px.y + px.w, -kDepthRange, kDepthRange), false,
       textureOf);
}

void UiPass::DrawOverlay(const TextureOf& textureOf) {
  if (!g_source) return;
  items_.clear();
  g_source->Collect(UiDrawSource::Stage::Overlay, nullptr, items_);
  // Overlays span the whole screen, so a scissor box left by a camera must not cut them.
  glDisable(GL_SCISSOR_TEST);
  Draw(items_,
       glm::orthoLH_NO(0.0f, static_cast<float>(Screen::width()), 0.0f,
                       static_cast<float>(Screen::height()), -kDepthRange, kDepthRange),
       false, textureOf);
}

}  // namespace detail
}  // namespace eng
