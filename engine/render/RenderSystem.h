#pragma once
// The renderer: an engine service that, in the render step of every frame, draws
// each enabled camera's view of the scene (frustum culled, identical draws grouped
// into one instanced draw call, shadows from the sun, the sky, lines and particles),
// then the interface overlay. It works through a device: the OpenGL one when a window
// or offscreen surface is open, otherwise the null device (same logic, no drawing).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/CullingGroups.h"
#include "engine/render/RenderDevice.h"

namespace zelv {

class Renderer;
class Camera;
class Light;
class Material;
class Texture;
class RenderTexture;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;        // every draw call: scene, shadows, sky, overlay
  int sceneDrawCalls = 0;   // the opaque and blended draws of the cameras
  int shadowDrawCalls = 0;
  int shadowTriangles = 0;  // what the shadow map's draws cover, every instance counted
  int overlayDrawCalls = 0;
  int materialChanges = 0;  // material switches between consecutive scene draws
  int instances = 0;        // renderers drawn (a group counts each of its instances)
  int triangles = 0;
  int visibleRenderers = 0;
  int culledRenderers = 0;
  int msaaSamples = 0;      // multisampling of the screen image in effect
  int shadowMapSize = 0;    // 0 when no shadow map was drawn
  int sceneWidth = 0, sceneHeight = 0;
  int textureMipLimit = 0;
};

class RenderSystem : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Render;
  RenderSystem();
  ~RenderSystem() override;

  // Null puts the null device back.
  void SetDevice(std::unique_ptr<RenderDevice> device);
  RenderDevice& device() { return *device_; }
  bool hasGraphicsDevice() const { return !device_->isNull(); }

  void OnRender() override;
  // Draws one frame now (the render step calls this).
  void Render();

  const RenderStats& stats() const { return stats_; }

  bool ReadPixels(RenderTexture& rt);
  // The last frame as shown on screen (3D image and interface).
  bool ReadScreenPixels(Texture& out);
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

  // The light used as the sun this frame, or null.
  Light* FindSun() const;

  // Registries kept by the components themselves.
  void Register(Renderer* r);
  void Unregister(Renderer* r);
  void Register(Camera* c);
  void Unregister(Camera* c);
  void Register(Light* l);
  void Unregister(Light* l);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  // Groups of mesh renderers that move as one (for tools and benchmarks).
  size_t cullingGroupCount() const { return culling_.groupCount(); }

  // Materials used where a renderer has none.
  const std::shared_ptr<Material>& defaultMaterial() const { return defaultMaterial_; }
  const std::shared_ptr<Material>& defaultLineMaterial() const { return defaultLineMaterial_; }
  const std::shared_ptr<Material>& defaultParticleMaterial() const { return defaultParticleMaterial_; }

 private:
  void BuildView(Camera& cam, int sceneW, int sceneH, ViewSetup& view);
  void BuildShadows(Camera& cam, const Light& sun, ViewSetup& view, float aspect);
  // `pixelSize`: the world size of one pixel at distance 1 in front of the camera (for
  // an orthographic camera, everywhere).
  void AddLine(const LineRenderer& line, const Vector3& camPos, const Vector3& camForward, bool ortho,
               float pixelSize, DynamicGeometry& out);
  void AddParticles(const ParticleSystem& ps, const Vector3& camRight, const Vector3& camUp, DynamicGeometry& out);
  DynamicGeometry& NewGeometry();
  const Material* MaterialFor(const Renderer& r) const;

  // Identical draws of one view, found by key: `owner` keeps apart what must not be
  // merged (transparent draws of different objects, which are sorted by distance).
  struct GroupKey {
    const void* owner = nullptr;
    const void* mesh = nullptr;
    uint64_t material = 0;
    bool receive = false;
    bool operator==(const GroupKey&) const = default;
  };
  struct GroupSlot {
    GroupKey key;
    uint32_t stamp = 0;
    uint32_t index = 0;
  };
  // An open-addressing table, emptied by a new stamp, so finding groups allocates
  // nothing once it is large enough.
  struct GroupTable {
    std::vector<GroupSlot> slots;
    uint32_t stamp = 0;
    size_t used = 0;
    void Reset();
    // The index stored for `key`, or `fresh` stored and returned when it is new.
    uint32_t FindOrAdd(const GroupKey& key, uint32_t fresh, bool& added);
  };
  // The next group of `list` to fill (kept from earlier frames when there is one).
  DrawGroup& NextGroup(std::vector<DrawGroup>& list, size_t& used);
  // Drops the groups past `used`, keeping their memory for later frames.
  void KeepOnly(std::vector<DrawGroup>& list, size_t used);

  std::unique_ptr<RenderDevice> device_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  RenderStats stats_;
  std::shared_ptr<Material> defaultMaterial_, defaultLineMaterial_, defaultParticleMaterial_;
  // Per-frame geometry storage, kept between frames to reuse memory.
  std::vector<std::unique_ptr<DynamicGeometry>> geometryPool_;
  size_t geometryUsed_ = 0;

  // Mesh renderers for culling, in groups that move as one; lines and particles,
  // whose boxes change without their transforms, are looked at one by one.
  CullingGroups culling_;
  std::vector<Renderer*> dynamic_;
  // What a frame is built in, kept between frames.
  std::vector<MeshRenderer*> candidates_;
  std::vector<Camera*> order_;
  std::vector<ViewSetup> views_;
  GroupTable table_;
  std::vector<DrawGroup> spareGroups_;
  std::vector<DrawGroup> blendGroups_;
  std::vector<Vector3> blendCenters_;
  std::vector<std::pair<float, uint32_t>> blendOrder_;
  std::vector<Vector3> linePoints_;
  std::vector<float> lineAlong_;
};

}  // namespace zelv
