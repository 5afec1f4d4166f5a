#pragma once
// A particle emitter. Each particle is born with start values (fixed, random between two, or read
// off a curve over the run), leaves the emitter's shape, falls with gravity, slows with drag, and
// takes its colour and size over its life from a gradient and a curve. The system emits a steady
// rate and timed bursts while it plays, bursts on each Play and on Emit(n), and stops its rate at
// the end of its duration unless it loops. All particles live in one array sized once to
// `maxParticles` (the pool). The particle world steps every system after LateUpdate and draws them
// as camera-facing quads, one draw per material, blended by the material's blend mode.
//
// Shapes: Arc emits from a ring of `shapeRadius` in the world's horizontal plane along `shapeArc`
// degrees from `shapeRotation` (0 along +x, 90 along +z), whatever the object's rotation. Sphere,
// Cone and Box live in the object's frame moved by `shapePosition`, turned `shapeRotation` degrees
// about its up axis and stretched by `shapeScale`: a sphere emits from inside its radius outwards,
// a cone from a disc of its radius along up, opened by `shapeAngle`, a box (a unit cube) from
// inside it, upwards and outwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"
#include "engine/render/min_max.h"

namespace eng {

class Material;

/// A particle as drawn: world centre, half side, colour with its life applied.
struct ParticleQuad {
  glm::vec3 position{0};
  float size = 0;
  glm::vec4 color{1};
};

class ParticleSystem : public Behaviour {
 public:
  enum class Shape { Arc, Sphere, Cone, Box };
  enum class SimulationSpace { World, Local };

  /// Particles emitted `time` seconds after Play, `cycles` times, `interval` apart.
  struct Burst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
    static void Describe(Fields<Burst>& f);
  };

  float duration = 5;           ///< Seconds of a run; curves and gradients span it. Default 5.
  bool looping = true;          ///< Runs again at its end; else its rate stops. Default true.
  MinMaxCurve startLifetime = 0.6f;  ///< Seconds a particle lives. Default 0.6.
  MinMaxCurve startSpeed = 4.0f;     ///< Units per second at birth. Default 4.
  MinMaxCurve startSize = 0.15f;     ///< Half the quad's side at birth, units. Default 0.15.
  MinMaxGradient startColor = Color::White();  ///< Colour at birth. Default white.
  float gravityModifier = 0;    ///< Times the world's gravity (9.81 down). Default 0.
  float drag = 2;               ///< Share of speed lost per second. Default 2.
  SimulationSpace simulationSpace = SimulationSpace::World;  ///< Default World.
  int maxParticles = 1000;      ///< Most particles alive; the pool's size. Default 1000.
  float rateOverTime = 0;       ///< Particles per second while emitting. Default 0.
  std::vector<Burst> bursts;    ///< Timed bursts of each run. Default none.
  int burstOnPlay = 0;          ///< Particles emitted at once by each Play. Default 0.
  bool playOnAwake = false;     ///< Plays when enabled. Default false.
  bool emissionEnabled = true;  ///< The rate and timed bursts run while playing. Default true.
  Shape shape = Shape::Arc;     ///< Default Arc.
  float shapeRadius = 0;        ///< Arc, sphere and cone radius, units. Default 0.
  float shapeAngle = 25;        ///< Cone opening from its axis, degrees. Default 25.
  float shapeArc = 360;         ///< Degrees of directions the arc covers. Default 360.
  float shapeRotation = 0;      ///< Turn about the up axis, degrees. Default 0.
  glm::vec3 shapePosition{0};   ///< Shape centre in the object's frame. Default 0.
  glm::vec3 shapeScale{1};      ///< Stretch of the shape. Default 1.
  /// Colour over each particle's life, multiplied into its start colour. Default white to clear.
  Gradient colorOverLifetime = Gradient::Blend(Color::White(), Color(1, 1, 1, 0));
  /// Size over each particle's life, times its start size. Default 1 down to 0.5.
  AnimationCurve sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.5f);
  std::string material;         ///< Library name; empty for the soft white look. Default "".

  static void Describe(Fields<ParticleSystem>& f);

  /// Starts a run (from the beginning when it had stopped) and emits burstOnPlay at once.
  void Play();
  /// Stops emitting; living particles run out.
  void Stop();
  /// Removes every living particle.
  void Clear();
  bool isPlaying() const { return playing_; }
  /// Emits `count` particles at once (playing or not), up to maxParticles alive.
  void Emit(int count);
  int particleCount() const { return static_cast<int>(count_); }
  /// Seconds into the current run.
  float time() const { return runTime_; }
  /// Where the living particles are, in world space.
  std::vector<glm::vec3> ParticlePositions() const;

  /// Appends the living particles as they are drawn this frame.
  void CollectDrawn(std::vector<ParticleQuad>& out) const;
  /// The material drawn with (the library's, resolved once; null for the default look).
  const std::shared_ptr<Material>& drawMaterial();

  /// Advances the particles by `dt` seconds (the particle world calls this each frame).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "ParticleSystem"; }

  int worldSlot = -1;  ///< Particle world bookkeeping.

 private:
  struct Particle {
    glm::vec3 position{0};  ///< World, or the object's frame in Local space.
    glm::vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.15f;
    glm::vec4 color{1};
  };
  float Random01();
  glm::vec3 RandomUnit();
  void EnsurePool();
  glm::mat4 LocalToWorld() const;

  std::vector<Particle> particles_;  ///< Sized to maxParticles; the first count_ are alive.
  size_t count_ = 0;
  bool playing_ = false;
  float runTime_ = 0;
  float rateCarry_ = 0;
  uint32_t seed_ = 0;
  std::shared_ptr<Material> material_;
  std::string resolved_;
  bool materialResolved_ = false;
};

}  // namespace eng
