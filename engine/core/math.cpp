/*
 * Vector, rotation, smoothing and noise helpers built on glm, with angles converted to radians
 * only around the trigonometric calls. The functions keep no state; SmoothDamp's velocity is held
 * by the caller and must be passed back on the next step. Degenerate input gets a defined fallback
 * in many places: Normalized returns zero for tiny vectors, and AngleAxis, LookRotation and
 * FromToRotation test for that zero and return the identity rotation.
 */
#include "engine/core/math.h"

#include <cmath>
#include <cstdint>
#include <glm/gtx/quaternion.hpp>

namespace eng {

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
  glm::vec3 d = target - current;
  float len = Magnitude(d);
  // The zero test matters when maxDelta is negative, where the division below would otherwise be
  // by zero. From 0 to (10, 0, 0) with maxDelta 3 the result is (3, 0, 0).
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // Keeps the division for omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A cheap approximation of e^-x: for x = 1 it gives 1 / 2.715, about 0.368.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed by limiting the gap the spring sees: maxSpeed 10 with smoothTime 0.5 allows a gap
  // of 5. The working target is then moved to match, and the real one stays in originalTo.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step passed the real target from either side. Going from 0 to 10 and landing on
  // 10.2 gives true == true; going from 10 to 0 and landing on -0.2 gives false == false. Both
  // snap to the target with zero velocity.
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
  // Clamps the length, not each axis, so the direction of travel is kept.
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  glm::vec3 t = current - change;
  glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  glm::vec3 output = t + (change + temp) * exp;
  // A positive dot product means the output lies beyond the target along the direction of travel.
  if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : glm::vec3(0);
  }
  return output;
}

int RoundToInt(double v) {
  if (std::isnan(v)) return 0;
  // The limits are tested before the cast, because converting an out-of-range double to int is
  // undefined. In range, 2.5 gives 2 and 3.5 gives 4.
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
  // Compares squares, so the root is taken only when the vector has to be shortened.
  if (sq > maxLength * maxLength && sq > 0) return v / std::sqrt(sq) * maxLength;
  return v;
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
  float sq = SqrMagnitude(normal);
  if (sq < 1e-12f) return v;
  // Dividing by the squared length lets the normal have any length: v = (1, 2, 0) and normal (0,
  // 2, 0) give (1, 0, 0).
  return v - normal * (glm::dot(v, normal) / sq);
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos would return NaN.
  float d = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  float unsignedAngle = Angle(from, to);
  glm::vec3 c = glm::cross(from, to);
  // Turning from x to y around +z gives +90, and from y to x gives -90. A zero dot product counts
  // as positive.
  float sign = glm::dot(axis, c) < 0.0f ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
  t = Clamp01(t);
  float la = Magnitude(a), lb = Magnitude(b);
  // A near-zero vector has no direction to turn from, so the blend is linear.
  if (la < kEpsilon || lb < kEpsilon) return LerpUnclamped(a, b, t);
  glm::vec3 na = a / la, nb = b / lb;
  float dot = Clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(dot) * t;
  // The part of nb perpendicular to na, which spans the turning plane with it. It vanishes for
  // parallel or opposite vectors, where the plane is undefined and the blend falls back to linear.
  glm::vec3 rel = nb - na * dot;
  if (SqrMagnitude(rel) < 1e-12f) return LerpUnclamped(a, b, t);
  rel = glm::normalize(rel);
  // Direction and length are blended separately: halfway from (2, 0, 0) to (0, 4, 0) is a vector
  // of length 3 at 45 degrees.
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
  // Beyond about 89.2 degrees of x, the y and z turns share nearly the same axis and can't be told
  // apart. The other branch puts the whole turn into y and sets z to 0.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  // fmod keeps the sign, so -90 becomes 270. Values that land just under 360 are folded to 0, so
  // rounding noise around zero doesn't read as a full turn.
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
  // Recomputed from f and r, so the caller's up needs neither unit length nor a right angle to
  // forward.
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
  // q and -q are the same rotation, so the sign is dropped and the result is the shorter turn, 0
  // to 180 degrees.
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // Near 1, acos is too coarse in float, so angles below roughly 0.16 degrees are reported as
  // exactly 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Relies on Angle returning an exact 0 and also guards the division. For 90 degrees apart and
  // maxDegrees 30, t below is 1/3.
  if (angle == 0.0f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

namespace {

// Ken Perlin's reference permutation.
constexpr unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,
    103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,
    0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149,
    56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
    77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,
    245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187,
    208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
    3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248,
    152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
    49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
    215, 61,  156, 180};

// Has zero slope at 0 and 1, so neighbouring noise cells join smoothly; Fade(0.5) is 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Gradient(int hash, float x, float y) {
  // The low three bits choose one of eight gradient directions, dotted here with the offset (x,
  // y).
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

}  // namespace

float PerlinNoise(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  // The mask also wraps negative cells into 0..255: x = -1.25 has floor -2, cell 254 and dx 0.75.
  const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
  const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  const float dx = x - fx, dy = y - fy;
  // The mask lets callers pass sums past 255, so cell 255 has cell 0 as its right neighbour and
  // the pattern repeats without a seam.
  auto p = [](int i) { return static_cast<int>(kPerm[i & 255]); };
  const int aa = p(p(xi) + yi), ab = p(p(xi) + yi + 1);
  const int ba = p(p(xi + 1) + yi), bb = p(p(xi + 1) + yi + 1);
  const float u = Fade(dx), v = Fade(dy);
  // Each corner's gradient gets the offset measured from that corner. x1 blends the lower edge and
  // x2 the upper one, and the return value blends the two along y.
  const float x1 = Gradient(aa, dx, dy) + (Gradient(ba, dx - 1, dy) - Gradient(aa, dx, dy)) * u;
  const float x2 = Gradient(ab, dx, dy - 1) +
                   (Gradient(bb, dx - 1, dy - 1) - Gradient(ab, dx, dy - 1)) * u;
  // The raw noise lies within about -1..1.
  return 0.5f + 0.5f * (x1 + (x2 - x1) * v);
}

}  // namespace eng
