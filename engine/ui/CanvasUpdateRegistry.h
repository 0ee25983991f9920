#pragma once
// Keeps every canvas of the world up to date: scale factors from the screen size,
// root rectangles, layouts and positions, and the drawing order of all graphics
// (canvases by sort order, graphics by hierarchy order), with the clipping and
// group alpha that applies to each. The event system and the drawing both read it.
//
// Work is done only after a change: a root canvas is laid out again when something
// below it asked for it (a label whose size feeds a layout, a rectangle that changed
// size, a widget switched on or off), and the drawing order is walked again after any
// change of layout, order, placing, groups or masks. A steady screen costs a check of
// the screen size and of each root's scale.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Rect.h"

namespace zelv {

class Camera;
class Canvas;
class Graphic;
class Transform;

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

  // Brings everything up to date for the current screen size (what changed since the
  // last update; `force`: everything, as after building a screen by hand).
  void PerformUpdate(bool force = false);
  void PerformUpdate(int screenWidth, int screenHeight, bool force = false);

  // What the interface's components call when something they show changed. Main
  // thread only, like the rest of the interface.
  // Every root canvas lays out again and the drawing order is walked again.
  static void MarkAll() { allWanted_ = true; }
  // The drawing order, clipping and group alpha are gathered again.
  static void MarkOrder() { orderWanted_ = true; }
  // The root canvas above `t` lays out again (and the order is gathered again).
  static void MarkLayout(const Transform* t);

  // Work done by the last update: layout passes over root canvases, whether the order
  // was walked.
  int layoutsLastUpdate() const { return layouts_; }
  bool walkedLastUpdate() const { return walked_; }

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
  void Walk(Transform* t, Canvas* root, Camera* cam, Context ctx, bool isRoot, float scale);
  Context Inherited(Canvas* sortingRoot, Camera* cam, float scale) const;
  static void ApplyGroups(GameObject* g, Context& ctx);

  std::vector<Ref<Canvas>> canvases_;
  std::vector<GraphicEntry> entries_;
  uint64_t updates_ = 0;
  // The active canvases of the last update, to notice one switched on or off.
  std::vector<Canvas*> lastLive_;
  int lastWidth_ = -1, lastHeight_ = -1;
  const class Font* lastFont_ = nullptr;
  int layouts_ = 0;
  bool walked_ = false;
  uint64_t orderStampSeen_ = 0;
  static inline bool allWanted_ = true;
  static inline bool orderWanted_ = true;
};

}  // namespace zelv
