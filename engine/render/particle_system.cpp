/*
 * Runs particle emitters on the CPU: a module of the engine steps each enabled system once a
 * frame, then gathers the living particles into quad batches keyed by material and layer. OnEnable
 * puts a system on the module's list and OnDisable takes it off; the system's worldSlot is its
 * index there. Simulate first emits from the rate and the bursts through Emit, then advances the
 * run clock, and last ages and moves the particles. The pool keeps the living ones packed in its
 * first count_ slots, which Emit, Simulate and CollectDrawn all rely on.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/draw.h"
#include "engine/render/immediate.h"
#include "engine/render/material.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;

// Steps every enabled particle system once a frame after LateUpdate and hands their quads to the
// renderer, grouped by material and layer.
class ParticleWorld final : public EngineModule {
 public:
  static ParticleWorld& Of(Engine& engine) {
    if (auto* w = engine.GetModule<ParticleWorld>()) return *w;
    return *engine.AddModule(std::make_unique<ParticleWorld>());
  }
  void Add(ParticleSystem& p) {
    if (p.worldSlot >= 0) return;
    p.worldSlot = static_cast<int>(list_.size());
    list_.push_back(&p);
  }
  // Swap-remove in constant time: removing A from [A, B, C] leaves [C, B] with C's worldSlot at 0.
  // The slot of p is cleared last because p may itself be the back entry, whose slot was just
  // rewritten.
  void Remove(ParticleSystem& p) {
    const int slot = p.worldSlot;
    if (slot < 0 || slot >= static_cast<int>(list_.size()) || list_[slot] != &p) return;
    list_[slot] = list_.back();
    list_[slot]->worldSlot = slot;
    list_.pop_back();
    p.worldSlot = -1;
  }
  void PostLateUpdate() override {
    const float dt = Time::deltaTime();
    // A system may stop or disable another while it steps: walk by index, re-reading the list.
    for (size_t i = 0; i < list_.size(); ++i) list_[i]->Simulate(dt);
    // Without an active Draw the particles still age and move; only the batching is skipped.
    if (!Draw::active()) return;
    auto& imm = detail::Immediate();
    for (ParticleSystem* p : list_) {
      if (p->particleCount() == 0) continue;
      const std::shared_ptr<Material>& m = p->drawMaterial();
      const int layer = p->gameObject().layer();
      detail::ParticleBatch* batch = nullptr;
      for (size_t b = 0; b < imm.particleBatchCount; ++b)
        if (imm.particleBatches[b].material == m && imm.particleBatches[b].layer == layer) {
          batch = &imm.particleBatches[b];
          break;
        }
      if (!batch) {
        // Batches past particleBatchCount are reused before the vector grows, and clear() keeps
        // their quad storage. Growth comes before the address is taken, since emplace_back can
        // move the elements.
        if (imm.particleBatchCount == imm.particleBatches.size()) imm.particleBatches.emplace_back();
        batch = &imm.particleBatches[imm.particleBatchCount++];
        batch->material = m;
        batch->layer = layer;
        batch->quads.clear();
      }
      p->CollectDrawn(batch->quads);
    }
  }

 private:
  std::vector<ParticleSystem*> list_;
};

// Gives a system its own start state: the counter walks in odd steps through the 32-bit values and
// the mixing spreads neighbours apart. Zero is replaced by 1 because the xorshift in Random01
// would stay at zero for good.
uint32_t NextSeed() {
  static uint32_t counter = 0x2545F491u;
  counter += 0x9E3779B9u;
  uint32_t z = counter;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  z ^= z >> 16;
  return z ? z : 1u;
}

}  // namespace

void ParticleSystem::Burst::Describe(Fields<Burst>& f) {
  f.Field("time", &Burst::time);
  f.Field("count", &Burst::count);
  f.Field("cycles", &Burst::cycles);
  f.Field("interval", &Burst::interval);
}

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
  f.Field("duration", &ParticleSystem::duration);
  f.Field("looping", &ParticleSystem::looping);
  f.Field("startLifetime", &ParticleSystem::startLifetime);
  f.Field("startSpeed", &ParticleSystem::startSpeed);
  f.Field("startSize", &ParticleSystem::startSize);
  f.Field("startColor", &ParticleSystem::startColor);
  f.Field("gravityModifier", &ParticleSystem::gravityModifier);
  f.Field("drag", &ParticleSystem::drag);
  f.Field("simulationSpace", &ParticleSystem::simulationSpace);
  f.Field("maxParticles", &ParticleSystem::maxParticles);
  f.Field("rateOverTime", &ParticleSystem::rateOverTime);
  f.Field("bursts", &ParticleSystem::bursts);
  f.Field("burstOnPlay", &ParticleSystem::burstOnPlay);
  f.Field("playOnAwake", &ParticleSystem::playOnAwake);
  f.Field("emissionEnabled", &ParticleSystem::emissionEnabled);
  f.Field("shape", &ParticleSystem::shape);
  f.Field("shapeRadius", &ParticleSystem::shapeRadius);
  f.Field("shapeAngle", &ParticleSystem::shapeAngle);
  f.Field("shapeArc", &ParticleSystem::shapeArc);
  f.Field("shapeRotation", &ParticleSystem::shapeRotation);
  f.Field("shapePosition", &ParticleSystem::shapePosition);
  f.Field("shapeScale", &ParticleSystem::shapeScale);
  f.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  f.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
  f.Field("material", &ParticleSystem::material);
  f.Method("Play", &ParticleSystem::Play);
  f.Method("Stop", &ParticleSystem::Stop);
  f.Method("Clear", &ParticleSystem::Clear);
  f.Method("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::OnEnable() {
  if (Engine* e = engine()) ParticleWorld::Of(*e).Add(*this);
  if (playOnAwake) Play();
}

// Looks the world up with GetModule instead of Of, so that disabling does not create one. Clearing
// playing_ makes the next Play start from time zero.
void ParticleSystem::OnDisable() {
  if (Engine* e = engine())
    if (auto* w = e->GetModule<ParticleWorld>()) w->Remove(*this);
  playing_ = false;
  count_ = 0;
}

void ParticleSystem::Play() {
  // The clock is reset before Emit, which reads it to evaluate the start curves.
  if (!playing_) {
    runTime_ = 0;
    rateCarry_ = 0;
  }
  playing_ = true;
  if (burstOnPlay > 0) Emit(burstOnPlay);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { count_ = 0; }

float ParticleSystem::Random01() {
  // A small generator of its own: particles never draw on the game's random numbers.
  if (seed_ == 0) seed_ = NextSeed();
  // Xorshift step; the low 24 bits over 2^24 fit a float exactly, so the result can be 0 but stays
  // below 1.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

glm::vec3 ParticleSystem::RandomUnit() {
  // An even height plus an even angle covers the sphere evenly; max() keeps a rounding error from
  // putting a negative under the root.
  const float z = 2 * Random01() - 1;
  const float a = Random01() * 2 * glm::pi<float>();
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

void ParticleSystem::EnsurePool() {
  const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
  // Picks up a changed maxParticles; lowering it drops the living particles past the new end.
  if (particles_.size() != cap) {
    particles_.resize(cap);
    count_ = std::min(count_, cap);
  }
}

void ParticleSystem::Emit(int count) {
  EnsurePool();
  const Transform& t = transform();
  const glm::vec3 origin = t.position();
  const glm::quat rot = t.rotation();
  const glm::quat turn = AngleAxis(shapeRotation, kUp);
  const float run = duration > 0 ? runTime_ / duration : 0;
  for (int i = 0; i < count && count_ < particles_.size(); ++i) {
    glm::vec3 pos{0}, dir{0, 1, 0};  // in the object's frame, or the world's for the arc
    bool worldFrame = false;
    switch (shape) {
      case Shape::Arc: {
        const float arc = std::clamp(shapeArc, 0.0f, 360.0f);
        const float angle = (shapeRotation + arc * Random01()) * kDeg2Rad;
        dir = glm::vec3(std::cos(angle), 0, std::sin(angle));
        pos = dir * shapeRadius;
        worldFrame = true;
        break;
      }
      case Shape::Sphere: {
        dir = RandomUnit();
        // The cube root spreads points evenly through the volume: a draw of 0.5 lands at 0.79 of
        // the radius, since half the volume lies inside that.
        pos = dir * (shapeRadius * std::cbrt(Random01()));
        break;
      }
      case Shape::Cone: {
        const float a = Random01() * 2 * glm::pi<float>();
        const float r = std::sqrt(Random01());
        const glm::vec3 radial(std::cos(a) * r, 0, std::sin(a) * r);
        pos = radial * shapeRadius;
        // Rim particles lean out by the full shapeAngle and central ones go straight up; the limit
        // of 89 keeps the tangent finite.
        const float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kDeg2Rad);
        dir = Normalized(glm::vec3(0, 1, 0) + radial * spread);
        break;
      }
      case Shape::Box: {
        pos = glm::vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f);
        dir = RandomUnit();
        dir.y = std::abs(dir.y);
        break;
      }
    }
    if (!worldFrame) {
      pos = shapePosition + turn * (pos * shapeScale);
      dir = turn * dir;
    }
    Particle& p = particles_[count_++];
    const float speed = startSpeed.Evaluate(run, Random01());
    if (simulationSpace == SimulationSpace::World) {
      p.position = worldFrame ? origin + pos : origin + rot * pos;
      p.velocity = (worldFrame ? dir : rot * dir) * speed;
    } else {
      const glm::quat back = glm::inverse(rot);
      // The arc is fixed in the world, so the inverse rotation here cancels the rotation
      // CollectDrawn applies later.
      p.position = worldFrame ? back * pos : pos;
      p.velocity = (worldFrame ? back * dir : dir) * speed;
    }
    p.age = 0;
    p.lifetime = startLifetime.Evaluate(run, Random01());
    p.size = startSize.Evaluate(run, Random01());
    p.color = startColor.Evaluate(run, Random01());
  }
}

std::vector<glm::vec3> ParticleSystem::ParticlePositions() const {
  std::vector<glm::vec3> out;
  out.reserve(count_);
  const bool local = simulationSpace == SimulationSpace::Local;
  const glm::vec3 origin = transform().position();
  const glm::quat rot = transform().rotation();
  for (size_t i = 0; i < count_; ++i)
    out.push_back(local ? origin + rot * particles_[i].position : particles_[i].position);
  return out;
}

void ParticleSystem::CollectDrawn(std::vector<ParticleQuad>& out) const {
  const bool local = simulationSpace == SimulationSpace::Local;
  const glm::vec3 origin = transform().position();
  const glm::quat rot = transform().rotation();
  for (size_t i = 0; i < count_; ++i) {
    const Particle& p = particles_[i];
    // A particle without a lifetime counts as fully aged. At age 0.15 of 0.6 life is 0.25, so the
    // default size curve gives 0.875 and a size of 0.15 is drawn as 0.131.
    const float life = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1;
    ParticleQuad q;
    q.position = local ? origin + rot * p.position : p.position;
    q.size = p.size * sizeOverLifetime.Evaluate(life);
    q.color = p.color * colorOverLifetime.Evaluate(life);
    out.push_back(q);
  }
}

const std::shared_ptr<Material>& ParticleSystem::drawMaterial() {
  // A lookup result, null included, is kept until the name changes.
  if (!materialResolved_ || resolved_ != material) {
    materialResolved_ = true;
    resolved_ = material;
    material_ = material.empty() ? nullptr : MaterialLibrary::Get(material);
  }
  return material_;
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0)) return;
  EnsurePool();
  if (playing_) {
    const float from = runTime_;
    const float to = runTime_ + dt;
    if (emissionEnabled) {
      if (rateOverTime > 0) {
        // Keeps the fraction between frames: 10 per second at 0.016 s adds 0.16, so the seventh
        // step reaches 1.12, emits one and carries 0.12.
        rateCarry_ += rateOverTime * dt;
        const int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
      }
      // Bursts due in [from, to), and again in the next run when it loops over.
      const float span = duration > 0 ? duration : 0;
      auto fire = [&](float a, float b) {
        for (const Burst& burst : bursts) {
          const int cycles = std::max(1, burst.cycles);
          for (int c = 0; c < cycles; ++c) {
            const float at = burst.time + static_cast<float>(c) * std::max(0.0f, burst.interval);
            if (at >= a && at < b) Emit(burst.count);
          }
        }
      };
      // With duration 5, from 4.98 and to 5.03, bursts are due in [4.98, 5) and then in [0, 0.03);
      // the half-open ranges keep one on a boundary from firing twice.
      if (span > 0 && to >= span && looping) {
        fire(from, span);
        fire(0, to - span);
      } else {
        fire(from, to);
      }
    }
    runTime_ = to;
    if (duration > 0 && runTime_ >= duration) {
      if (looping)
        runTime_ = std::fmod(runTime_, duration);
      else
        playing_ = false;
    }
  }
  glm::vec3 gravity(0, -kGravity * gravityModifier, 0);
  // Local velocities live in the object's frame, so world down is turned into it each step.
  if (simulationSpace == SimulationSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
  // Clamped so that a long step stops a particle instead of reversing it: drag 2 keeps 0.96 at
  // 0.02 s and 0 from 0.5 s on.
  const float keep = std::max(0.0f, 1 - drag * dt);
  size_t i = 0;
  while (i < count_) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_[--count_];  // swap-remove: the pool never shrinks or grows here
      // The index stays put so that the particle moved into this slot is stepped too.
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.velocity *= keep;
    ++i;
  }
}

}  // namespace eng
