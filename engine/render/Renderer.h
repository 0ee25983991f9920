#pragma once
// Base of everything a camera draws from the scene: mesh renderers, line renderers and
// particle systems. A renderer draws while it is enabled and its object is active,
// with its material (a shared one; material() makes it the renderer's own copy).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Bounds.h"
#include "engine/render/Material.h"

namespace zelv {

enum class ShadowCastingMode { Off, On, ShadowsOnly };
ZELV_ENUM_NAMES(ShadowCastingMode, {{"Off", ShadowCastingMode::Off},
                                    {"On", ShadowCastingMode::On},
                                    {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}})
enum class RendererKind { Mesh, Line, Particles };

class Renderer : public Component {
 public:
  ZELV_COMPONENT(Renderer)
  ~Renderer() override;

  // Shared between every renderer that holds it; changing it changes them all.
  std::shared_ptr<Material> sharedMaterial;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;

  // The renderer's own material: the first call replaces the shared material by a
  // copy of it (or a new standard material) that no other renderer uses.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }

  // World-space box around what it draws.
  virtual Bounds bounds() const = 0;
  virtual RendererKind kind() const = 0;
  // Seen by some camera in the last frame.
  bool isVisible() const { return visibleFrame_ != 0 && visibleFrame_ + 1 >= currentFrame(); }

  // In files the shared material is called "material".
  static void Reflect(TypeBuilder<Renderer>& t);

  // Internal: the render system's bookkeeping.
  void MarkVisible(uint64_t frame) { visibleFrame_ = frame; }
  int registryIndex = -1;
  struct CullingGroup* cullingGroup = nullptr;  // mesh renderers: the group it is culled with
  uint32_t cullingSlot = 0;
  int waitingIndex = -1;  // mesh renderers without a mesh yet

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static uint64_t currentFrame();
  const Material* ownMaterial_ = nullptr;  // the copy material() made, while still in place
  uint64_t visibleFrame_ = 0;
};

}  // namespace zelv
