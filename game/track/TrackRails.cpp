/*
 * Builds the track's meshes in Start and hangs each on a child object of its own. The points of
 * the WaypointContainer on the same object become a path in local space; rails and ballast are
 * cross-sections extruded along it, while the sleepers are copies of one box gathered into a
 * single mesh. Without a container, or with fewer than two points, nothing is drawn.
 */
#include "game/track/TrackRails.h"

#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {

void TrackRails::Reflect(TypeBuilder<TrackRails>& t) {
  t.Field("gauge", &TrackRails::gauge)
      .Field("sleeperSpacing", &TrackRails::sleeperSpacing)
      .Field("ballast", &TrackRails::ballast)
      .Field("railMaterial", &TrackRails::railMaterial)
      .Field("sleeperMaterial", &TrackRails::sleeperMaterial)
      .Field("ballastMaterial", &TrackRails::ballastMaterial);
}

namespace {

GameObject* Part(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 bool shadows) {
  auto* g = GameObject::Create(name, parent);
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetMaterial(std::move(material));
  if (!shadows) r->shadowCastingMode = ShadowCastingMode::Off;
  return g;
}

}  // namespace

void TrackRails::Start() {
  auto* container = GetComponent<WaypointContainer>();
  if (!container) return;
  // The path in the segment object's own space, so the meshes sit under it.
  std::vector<Vector3> path;
  for (auto& w : container->waypoints) {
    if (w) path.push_back(transform()->InverseTransformPoint(w->transform()->position()));
  }
  if (path.size() < 2) return;
  const float half = gauge * 0.5f;
  const float railTop = 0.0f;  // the bogies run at the height of the points
  // The cross-section in metres: 0.072 wide at the foot, narrowing to 0.06 at the running surface,
  // and 0.15 deep below the points.
  const std::vector<Vector2> rail = {{0.036f, railTop - 0.15f}, {0.036f, railTop - 0.02f}, {0.03f, railTop},
                                     {-0.03f, railTop}, {-0.036f, railTop - 0.02f}, {-0.036f, railTop - 0.15f}};
  auto offsetPath = [&](float side) {
    std::vector<Vector3> out;
    for (size_t i = 0; i < path.size(); ++i) {
      // An inner point takes its direction from both neighbours, so the rail bends evenly there;
      // the clamped indices leave the first and last point with their one adjacent stretch.
      Vector3 d = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
      // The cross product with up is level, so the rails stay at equal height even on a slope. For
      // a path along +z it gives +x, which puts RailR at +0.762 with the default gauge.
      Vector3 right = Vec3::Normalized(glm::cross(Vec3::up, Vec3::Normalized(d)));
      out.push_back(path[i] + right * side);
    }
    return out;
  };
  Part(transform(), "RailL", MeshBuilder::Extrude(rail, offsetPath(-half), false), railMaterial, false);
  Part(transform(), "RailR", MeshBuilder::Extrude(rail, offsetPath(half), false), railMaterial, false);
  if (ballast) {
    const std::vector<Vector2> bed = {{1.7f, -0.42f}, {1.25f, -0.2f}, {-1.25f, -0.2f}, {-1.7f, -0.42f}};
    Part(transform(), "Ballast", MeshBuilder::Extrude(bed, path, false, false, Vec3::up, 4.0f), ballastMaterial,
         false);
  }
  // Sleepers: one mesh for the whole segment, a box every `sleeperSpacing` metres.
  auto sleepers = std::make_shared<Mesh>("Sleepers");
  std::vector<Vector3> verts, normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> tris;
  // The box is centred 0.22 below the path and is 0.14 high, so its top lies at -0.15, just at the
  // foot of the rails.
  auto box = MeshBuilder::Box(Vector3(2.5f, 0.14f, 0.24f), Vector3(0, -0.22f, 0));
  // Distance into the next stretch at which its first sleeper falls, so the spacing runs on across
  // points. With 0.75 spacing and a 2 m stretch, sleepers stand at 0, 0.75 and 1.5, and the next
  // one comes 0.25 m into the following stretch.
  float carry = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    Vector3 a = path[i], b = path[i + 1];
    float len = Vec3::Distance(a, b);
    // Coinciding points have no direction to turn the box to, and `s / len` below would divide by
    // zero.
    if (len < 1e-4f) continue;
    Quaternion rot = Quat::LookRotation(b - a);
    // `sleeperSpacing` must be positive, or `s` never gets to `len`.
    for (float s = carry; s < len; s += sleeperSpacing) {
      Vector3 at = a + (b - a) * (s / len);
      uint32_t base = static_cast<uint32_t>(verts.size());
      for (size_t k = 0; k < box->vertices().size(); ++k) {
        verts.push_back(at + rot * box->vertices()[k]);
        normals.push_back(rot * box->normals()[k]);
        uvs.push_back(box->uv()[k]);
      }
      // The box's indices count from its own first vertex, so each copy is shifted by the vertices
      // already gathered.
      for (uint32_t t : box->triangles()) tris.push_back(base + t);
      carry = s + sleeperSpacing - len;
    }
    if (carry < 0) carry = 0;
  }
  sleepers->SetVertices(std::move(verts));
  sleepers->SetNormals(std::move(normals));
  sleepers->SetUVs(std::move(uvs));
  sleepers->SetTriangles(std::move(tris));
  Part(transform(), "Sleepers", sleepers, sleeperMaterial, false);
}

}  // namespace zelv
