#pragma once
// Screen-space triangles drawn after the 3D scene: the interface (canvas widgets and
// text) fills this list each frame and the renderer draws it in order.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"

namespace zelv {

struct OverlayVertex {
  Vector2 position;  // pixels, origin at the bottom left of the screen
  Vector2 uv;
  Color color;
};

struct OverlayRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom left
};

// One draw: triangles (three vertices each) with one texture (none: plain colour),
// clipped to an optional rectangle.
struct OverlayDraw {
  std::shared_ptr<Texture> texture;
  std::vector<OverlayVertex> vertices;
  bool clip = false;
  OverlayRect clipRect;
};

class OverlayBatch {
 public:
  // Empties the batch; the draws' vertex buffers are kept for the next frame.
  void Clear();
  // Adds a quad; joins the previous draw when texture and clipping agree.
  void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color,
               const std::shared_ptr<Texture>& texture, const OverlayRect* clip = nullptr);
  void AddTriangles(const std::vector<OverlayVertex>& vertices, const std::shared_ptr<Texture>& texture,
                    const OverlayRect* clip = nullptr);
  const std::vector<OverlayDraw>& draws() const { return draws_; }

 private:
  OverlayDraw& Target(const std::shared_ptr<Texture>& texture, const OverlayRect* clip);
  std::vector<OverlayDraw> draws_;
  std::vector<std::vector<OverlayVertex>> spare_;
};

// Where the interface hooks into the frame. Each source registers a fill callback;
// in its render step the renderer clears the batch, calls every source (lower order
// first, then in registration order, so later sources draw on top), then draws the
// batch over the 3D image. Headless runs without a renderer can call Build themselves.
class OverlaySources : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Render;
  using FillFunction = std::function<void(OverlayBatch& batch, int screenWidth, int screenHeight)>;

  // Returns an id for Remove. A source may remove itself (or others) while filling.
  int Add(FillFunction fill, int order = 0);
  void Remove(int id);
  size_t count() const { return sources_.size(); }

  // Clears the batch and lets every source fill it.
  OverlayBatch& Build(int screenWidth, int screenHeight);
  OverlayBatch& batch() { return batch_; }

 private:
  struct Source {
    int id;
    int order;
    FillFunction fill;
  };
  std::vector<Source> sources_;
  std::vector<int> ids_;  // the walk's list, kept between frames
  OverlayBatch batch_;
  int nextId_ = 1;
};

}  // namespace zelv
