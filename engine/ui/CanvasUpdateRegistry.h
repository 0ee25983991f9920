#pragma once
// Keeps every canvas of the world up to date: scale factors from the screen size,
// root rectangles, layouts and positions, and the drawing order of all graphics
// (canvases by sort order, graphics by hierarchy order), with the clipping and
// group alpha that applies to each. The event system and the drawing both read it.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Rect.h"

namespace zelv {

class Camera;
class Canvas;
class Graphic;

struct GraphicEntry {
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;   // the canvas that orders it
  Ref<Camera> camera;   // projects it onto the screen; none for overlays
  bool clipped = false;
  Rect clip;            // screen pixels
  float alpha = 1;      // canvas groups above it
  bool blocksRaycasts = true;
  int sortingOrder = 0;
};

class CanvasUpdateRegistry : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Interface;
  // Hands the canvases to the renderer's overlay, drawn after the 3D cameras.
  CanvasUpdateRegistry();
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);

  // Brings everything up to date for the current screen size.
  void PerformUpdate();
  void PerformUpdate(int screenWidth, int screenHeight);

  // Graphics in drawing order (last on top), as of the last update.
  const std::vector<GraphicEntry>& graphics() const { return entries_; }
  std::vector<Canvas*> canvases() const;
  uint64_t updateCount() const { return updates_; }

 private:
  struct Context {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
  };
  void Walk(class Transform* t, Canvas* root, Camera* cam, Context ctx, bool isRoot, float scale);
  Context Inherited(Canvas* sortingRoot, Camera* cam, float scale) const;
  static void ApplyGroups(GameObject* g, Context& ctx);

  std::vector<Ref<Canvas>> canvases_;
  std::vector<GraphicEntry> entries_;
  uint64_t updates_ = 0;
};

}  // namespace zelv
