#pragma once
// Position, rotation and scale of a GameObject in its parent's space, and the hierarchy.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Transform final : public Component {
 public:
  // World pose.
  /// Inline: target queries read it for every candidate, many times a frame.
  glm::vec3 position() const {
    if (dirty_) UpdateWorld();
    return glm::vec3(localToWorld_[3]);
  }
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  /// World Euler angles in degrees (z, then x, then y).
  glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const glm::vec3& e) { SetRotation(QuatFromEuler(e)); }
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  /// Product of the scales up the hierarchy (exact when no rotated parent is scaled unevenly).
  glm::vec3 lossyScale() const;

  // Local pose.
  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& e) { SetLocalRotation(QuatFromEuler(e)); }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);

  glm::vec3 forward() const { return rotation() * kForward; }
  glm::vec3 right() const { return rotation() * kRight; }
  glm::vec3 up() const { return rotation() * kUp; }
  void SetForward(const glm::vec3& f) { SetRotation(LookRotation(f)); }

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  /// Rotation only.
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  /// Rotation and scale.
  glm::vec3 TransformVector(const glm::vec3& v) const;
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;

  void Translate(const glm::vec3& delta, bool worldSpace = false);
  /// Euler degrees, in local space unless worldSpace.
  void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = kUp);
  void LookAt(const Transform& target, const glm::vec3& worldUp = kUp) {
    LookAt(target.position(), worldUp);
  }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Reparents; keeps the world pose when worldPositionStays, else keeps the local values.
  /// Moving an object under a parent of another scene moves it (and its subtree) to that scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;
  /// Child by name; "a/b" descends.
  Transform* Find(std::string_view path) const;

  /// Increases whenever the world pose may have changed (for back ends that mirror transforms).
  uint32_t version() const { return version_; }
  /// A back end mirroring this transform (physics) watches it: while watched, every possible
  /// change of its world pose calls the watch hook. The hook only takes note; it must not read or
  /// change transforms.
  using WatchHook = void (*)(Transform&);
  static void SetWatchHook(WatchHook hook);
  void AddWatcher() { ++watchers_; }
  void RemoveWatcher() {
    if (watchers_ > 0) --watchers_;
  }

  const char* typeName() const override { return "Transform"; }

 private:
  friend class GameObject;
  void MarkDirty();
  void UpdateWorld() const;
  void DetachFromParent();

  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 localToWorld_{1};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  uint32_t version_ = 1;
  uint32_t watchers_ = 0;
};

}  // namespace eng

#include "engine/core/game_object.h"
