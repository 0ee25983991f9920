#pragma once
// What the render system hands to a graphics device each frame: per camera, the
// groups of identical draws it found visible (one draw call each, the instances'
// matrices in one buffer), the shadow casters, the sky, the sun; then the overlay.
// The OpenGL device draws it; the null device only accepts it (headless runs).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace zelv {

class Mesh;
class Material;
class RenderTexture;
class OverlayBatch;

// Geometry built on the CPU every frame in world space (lines, particles).
struct DynamicVertex {
  Vector3 position;
  Vector2 uv;
  Color32 color;
};
struct DynamicGeometry {
  std::vector<DynamicVertex> vertices;
  std::vector<uint32_t> indices;
};

// One draw call: a mesh with its instances' model matrices, or dynamic geometry.
struct DrawGroup {
  const Mesh* mesh = nullptr;
  const DynamicGeometry* geometry = nullptr;
  const Material* material = nullptr;
  std::vector<Matrix4x4> instances;
  bool receiveShadows = true;
  int triangles() const;
};

struct ShadowPass {
  bool enabled = false;
  int resolution = 0;
  bool soft = false;
  float strength = 1;
  float bias = 0.05f;        // metres
  float normalBias = 0.4f;   // texels
  float texelWorldSize = 0;  // metres per shadow-map texel
  Matrix4x4 viewProjection{1.0f};
  std::vector<DrawGroup> casters;
};

struct ViewSetup {
  RenderTexture* target = nullptr;  // null: the screen's 3D image
  int viewport[4] = {0, 0, 0, 0};   // x, y, width, height in pixels of the target
  Matrix4x4 view{1.0f};
  Matrix4x4 projection{1.0f};
  Vector3 cameraPosition{0};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor;
  const Material* sky = nullptr;

  bool hasSun = false;
  Vector3 sunDirection{0, 1, 0};  // towards the light
  Color sunColor;                 // colour times intensity
  Color ambient;
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor;
  float fogDensity = 0, fogStart = 0, fogEnd = 0;

  ShadowPass shadow;
  std::vector<DrawGroup> opaque;       // ordered for few state changes
  std::vector<DrawGroup> transparent;  // far to near
};

struct FrameSetup {
  int screenWidth = 0, screenHeight = 0;  // the final image (interface size)
  int sceneWidth = 0, sceneHeight = 0;    // the 3D image, after the render scale
  int msaaSamples = 0;
  int textureMipLimit = 0;
};

struct DeviceCaps {
  std::string name = "null";
  std::string version;  // the graphics interface and its version ("OpenGL ES 3.2 ...")
  bool gles = false;
  int maxSamples = 8;
  int maxAnisotropy = 16;
  int maxTextureSize = 16384;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual DeviceCaps caps() const = 0;
  virtual bool isNull() const { return false; }
  virtual void BeginFrame(const FrameSetup& frame) = 0;
  virtual void RenderView(const ViewSetup& view) = 0;
  virtual void DrawOverlay(const OverlayBatch& batch) = 0;
  virtual void EndFrame() = 0;
  // The last finished frame (3D image and overlay) into `out`, resized to fit.
  virtual bool ReadScreen(Texture& out) = 0;
  // The render texture's image into its CPU pixels.
  virtual bool ReadRenderTexture(RenderTexture& rt) = 0;
  // Waits until the device has carried out everything asked of it (for timing).
  virtual void Finish() {}
  // Shows the last frame in the window (scaled to the window's drawable size).
  virtual void Present(int windowWidth, int windowHeight) {}
  // The size a texture was last uploaded at, (0, 0) if never (for checks and tools).
  virtual Vector2 UploadedSize(const Texture& t) const { return {0, 0}; }
};

}  // namespace zelv
