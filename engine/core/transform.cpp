/*
 * Keeps each transform's local pose as the source of truth and works out its world matrix and
 * rotation only when they are read. Setters change local values and call MarkDirty, which flags
 * the subtree; UpdateWorld later walks up to the nearest clean ancestor and recomputes on the way
 * back. This rests on one rule: a dirty transform has no clean descendant. World-space setters
 * first convert into the parent's space, and SetParent edits the links on both sides before
 * marking.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

namespace {
Transform::WatchHook g_watchHook = nullptr;
}  // namespace

void Transform::SetWatchHook(WatchHook hook) { g_watchHook = hook; }

void Transform::MarkDirty() {
  // Counted before the early return, so a second change while still dirty also raises this
  // transform's version.
  ++version_;
  // The hook runs before dirty_ is set, so a pose read inside it could return the old cached
  // value.
  if (watchers_ > 0 && g_watchHook) g_watchHook(*this);
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  // Translation * rotation * scale, composed in place: the rotation's columns scaled, the
  // position as the last column (the same values the three matrix products give).
  glm::mat4 local = glm::mat4_cast(localRotation_);
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.0f);
  if (parent_) {
    parent_->UpdateWorld();
    localToWorld_ = parent_->localToWorld_ * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

// Returns the cache itself, so the contents change when a later read refreshes it; copy the matrix
// to keep a pose.
const glm::mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return localToWorld_;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

glm::quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetRotation(q);
  SetPosition(p);
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0));
}

// A local delta is turned but not scaled, so (1, 0, 0) moves one world unit even when the object
// is scaled by 5.
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  glm::quat q = QuatFromEuler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (worldSpace) SetRotation(q * rotation());
  else SetLocalRotation(localRotation_ * q);
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 f = target - position();
  if (SqrMagnitude(f) < 1e-12f) return;
  SetRotation(LookRotation(f, worldUp));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

// Counts a transform as a child of itself, which makes SetParent refuse self-parenting too.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("SetParent: '" + gameObject().name() + "' cannot become a child of its own descendant.");
    return;
  }
  if (newParent && !newParent->alive()) return;
  // World values must be read before the links change, because they depend on the old parent.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    Scene* target = newParent->gameObject().scene();
    if (target && target != gameObject().scene()) target->MoveGameObject(gameObject());
  }
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      glm::vec3 ps = parent_->lossyScale();
      // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3. A zero
      // parent axis can't be divided out, so the world value becomes the local one.
      localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  dirty_ = false;  // force the walk below to reach every descendant
  MarkDirty();
  gameObject().RefreshActiveInHierarchy();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    Scene* s = gameObject().scene();
    if (!s) return 0;
    auto roots = s->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
      if (&roots[i]->transform() == this) return static_cast<int>(i);
    return 0;
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal: of three siblings two remain, so an index of 2 or more puts this
  // one last. Order doesn't affect the pose, so nothing is marked dirty.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Takes the first living child with the right name at each level and doesn't backtrack: for
// "arm/hand", if the first "arm" has no "hand", a second "arm" isn't tried. An empty path returns
// this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->alive() && c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

}  // namespace eng
