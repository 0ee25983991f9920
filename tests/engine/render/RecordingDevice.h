#pragma once
// A device for logic tests: draws nothing and keeps what the render system handed it
// in the last frame (the frame set-up and a copy of each camera's view).
#include <vector>

#include "engine/render/RenderDevice.h"

namespace zelv::test {

class RecordingDevice : public RenderDevice {
 public:
  struct Log {
    FrameSetup frame;
    std::vector<ViewSetup> views;
    int overlayDraws = 0;
  };
  explicit RecordingDevice(Log& log, int maxSamples = 8) : log_(log) { caps_.maxSamples = maxSamples; }
  DeviceCaps caps() const override { return caps_; }
  void BeginFrame(const FrameSetup& f) override {
    log_.frame = f;
    log_.views.clear();
    log_.overlayDraws = 0;
  }
  void RenderView(const ViewSetup& v) override { log_.views.push_back(v); }
  void DrawOverlay(const OverlayBatch& b) override;
  void EndFrame() override {}
  bool ReadScreen(Texture&) override { return false; }
  bool ReadRenderTexture(RenderTexture&) override { return false; }

 private:
  Log& log_;
  DeviceCaps caps_;
};

}  // namespace zelv::test
