/*
 * Brings the Bullet world in line with transforms and authored fields that changed outside the
 * simulation. Moved queues a watched transform once; Sync then scans either every record or just
 * the queued ones, rebuilds the dirty records and, after a layer matrix change, refilters. A scan
 * applies a small change in place and marks the record dirty when it needs a rebuild. Bodies are
 * scanned before colliders, because a collider in a compound is placed relative to its body's
 * current pose.
 */
#include "engine/physics/detail/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

using namespace bullet;

void PhysicsWorld::Impl::ScanBodyFields(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  // These two changes need a rebuild, so the remaining fields are not compared; the return leaves
  // them to it.
  if (rb.isKinematic != b.kinematic || rb.gameObject().layer() != b.layer) {
    MarkDirty(b);
    return;
  }
  if (rb.mass != b.mass) {
    b.mass = rb.mass;
    if (!b.kinematic) {
      // Bullet treats zero mass as static, so the floor keeps a dynamic body dynamic. Without
      // child shapes there is nothing to derive the inertia from, and a tenth of the mass stands
      // in: mass 2 gives 0.2 on each axis.
      const float mass = std::max(rb.mass, 1e-4f);
      btVector3 inertia(1, 1, 1);
      if (b.compound->getNumChildShapes() > 0)
        b.compound->calculateLocalInertia(mass, inertia);
      else
        inertia *= 0.1f * mass;
      b.body->setMassProps(mass, inertia);
      b.body->updateInertiaTensor();
    }
  }
  if (rb.constraints != b.constraints || rb.useGravity != b.useGravity || rb.drag != b.drag ||
      rb.angularDrag != b.angularDrag) {
    b.constraints = rb.constraints;
    b.useGravity = rb.useGravity;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    ApplyFields(b);
  }
}

/// Mirrors a moved transform (a teleport) and, with `fields`, changed authored fields.
void PhysicsWorld::Impl::ScanBody(BodyRec& b, bool fields) {
  Rigidbody& rb = *b.rb;
  if (b.dirty || !b.body) return;
  if (fields) ScanBodyFields(b);
  // Checked again because the field scan may have just asked for a rebuild.
  if (b.dirty) return;
  const uint32_t v = rb.transform().version();
  if (v != b.version) {
    // Stored before the finite check, so a broken pose is logged once per change and not in every
    // scan.
    b.version = v;
    const Transform& t = rb.transform();
    if (!Finite(t.position()) || !Finite(t.rotation())) {
      Log::Error("Rigidbody: the transform is not a finite pose; the body stays where it was.",
                 &rb.gameObject());
      return;
    }
    const btTransform pose = BodyPose(b);
    b.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation pose and
    // its world pose, so that gap is kept. A dynamic body takes both poses at once, as a teleport
    // is not motion.
    if (!b.kinematic) b.body->setInterpolationWorldTransform(pose);
    world.updateSingleAabb(b.body.get());
  }
}

/// Mirrors a moved transform and, with `fields`, changed authored fields.
void PhysicsWorld::Impl::ScanCollider(ColliderRec& c, bool fields) {
  if (c.dirty) return;
  const uint32_t v = c.collider->transform().version();
  // The cheap way out for queued transforms: with the version unchanged, the authored fields are
  // not even read.
  if (!fields && v == c.version) return;
  const Authored a = Read(c);
  if (a == c.authored && v == c.version) return;
  const ColliderShape ws = c.collider->shape();
  if (c.badPose || !Finite(ws)) {
    MarkDirty(c);  // rebuilt, and logged, while the pose stays broken
    return;
  }
  // A new trigger flag, mesh or size needs another shape or another kind of object. A collider
  // that has no shape is rebuilt on any authored change, since that change may make it buildable.
  if (a.trigger != c.authored.trigger || a.mesh != c.authored.mesh ||
      !SameDimensions(ws, c.world) || (!c.shape && a != c.authored)) {
    MarkDirty(c);
    return;
  }
  if (a.layer != c.authored.layer && c.object) {
    // Taken out and put back around the layer change, so that its broadphase pairs are formed
    // again under the new layer.
    world.removeCollisionObject(c.object.get());
    c.object->setUserIndex2(a.layer);
    world.addCollisionObject(c.object.get());
  }
  c.authored = a;
  c.version = v;
  c.world = ws;
  if (c.object) {
    c.object->setWorldTransform(MakePose(ws.center, ws.rotation));
    world.updateSingleAabb(c.object.get());
  } else if (c.body && c.body->body && !c.body->dirty) {
    BodyRec& b = *c.body;
    // The child pose is the collider's world pose seen from the body: body at x = 10 and collider
    // at x = 12, both unrotated, give a local x of 2.
    const btTransform local =
        b.body->getWorldTransform().inverse() * MakePose(ws.center, ws.rotation);
    const btTransform& old = b.compound->getChildTransform(c.child);
    // A collider that moved along with its body keeps its local pose, and the compound is left
    // alone. The absolute dot product treats q and -q as the same rotation; the tolerance lets
    // through turns of up to about 0.16 degrees.
    if (!(local.getOrigin() - old.getOrigin()).fuzzyZero() ||
        std::fabs(std::fabs(local.getRotation().dot(old.getRotation())) - 1.0f) > 1e-6f) {
      b.compound->updateChildTransform(c.child, local, true);
      world.updateSingleAabb(b.body.get());
    }
  }
}

// Removes and re-adds what is in the world, since pairs already in the broadphase would otherwise
// keep the outcome of the old matrix. Records without an object in the world are passed over.
void PhysicsWorld::Impl::Refilter() {
  for (auto& c : colliders) {
    if (!c->object || !c->object->getBroadphaseHandle()) continue;
    world.removeCollisionObject(c->object.get());
    world.addCollisionObject(c->object.get());
  }
  for (auto& b : bodies) {
    if (!b->body || !b->body->isInWorld()) continue;
    world.removeRigidBody(b->body.get());
    world.addRigidBody(b->body.get());
  }
}

void PhysicsWorld::Impl::Moved(const Transform& t) {
  auto it = watched.find(&t);
  if (it == watched.end() || it->second.queued) return;
  it->second.queued = true;
  moved.push_back(&t);
}

void PhysicsWorld::Impl::Watch(const Transform& t, ColliderRec* c, BodyRec* b) {
  auto& w = watched[&t];
  if (c) w.colliders.push_back(c);
  if (b) w.body = b;
  const_cast<Transform&>(t).AddWatcher();
}

// Each call must match one Watch, as the watcher count drops even when no entry is found. A
// pointer still queued in `moved` may outlive its entry; Sync uses it just as a lookup key and
// skips it.
void PhysicsWorld::Impl::Unwatch(const Transform& t, ColliderRec* c, BodyRec* b) {
  const_cast<Transform&>(t).RemoveWatcher();
  auto it = watched.find(&t);
  if (it == watched.end()) return;
  auto& w = it->second;
  if (c)
    w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), c), w.colliders.end());
  if (b && w.body == b) w.body = nullptr;
  if (w.colliders.empty() && !w.body) watched.erase(it);
}

void PhysicsWorld::Impl::Sync(bool full) {
  const bool matrixChanged = matrixVersion != LayerCollisionMatrix::version();
  // Field changes (sizes, trigger flags, layers) have no hook: every collider is scanned at
  // least once a frame and in every step, so queries see them from the next frame at the latest.
  // In between only the queued moved transforms are looked at.
  const int64_t frame = engine.time().frameCount;
  if (full || frame != scannedFrame || matrixChanged) {
    scannedFrame = frame;
    // The flags are cleared before the scans, so a transform that moves during a scan is queued
    // again.
    for (const Transform* t : moved)
      if (auto it = watched.find(t); it != watched.end()) it->second.queued = false;
    moved.clear();
    for (auto& b : bodies) ScanBody(*b, true);
    for (auto& c : colliders) ScanCollider(*c, true);
  } else if (!moved.empty()) {
    // The queue and the batch trade their lists, each keeping its room; a sync from inside a
    // scan takes a batch of its own.
    std::vector<const Transform*> own;
    std::vector<const Transform*>& batch = scanningMoved ? own : movedBatch;
    // Remembers whether a scan was already running, so that a nested sync does not release the
    // shared batch while the outer loop still walks it.
    const bool outer = scanningMoved;
    scanningMoved = true;
    batch.swap(moved);
    for (const Transform* t : batch) {
      auto it = watched.find(t);
      if (it == watched.end()) continue;
      it->second.queued = false;
      if (it->second.body) ScanBody(*it->second.body, false);
      for (ColliderRec* c : it->second.colliders) ScanCollider(*c, false);
    }
    // Emptied so that the next swap hands `moved` an empty list.
    batch.clear();
    scanningMoved = outer;
  }
  if (structureDirty) {
    // Cleared before the builds, so a request raised by one of them stays set for the next Sync.
    structureDirty = false;
    for (auto& c : colliders)
      if (c->dirty) BuildCollider(*c);
    for (auto& b : bodies)
      if (b->dirty) BuildBody(*b);
  }
  if (matrixChanged) {
    matrixVersion = LayerCollisionMatrix::version();
    Refilter();
  }
}

}  // namespace eng
