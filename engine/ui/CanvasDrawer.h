#pragma once
// Turns the canvases of the world into the renderer's overlay triangles: every
// graphic in drawing order, in screen pixels, with its group alpha and clipping;
// graphics entirely outside the screen or their clip area are left out. Each graphic
// keeps its screen triangles from the last frame; only the ones that changed are made
// again, the rest are copied into the batch as they were.
namespace zelv {

class OverlayBatch;

// What the last fill did.
struct CanvasDrawStats {
  int graphics = 0;  // graphics in the drawing order
  int rebuilt = 0;   // of them, made again (the others reused their triangles)
  int layouts = 0;   // root canvases laid out again
  bool walked = false;  // whether the drawing order was gathered again
  double seconds = 0;   // the fill's own time, update included
};

class CanvasDrawer {
 public:
  // Brings the canvases up to date for a screen of this size and appends their
  // triangles to the batch.
  static void Fill(OverlayBatch& batch, int screenWidth, int screenHeight);
  static const CanvasDrawStats& lastStats();
};

}  // namespace zelv
