#pragma once
// Lights: one directional sun with a shadow map, and point lights (kMaxPointLights per draw).
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Renderer;

class Light : public Behaviour {
 public:
  enum class Type { Directional, Point };
  enum class Shadows {
    None,  ///< Casts no shadow.
    Hard,  ///< One shadow-map tap.
    Soft,  ///< Filtered edges (when the shadow quality is High).
  };
  /// Point lights beyond this count are dropped per draw, farthest from the camera first.
  static constexpr int kMaxPointLights = 8;

  Type type = Type::Directional;  ///< Directional lights shine along the object's forward (+z).
  glm::vec4 color{1, 0.96f, 0.88f, 1};  ///< Linear RGB (alpha ignored); default warm white.
  float intensity = 1;                  ///< Multiplier on colour, >= 0 (default 1).
  float range = 10;  ///< Point lights: reach in units; light fades to 0 there (default 10).
  Shadows shadows = Shadows::None;  ///< Directional lights only (default none).
  float shadowStrength = 0.6f;      ///< How dark shadows are, 0..1 (default 0.6).
  float shadowBias = 0.05f;         ///< Depth offset against self-shadowing, units (default 0.05).
  int cullingMask = -1;             ///< Layers lit, as a bit set (default all).

  glm::vec3 direction() const;

  static void Describe(Fields<Light>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "Light"; }

  int rendererSlot = -1;  ///< Renderer bookkeeping.

 private:
  friend class Renderer;
  Renderer* registered_ = nullptr;
};

}  // namespace eng
