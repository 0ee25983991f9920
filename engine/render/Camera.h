#pragma once
// A camera: draws the scene from its object's transform, looking along the object's
// +Z with +Y up (the world is left-handed). Enabled cameras draw in order of depth,
// cameras with a target texture before those that draw to the screen; one with a
// target texture draws into it instead of the screen.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/render/RenderTexture.h"

namespace zelv {


enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
ZELV_ENUM_NAMES(CameraClearFlags, {{"Skybox", CameraClearFlags::Skybox},
                                   {"SolidColor", CameraClearFlags::SolidColor},
                                   {"Depth", CameraClearFlags::Depth},
                                   {"Nothing", CameraClearFlags::Nothing}})

// Final: the world keeps every camera in one list (ComponentsOfFinalType), so a
// look for the cameras of a scene holding a large fleet need not walk its objects.
class Camera final : public Component {
 public:
  ZELV_COMPONENT(Camera)
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  // Layers drawn: bit n set draws objects on layer n.
  uint32_t cullingMask = 0xFFFFFFFFu;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in metres
  // Normalised viewport rectangle (x, y, width, height).
  Vector4 rect{0, 0, 1, 1};
  std::shared_ptr<RenderTexture> targetTexture;
  // Draws the sun's shadows (small views such as mirrors can do without the pass).
  bool renderShadows = true;
  // A camera drawing into a texture draws only every this many frames (the texture
  // keeps its last picture in between): mirrors at half the frame rate cost half.
  int renderInterval = 1;

  // Size in pixels of what it draws into (its rectangle of the target or the screen).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // Screen points are in pixels from the bottom left, z the distance in front of the
  // camera; viewport points are 0..1 over the camera's rectangle.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  // The ray from the near plane through a screen point (for Physics::Raycast).
  void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Every enabled camera on an active object.
  static std::vector<Camera*> allCameras();

  static void Reflect(TypeBuilder<Camera>& t);

  int registryIndex = -1;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector4 PixelRect() const;  // x, y, width, height in pixels of the target
};

}  // namespace zelv
