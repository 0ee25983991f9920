#pragma once
// Procedural meshes with normals and texture coordinates, so that textures (liveries,
// ground tiles) map onto them: boxes, cylinders, profiles swept along paths (car
// bodies, rails, kerbs), quads, ground grids and spheres. Every face is wound so that
// it faces outwards (clockwise seen from outside).
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace zelv {

class MeshBuilder {
 public:
  // A box of `size` around `center`. Each face has its own four corners with
  // coordinates 0..1 across the face (u to the right, v up, seen from outside).
  static std::shared_ptr<Mesh> Box(const Vector3& size, const Vector3& center = Vector3(0));

  // A rectangle in the XY plane around the origin facing -Z (towards a camera that
  // looks along +Z), coordinates 0..1 from its bottom left.
  static std::shared_ptr<Mesh> Quad(float width, float height);

  // An upright cylinder around the Y axis, centred on the origin. u goes once around
  // (a seam at +X), v from bottom 0 to top 1; the caps map the disc onto 0..1.
  static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16, bool caps = true);

  // A flat ground of sizeX by sizeZ metres around the origin, facing up, split into
  // cells; the coordinates repeat every `metresPerTile` metres.
  static std::shared_ptr<Mesh> GroundGrid(float sizeX, float sizeZ, int cellsX, int cellsZ, float metresPerTile = 1);

  // Sweeps a cross-section along a path. The profile's x runs to the right of the
  // path's direction and y up (towards `up`); give it counter-clockwise, seen looking
  // along the path, for outward faces. Each profile edge is shaded flat across and
  // smooth along the path. u runs 0..1 around the profile; v runs 0..1 along the path,
  // or in metres divided by `metresPerV` when that is above 0. With `closed` the
  // last profile point joins the first; with `caps` (closed, convex profiles) the two
  // ends are filled. With `uvAlongPath` the two swap: u runs along the path and v
  // around the profile, so a picture's width lies along a vehicle body (liveries).
  static std::shared_ptr<Mesh> Extrude(const std::vector<Vector2>& profile, const std::vector<Vector3>& path,
                                       bool closed = true, bool caps = false, const Vector3& up = Vec3::up,
                                       float metresPerV = 0, bool uvAlongPath = false);

  // A UV sphere around the origin.
  static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 8);
};

}  // namespace zelv
