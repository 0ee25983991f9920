#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelv {

namespace {

Vector3 AxisVector(int axis) {
  Vector3 v(0);
  v[axis] = 1;
  return v;
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-12f) return a;
  float s = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * s;
}

// Ray against a sphere the origin is not inside of.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
  Vector3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc > 0 && b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

}  // namespace

Vector3 ColliderShape::SegmentA() const { return center - rotation * AxisVector(axis) * halfSegment; }
Vector3 ColliderShape::SegmentB() const { return center + rotation * AxisVector(axis) * halfSegment; }

Bounds ColliderShape::Aabb() const {
  switch (kind) {
    case Kind::Box: {
      glm::mat3 m = glm::mat3_cast(rotation);
      Bounds b;
      b.center = center;
      for (int row = 0; row < 3; ++row) {
        b.extents[row] = std::abs(m[0][row]) * halfExtents.x + std::abs(m[1][row]) * halfExtents.y +
                         std::abs(m[2][row]) * halfExtents.z;
      }
      return b;
    }
    case Kind::Sphere: {
      Bounds b;
      b.center = center;
      b.extents = Vector3(radius);
      return b;
    }
    case Kind::Capsule: {
      Vector3 a = SegmentA(), c = SegmentB();
      return Bounds::FromMinMax(glm::min(a, c) - Vector3(radius), glm::max(a, c) + Vector3(radius));
    }
  }
  return {};
}

bool ColliderShape::Contains(const Vector3& p) const {
  switch (kind) {
    case Kind::Box: {
      Vector3 local = glm::abs(glm::inverse(rotation) * (p - center));
      return local.x <= halfExtents.x && local.y <= halfExtents.y && local.z <= halfExtents.z;
    }
    case Kind::Sphere: {
      Vector3 d = p - center;
      return glm::dot(d, d) <= radius * radius;
    }
    case Kind::Capsule: {
      Vector3 d = p - ClosestOnSegment(p, SegmentA(), SegmentB());
      return glm::dot(d, d) <= radius * radius;
    }
  }
  return false;
}

Vector3 ColliderShape::ClosestPoint(const Vector3& p) const {
  if (kind == Kind::Box) {
    Vector3 local = glm::clamp(glm::inverse(rotation) * (p - center), -halfExtents, halfExtents);
    return center + rotation * local;
  }
  Vector3 core = kind == Kind::Sphere ? center : ClosestOnSegment(p, SegmentA(), SegmentB());
  Vector3 d = p - core;
  float len2 = glm::dot(d, d);
  if (len2 <= radius * radius) return p;
  return core + d * (radius / std::sqrt(len2));
}

bool ColliderShape::Raycast(const Vector3& o, const Vector3& d, float maxDistance, float& tHit,
                            Vector3& normal) const {
  // A ray that begins inside a solid passes out of it unseen, so a sensor standing in
  // a trigger zone (or in its own body) looks through it. On the surface it counts as
  // outside when it heads inwards. The box test below gets this from its slabs.
  if (kind != Kind::Box) {
    Vector3 core = kind == Kind::Sphere ? center : ClosestOnSegment(o, SegmentA(), SegmentB());
    Vector3 n = o - core;
    float len2 = glm::dot(n, n);
    float r2 = radius * radius;
    if (len2 < r2 * (1 - 1e-5f)) return false;
    if (len2 <= r2 && glm::dot(n, d) >= 0) return false;
  }
  switch (kind) {
    case Kind::Box: {
      Quaternion inv = glm::inverse(rotation);
      Vector3 lo = inv * (o - center);
      Vector3 ld = inv * d;
      float tmin = -std::numeric_limits<float>::infinity();
      float tmax = std::numeric_limits<float>::infinity();
      int enterAxis = -1;
      float enterSign = 0;
      for (int i = 0; i < 3; ++i) {
        if (std::abs(ld[i]) < 1e-12f) {
          if (std::abs(lo[i]) > halfExtents[i]) return false;
          continue;
        }
        float invD = 1.0f / ld[i];
        float t1 = (-halfExtents[i] - lo[i]) * invD;
        float t2 = (halfExtents[i] - lo[i]) * invD;
        float nearT = std::min(t1, t2), farT = std::max(t1, t2);
        if (nearT > tmin) {
          tmin = nearT;
          enterAxis = i;
          enterSign = ld[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, farT);
        if (tmin > tmax) return false;
      }
      // An entry behind the origin means the ray starts inside (or the box lies behind).
      if (enterAxis < 0 || tmin < 0 || tmin > maxDistance) return false;
      Vector3 n(0);
      n[enterAxis] = enterSign;
      tHit = tmin;
      normal = rotation * n;
      return true;
    }
    case Kind::Sphere: {
      float t;
      if (!RaySphere(o, d, center, radius, t) || t > maxDistance) return false;
      tHit = t;
      normal = Vec3::Normalized(o + d * t - center);
      return true;
    }
    case Kind::Capsule: {
      // The capsule is the union of its two cap spheres and the cylinder between them;
      // from outside, the first entry into the union is the first entry into any part.
      Vector3 a = SegmentA(), b = SegmentB();
      float best = std::numeric_limits<float>::infinity();
      Vector3 bestNormal(0);
      float t;
      for (const Vector3& c : {a, b}) {
        if (RaySphere(o, d, c, radius, t) && t < best) {
          best = t;
          bestNormal = Vec3::Normalized(o + d * t - c);
        }
      }
      Vector3 ba = b - a;
      float baba = glm::dot(ba, ba);
      if (baba > 1e-12f) {
        Vector3 oc = o - a;
        float bard = glm::dot(ba, d);
        float baoc = glm::dot(ba, oc);
        float k2 = baba - bard * bard;
        if (k2 > 1e-9f * baba) {
          float k1 = baba * glm::dot(oc, d) - baoc * bard;
          float k0 = baba * glm::dot(oc, oc) - baoc * baoc - radius * radius * baba;
          float h = k1 * k1 - k2 * k0;
          if (h >= 0) {
            t = (-k1 - std::sqrt(h)) / k2;
            float y = baoc + t * bard;
            if (t >= 0 && y > 0 && y < baba && t < best) {
              best = t;
              bestNormal = Vec3::Normalized(oc + d * t - ba * (y / baba));
            }
          }
        }
      }
      if (best > maxDistance) return false;
      tHit = best;
      normal = bestNormal;
      return true;
    }
  }
  return false;
}

}  // namespace zelv
