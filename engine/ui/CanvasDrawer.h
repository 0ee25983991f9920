#pragma once
// Turns the canvases of the world into the renderer's overlay triangles: every
// graphic in drawing order, in screen pixels, with its group alpha and clipping;
// graphics entirely outside the screen or their clip area are left out.
namespace zelv {

class OverlayBatch;

class CanvasDrawer {
 public:
  // Brings the canvases up to date for a screen of this size and appends their
  // triangles to the batch.
  static void Fill(OverlayBatch& batch, int screenWidth, int screenHeight);
};

}  // namespace zelv
