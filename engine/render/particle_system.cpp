#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/draw.h"

namespace eng {

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
  f.Field("startLifetime", &ParticleSystem::startLifetime);
  f.Field("startSpeed", &ParticleSystem::startSpeed);
  f.Field("startSize", &ParticleSystem::startSize);
  f.Field("startColor", &ParticleSystem::startColor);
  f.Field("rateOverTime", &ParticleSystem::rateOverTime);
  f.Field("shapeArc", &ParticleSystem::shapeArc);
  f.Field("shapeRotation", &ParticleSystem::shapeRotation);
  f.Field("playOnAwake", &ParticleSystem::playOnAwake);
  f.Field("emissionEnabled", &ParticleSystem::emissionEnabled);
  f.Field("maxParticles", &ParticleSystem::maxParticles);
  f.Field("burstOnPlay", &ParticleSystem::burstOnPlay);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Play() {
  playing_ = true;
  if (burstOnPlay > 0) Emit(burstOnPlay);
}
void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int count) {
  const glm::vec3 origin = transform().position();
  const float arc = std::clamp(shapeArc, 0.0f, 360.0f);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // A small generator of its own: particles never draw on the game's random numbers.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    const float r = static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
    const float angle = (shapeRotation + arc * r) * 0.017453292f;
    Particle p;
    p.position = origin;
    p.velocity = glm::vec3(std::cos(angle), 0, std::sin(angle)) * startSpeed;
    particles_.push_back(p);
  }
}

std::vector<glm::vec3> ParticleSystem::ParticlePositions() const {
  std::vector<glm::vec3> out;
  out.reserve(particles_.size());
  for (const Particle& p : particles_) out.push_back(p.position);
  return out;
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0)) return;
  if (playing_ && emissionEnabled && rateOverTime > 0) {
    rateCarry_ += rateOverTime * dt;
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  for (Particle& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
    p.velocity *= std::max(0.0f, 1 - 2 * dt);  // slows down over its life
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [&](const Particle& p) { return p.age >= startLifetime; }),
                   particles_.end());
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::LateUpdate() {
  if (!Draw::active() || particles_.empty()) return;
  const int layer = gameObject().layer();
  for (const Particle& p : particles_) {
    const float left = startLifetime > 0 ? 1 - p.age / startLifetime : 0;
    glm::vec4 c = startColor.vec4();
    c.a *= left;
    Draw::Disc(p.position + glm::vec3(0, 0.02f, 0), kUp, startSize * (0.5f + 0.5f * left), c, 12,
               layer);
  }
}

}  // namespace eng
