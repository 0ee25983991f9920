#pragma once
// The device of headless runs: accepts every frame and draws nothing, so that the
// render system's culling, grouping and statistics run exactly as with a display.
#include "engine/render/RenderDevice.h"

namespace zelv {

class NullRenderDevice : public RenderDevice {
 public:
  DeviceCaps caps() const override { return DeviceCaps{}; }
  bool isNull() const override { return true; }
  void BeginFrame(const FrameSetup&) override {}
  void RenderView(const ViewSetup&) override {}
  void DrawOverlay(const OverlayBatch&) override {}
  void EndFrame() override {}
  bool ReadScreen(Texture&) override { return false; }
  bool ReadRenderTexture(RenderTexture&) override { return false; }
};

}  // namespace zelv
