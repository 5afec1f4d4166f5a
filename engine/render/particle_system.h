#pragma once
// A small particle emitter: particles leave the object's position along an arc of directions in
// the horizontal plane (turned by `shapeRotation` degrees about the up axis), slow down, shrink
// and fade over their lifetime, and are drawn as flat discs with the immediate shapes. It plays,
// stops, emits a steady rate while emission is on, and bursts on Emit(n) and on each Play.
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class ParticleSystem : public Behaviour {
 public:
  float startLifetime = 0.6f;  ///< Seconds a particle lives. Default 0.6.
  float startSpeed = 4;        ///< Units per second at birth. Default 4.
  float startSize = 0.15f;     ///< Disc radius at birth, units. Default 0.15.
  Color startColor = Color::White();  ///< Colour at birth; fades to clear. Default white.
  float rateOverTime = 0;      ///< Particles per second while emitting. Default 0.
  float shapeArc = 360;        ///< Degrees of directions particles leave along. Default 360.
  float shapeRotation = 0;     ///< Turn of the arc about the up axis, degrees. Default 0.
  bool playOnAwake = false;    ///< Plays when enabled. Default false.
  bool emissionEnabled = true;  ///< The steady rate runs while playing. Default true.
  int maxParticles = 1000;     ///< Most particles alive. Default 1000.
  int burstOnPlay = 0;         ///< Particles emitted at once by each Play. Default 0.

  static void Describe(Fields<ParticleSystem>& f);

  /// Starts the steady rate and emits burstOnPlay particles at once.
  void Play();
  /// Stops the steady rate; living particles run out.
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Emits `count` particles at once (playing or not).
  void Emit(int count);
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Where the living particles are.
  std::vector<glm::vec3> ParticlePositions() const;
  /// Advances the particles by `dt` seconds (the frame's own update calls this).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  const char* typeName() const override { return "ParticleSystem"; }

 private:
  struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    float age = 0;
  };
  std::vector<Particle> particles_;
  bool playing_ = false;
  float rateCarry_ = 0;
  uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace eng
