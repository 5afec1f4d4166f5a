/*
 * Advances the Bullet world by one step, copies the resulting poses back to the transforms, and
 * turns contacts into enter, stay and exit callbacks. Contacts are first gathered into one touch
 * per pair of colliders, sorted by id; these are compared with the pairs kept from the previous
 * pass, and the differences become a list of events. Callbacks run last, once the pair map is up
 * to date, because they may change the world or start another pass. Scratch buffers are reused
 * between passes, and depth counters and flags give nested calls storage of their own.
 */
#include "engine/physics/detail/physics_world_impl.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace eng {

using namespace bullet;

// Kinematic bodies are left out of both loops, so their velocities and transforms are not written
// here. With a `dt` of zero or less the simulation is skipped, but poses are still copied and
// events still gathered.
void PhysicsWorld::Impl::Step(float dt) {
  Sync(true);
  for (auto& b : bodies) {
    if (!b->body || b->kinematic) continue;
    // Frozen axes hold whatever velocity was set on them.
    b->body->setLinearVelocity(b->body->getLinearVelocity() * b->body->getLinearFactor());
    b->body->setAngularVelocity(b->body->getAngularVelocity() * b->body->getAngularFactor());
  }
  // Zero substeps selects Bullet's variable step: the world advances once by exactly `dt`, with no
  // time carried over and no interpolated pose.
  if (dt > 0) world.stepSimulation(dt, 0, dt);
  for (auto& b : bodies) {
    if (!b->body || b->kinematic) continue;
    btRigidBody& body = *b->body;
    const float maxAng = std::max(b->rb->maxAngularVelocity, 0.0f);
    const btVector3 w = body.getAngularVelocity();
    // Comparing squares avoids a root, and a zero spin can't pass the test, so it is never
    // normalized. With a limit of 7, a spin of (0, 30, 0) gives 900 > 49 and becomes (0, 7, 0); a
    // negative limit counts as 0 and stops the spin.
    if (w.length2() > maxAng * maxAng) body.setAngularVelocity(w.normalized() * maxAng);
    const btTransform& t = body.getWorldTransform();
    b->rb->transform().SetPositionAndRotation(ToGlm(t.getOrigin()), ToGlm(t.getRotation()));
    // Read after the pose is written, so the stored version includes this write.
    b->version = b->rb->transform().version();
  }
  Events();
}

// The body's linear velocity stands for the whole collider, without the part that spin adds at the
// contact point. A controller's own velocity is used only when no body supplies one; everything
// else counts as at rest.
glm::vec3 PhysicsWorld::Impl::VelocityOf(const ColliderRec& c) const {
  BodyRec* b = c.body ? c.body : c.follows;
  if (b && b->body) return ToGlm(b->body->getLinearVelocity());
  if (c.kind == Kind::Controller)
    return static_cast<const CharacterController*>(c.collider)->velocity();
  return glm::vec3(0);
}

// Takes back the count that `Events` added for this pair on each side. A side whose collider or
// record is gone is skipped, so the other side is still counted down.
void PhysicsWorld::Impl::Unpair(const PairState& p) {
  for (int64_t id : {p.ida, p.idb}) {
    Collider* c = id == p.ida ? p.a.get() : p.b.get();
    if (c)
      if (ColliderRec* r = Rec(*c)) --r->pairCount;
  }
}

void PhysicsWorld::Impl::GatherTouches(EventScratch& s) {
  // Slots are emptied but not destroyed, so their contact vectors keep their capacity. Only the
  // first `touchCount` entries belong to the current pass.
  for (size_t i = 0; i < s.touchCount; ++i) s.touches[i].contacts.clear();
  s.touchCount = 0;
  s.byPair.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& cp = m->getContactPoint(j);
      // For a compound body the contact's child index selects the collider, so one manifold can
      // feed several pairs.
      ColliderRec* r0 = RecOf(o0, cp.m_index0);
      ColliderRec* r1 = RecOf(o1, cp.m_index1);
      if (!r0 || !r1 || r0 == r1) continue;
      const bool trigger = r0->authored.trigger || r1->authored.trigger;
      // Solid contacts are reported for rigid bodies only, not for controllers on their own.
      if (!trigger && !(r0->body || r0->follows || r1->body || r1->follows)) continue;
      // A positive distance is a gap and a negative one is penetration; Bullet keeps points in a
      // manifold before the surfaces meet, hence the cut-off.
      if (cp.getDistance() > (trigger ? kTriggerTouch : kContactTouch)) continue;
      // The lower id becomes `a`, whatever order Bullet lists the objects in. With ids 9 and 4 the
      // key is (4, 9), `a` is the second object, and the normal below is negated.
      const bool firstIs0 = r0->id < r1->id;
      const PairKey key = firstIs0 ? PairKey(r0->id, r1->id) : PairKey(r1->id, r0->id);
      auto at = std::lower_bound(
          s.byPair.begin(), s.byPair.end(), key,
          [](const std::pair<PairKey, size_t>& e, const PairKey& k) { return e.first < k; });
      if (at == s.byPair.end() || at->first != key) {
        if (s.touchCount == s.touches.size()) s.touches.emplace_back();
        Touch& t = s.touches[s.touchCount];
        t.a = firstIs0 ? r0 : r1;
        t.b = firstIs0 ? r1 : r0;
        t.trigger = trigger;
        t.impulse = glm::vec3(0);
        t.relativeVelocity = VelocityOf(*t.b) - VelocityOf(*t.a);
        // The map holds an index rather than a pointer, because `touches` may move its elements
        // when it grows. Inserting at the lower bound keeps `byPair` sorted for the binary
        // searches.
        at = s.byPair.insert(at, {key, s.touchCount++});
      }
      if (trigger) continue;
      Touch& t = s.touches[at->second];
      // Normal on body 1 points towards body 0; seen from `a` it points from b to a.
      const glm::vec3 n = ToGlm(cp.m_normalWorldOnB) * (firstIs0 ? 1.0f : -1.0f);
      ContactPoint p;
      p.point = (ToGlm(cp.getPositionWorldOnA()) + ToGlm(cp.getPositionWorldOnB())) * 0.5f;
      p.normal = n;
      p.separation = cp.getDistance();
      p.thisCollider = t.a->collider;
      p.otherCollider = t.b->collider;
      t.contacts.push_back(p);
      // Sums the solver's push along the normal over the contact points, giving the total normal
      // impulse on `a`.
      t.impulse += n * cp.getAppliedImpulse();
    }
  }
}

// Rebuilds `pairs` from the current touches and then delivers the changes. A callback may lead
// back here while the outer pass is still walking its events, so a nested pass works on local
// scratch instead of clearing the shared lists.
void PhysicsWorld::Impl::Events() {
  const bool nested = gathering;
  EventScratch own;
  EventScratch& s = nested ? own : eventScratch;
  gathering = true;
  GatherTouches(s);

  std::vector<PairEvent>& events = s.events;
  events.clear();
  auto touchAt = [&](const PairKey& key) -> const Touch* {
    auto at = std::lower_bound(
        s.byPair.begin(), s.byPair.end(), key,
        [](const std::pair<PairKey, size_t>& e, const PairKey& k) { return e.first < k; });
    return at != s.byPair.end() && at->first == key ? &s.touches[at->second] : nullptr;
  };
  for (auto& [key, p] : pairs) {
    const Touch* t = touchAt(key);
    // A pair that still touches but has changed between solid and trigger gets an exit of the old
    // sort here and an enter of the new sort below.
    if (!t || t->trigger != p.trigger)
      events.push_back({key, Phase::Exit, p.trigger, p.a, p.b, nullptr, false});
  }
  // The pairs that go on keep their map nodes: a step with the same contacts allocates none.
  std::map<PairKey, PairState> next;
  for (const auto& [key, index] : s.byPair) {
    const Touch& t = s.touches[index];
    auto old = pairs.find(key);
    const bool continues = old != pairs.end() && old->second.trigger == t.trigger;
    PairState st;
    st.a = t.a->collider;
    st.b = t.b->collider;
    st.ida = key.first;
    st.idb = key.second;
    st.trigger = t.trigger;
    // Remembers whether the enter callback has gone out, which may lag behind the pair's presence
    // in the map when passes nest.
    st.entered = continues && old->second.entered;
    if (old != pairs.end()) {
      Unpair(old->second);
      auto node = pairs.extract(old);
      node.mapped() = st;
      // `byPair` is in key order, so each node belongs at the end and the hint makes the insertion
      // cheap.
      next.insert(next.end(), std::move(node));
    } else {
      next.emplace_hint(next.end(), key, st);
    }
    events.push_back(
        {key, continues ? Phase::Stay : Phase::Enter, t.trigger, st.a, st.b, &t, false});
  }
  // What remains in `pairs` has ended. Carried-over pairs were counted down above, so counting up
  // every pair of the new map leaves each `pairCount` balanced.
  for (auto& [key, p] : pairs) Unpair(p);
  pairs = std::move(next);
  for (auto& [key, p] : pairs) {
    if (ColliderRec* r = p.a ? Rec(*p.a) : nullptr) ++r->pairCount;
    if (ColliderRec* r = p.b ? Rec(*p.b) : nullptr) ++r->pairCount;
  }

  std::vector<PairEvent>* const outer = delivering;
  delivering = &events;
  // Exits go out before any enter or stay. `done` is set before the call, so an entry reached
  // again during its own callback is not repeated.
  for (PairEvent& e : events) {
    if (e.done || e.phase != Phase::Exit) continue;
    e.done = true;
    DeliverPair(Phase::Exit, e.trigger, e.a.get(), e.b.get(), nullptr);
  }
  for (PairEvent& e : events) {
    if (e.done || e.phase == Phase::Exit) continue;
    e.done = true;
    // Looked up afresh, since earlier callbacks may have removed the pair or replaced the map.
    auto it = pairs.find(e.key);
    if (it == pairs.end() || !e.a || !e.b) continue;
    Phase phase = e.phase;
    // A nested pass can list a pair as staying although the outer pass had not yet reached its
    // enter. Such a pair is reported as entering first.
    if (!it->second.entered) {
      it->second.entered = true;
      phase = Phase::Enter;
    }
    DeliverPair(phase, e.trigger, e.a.get(), e.b.get(), e.touch);
  }
  delivering = outer;
  gathering = nested;
}

template <class F>
void PhysicsWorld::Impl::ForReceivers(Collider& c, F&& f) {
  GameObject* objects[2] = {&c.gameObject(), nullptr};
  if (Rigidbody* rb = c.physicsData().attached.get())
    if (&rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
  // A list per depth, taken before the calls (they may add or remove components); indexed
  // afresh each time, as a nested delivery may grow the lists.
  const size_t depth = receiverDepth++;
  if (receivers.size() <= depth) receivers.resize(depth + 1);
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{receiverDepth};
  for (GameObject* go : objects) {
    if (!go || !go->alive() || !go->activeInHierarchy()) continue;
    receivers[depth].clear();
    go->ForEachComponent([&](Component* comp) {
      if (auto* b = dynamic_cast<Behaviour*>(comp)) receivers[depth].push_back(b);
    });
    for (size_t k = 0; k < receivers[depth].size(); ++k) {
      Behaviour* b = receivers[depth][k];
      // Asked just before each call, because an earlier callback may have changed the answer since
      // the list was taken.
      if (!MayReceive(*b)) continue;
      try {
        f(*b);
      } catch (const std::exception& e) {
        Log::Error(
            std::string("Exception in a contact callback of ") + b->typeName() + ": " + e.what(),
            go);
      } catch (...) {
        Log::Error(std::string("Exception in a contact callback of ") + b->typeName(), go);
      }
    }
  }
}

// Fills `col` as seen by the receiver. A touch is stored from the side of `a`, so `b` needs
// velocity, impulse and normals negated: if `a` rests and `b` moves at (0, -3, 0), `a` is told (0,
// -3, 0) and `b` is told (0, 3, 0). Without a touch, as on exit, the vectors are zero and there
// are no contacts.
void PhysicsWorld::Impl::MakeCollision(Collider& other, const Touch* t, bool flip,
                                       Collision& col) {
  col.collider = &other;
  col.rigidbody = other.physicsData().attached.get();
  col.relativeVelocity = glm::vec3(0);
  col.impulse = glm::vec3(0);
  col.contacts.clear();
  if (!t) return;
  const float s = flip ? -1.0f : 1.0f;
  col.relativeVelocity = t->relativeVelocity * s;
  col.impulse = t->impulse * s;
  col.contacts.reserve(t->contacts.size());
  for (const ContactPoint& p : t->contacts) {
    ContactPoint q = p;
    if (flip) {
      q.normal = -p.normal;
      std::swap(q.thisCollider, q.otherCollider);
    }
    col.contacts.push_back(q);
  }
}

/// Both sides of a pair hear about it: `a` with `b` as the other, then `b` with `a`.
void PhysicsWorld::Impl::DeliverPair(Phase phase, bool trigger, Collider* a, Collider* b,
                                     const Touch* t) {
  if (!a || !b) return;
  Ref<Collider> ra(a), rb(b);
  for (int side = 0; side < 2; ++side) {
    Collider* self = side == 0 ? ra.get() : rb.get();
    Collider* other = side == 0 ? rb.get() : ra.get();
    if (!self || !other) {
      // A side destroyed by an earlier callback: the survivor still hears its exit.
      if (phase != Phase::Exit) return;
      self = side == 0 ? a : b;
      other = side == 0 ? b : a;
      if (!self->alive()) continue;
    }
    if (trigger) {
      ForReceivers(*self, [&](Behaviour& beh) {
        if (phase == Phase::Enter)
          beh.OnTriggerEnter(*other);
        else if (phase == Phase::Stay)
          beh.OnTriggerStay(*other);
        else
          beh.OnTriggerExit(*other);
      });
    } else {
      // The outermost delivery reuses the world's collision; one from inside a callback (an
      // exit on a removal) has its own.
      Collision own;
      Collision& col = deliveryDepth == 0 ? collisionScratch : own;
      MakeCollision(*other, t, side == 1, col);
      // Raised only after `col` is chosen and held until the callbacks return, so a nested
      // delivery can't overwrite the collision they are reading.
      ++deliveryDepth;
      struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
      } leave{deliveryDepth};
      ForReceivers(*self, [&](Behaviour& beh) {
        if (phase == Phase::Enter)
          beh.OnCollisionEnter(col);
        else if (phase == Phase::Stay)
          beh.OnCollisionStay(col);
        else
          beh.OnCollisionExit(col);
      });
    }
  }
}

}  // namespace eng
