#include "engine/ui/CanvasDrawer.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/render/OverlayBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/VertexHelper.h"

namespace zelv {

void CanvasDrawer::Fill(OverlayBatch& batch, int w, int h) {
  if (!World::Exists()) return;
  auto& reg = World::Get().Service<CanvasUpdateRegistry>();
  reg.PerformUpdate(w, h);
  const Rect screen(0, 0, static_cast<float>(w), static_cast<float>(h));
  // Kept between frames (the interface runs on the main thread only): a steady screen
  // fills the same buffers again instead of allocating new ones.
  static VertexHelper vh;
  static std::vector<OverlayVertex> out;
  // Plain colour is drawn from a white spot of the default font's atlas, so that
  // panels, bars and their labels join into few draws.
  std::shared_ptr<Font> font = Font::GetDefault();
  std::shared_ptr<Texture> white = font ? font->whitePage() : nullptr;
  Vector2 whiteUV = font ? font->whiteTexelUV() : Vector2(0, 0);
  for (const GraphicEntry& e : reg.graphics()) {
    Graphic* g = e.graphic.get();
    Canvas* canvas = e.canvas.get();
    if (!g || !canvas || !g->isActiveAndEnabled() || e.alpha <= 0) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    Camera* cam = e.camera.get();
    Rect visible = e.clipped ? e.clip.Intersect(screen) : screen;
    if (visible.width <= 0 || visible.height <= 0) continue;
    if (!RectTransformUtility::ScreenBounds(rt, cam).Overlaps(visible)) continue;
    g->PopulateMesh(vh, MeshContext{canvas->scaleFactor()});
    const Matrix4x4& m = rt->localToWorldMatrix();
    OverlayRect clip{e.clip.x, e.clip.y, e.clip.width, e.clip.height};
    for (const auto& run : vh.runs()) {
      if (run.vertices.empty()) continue;
      out.clear();
      const bool plain = !run.texture && white;
      for (const UIVertex& v : run.vertices) {
        Vector3 wp(m * Vector4(v.position, 1));
        Vector2 sp = cam ? RectTransformUtility::WorldToScreenPoint(cam, wp) : Vector2(wp.x, wp.y);
        Color c = v.color;
        c.a *= e.alpha;
        out.push_back({sp, plain ? whiteUV : v.uv, c});
      }
      batch.AddTriangles(out, plain ? white : run.texture, e.clipped ? &clip : nullptr);
    }
  }
  vh.Clear();  // no texture outlives the frame in the kept helper
}

}  // namespace zelv
