/*
 * Builds a road's two meshes once, at start, from the waypoints of the WaypointContainer on the
 * same object. Each mesh is a cross-section extruded along the path and hung on a new child
 * object, so points moved later do not move the road.
 */
#include "game/environment/RoadSurface.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {

void RoadSurface::Reflect(TypeBuilder<RoadSurface>& t) {
  t.Field("width", &RoadSurface::width)
      .Field("metresPerTile", &RoadSurface::metresPerTile)
      .Field("material", &RoadSurface::material)
      .Field("baseMaterial", &RoadSurface::baseMaterial);
}

namespace {

void Part(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto* g = GameObject::Create(name, parent);
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetMaterial(std::move(material));
  r->shadowCastingMode = ShadowCastingMode::Off;
}

}  // namespace

void RoadSurface::Start() {
  auto* container = GetComponent<WaypointContainer>();
  if (!container) return;
  std::vector<Vector3> path;
  for (auto& w : container->waypoints) {
    // Points are brought into this object's local space, since the meshes hang below it.
    if (w) path.push_back(transform()->InverseTransformPoint(w->transform()->position()));
  }
  if (path.size() < 2) return;
  const float half = width * 0.5f;
  // The wheels run at the points' height; the surface lies a hair below it.
  const std::vector<Vector2> top = {{half, -0.005f}, {-half, -0.005f}};
  Part(transform(), "Asphalt", MeshBuilder::Extrude(top, path, false, false, Vec3::up, metresPerTile), material);
  // At the default width of 6 the base is 6 m wide at the top and 6.7 m at the foot. Its top lies
  // 0.015 under the asphalt, which keeps the two faces apart.
  const std::vector<Vector2> base = {{half + 0.35f, -0.46f}, {half, -0.02f}, {-half, -0.02f}, {-half - 0.35f, -0.46f}};
  Part(transform(), "Base", MeshBuilder::Extrude(base, path, false, false, Vec3::up, 4.0f), baseMaterial ? baseMaterial : material);
}

}  // namespace zelv
