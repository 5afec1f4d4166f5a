#include "engine/core/math.h"

#include <glm/gtx/quaternion.hpp>

namespace eng {

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
  glm::vec3 d = target - current;
  float len = Magnitude(d);
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  glm::vec3 change = current - target;
  glm::vec3 originalTo = target;
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  glm::vec3 t = current - change;
  glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  glm::vec3 output = t + (change + temp) * exp;
  if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : glm::vec3(0);
  }
  return output;
}

int RoundToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(std::nearbyint(v));  // default rounding mode: half to even
}
int RoundToInt(float v) { return RoundToInt(static_cast<double>(v)); }

glm::vec3 Normalized(const glm::vec3& v) {
  float len = Magnitude(v);
  return len > kEpsilon ? v / len : glm::vec3(0);
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
  float sq = SqrMagnitude(v);
  if (sq > maxLength * maxLength && sq > 0) return v / std::sqrt(sq) * maxLength;
  return v;
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
  float sq = SqrMagnitude(normal);
  if (sq < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / sq);
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.0f;
  float d = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  float unsignedAngle = Angle(from, to);
  glm::vec3 c = glm::cross(from, to);
  float sign = glm::dot(axis, c) < 0.0f ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
  t = Clamp01(t);
  float la = Magnitude(a), lb = Magnitude(b);
  if (la < kEpsilon || lb < kEpsilon) return LerpUnclamped(a, b, t);
  glm::vec3 na = a / la, nb = b / lb;
  float dot = Clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(dot) * t;
  glm::vec3 rel = nb - na * dot;
  if (SqrMagnitude(rel) < 1e-12f) return LerpUnclamped(a, b, t);
  rel = glm::normalize(rel);
  return (na * std::cos(theta) + rel * std::sin(theta)) * LerpUnclamped(la, lb, t);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
  return glm::slerp(a, b, Clamp01(t));
}

glm::quat QuatFromEuler(const glm::vec3& e) {
  glm::quat qx = glm::angleAxis(e.x * kDeg2Rad, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(e.y * kDeg2Rad, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(e.z * kDeg2Rad, glm::vec3(0, 0, 1));
  return qy * qx * qz;  // z first, then x, then y
}

glm::vec3 EulerFromQuat(const glm::quat& qIn) {
  glm::quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[col][row]. Row 1, col 2 = -sin(x).
  float sx = -m[2][1];
  sx = Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    if (deg >= 359.9999f) deg = 0.0f;
    return deg;
  };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  glm::vec3 n = Normalized(axis);
  if (SqrMagnitude(n) == 0.0f) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  glm::vec3 f = Normalized(forward);
  if (SqrMagnitude(f) == 0.0f) return glm::quat(1, 0, 0, 0);
  glm::vec3 r = glm::cross(up, f);
  if (SqrMagnitude(r) < 1e-12f) {
    // forward parallel to up: pick any perpendicular right
    r = glm::cross(std::fabs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local x, y, z in world
  return glm::normalize(glm::quat_cast(m));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  glm::vec3 a = Normalized(from), b = Normalized(to);
  if (SqrMagnitude(a) == 0 || SqrMagnitude(b) == 0) return glm::quat(1, 0, 0, 0);
  return glm::rotation(a, b);
}

float Angle(const glm::quat& a, const glm::quat& b) {
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace eng
