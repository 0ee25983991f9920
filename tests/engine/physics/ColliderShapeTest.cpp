/*
 * Checks the overlap test between boxes, spheres and capsules on shapes built directly, without a
 * World or colliders. Small helpers fill in a ColliderShape, a table pairs two shapes with the
 * expected answer, and one parameterised test runs each pair in both orders. Many cases come in
 * twos that lie just either side of contact, so a test that is only roughly right fails one of
 * them.
 */
#include "engine/physics/ColliderShape.h"

#include <gtest/gtest.h>

namespace zelv {
namespace {

// Takes half extents, so Vector3(0.5f) is a unit box. The default quaternion is the identity, with
// w first.
ColliderShape Box(Vector3 center, Vector3 half, Quaternion rotation = Quaternion(1, 0, 0, 0)) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.halfExtents = half;
  s.rotation = rotation;
  return s;
}

ColliderShape Sphere(Vector3 center, float radius) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

// Along the local Y axis, cap centres `halfSegment` either side of the centre.
ColliderShape Capsule(Vector3 center, float radius, float halfSegment, Quaternion rotation = Quaternion(1, 0, 0, 0)) {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  // The caps add the radius beyond this: halfSegment 1 and radius 0.5 reach 1.5 from the centre.
  s.halfSegment = halfSegment;
  s.axis = 1;
  s.rotation = rotation;
  return s;
}

// The axis must be of unit length, as glm::angleAxis does not normalise it.
Quaternion Turn(float degrees, Vector3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

struct OverlapCase {
  // Also becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  ColliderShape a, b;
  bool overlap;
};

class ShapeOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(ShapeOverlap, MatchesTheSolidsNotTheirBoxes) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(c.a.Overlaps(c.b), c.overlap);
  // The answer must not depend on which shape asks.
  EXPECT_EQ(c.b.Overlaps(c.a), c.overlap);
}

const Vector3 kY{0, 1, 0}, kZ{0, 0, 1};
// The box corner at (0.7, 0.3) lies 0.4 / √2 = 0.283 from this axis, outside the radius 0.25; at
// (0.6, 0.3) it is 0.212 away and touches.
const Quaternion kDiagonal = Turn(-45, kZ);  // local Y along (1, 1, 0)

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlap,
    ::testing::Values(
        OverlapCase{"boxesApart", Box({0, 0, 0}, Vector3(0.5f)), Box({1.1f, 0, 0}, Vector3(0.5f)), false},
        OverlapCase{"boxesTouching", Box({0, 0, 0}, Vector3(0.5f)), Box({1, 0, 0}, Vector3(0.5f)), true},
        // The turned box's bounding box reaches the other box, its face does not.
        OverlapCase{"turnedBoxNearMiss", Box({0, 0, 0}, Vector3(1), Turn(45, kY)), Box({1.3f, 0, 1.3f}, Vector3(0.5f)),
                    false},
        OverlapCase{"turnedBoxHit", Box({0, 0, 0}, Vector3(1), Turn(45, kY)), Box({1.0f, 0, 1.0f}, Vector3(0.5f)), true},
        // Two boxes standing on edges that cross: only the axis across both edges
        // separates them, the faces' axes do not.
        OverlapCase{"crossedEdgesApart", Box({0, 0, 0}, Vector3(0.5f), Turn(45, Vector3(1, 0, 0))),
                    Box({0, 1.45f, 0}, Vector3(0.5f), Turn(45, kZ)), false},
        OverlapCase{"crossedEdgesHit", Box({0, 0, 0}, Vector3(0.5f), Turn(45, Vector3(1, 0, 0))),
                    Box({0, 1.38f, 0}, Vector3(0.5f), Turn(45, kZ)), true},
        OverlapCase{"flatBoxCrossed", Box({0, 0, 0}, {2, 0, 2}), Box({0, 0, 0}, Vector3(0.1f)), true},
        OverlapCase{"diagonalCapsuleMissesCorner", Capsule({0, 0, 0}, 0.25f, 1, kDiagonal),
                    Box({1.2f, -0.2f, 0}, Vector3(0.5f)), false},
        OverlapCase{"diagonalCapsuleGrazesCorner", Capsule({0, 0, 0}, 0.25f, 1, kDiagonal),
                    Box({1.1f, -0.2f, 0}, Vector3(0.5f)), true},
        OverlapCase{"capsuleThroughBox", Capsule({0, 0, 0}, 0.1f, 5), Box({0, 0, 0}, Vector3(0.5f)), true},
        OverlapCase{"crossedCapsulesNear", Capsule({0, 0, 0}, 0.5f, 2, Turn(90, kZ)),
                    Capsule({0, 0.9f, 0}, 0.5f, 2, Turn(90, Vector3(1, 0, 0))), true},
        OverlapCase{"crossedCapsulesApart", Capsule({0, 0, 0}, 0.5f, 2, Turn(90, kZ)),
                    Capsule({0, 1.1f, 0}, 0.5f, 2, Turn(90, Vector3(1, 0, 0))), false},
        OverlapCase{"sphereTouchesCapsule", Sphere({1, 0, 0}, 0.5f), Capsule({0, 0, 0}, 0.5f, 1), true},
        OverlapCase{"sphereBesideCapsuleEnd", Sphere({0.7f, 1.7f, 0}, 0.4f), Capsule({0, 0, 0}, 0.5f, 1), false},
        OverlapCase{"sphereInsideBox", Sphere({0, 0, 0}, 0.1f), Box({0, 0, 0}, Vector3(3)), true}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelv
