/*
 * Turns trees of UI objects into one draw list per drawing canvas and hands the lists to the
 * renderer. Enabled canvases sit in a shared registry; the first request of a frame fits the root
 * canvases to the screen or camera, refreshes rects, runs queued layouts and only then rebuilds
 * the lists, since vertices are baked from the final transforms. Each rebuild walks a cached flat
 * node list, passing alpha, raycast blocking and clip down the tree. A graphic's depth is its
 * index in that rebuild's arrays, which later clip and raycast queries use.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"

namespace eng {

namespace {

// Holds plain pointers without owning them: OnEnable adds a canvas and OnDisable takes it out. The
// order of entry settles ties between equal sorting orders.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// The frame of the last drawing-time update: the module and the renderer's passes share one.
struct UpdateStamp {
  const Engine* engine = nullptr;
  int64_t frame = -1;
  // The engine is compared too, because another engine can reach the same frame number.
  bool Current() const { return engine == Engine::Current() && frame == Time::frameCount(); }
};
UpdateStamp g_updated;

// Looks at the component's own enabled flag only; whether the object is active is left to the
// caller.
Canvas* EnabledCanvasOn(const GameObject& go) {
  Canvas* found = nullptr;
  go.ForEachComponent([&](Component* c) {
    if (found) return;
    if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->enabled()) found = canvas;
  });
  return found;
}

// Hands the canvases to the renderer.
class CanvasDrawSource final : public UiDrawSource {
 public:
  void Collect(Stage stage, const Camera* camera, std::vector<UiDrawItem>& out) override {
    // Collect runs for several stages and cameras in a frame; the first call does the update and
    // the others reuse its lists.
    Canvas::UpdateCanvasesOnce();
    for (Canvas* c : Canvas::SortedDrawingCanvases()) {
      // A nested canvas with its own sorting still takes its render mode and camera from the root.
      Canvas* root = c->rootCanvas();
      if (!root) continue;
      bool take = false;
      switch (root->renderMode) {
        case Canvas::RenderMode::ScreenSpaceOverlay:
          take = stage == Stage::Overlay;
          break;
        case Canvas::RenderMode::ScreenSpaceCamera: {
          Camera* cam = root->worldCamera.get();
          if (!cam || !cam->isActiveAndEnabled()) cam = Camera::main();
          // Without its camera it shows as an overlay rather than not at all.
          take = cam ? (stage == Stage::Camera && cam == camera) : stage == Stage::Overlay;
          break;
        }
        case Canvas::RenderMode::WorldSpace:
          // The layer tested is that of the canvas being drawn, not of its root: on layer 5, the
          // camera's mask must have bit 5 (value 32) set.
          take = stage == Stage::World && camera &&
                 ((static_cast<uint32_t>(camera->cullingMask) >> c->gameObject().layer()) & 1u);
          break;
      }
      // The vertices are in canvas space, so the canvas's matrix goes with them. The item points
      // at the canvas's own list, which the next Rebuild or OnDisable clears.
      if (!take || c->drawList().indices.empty()) continue;
      out.push_back({&c->drawList(), c->transform().localToWorldMatrix()});
    }
  }
};

void EnsureDrawSource() {
  static CanvasDrawSource source;
  if (GetUiDrawSource() != &source) SetUiDrawSource(&source);
}

// A hash of what the node list depends on: the active objects, their order and how many
// components each has.
void Signature(const Transform& t, uint64_t& h) {
  // The result depends on order, so two siblings trading places change the hash even though the
  // same values go in.
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  const GameObject& go = t.gameObject();
  mix(static_cast<uint64_t>(go.GetInstanceID()));
  // An inactive object ends the descent, just as it does in EnsureNodes, so changes below it cause
  // no new node list.
  if (!go.activeInHierarchy()) return mix(0);
  uint64_t count = 0;
  go.ForEachComponent([&](Component*) { ++count; });
  mix(count);
  mix(t.children().size());
  for (const Transform* child : t.children()) Signature(*child, h);
}

}  // namespace

// ---- Canvas ------------------------------------------------------------------------------------

void Canvas::Describe(Fields<Canvas>& f) {
  f.Field("renderMode", &Canvas::renderMode);
  f.Field("worldCamera", &Canvas::worldCamera);
  f.Field("overrideSorting", &Canvas::overrideSorting);
  f.Field("sortingOrder", &Canvas::sortingOrder);
  f.Field("faceCamera", &Canvas::faceCamera);
  f.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
  // Clearing the stamp makes the next UpdateCanvasesOnce run even if this frame was already
  // updated, so a canvas enabled late need not wait a frame for its list.
  g_updated = {};
  EnsureDrawSource();
}

void Canvas::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  // Goes through the refs rather than drawn_, whose raw pointers may name graphics destroyed since
  // the last rebuild. Depth -1 means not drawn.
  for (const Ref<Graphic>& r : drawnRefs_)
    if (Graphic* g = r.get()) g->SetDepth(-1);
  drawList_.Clear();
  drawn_.clear();
  drawnRefs_.clear();
  drawnClip_.clear();
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas())
    if (Canvas* root = rootCanvas()) return root->scaleFactor_;
  return scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
  // FitRootRect divides by the factor, so zero, negative, NaN and infinite input all become 1e-4.
  scaleFactor_ = factor > 1e-4f && std::isfinite(factor) ? factor : 1e-4f;
}

// A canvas above counts only if it is enabled and its object is active, so switching off the outer
// canvas makes the inner one a root.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().activeInHierarchy() && EnabledCanvasOn(t->gameObject())) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // Starts from this canvas and keeps overwriting on the way up, so the topmost enabled canvas
  // wins and the result is never null.
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = EnabledCanvasOn(t->gameObject())) root = c;
  return root;
}

// Finds the canvas whose list holds this one's graphics: the nearest, from here upwards, that
// overrides sorting or is a root. A plain nested canvas therefore draws into an ancestor's list.
// With no match it answers itself.
Canvas* Canvas::drawingCanvas() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    Canvas* c = EnabledCanvasOn(t->gameObject());
    if (!c) continue;
    if (c->overrideSorting || c->isRootCanvas()) return c;
  }
  return const_cast<Canvas*>(this);
}

int Canvas::renderOrder() const {
  Canvas* d = drawingCanvas();
  return d->sortingOrder;
}

// The nearest active canvas above or on the object decides, through its root; without one the
// answer is null.
Camera* Canvas::EventCameraOf(const Component& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (Canvas* canvas : t->gameObject().GetComponents<Canvas>())
      if (canvas->isActiveAndEnabled()) return canvas->eventCamera();
  return nullptr;
}

Camera* Canvas::eventCamera() const {
  Canvas* root = rootCanvas();
  // Both screen modes give null, as their root rect is laid out in screen pixels by FitRootRect.
  // For a world canvas null can still come back when there is no main camera.
  if (root->renderMode != RenderMode::WorldSpace) return nullptr;
  Camera* cam = root->worldCamera.get();
  return cam && cam->isActiveAndEnabled() ? cam : Camera::main();
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

const std::vector<Canvas*>& Canvas::activeCanvases() { return Registry(); }

// Leaves out canvases that draw into an ancestor's list, or their graphics would be listed twice.
// The stable sort keeps equal sorting orders in registry order.
std::vector<Canvas*> Canvas::SortedDrawingCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry())
    if (c->isActiveAndEnabled() && c->drawingCanvas() == c) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->renderOrder() < b->renderOrder();
  });
  return out;
}

Canvas::Clip Canvas::ClipOf(const Graphic& g) const {
  int d = g.depth();
  // Depth alone is not enough: another canvas may have set it, so the slot must hold this very
  // graphic. Otherwise the result is a default clip.
  if (d >= 0 && static_cast<size_t>(d) < drawn_.size() && drawn_[static_cast<size_t>(d)] == &g)
    return drawnClip_[static_cast<size_t>(d)];
  return {};
}

bool Canvas::BlocksRaycastsOf(const Graphic& g) const {
  int d = g.depth();
  return d >= 0 && static_cast<size_t>(d) < drawn_.size() &&
         drawn_[static_cast<size_t>(d)] == &g && drawnBlocks_[static_cast<size_t>(d)] != 0;
}

// Gives a screen-space root the scale, size and position that cover its pixel area. Each setter is
// called only when its value differs, so a steady canvas is not written to every frame.
void Canvas::FitRootRect() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (renderMode == RenderMode::WorldSpace) {
    // Turned to the main camera, so drawing and pointer hits agree.
    if (faceCamera)
      if (Camera* cam = Camera::main()) transform().SetRotation(cam->transform().rotation());
    return;
  }
  glm::vec4 px(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (renderMode == RenderMode::ScreenSpaceCamera) {
    Camera* cam = worldCamera.get();
    if (!cam || !cam->isActiveAndEnabled()) cam = Camera::main();
    // A camera that renders into a texture does not narrow the area; the full screen size stays.
    if (cam && !cam->targetTexture) px = cam->pixelRect();
  }
  // Must come before k is read below. The scaler gets the fitted area, which can be smaller than
  // the screen when the camera covers part of it.
  for (CanvasScaler* s : GetComponents<CanvasScaler>())
    if (s->isActiveAndEnabled()) SetScaleFactor(s->ComputeScaleFactor({px.z, px.w}));
  const float k = scaleFactor_;
  Transform& t = transform();
  if (t.localScale() != glm::vec3(k)) t.SetLocalScale(glm::vec3(k));
  if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.SetLocalRotation(glm::quat(1, 0, 0, 0));
  if (t.localPosition().z != 0)
    t.SetLocalPosition({t.localPosition().x, t.localPosition().y, 0});
  glm::vec2 centre(px.x + px.z * 0.5f, px.y + px.w * 0.5f);
  // The size is in canvas units, undone by the scale: 1920x1080 pixels at k = 2 give a 960x540
  // rect centred on (960, 540), which covers the full 1920x1080 again.
  glm::vec2 size(px.z / k, px.w / k);
  if (rt->anchorMin() != glm::vec2(0) || rt->anchorMax() != glm::vec2(0))
    rt->SetAnchors(glm::vec2(0), glm::vec2(0));
  if (rt->pivot() != glm::vec2(0.5f)) rt->SetPivot(glm::vec2(0.5f));
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  if (rt->anchoredPosition() != centre) rt->SetAnchoredPosition(centre);
}

// Flattens the active subtree into a list with parents before children, where `end` is the index
// just past a node's subtree. For a root with children A and B, and A1 under A, the order root, A,
// A1, B has ends 4, 3, 3, 4. Enabled flags are not part of the signature, so users of the list
// check them on each pass.
void Canvas::EnsureNodes() {
  uint64_t sig = 1469598103934665603ull;
  Signature(transform(), sig);
  if (sig == nodesSignature_ && !nodes_.empty()) return;
  nodesSignature_ = sig;
  nodes_.clear();
  auto add = [this](auto& self, GameObject& go) -> void {
    if (!go.activeInHierarchy()) return;
    Node n{&go, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    // The first component of each kind is kept; further ones on the same object are ignored.
    go.ForEachComponent([&](Component* c) {
      if (auto* rt = dynamic_cast<RectTransform*>(c)) {
        if (!n.rect) n.rect = rt;
      } else if (auto* g = dynamic_cast<Graphic*>(c)) {
        if (!n.graphic) n.graphic = g;
      } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        if (!n.group) n.group = group;
      } else if (auto* m = dynamic_cast<RectMask*>(c)) {
        if (!n.mask) n.mask = m;
      } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
        if (!n.canvas) n.canvas = canvas;
      } else if (auto* l = dynamic_cast<LayoutGroup*>(c)) {
        if (!n.layout) n.layout = l;
      }
    });
    // An index is kept instead of a reference, because adding the children can reallocate the
    // vector before `end` is filled in.
    size_t at = nodes_.size();
    nodes_.push_back(n);
    for (Transform* child : go.transform().children()) self(self, child->gameObject());
    nodes_[at].end = static_cast<uint32_t>(nodes_.size());
  };
  add(add, gameObject());
}

void Canvas::RefreshRects() {
  EnsureNodes();
  // List order refreshes a parent's rect before those of its children.
  for (const Node& n : nodes_) {
    if (n.rect) n.rect->Refresh();
    if (n.layout && n.layout->enabled()) n.layout->CheckChildren();
  }
}

// The stamp is set here and not in ForceUpdateCanvases, so a forced update earlier in the frame
// does not suppress the one at drawing time.
void Canvas::UpdateCanvasesOnce() {
  if (g_updated.Current()) return;
  ForceUpdateCanvases();
  g_updated = {Engine::Current(), Time::frameCount()};
}

void Canvas::ForceUpdateCanvases() {
  // Iterates over a copy, so a change to the registry during the refresh does not invalidate the
  // loop.
  std::vector<Canvas*> canvases = Registry();
  // Roots are enough here: a root's node list also holds the nested canvases below it.
  for (Canvas* c : canvases)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) {
      c->FitRootRect();
      c->RefreshRects();
    }
  // Layouts run after every root has its size and before any list is built, as Rebuild bakes
  // transforms into vertices.
  LayoutRebuilder::RebuildQueued();
  int order = 0;
  for (Canvas* c : SortedDrawingCanvases()) {
    c->drawOrder_ = order++;
    c->Rebuild();
  }
}

namespace {

// Collects the output of one canvas. The three per-graphic vectors grow together, so one index,
// the graphic's depth, fits them all.
struct Walk {
  Canvas* canvas;
  glm::mat4 worldToCanvas;
  UiDrawList* list;
  std::vector<Graphic*>* drawn;
  std::vector<Canvas::Clip>* clips;
  std::vector<uint8_t>* blocking;

  // Extends the last batch when texture and clip both match, and otherwise opens a new one at
  // firstIndex. Only the last batch is compared, since merging with an earlier one would change
  // the drawing order. Call it before the triangle's indices are added.
  void AddBatch(const Texture* tex, const Canvas::Clip& clip, uint32_t firstIndex) {
    auto& batches = list->batches;
    if (!batches.empty()) {
      UiBatch& last = batches.back();
      bool sameClip = last.clipped == clip.on &&
                      (!clip.on || last.clip == glm::vec4(clip.rect.x, clip.rect.y,
                                                          clip.rect.xMax(), clip.rect.yMax()));
      if (last.texture == tex && sameClip) return;
    }
    UiBatch b;
    b.texture = tex;
    b.firstIndex = firstIndex;
    b.clipped = clip.on;
    if (clip.on) b.clip = {clip.rect.x, clip.rect.y, clip.rect.xMax(), clip.rect.yMax()};
    batches.push_back(b);
  }

  void Emit(Graphic& g, const Canvas::Clip& clip, float alpha, bool blocks) {
    // Recorded before the early returns below, so a graphic with an empty mesh or zero alpha still
    // has a depth and answers ClipOf and BlocksRaycastsOf.
    g.SetDepth(static_cast<int>(drawn->size()));
    drawn->push_back(&g);
    clips->push_back(clip);
    blocking->push_back(blocks ? 1 : 0);
    if (clip.on && (clip.rect.width <= 0 || clip.rect.height <= 0)) return;
    const UiMesh& mesh = g.mesh();
    if (mesh.indices.empty()) return;
    glm::vec4 tint = g.tint() * g.materialTint();
    tint.a *= alpha;
    if (tint.a <= 0) return;
    const glm::mat4 m = worldToCanvas * g.transform().localToWorldMatrix();
    if (clip.on) {
      // Wholly outside its masks (a list row scrolled away): nothing to draw.
      glm::vec2 mn(kInfinity), mx(-kInfinity);
      // All four corners are needed, since under rotation any of them can be the outermost.
      for (glm::vec2 k : {mesh.boundsMin, mesh.boundsMax, glm::vec2(mesh.boundsMin.x, mesh.boundsMax.y),
                          glm::vec2(mesh.boundsMax.x, mesh.boundsMin.y)}) {
        glm::vec2 p(m * glm::vec4(k, 0, 1));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
      }
      if (mx.x < clip.rect.x || mn.x > clip.rect.xMax() || mx.y < clip.rect.y ||
          mn.y > clip.rect.yMax())
        return;
    }
    // Mesh indices count from the mesh's own first vertex: with 8 vertices already in the list,
    // index 2 becomes 10.
    const uint32_t base = static_cast<uint32_t>(list->vertices.size());
    for (const UiVertex& v : mesh.vertices)
      list->vertices.push_back({glm::vec3(m * glm::vec4(v.position, 1)), v.color * tint, v.uv});
    const Texture* mainTex = g.mainTexture();
    size_t run = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      const Texture* tex = mainTex;
      // `run` only moves forwards, so runs must be ordered by firstIndex. With runs at 0 and 6,
      // the triangles at 0 and 3 use the first texture and the one at 6 the second; triangles
      // before the first run use the main texture.
      if (!mesh.runs.empty()) {
        while (run + 1 < mesh.runs.size() && mesh.runs[run + 1].firstIndex <= i) ++run;
        tex = mesh.runs[run].firstIndex <= i ? mesh.runs[run].texture : mainTex;
      }
      AddBatch(tex, clip, static_cast<uint32_t>(list->indices.size()));
      for (int k = 0; k < 3; ++k) list->indices.push_back(base + mesh.indices[i + k]);
      list->batches.back().indexCount += 3;
    }
  }

  // Draws node i and its subtree; returns the index after it.
  uint32_t Visit(const std::vector<Canvas::Node>& nodes, uint32_t i, Canvas::Clip clip, float alpha,
                 bool blocks) {
    const Canvas::Node& n = nodes[i];
    // Such a canvas has a list of its own, so its whole subtree is skipped here. Node 0 is exempt,
    // being the canvas now drawn.
    if (i > 0 && n.canvas && n.canvas->enabled() && n.canvas->overrideSorting) return n.end;
    if (CanvasGroup* group = n.group; group && group->enabled()) {
      // Group alphas multiply: 0.5 inside 0.5 gives 0.25, but 0.5 if the inner group ignores its
      // parents.
      alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
      blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
    }
    // Uses the clip from above, before this node's own mask is added: a mask clips its children,
    // not the graphic beside it.
    if (n.graphic && n.graphic->enabled()) Emit(*n.graphic, clip, alpha, blocks);
    Canvas::Clip inner = clip;
    RectTransform* rt = n.mask && n.mask->enabled() ? n.mask->rectTransform() : nullptr;
    if (rt) {
      const RectMask* mask = n.mask;
      glm::vec3 corners[4];
      rt->GetWorldCorners(corners);
      // The clip is an axis-aligned box in canvas space, so a rotated mask clips to the bounds of
      // its corners.
      glm::vec2 mn(kInfinity), mx(-kInfinity);
      for (const glm::vec3& w : corners) {
        glm::vec2 p = glm::vec2(worldToCanvas * glm::vec4(w, 1));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
      }
      // Padding is in the mask's own units; canvas units differ only by the canvas's scale.
      mn += glm::vec2(mask->padding.x, mask->padding.y);
      mx -= glm::vec2(mask->padding.z, mask->padding.w);
      // Padding wider than the mask would turn the box inside out: width 100 with 60 on both sides
      // gives 60 to 40. Raising the maximum to 60 leaves zero width, for which Emit draws nothing.
      mx = glm::max(mx, mn);
      Rect r = Rect::MinMax(mn, mx);
      inner.rect = inner.on ? Rect::Intersect(inner.rect, r) : r;
      inner.on = true;
    }
    // Each call returns the index after its subtree, which is the next sibling.
    uint32_t child = i + 1;
    while (child < n.end) child = Visit(nodes, child, inner, alpha, blocks);
    return n.end;
  }
};

}  // namespace

std::vector<Graphic*> Canvas::drawnGraphics() const {
  std::vector<Graphic*> out;
  out.reserve(drawnRefs_.size());
  // Destroyed graphics stay as null entries, so positions still match the depths; callers must
  // check for null.
  for (const Ref<Graphic>& r : drawnRefs_) out.push_back(r.get());
  return out;
}

void Canvas::Rebuild() {
  // Old depths are cleared first, so a graphic that drops out of the walk does not keep a depth
  // from the last rebuild.
  for (const Ref<Graphic>& r : drawnRefs_)
    if (Graphic* g = r.get()) g->SetDepth(-1);
  drawList_.Clear();
  drawn_.clear();
  drawnRefs_.clear();
  drawnClip_.clear();
  drawnBlocks_.clear();
  Walk w{this,      glm::inverse(transform().localToWorldMatrix()), &drawList_, &drawn_,
         &drawnClip_, &drawnBlocks_};
  // A nested canvas that draws on its own starts with the alpha and masks above it.
  float alpha = 1;
  bool blocks = true;
  if (!isRootCanvas()) {
    // The parent exists, since a canvas is nested only if one was found above it. Starting there
    // leaves this object's own group to Visit, which would otherwise apply it twice.
    alpha = CanvasGroup::EffectiveAlpha(transform().parent()->gameObject());
    blocks = CanvasGroup::BlocksRaycasts(transform().parent()->gameObject());
  }
  EnsureNodes();
  if (!nodes_.empty()) w.Visit(nodes_, 0, {}, alpha, blocks);
  drawnRefs_.reserve(drawn_.size());
  for (Graphic* g : drawn_) drawnRefs_.emplace_back(g);
}

// ---- CanvasScaler ------------------------------------------------------------------------------

void CanvasScaler::Describe(Fields<CanvasScaler>& f) {
  f.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
  f.Field("scaleFactor", &CanvasScaler::scaleFactor);
  f.Field("referenceResolution", &CanvasScaler::referenceResolution);
  f.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
  f.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

// Applies the new value at once, though it changes the result only in ConstantPixelSize mode.
void CanvasScaler::SetScaleFactor(float f) {
  scaleFactor = f;
  Handle();
}

float CanvasScaler::ComputeScaleFactor(const glm::vec2& screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // The lower bounds keep the divisions and logarithms below away from zero, for instance with a
  // minimised window.
  glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1e-3f));
  glm::vec2 s = glm::max(screen, glm::vec2(1));
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blend in log space so halfway between a 2x and a 0.5x ratio gives 1x.
      float logW = std::log2(s.x / ref.x), logH = std::log2(s.y / ref.y);
      return std::exp2(LerpUnclamped(logW, logH, Clamp01(matchWidthOrHeight)));
    }
    // For a 1600x600 screen and an 800x600 reference the ratios are 2 and 1. Expand takes 1, a
    // canvas of 1600x600 that is never smaller than the reference; Shrink takes 2, a canvas of
    // 800x300 that is never larger.
    case ScreenMatchMode::Expand:
      return std::min(s.x / ref.x, s.y / ref.y);
    case ScreenMatchMode::Shrink:
      return std::max(s.x / ref.x, s.y / ref.y);
  }
  return 1;
}

// Works from the full screen size; FitRootRect computes the factor again from the fitted area at
// each update. Nested canvases are skipped, as they report their root's factor.
void CanvasScaler::Handle() {
  Canvas* c = GetComponent<Canvas>();
  if (!c || !c->isRootCanvas()) return;
  c->SetScaleFactor(ComputeScaleFactor(
      {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}));
}

void CanvasScaler::OnEnable() { Handle(); }

// ---- CanvasGroup -------------------------------------------------------------------------------

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
  f.Field("alpha", &CanvasGroup::alpha);
  f.Field("interactable", &CanvasGroup::interactable);
  f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  f.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Calls `fn` on the active groups from the object upwards. A group that ignores its parents stops
// the climb only after its whole object is done, so other groups beside it still count.
template <class F>
void WalkGroups(const GameObject& go, F&& fn) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      fn(*g);
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

// The product of the alphas found, or 1 without a group.
float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1;
  WalkGroups(go, [&](CanvasGroup& g) { a *= g.alpha; });
  return a;
}

// One group that is not interactable is enough for false; without groups the answer is true.
bool CanvasGroup::IsInteractable(const GameObject& go) {
  bool v = true;
  WalkGroups(go, [&](CanvasGroup& g) { v = v && g.interactable; });
  return v;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& go) {
  bool v = true;
  WalkGroups(go, [&](CanvasGroup& g) { v = v && g.blocksRaycasts; });
  return v;
}

// ---- RectMask ----------------------------------------------------------------------------------

RectTransform* RectMask::rectTransform() const { return GetComponent<RectTransform>(); }

void RectMask::Describe(Fields<RectMask>& f) { f.Field("padding", &RectMask::padding); }

}  // namespace eng
