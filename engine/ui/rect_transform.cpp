/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and a Transform
 * position. The setters store their values and call Refresh, which places this rectangle and goes
 * down to the children when the rectangle changed; sizes are read from the parent, so parents must
 * be refreshed first. Hit tests go the other way, from a screen point through the inverse world
 * matrix to local space. The tracker at the end shares each rectangle's driver list, so that
 * layout components do not fight over a property.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace eng {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
  glm::vec2 mn = glm::max(a.min(), b.min());
  glm::vec2 mx = glm::min(a.max(), b.max());
  // Rectangles apart give a maximum below the minimum; raising it makes the size zero, not
  // negative. For x ranges 0..10 and 20..30, mn is 20 and mx goes from 10 to 20.
  mx = glm::max(mx, mn);
  return MinMax(mn, mx);
}

void RectTransform::Describe(Fields<RectTransform>& f) {
  f.Field("anchorMin", &RectTransform::anchorMin_);
  f.Field("anchorMax", &RectTransform::anchorMax_);
  f.Field("pivot", &RectTransform::pivot_);
  f.Field("anchoredPosition", &RectTransform::anchoredPosition_);
  f.Field("sizeDelta", &RectTransform::sizeDelta_);
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  if (!p) return nullptr;
  // The cached component counts only while the parent is the same and the component is alive. A
  // parent without a RectTransform leaves the reference empty, so it is searched again on each
  // call.
  if (p == parentSeen_)
    if (RectTransform* r = parentRect_.get()) return r;
  parentSeen_ = p;
  parentRect_ = p->gameObject().GetComponent<RectTransform>();
  return parentRect_.get();
}

glm::vec2 RectTransform::parentSize() const {
  RectTransform* p = parentRect();
  if (!p) return glm::vec2(0);
  // The parent's last refreshed rectangle: its setters refresh it before its children.
  return p->hasLastRect_ ? p->lastRect_.size() : p->size();
}

Rect RectTransform::rect() const {
  // With a parent 800 wide, anchors 0.25 and 0.75 and a size delta of 20, the width is 400 + 20 =
  // 420; a pivot of 0.5 puts x at -210.
  glm::vec2 size = parentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
  anchorMin_ = v;
  Refresh();
}
void RectTransform::SetAnchorMax(const glm::vec2& v) {
  anchorMax_ = v;
  Refresh();
}
void RectTransform::SetAnchors(const glm::vec2& mn, const glm::vec2& mx) {
  anchorMin_ = mn;
  anchorMax_ = mx;
  Refresh();
}
void RectTransform::SetPivot(const glm::vec2& v) {
  pivot_ = v;
  Refresh();
}
void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
  anchoredPosition_ = v;
  Refresh();
}
void RectTransform::SetSizeDelta(const glm::vec2& v) {
  sizeDelta_ = v;
  Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  // In a parent 800 wide with anchors 0 and 1 the span is 800, so asking for 300 stores a size
  // delta of -500.
  float span = parentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
  sizeDelta_[i] = size - span;
  Refresh();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float a = end ? 1.0f : 0.0f;
  anchorMin_[axis] = a;
  anchorMax_[axis] = a;
  sizeDelta_[axis] = size;
  // The position is that of the pivot, hence the pivot's share of the size. With inset 10, size
  // 100 and pivot 0.5, the left edge gives 60 and the right edge gives -60. The other axis keeps
  // its values.
  anchoredPosition_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  Refresh();
}

glm::vec2 RectTransform::offsetMin() const {
  return anchoredPosition_ - sizeDelta_ * pivot_;
}
glm::vec2 RectTransform::offsetMax() const {
  return anchoredPosition_ + sizeDelta_ * (glm::vec2(1) - pivot_);
}

void RectTransform::SetOffsets(const glm::vec2& offsetMin, const glm::vec2& offsetMax) {
  sizeDelta_ = offsetMax - offsetMin;
  // Needs the new size delta, so it must follow the line above. Offsets 10 and -30 give a size
  // delta of -40 and, with pivot 0.5, a position of -10.
  anchoredPosition_ = offsetMin + sizeDelta_ * pivot_;
  Refresh();
}

void RectTransform::GetLocalCorners(glm::vec3 out[4]) const {
  Rect r = rect();
  out[0] = {r.x, r.y, 0};
  out[1] = {r.x, r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.y, 0};
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
  GetLocalCorners(out);
  const glm::mat4& m = transform().localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(out[i], 1));
}

// Places the pivot in the parent's local space, then passes a changed rectangle down the tree. In
// a parent 800 wide with pivot 0.5 the left side is at -400, so anchors at 0 and an anchored
// position of 60 give a local x of -340.
void RectTransform::Refresh() {
  Rect r = rect();
  glm::vec2 local = anchoredPosition_;
  if (RectTransform* p = parentRect()) {
    Rect pr = p->rect();
    glm::vec2 anchorRef = glm::mix(anchorMin_, anchorMax_, pivot_);
    local += pr.min() + pr.size() * anchorRef;
  }
  Transform& t = transform();
  const glm::vec3& lp = t.localPosition();
  // Writes only on a real change, and keeps the Transform's own z.
  if (lp.x != local.x || lp.y != local.y) t.SetLocalPosition({local.x, local.y, lp.z});
  bool rectChanged = !hasLastRect_ || !(r == lastRect_);
  bool sizeChanged = !hasLastRect_ || r.width != lastRect_.width || r.height != lastRect_.height;
  // Stored before the children are visited, because their parentSize() reads it.
  lastRect_ = r;
  hasLastRect_ = true;
  // A pure move ends here: children are placed relative to this rectangle and follow through the
  // Transform. A pivot change alters x or y of the rectangle, so it does reach them, though
  // resized is not raised.
  if (!rectChanged) return;
  for (Transform* child : t.children())
    if (RectTransform* c = child->gameObject().GetComponent<RectTransform>()) c->Refresh();
  if (sizeChanged) resized.Invoke();
}

namespace {
// A ray toward the rectangle's plane: from the camera, or straight into an overlay canvas.
bool LocalHit(const RectTransform& rt, const glm::vec2& screen, const Camera* camera,
              glm::vec3& local) {
  glm::vec3 origin, dir;
  if (camera) {
    Ray ray = camera->ScreenPointToRay(screen);
    origin = ray.origin;
    dir = ray.direction;
  } else {
    // Overlay world units are pixels, so the ray starts at the pixel itself, far back in z, and
    // runs along +z.
    origin = {screen.x, screen.y, -1e6f};
    dir = {0, 0, 1};
  }
  const glm::mat4& m = rt.transform().localToWorldMatrix();
  glm::vec3 p0 = glm::vec3(m[3]);
  // The w of 0 leaves out the translation. The normal keeps its scale, which cancels in the
  // division for t.
  glm::vec3 n = glm::vec3(m * glm::vec4(0, 0, 1, 0));
  float denom = glm::dot(n, dir);
  // The ray runs along the plane, or the normal has collapsed to zero; dividing would give no
  // usable hit.
  if (std::abs(denom) < 1e-9f) return false;
  float t = glm::dot(p0 - origin, n) / denom;
  // A plane behind the camera is no hit. The overlay ray has no viewer, so either direction
  // counts.
  if (camera && t < 0) return false;
  glm::vec3 hit = origin + dir * t;
  local = glm::vec3(glm::inverse(m) * glm::vec4(hit, 1));
  return true;
}
}  // namespace

bool RectTransform::ScreenPointToLocalPoint(const glm::vec2& screen, const Camera* camera,
                                            glm::vec2& local) const {
  glm::vec3 l;
  if (!LocalHit(*this, screen, camera, l)) return false;
  local = {l.x, l.y};
  return true;
}

glm::vec2 RectTransform::LocalPointToScreenPoint(const glm::vec2& local,
                                                 const Camera* camera) const {
  glm::vec3 w = glm::vec3(transform().localToWorldMatrix() * glm::vec4(local, 0, 1));
  // On an overlay canvas world x and y already are screen pixels.
  if (!camera) return {w.x, w.y};
  glm::vec3 s = camera->WorldToScreenPoint(w);
  return {s.x, s.y};
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen, const Camera* camera) const {
  glm::vec2 local;
  return ScreenPointToLocalPoint(screen, camera, local) && rect().Contains(local);
}

const Object* RectTransform::drivenBy() const {
  // Drivers are held by index and generation, so a destroyed one no longer resolves and is passed
  // over; the first live one is returned.
  for (const Driver& d : drivers_)
    if (Object* o = ObjectTable::Resolve(d.index, d.generation)) return o;
  return nullptr;
}

void RectTransform::Release(uint32_t index, uint32_t generation) {
  drivers_.erase(std::remove_if(drivers_.begin(), drivers_.end(),
                                [&](const Driver& d) {
                                  // Drops the given driver together with those that have been
                                  // destroyed.
                                  return (d.index == index && d.generation == generation) ||
                                         !ObjectTable::Resolve(d.index, d.generation);
                                }),
                 drivers_.end());
  // Rebuilt from the remaining drivers, because clearing the released bits could also clear bits
  // another entry still holds.
  driven_ = DrivenProperties::None;
  for (const Driver& d : drivers_) driven_ = driven_ | d.properties;
}

// ---- DrivenRectTransformTracker ----------------------------------------------------------------

bool DrivenRectTransformTracker::Add(const Object& driver, RectTransform& rect,
                                     DrivenProperties properties) {
  const uint32_t di = driver.handleIndex(), dg = driver.handleGeneration();
  for (const auto& d : rect.drivers_) {
    // A driver never conflicts with itself, so it may add properties in several calls. Destroyed
    // drivers do not block either. One overlap with a live driver refuses the whole request before
    // anything is stored.
    if (d.index == di && d.generation == dg) continue;
    if (!Any(d.properties & properties)) continue;
    Object* other = ObjectTable::Resolve(d.index, d.generation);
    if (!other) continue;
    static std::set<std::pair<int64_t, int64_t>> warned;
    if (warned.insert({driver.GetInstanceID(), rect.GetInstanceID()}).second)
      Log::Warning("'" + rect.gameObject().name() + "': its size or position is already set by " +
                   "another layout component ('" + other->name() + "'); the second one leaves it.");
    return false;
  }
  bool found = false;
  for (auto& d : rect.drivers_)
    if (d.index == di && d.generation == dg) {
      d.properties = d.properties | properties;
      found = true;
    }
  rect.driven_ = rect.driven_ | properties;
  if (!found) {
    // First time this driver drives this rectangle: remember it for Clear.
    rect.drivers_.push_back({di, dg, properties});
    entries_.push_back({rect.handleIndex(), rect.handleGeneration(), di, dg});
  }
  return true;
}

void DrivenRectTransformTracker::Clear() {
  // Rectangles destroyed since Add resolve to null and are skipped.
  for (const Entry& e : entries_)
    if (auto* r = static_cast<RectTransform*>(ObjectTable::Resolve(e.index, e.generation)))
      r->Release(e.driverIndex, e.driverGeneration);
  entries_.clear();
}

}  // namespace eng
