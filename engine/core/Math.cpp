/*
 * Converts between angles in degrees, directions and quaternions, and blends rotations. Euler and
 * EulerAngles share one order, Ry * Rx * Rz, and must change together. Inputs without a usable
 * direction give the identity instead of dividing by zero.
 */
#include "engine/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace zelv {

float NormalizeAngle360(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in range.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

namespace Quat {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 a = Vec3::Normalized(axis);
  if (glm::dot(a, a) == 0.0f) return identity();
  return glm::angleAxis(glm::radians(degrees), a);
}

Quaternion Euler(const Vector3& d) {
  Quaternion qx = glm::angleAxis(glm::radians(d.x), Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(glm::radians(d.y), Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(glm::radians(d.z), Vector3(0, 0, 1));
  // The rightmost factor acts first: a vector is turned about z, then x, then y.
  return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& qIn) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column major: R[row][col] = m[col][row]. R = Ry * Rx * Rz.
  auto R = [&](int row, int col) { return m[col][row]; };
  float sx = -R(1, 2);
  float x, y, z;
  // Near 90 degrees of x, from about 89.74 on, y and z turn about the same axis and can't be told
  // apart. All of the turn goes to y: Euler(90, 30, 10) reads back as (90, 20, 0).
  if (sx >= 0.99999f || sx <= -0.99999f) {
    x = sx > 0 ? 90.0f : -90.0f;
    z = 0.0f;
    y = glm::degrees(std::atan2(-R(2, 0), R(0, 0)));
  } else {
    x = glm::degrees(std::asin(glm::clamp(sx, -1.0f, 1.0f)));
    y = glm::degrees(std::atan2(R(0, 2), R(2, 2)));
    z = glm::degrees(std::atan2(R(1, 0), R(1, 1)));
  }
  return {NormalizeAngle360(x), NormalizeAngle360(y), NormalizeAngle360(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return identity();
  Vector3 z = forward / len;
  Vector3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Forward parallel to up: keep a stable right axis.
    x = glm::cross(Vector3(0, 0, 1), z);
    // Forward along z makes the first fallback zero too; the x axis can't also be parallel to it.
    if (glm::length(x) < 1e-6f) x = glm::cross(Vector3(1, 0, 0), z);
  }
  x = glm::normalize(x);
  // Rebuilt from the other two axes, since the given up need not be perpendicular to forward.
  Vector3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  return glm::normalize(glm::slerp(a, b, t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // b and -b are the same rotation; the sign nearer to a gives the shorter way round.
  Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::lerp(a, bb, t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // Differences below about 0.16 degrees count as none, so RotateTowards snaps to its target
  // there.
  if (d > 1.0f - 1e-6f) return 0.0f;
  return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3; a limit beyond the angle stops at the
  // target.
  return Slerp(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 f = Vec3::Normalized(from), t = Vec3::Normalized(to);
  if (glm::dot(f, f) == 0 || glm::dot(t, t) == 0) return identity();
  return glm::rotation(f, t);
}

}  // namespace Quat
}  // namespace zelv
