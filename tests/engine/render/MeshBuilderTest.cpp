/*
 * Builds sample meshes and checks their geometry: unit normals, winding, texture coordinates and
 * bounds. One table pairs each shape with its expected values and a shared loop tests them all.
 * Further tests fix directions, extrusion coordinates and the handling of too little input, and
 * the last shows that Mesh keeps its old triangles when new ones are refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/MeshBuilder.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

struct BuiltMesh {
  std::string name;
  std::shared_ptr<Mesh> mesh;
  Vector3 size;        // expected bounds size
  Vector2 uvMax;       // coordinates stay within [0, uvMax]
  bool closed;         // every face faces away from the centre
};

std::vector<BuiltMesh> Meshes() {
  const std::vector<Vector2> square = {{0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
  return {
      {"box", MeshBuilder::Box({2, 1, 4}), {2, 1, 4}, {1, 1}, true},
      {"box off centre", MeshBuilder::Box({1, 1, 1}, {5, 0, 0}), {1, 1, 1}, {1, 1}, true},
      {"quad", MeshBuilder::Quad(3, 2), {3, 2, 0}, {1, 1}, false},
      {"cylinder", MeshBuilder::Cylinder(0.5f, 2, 12), {1, 2, 1}, {1, 1}, true},
      {"grid", MeshBuilder::GroundGrid(20, 10, 4, 2, 5), {20, 0, 10}, {4, 2}, false},
      {"sphere", MeshBuilder::Sphere(1, 16, 8), {2, 2, 2}, {1, 1}, true},
      {"extrusion with caps", MeshBuilder::Extrude(square, {{0, 0, 0}, {0, 0, 3}, {0, 0, 6}}, true, true), {1, 1, 6},
       {1, 1}, true},
  };
}

TEST(MeshBuilder, NormalsWindingUvsAndBounds) {
  for (const BuiltMesh& b : Meshes()) {
    const Mesh& m = *b.mesh;
    SCOPED_TRACE(b.name);
    // An empty mesh would pass the loops below without checking anything. The size checks that
    // follow also keep lookups by vertex index within the normals.
    ASSERT_GT(m.triangleCount(), 0);
    ASSERT_EQ(m.normals().size(), m.vertices().size());
    ASSERT_EQ(m.uv().size(), m.vertices().size());
    for (const Vector3& n : m.normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (const Vector2& uv : m.uv()) {
      EXPECT_GE(uv.x, -1e-5f);
      EXPECT_GE(uv.y, -1e-5f);
      EXPECT_LE(uv.x, b.uvMax.x + 1e-5f);
      EXPECT_LE(uv.y, b.uvMax.y + 1e-5f);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.bounds().size()[i], b.size[i], 1e-4f);
    const Vector3 centre = m.bounds().center;
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
      // Clockwise seen from the front: the face normal agrees with the vertex normals.
      Vector3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      // For (0,0,0), (0,1,0), (1,0,0), which run clockwise for a viewer looking along +Z, the
      // cross product is (0,0,-1), towards that viewer. The sum is not normalised, as just the
      // sign matters; a triangle without area gives 0 and fails.
      Vector3 n = m.normals()[t[i]] + m.normals()[t[i + 1]] + m.normals()[t[i + 2]];
      EXPECT_GT(glm::dot(face, n), 0) << "triangle " << i / 3;
      if (b.closed) {
        // This works because the closed samples are convex: an outward face points away from the
        // centre. Measuring from the bounds' centre covers the box built off the origin.
        Vector3 mid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
        EXPECT_GT(glm::dot(face, mid - centre), 0) << "triangle " << i / 3 << " faces inwards";
      }
    }
  }
}

TEST(MeshBuilder, QuadFacesACameraLookingAlongZAndGridFacesUp) {
  auto quad = MeshBuilder::Quad(1, 1);
  for (const Vector3& n : quad->normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
  auto grid = MeshBuilder::GroundGrid(10, 10, 3, 3);
  // Three cells a side need 4 x 4 shared vertices.
  EXPECT_EQ(grid->vertexCount(), 16);
  for (const Vector3& n : grid->normals()) EXPECT_EQ(n, Vector3(0, 1, 0));
}

TEST(MeshBuilder, ExtrusionCoordinatesRunAroundTheProfileAndAlongThePath) {
  const std::vector<Vector2> profile = {{1, 0}, {1, 1}, {-1, 1}, {-1, 0}};  // open: floor left out
  // The profile's sides are 1, 2 and 1 long, and u is scaled to end at 1. v is not: the path is
  // about 12.07 long, so v ends near 6.04.
  auto m = MeshBuilder::Extrude(profile, {{0, 0, 0}, {0, 0, 5}, {5, 0, 10}}, false, false, Vec3::up, 2.0f);
  float maxU = 0, maxV = 0;
  for (const Vector2& uv : m->uv()) {
    maxU = std::max(maxU, uv.x);
    maxV = std::max(maxV, uv.y);
  }
  EXPECT_FLOAT_EQ(maxU, 1.0f);
  // v in metres / 2: the path is 5 + sqrt(50) metres long.
  EXPECT_NEAR(maxV, (5.0f + std::sqrt(50.0f)) / 2.0f, 1e-4f);
  // Swapped for liveries: u along the body, v around it.
  auto livery = MeshBuilder::Extrude(profile, {{0, 0, 0}, {0, 0, 4}}, false, false, Vec3::up, 0, true);
  // With a length scale of 0 the coordinate along the body runs from 0 to 1 over the whole path,
  // here z / 4.
  for (size_t i = 0; i < livery->uv().size(); ++i) {
    EXPECT_NEAR(livery->uv()[i].x, livery->vertices()[i].z / 4.0f, 1e-5f);
  }
  // The profile's x is to the right of the direction of travel: along +Z that is +X.
  auto straight = MeshBuilder::Extrude({{1, 0}, {1, 1}}, {{0, 0, 0}, {0, 0, 1}}, false);
  for (const Vector3& p : straight->vertices()) EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  // Too little input gives an empty mesh rather than a crash.
  EXPECT_EQ(MeshBuilder::Extrude({{0, 0}}, {{0, 0, 0}, {0, 0, 1}})->vertexCount(), 0);
  EXPECT_EQ(MeshBuilder::Extrude(profile, {{0, 0, 0}})->vertexCount(), 0);
}

TEST(Mesh, TrianglesPointingPastTheVerticesAreRefused) {
  Mesh m("bad");
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_TRUE(m.SetTriangles({0, 1, 2}));
  // Taken after the valid call, so a refused call that still changed the version would be noticed.
  uint64_t v = m.version();
  zelv::testing::LogCapture log;
  // Three vertices allow indices 0 to 2, so 3 is refused; the next list is refused because two
  // indices make no triangle. Each refusal logs one error.
  EXPECT_FALSE(m.SetTriangles({0, 1, 3}));
  EXPECT_FALSE(m.SetTriangles({0, 1}));
  EXPECT_EQ(m.triangles().size(), 3u);
  EXPECT_EQ(m.version(), v);
  EXPECT_EQ(log.Of(LogType::Error).size(), 2u);
}

}  // namespace
}  // namespace zelv
