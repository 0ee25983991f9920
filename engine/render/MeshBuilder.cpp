/*
 * Makes simple shapes and extruded profiles as meshes. Each shape adds vertices with their normals
 * and texture coordinates to a Builder, joins them by index into triangles, and hands the arrays
 * to a new Mesh at the end. The shapes need not care about winding order, since Tri turns each
 * triangle to face its normals; they do have to give normals that point outwards. Vertices are
 * repeated wherever a normal or texture coordinate has to differ at the same place.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace zelv {

namespace {

// Collects geometry and fixes each triangle's winding from the normal it should face.
struct Builder {
  // These three lists run in parallel, one entry a vertex; idx refers to places in them, three to
  // a triangle.
  std::vector<Vector3> v;
  std::vector<Vector3> n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> idx;

  uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // Front faces wind clockwise seen from outside: cross(b - a, c - a) points outwards.
  void Tri(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
    Vector3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
    // A negative dot product means the triangle faces away from its outward side, and swapping two
    // corners turns it round. A triangle of no area gives 0 and is left as it is.
    if (glm::dot(f, outward) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    // The sum of the corner normals is enough here, as only the sign of its dot product with the
    // face is used.
    Vector3 out = n[a] + n[b] + n[c];
    Tri(a, b, c, out);
  }
  // Corners in order around the quad.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  std::shared_ptr<Mesh> Build(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    // Positions go in first, because SetTriangles refuses indices past the mesh's vertices. The
    // moves empty the builder, so it serves for one mesh.
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(std::move(uv));
    m->SetTriangles(std::move(idx));
    return m;
  }
};

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(const Vector3& size, const Vector3& center) {
  Builder b;
  const Vector3 h = size * 0.5f;
  // Normal, then the axes u (right) and v (up) as seen from outside the face.
  struct Face {
    Vector3 normal, u, v;
  };
  const Face faces[6] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (facing -Z, towards the default camera)
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
  };
  // Each face has four vertices of its own, 24 in all, so that edges stay sharp and every face
  // carries the whole texture.
  for (const Face& f : faces) {
    uint32_t c[4];
    const Vector2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      float su = t[i].x * 2 - 1, sv = t[i].y * 2 - 1;
      // The sum in brackets is a corner of a cube from -1 to 1, scaled by the half size. For size
      // (2, 4, 6) about the origin, the front face's first corner is (-1, -1, -1) times (1, 2, 3),
      // or (-1, -2, -3).
      Vector3 p = center + (f.normal + f.u * su + f.v * sv) * h;
      c[i] = b.Add(p, f.normal, t[i]);
    }
    b.Quad(c[0], c[1], c[2], c[3]);
  }
  return b.Build("Box");
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
  Builder b;
  const float x = width * 0.5f, y = height * 0.5f;
  const Vector3 n(0, 0, -1);
  uint32_t a = b.Add({-x, -y, 0}, n, {0, 0});
  uint32_t c = b.Add({x, -y, 0}, n, {1, 0});
  uint32_t d = b.Add({x, y, 0}, n, {1, 1});
  uint32_t e = b.Add({-x, y, 0}, n, {0, 1});
  b.Quad(a, c, d, e);
  return b.Build("Quad");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments, bool caps) {
  segments = std::max(3, segments);
  Builder b;
  const float y0 = -height * 0.5f, y1 = height * 0.5f;
  std::vector<uint32_t> bottom, top;
  // One column more than there are segments: the last lies on the first but has u = 1 instead of
  // 0, so the texture does not run backwards across the closing segment.
  for (int i = 0; i <= segments; ++i) {
    float u = static_cast<float>(i) / segments;
    float a = u * 2 * Mathf::PI;
    Vector3 dir(std::cos(a), 0, std::sin(a));
    bottom.push_back(b.Add(dir * radius + Vector3(0, y0, 0), dir, {u, 0}));
    top.push_back(b.Add(dir * radius + Vector3(0, y1, 0), dir, {u, 1}));
  }
  for (int i = 0; i < segments; ++i) b.Quad(bottom[i], bottom[i + 1], top[i + 1], top[i]);
  if (caps) {
    for (int side = 0; side < 2; ++side) {
      float y = side ? y1 : y0;
      Vector3 n(0, side ? 1.f : -1.f, 0);
      // The caps need their own vertices, as their normals point along the axis while the side's
      // point outwards.
      uint32_t mid = b.Add({0, y, 0}, n, {0.5f, 0.5f});
      std::vector<uint32_t> ring;
      for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / segments * 2 * Mathf::PI;
        float cx = std::cos(a), cz = std::sin(a);
        ring.push_back(b.Add({cx * radius, y, cz * radius}, n, {cx * 0.5f + 0.5f, cz * 0.5f + 0.5f}));
      }
      for (int i = 0; i < segments; ++i) b.Tri(mid, ring[i], ring[i + 1]);
    }
  }
  return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::GroundGrid(float sizeX, float sizeZ, int cellsX, int cellsZ, float metresPerTile) {
  cellsX = std::max(1, cellsX);
  cellsZ = std::max(1, cellsZ);
  // The tile size is a divisor below, so zero and negative values become 1.
  if (metresPerTile <= 0) metresPerTile = 1;
  Builder b;
  const Vector3 up(0, 1, 0);
  for (int z = 0; z <= cellsZ; ++z) {
    for (int x = 0; x <= cellsX; ++x) {
      float px = (static_cast<float>(x) / cellsX - 0.5f) * sizeX;
      float pz = (static_cast<float>(z) / cellsZ - 0.5f) * sizeZ;
      // Texture coordinates count tiles from the grid's low corner: 100 m at 10 m a tile runs from
      // 0 to 10.
      b.Add({px, 0, pz}, up, {(px + sizeX * 0.5f) / metresPerTile, (pz + sizeZ * 0.5f) / metresPerTile});
    }
  }
  const uint32_t row = static_cast<uint32_t>(cellsX + 1);
  for (int z = 0; z < cellsZ; ++z) {
    for (int x = 0; x < cellsX; ++x) {
      // Vertices lie row by row along X. With 2 cells along X a row has 3 vertices, so the cell at
      // x = 1, z = 0 uses 1, 2, 5 and 4.
      uint32_t a = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
      b.Quad(a, a + 1, a + 1 + row, a + row);
    }
  }
  return b.Build("GroundGrid");
}

std::shared_ptr<Mesh> MeshBuilder::Extrude(const std::vector<Vector2>& profile, const std::vector<Vector3>& path,
                                           bool closed, bool caps, const Vector3& upHint, float metresPerV,
                                           bool uvAlongPath) {
  Builder b;
  const size_t np = profile.size(), nk = path.size();
  // A profile or path of fewer than two points has no edge or direction, and the result is a mesh
  // without geometry, not null.
  if (np < 2 || nk < 2) return b.Build("Extrusion");

  // A frame (right, up) at each path point, from the direction through the point.
  std::vector<Vector3> rights(nk), ups(nk), fwds(nk);
  for (size_t k = 0; k < nk; ++k) {
    // Inner points take the direction between their neighbours, which shares a bend evenly: for
    // (0, 0, 0), (0, 0, 10), (10, 0, 10) the middle frame faces halfway between +Z and +X. The
    // ends have only one segment to go by.
    Vector3 f = (k == 0) ? path[1] - path[0] : (k == nk - 1) ? path[nk - 1] - path[nk - 2] : path[k + 1] - path[k - 1];
    f = Vec3::Normalized(f);
    Vector3 r = glm::cross(upHint, f);
    // Where the path runs along upHint the cross product vanishes, so the last right axis is
    // carried on to keep the ribbon from twisting.
    if (glm::length(r) < 1e-5f) r = k > 0 ? rights[k - 1] : Vector3(1, 0, 0);
    r = Vec3::Normalized(r);
    fwds[k] = f;
    rights[k] = r;
    ups[k] = glm::cross(f, r);
  }
  std::vector<float> along(nk, 0);
  for (size_t k = 1; k < nk; ++k) along[k] = along[k - 1] + glm::length(path[k] - path[k - 1]);
  const float total = along[nk - 1];
  // With metresPerV set, V grows by one for each such length of path; otherwise it goes from 0 to
  // 1 over the whole path.
  auto vOf = [&](size_t k) { return metresPerV > 0 ? along[k] / metresPerV : (total > 0 ? along[k] / total : 0.0f); };

  const size_t edges = closed ? np : np - 1;
  std::vector<float> perim(np + 1, 0);
  for (size_t j = 0; j < np; ++j) perim[j + 1] = perim[j] + glm::length(profile[(j + 1) % np] - profile[j]);
  // perim also measures the closing edge, which an open profile lacks, so its total stops one
  // entry earlier. A closed square of side 1 has a total of 4, and its first edge spans 0 to 0.25.
  const float perimTotal = closed ? perim[np] : perim[np - 1];

  // Outward side of an edge of a counter-clockwise profile: to the right of its direction.
  Vector2 centroid(0);
  for (const Vector2& p : profile) centroid += p;
  centroid /= static_cast<float>(np);

  auto place = [&](size_t k, const Vector2& p) { return path[k] + rights[k] * p.x + ups[k] * p.y; };
  for (size_t j = 0; j < edges; ++j) {
    const Vector2 p0 = profile[j], p1 = profile[(j + 1) % np];
    const Vector2 d = p1 - p0;
    // An edge going along +x gives (0, -1): down, which is outside for the bottom edge of a
    // counter-clockwise profile.
    Vector2 n2 = Vec3::Normalized(Vector3(d.y, -d.x, 0));  // right of the edge
    float u0 = perimTotal > 0 ? perim[j] / perimTotal : 0, u1 = perimTotal > 0 ? perim[j + 1] / perimTotal : 1;
    // Each edge gets its own two lines of vertices along the path, so the profile's corners are
    // shaded sharp.
    std::vector<uint32_t> a(nk), c(nk);
    for (size_t k = 0; k < nk; ++k) {
      Vector3 n = Vec3::Normalized(rights[k] * n2.x + ups[k] * n2.y);
      Vector2 uvA = uvAlongPath ? Vector2(vOf(k), u0) : Vector2(u0, vOf(k));
      Vector2 uvC = uvAlongPath ? Vector2(vOf(k), u1) : Vector2(u1, vOf(k));
      a[k] = b.Add(place(k, p0), n, uvA);
      c[k] = b.Add(place(k, p1), n, uvC);
    }
    for (size_t k = 0; k + 1 < nk; ++k) b.Quad(a[k], c[k], c[k + 1], a[k + 1]);
  }

  // Each cap is a fan around the mean of the corners, which fills the outline properly only if
  // that point sees every corner, as in any convex profile.
  if (caps && closed && np >= 3) {
    for (int end = 0; end < 2; ++end) {
      size_t k = end ? nk - 1 : 0;
      Vector3 n = end ? fwds[k] : -fwds[k];
      float minX = profile[0].x, maxX = minX, minY = profile[0].y, maxY = minY;
      for (const Vector2& p : profile) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
      auto capUv = [&](const Vector2& p) {
        return Vector2(maxX > minX ? (p.x - minX) / (maxX - minX) : 0, maxY > minY ? (p.y - minY) / (maxY - minY) : 0);
      };
      uint32_t mid = b.Add(place(k, centroid), n, capUv(centroid));
      std::vector<uint32_t> ring;
      for (const Vector2& p : profile) ring.push_back(b.Add(place(k, p), n, capUv(p)));
      for (size_t j = 0; j < np; ++j) b.Tri(mid, ring[j], ring[(j + 1) % np], n);
    }
  }
  return b.Build("Extrusion");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  Builder b;
  std::vector<std::vector<uint32_t>> grid(static_cast<size_t>(rings + 1));
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    float phi = v * Mathf::PI;  // from the bottom pole
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments;
      float th = u * 2 * Mathf::PI;
      Vector3 n(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
      grid[static_cast<size_t>(r)].push_back(b.Add(n * radius, n, {u, v}));
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t a = grid[r][s], c = grid[r][s + 1], d = grid[r + 1][s + 1], e = grid[r + 1][s];
      // At the poles a whole row of the grid falls on one point, so one triangle of each quad has
      // no area and is left out. With 4 segments and 2 rings, each ring keeps 4 triangles, 8 in
      // all.
      if (r > 0) b.Tri(a, c, d);
      if (r < rings - 1) b.Tri(a, d, e);
    }
  }
  return b.Build("Sphere");
}

}  // namespace zelv
