#pragma once
// Math helpers with the semantics gameplay code leans on. Angles are degrees at this API's edge.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

/// Linear interpolation with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * t;
}
inline glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) {
  return a + (b - a) * Clamp01(t);
}
/// Where v lies between a and b, clamped to [0, 1]; 0 when a equals b.
inline float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

/// Critically damped spring towards target, limited to maxSpeed (units per second).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime);

/// t wrapped into [0, length).
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8);
}

/// Rounds to the nearest integer, halves to the even neighbour; saturates at the int range and
/// maps NaN to 0, so no caller can overflow a conversion.
int RoundToInt(float v);
int RoundToInt(double v);
inline int FloorToInt(float v) { return static_cast<int>(std::floor(Clamp(v, -2147483520.0f, 2147483520.0f))); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(Clamp(v, -2147483520.0f, 2147483520.0f))); }

/// Unsigned angle between two directions in degrees (0 when either is zero).
float Angle(const glm::vec3& from, const glm::vec3& to);
/// Signed angle from `from` to `to` around `axis`, in degrees.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

/// Vector helpers.
inline float SqrMagnitude(const glm::vec3& v) { return glm::dot(v, v); }
inline float Magnitude(const glm::vec3& v) { return std::sqrt(glm::dot(v, v)); }
/// Unit vector, or zero for a (near) zero vector.
glm::vec3 Normalized(const glm::vec3& v);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
inline float Distance(const glm::vec3& a, const glm::vec3& b) { return Magnitude(a - b); }
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);

/// Rotations from Euler degrees, applied z, then x, then y (engine convention).
glm::quat QuatFromEuler(const glm::vec3& eulerDegrees);
/// Euler degrees in [0, 360) for a rotation, inverse of QuatFromEuler.
glm::vec3 EulerFromQuat(const glm::quat& q);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
/// Rotation whose +z looks along forward with +y as close to up as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float Angle(const glm::quat& a, const glm::quat& b);

/// Two-dimensional gradient (Perlin) noise, about 0..1 (0.5 at whole coordinates; it may stray a
/// little outside). Smooth, the same on every machine, and repeating every 256 units.
float PerlinNoise(float x, float y);

inline constexpr glm::vec3 kForward{0, 0, 1};
inline constexpr glm::vec3 kRight{1, 0, 0};
inline constexpr glm::vec3 kUp{0, 1, 0};

}  // namespace eng
