/*
 * Geometry of world-space boxes, spheres and capsules: bounds, containment, nearest points, ray
 * casts and overlap tests. Spheres and capsules are handled as a core, a point or a segment,
 * thickened by a radius, so most of their tests compare a squared distance with a squared radius.
 * Boxes are handled by moving the query into their local axes, or by separating axes against
 * another box. Ray directions must have unit length, and touching counts as overlap.
 */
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
  // A segment of almost no length, as in a capsule shrunk to a sphere, would divide by nearly
  // zero; either end serves.
  if (len2 <= 1e-12f) return a;
  float s = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * s;
}

// Ray against a sphere the origin is not inside of.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
  Vector3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  // Outside and heading away: the sphere lies behind.
  if (cc > 0 && b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  // The smaller root is the entry. From 5 away towards radius 1, b is -5, cc is 24, disc is 1 and
  // t is 4. The clamp absorbs a slightly negative root for a start on the surface.
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

// Closest points of segments p1-q1 and p2-q2; returns the squared distance.
float SegmentSegmentDistance2(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
  Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  // a and e are squared lengths; s and t are the fractions along the first and second segment. A
  // segment with a squared length up to eps is treated as a point and its fraction stays 0.
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  const float eps = 1e-12f;
  if (a <= eps && e <= eps) {
    // both points
  } else if (a <= eps) {
    t = glm::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= eps) {
      s = glm::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // denom nears 0 for parallel segments, where many pairs are equally near; s = 0 is then as
      // good a start as another.
      s = denom > eps ? glm::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // t is the best match for s on the endless second line. Once it leaves 0..1 it is pinned to
      // that end, and s must be solved again for the pinned point.
      if (t < 0) {
        t = 0;
        s = glm::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = glm::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  Vector3 d = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(d, d);
}

// Separating-axis test of two oriented boxes.
bool BoxesOverlap(const ColliderShape& a, const ColliderShape& b) {
  glm::mat3 A = glm::mat3_cast(a.rotation), B = glm::mat3_cast(b.rotation);
  const Vector3& ea = a.halfExtents;
  const Vector3& eb = b.halfExtents;
  float R[3][3], AbsR[3][3];
  // A small slack keeps near-parallel edge axes from giving false separations.
  const float eps = 1e-6f;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The axes of b expressed in a's frame, so the tests below need no further rotation.
      R[i][j] = glm::dot(A[i], B[j]);
      AbsR[i][j] = std::abs(R[i][j]) + eps;
    }
  }
  Vector3 tw = b.center - a.center;
  Vector3 t(glm::dot(tw, A[0]), glm::dot(tw, A[1]), glm::dot(tw, A[2]));
  // Each test projects both boxes on an axis: if the centres lie further apart than the two
  // projected half sizes together, there is a gap and the boxes are apart. First come a's three
  // face axes, then b's three.
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
    float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::abs(tj) > ra + eb[j]) return false;
  }
  // The last nine axes are the cross products of one edge from each box; they find gaps between
  // crossing edges that no face axis shows. They are not normalized, as both sides of the
  // comparison scale alike.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::abs(tl) > ra + rb) return false;
    }
  }
  return true;
}

// Squared distance from a segment to a box: the distance from a moving point to a
// convex solid is convex along the segment, so a golden-section search finds its least.
float SegmentBoxDistance2(const Vector3& p, const Vector3& q, const ColliderShape& box) {
  auto at = [&](float s) {
    Vector3 x = p + (q - p) * s;
    Vector3 d = box.ClosestPoint(x) - x;
    return glm::dot(d, d);
  };
  const float g = 0.6180339887f;
  float lo = 0, hi = 1;
  // The two probes split the range by the golden ratio, so after each cut one old probe falls on a
  // new probe position and only one distance is computed per step. The range shrinks to about
  // 0.618 of itself, reaching 1e-6 after some 29 steps.
  float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  float f1 = at(x1), f2 = at(x2);
  for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
    // By convexity the least cannot lie beyond the worse probe, so that end is cut off.
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = at(x2);
    }
    // The segment enters the box; no distance is smaller.
    if (std::min(f1, f2) == 0) return 0;
  }
  // The probes lie strictly within the range, so the ends are tested on their own for a least at s
  // = 0 or 1.
  return std::min({f1, f2, at(0), at(1)});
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
        // Sums how far each rotated half axis reaches along this world axis. A box with half
        // extents of 1 turned 45 degrees about z reaches about 1.414 in x and y.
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
      // In the box's own axes the test is three plain comparisons; abs folds both sides of each
      // into one.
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
    // Clamping leaves a local point inside the box as it is, so an inside point maps back to
    // itself up to rounding.
    Vector3 local = glm::clamp(glm::inverse(rotation) * (p - center), -halfExtents, halfExtents);
    return center + rotation * local;
  }
  Vector3 core = kind == Kind::Sphere ? center : ClosestOnSegment(p, SegmentA(), SegmentB());
  Vector3 d = p - core;
  float len2 = glm::dot(d, d);
  // Besides returning inside points unchanged, this keeps a point on the core from dividing by
  // zero below, as long as the radius is not negative.
  if (len2 <= radius * radius) return p;
  return core + d * (radius / std::sqrt(len2));
}

// Gives the same ends as SegmentA and SegmentB with one rotation instead of two.
void ColliderShape::Segment(Vector3& a, Vector3& b) const {
  const Vector3 half = rotation * AxisVector(axis) * halfSegment;
  a = center - half;
  b = center + half;
}

namespace {

// A ray that begins inside a solid passes out of it unseen, so a sensor standing in a
// trigger zone (or in its own body) looks through it. On the surface it counts as
// outside when it heads inwards. `core` is the point of the sphere's centre or the
// capsule's segment nearest to the origin.
bool StartsInside(const Vector3& o, const Vector3& d, const Vector3& core, float radius) {
  Vector3 n = o - core;
  float len2 = glm::dot(n, n);
  float r2 = radius * radius;
  // The slack leaves a thin band under the surface where direction decides. For radius 2, a
  // squared distance from 3.99996 to 4 counts as outside if the ray heads inwards, so rounding
  // does not lose a hit that starts on the surface.
  if (len2 < r2 * (1 - 1e-5f)) return true;
  return len2 <= r2 && glm::dot(n, d) >= 0;
}

}  // namespace

bool ColliderShape::RaycastSphere(const Vector3& o, const Vector3& d, float maxDistance, const Vector3& center,
                                  float radius, float& tHit, Vector3& normal) {
  if (StartsInside(o, d, center, radius)) return false;
  float t;
  if (!RaySphere(o, d, center, radius, t) || t > maxDistance) return false;
  tHit = t;
  normal = Vec3::Normalized(o + d * t - center);
  return true;
}

bool ColliderShape::RaycastCapsule(const Vector3& o, const Vector3& d, float maxDistance, const Vector3& a,
                                   const Vector3& b, float radius, float& tHit, Vector3& normal) {
  if (StartsInside(o, d, ClosestOnSegment(o, a, b), radius)) return false;
  // The capsule is the union of its two cap spheres and the cylinder between them;
  // from outside, the first entry into the union is the first entry into any part.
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
    // k2 is near 0 when the ray runs along the axis. It can then enter only through a cap, and
    // dividing by k2 would be meaningless.
    if (k2 > 1e-9f * baba) {
      // k2, k1 and k0 are the quadratic for an endless cylinder, scaled by baba to avoid a square
      // root. For a = (0,0,0), b = (0,2,0), radius 1, origin (3,1,0) and direction (-1,0,0) they
      // are 4, -12 and 32, so h is 16 and t is 2.
      float k1 = baba * glm::dot(oc, d) - baoc * bard;
      float k0 = baba * glm::dot(oc, oc) - baoc * baoc - radius * radius * baba;
      float h = k1 * k1 - k2 * k0;
      if (h >= 0) {
        t = (-k1 - std::sqrt(h)) / k2;
        // Position of the hit along the axis, scaled by baba: 0 is at a and baba at b. Outside
        // that range the endless cylinder was hit beyond the real one, and the caps decide.
        float y = baoc + t * bard;
        if (t >= 0 && y > 0 && y < baba && t < best) {
          best = t;
          // Subtracts the axis point level with the hit, leaving the outward radial direction.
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

bool ColliderShape::Raycast(const Vector3& o, const Vector3& d, float maxDistance, float& tHit,
                            Vector3& normal) const {
  switch (kind) {
    case Kind::Sphere:
      return RaycastSphere(o, d, maxDistance, center, radius, tHit, normal);
    case Kind::Capsule: {
      Vector3 a, b;
      Segment(a, b);
      return RaycastCapsule(o, d, maxDistance, a, b, radius, tHit, normal);
    }
    case Kind::Box: {
      // A ray from inside gets an entry behind its origin from the slabs, which is no hit.
      Quaternion inv = glm::inverse(rotation);
      // Rotation keeps lengths, so a t found in local space is also the world distance.
      Vector3 lo = inv * (o - center);
      Vector3 ld = inv * d;
      float tmin = -std::numeric_limits<float>::infinity();
      float tmax = std::numeric_limits<float>::infinity();
      int enterAxis = -1;
      float enterSign = 0;
      for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either misses for good or is not limited by them;
        // dividing would give infinities or NaN.
        if (std::abs(ld[i]) < 1e-12f) {
          if (std::abs(lo[i]) > halfExtents[i]) return false;
          continue;
        }
        float invD = 1.0f / ld[i];
        float t1 = (-halfExtents[i] - lo[i]) * invD;
        float t2 = (halfExtents[i] - lo[i]) * invD;
        float nearT = std::min(t1, t2), farT = std::max(t1, t2);
        // The ray is inside the box only after entering all three slabs, so the latest entry is
        // the hit and its axis gives the face.
        if (nearT > tmin) {
          tmin = nearT;
          enterAxis = i;
          // The normal faces against the ray: moving towards +x it enters by the -x face. With
          // half extent 1 and a start at x = -3, tmin is 2.
          enterSign = ld[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, farT);
        // One slab is left before another is entered, so the ray passes by.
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
  }
  return false;
}

bool ColliderShape::Overlaps(const ColliderShape& other) const {
  const ColliderShape& a = *this;
  const ColliderShape& b = other;
  if (a.kind == Kind::Sphere || b.kind == Kind::Sphere) {
    const ColliderShape& sphere = a.kind == Kind::Sphere ? a : b;
    const ColliderShape& rest = &sphere == &a ? b : a;
    // Covers any partner, another sphere included, since ClosestPoint returns the centre itself
    // when it lies inside. Radii 1 and 2 with centres 3 apart leave a distance of 1, which is just
    // touching.
    Vector3 d = rest.ClosestPoint(sphere.center) - sphere.center;
    return glm::dot(d, d) <= sphere.radius * sphere.radius;
  }
  if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxesOverlap(a, b);
  if (a.kind == Kind::Capsule && b.kind == Kind::Capsule) {
    // Two thickened segments meet when their cores come within the sum of the radii.
    float r = a.radius + b.radius;
    return SegmentSegmentDistance2(a.SegmentA(), a.SegmentB(), b.SegmentA(), b.SegmentB()) <= r * r;
  }
  const ColliderShape& capsule = a.kind == Kind::Capsule ? a : b;
  const ColliderShape& box = &capsule == &a ? b : a;
  return SegmentBoxDistance2(capsule.SegmentA(), capsule.SegmentB(), box) <= capsule.radius * capsule.radius;
}

}  // namespace zelv
