/*
 * Detaches objects in Start or OnEnable, or copies another transform's position in Update.
 * Followed transforms are held as refs and looked up again each frame, so one that has gone reads
 * as null and is no longer followed.
 */
#include "core/utils/follow_behaviours.h"

#include "engine/core/game_object.h"

namespace vostamar {

void UnparentOnStart::Start() { transform().SetParent(nullptr, true); }

void FakeChildTo::Start() {
  eng::Transform* parent = transform().parent();
  // Measured from the real parent, so it has to be read before the detach below clears that
  // parent. An object at x = 5 under a parent at x = 2 gets 3.
  offset = parent ? transform().position() - parent->position() : transform().position();
  if (unparentAtStart) transform().SetParent(nullptr, true);
  if (disableThisComponentAfterStart) SetEnabled(false);
}

void FakeChildTo::Update() {
  if (gone_) return;
  if (eng::Transform* p = fakeParent.get()) {
    transform().SetPosition(p->position() + offset);
    return;
  }
  gone_ = true;
  onDestroy.Invoke();
  if (destroyWhenParentIsDestroyed)
    eng::Destroy(&gameObject());
  else
    eng::Destroy(this);
}

void CustomPositionConstraint::Update() {
  if (eng::Transform* t = followTransform.get()) transform().SetPosition(t->position());
}

void FollowTransform::Update() {
  if (eng::Transform* t = target.get()) transform().SetPosition(t->position());
}

void FreezePositionOnEnable::OnEnable() {
  // Later enables keep the first parent, because the detach below would make parent() null by
  // then.
  if (!remembered_) {
    oldParent = transform().parent();
    remembered_ = true;
  }
  eng::Transform* parent = oldParent.get();
  transform().SetParent(nullptr, true);
  if (parent) transform().SetPositionAndRotation(parent->position(), parent->rotation());
}

void FreezePositionOnEnable::Update() {
  eng::Transform* parent = oldParent.get();
  if (!parent || parent->gameObject().activeInHierarchy()) return;
  if (transform().parent() == parent) return;
  transform().SetParent(parent, true);
}

}  // namespace vostamar
