#include "engine/ui/CanvasDrawer.h"

#include <chrono>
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

namespace {
CanvasDrawStats g_stats;
}  // namespace

const CanvasDrawStats& CanvasDrawer::lastStats() { return g_stats; }

void CanvasDrawer::Fill(OverlayBatch& batch, int w, int h) {
  g_stats = {};
  if (!World::Exists()) return;
  const auto start = std::chrono::steady_clock::now();
  struct Timer {
    std::chrono::steady_clock::time_point start;
    ~Timer() { g_stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  } timer{start};
  auto& reg = World::Get().Service<CanvasUpdateRegistry>();
  reg.PerformUpdate(w, h);
  g_stats.layouts = reg.layoutsLastUpdate();
  g_stats.walked = reg.walkedLastUpdate();
  const Rect screen(0, 0, static_cast<float>(w), static_cast<float>(h));
  // Kept between frames (the interface runs on the main thread only): a graphic made
  // again fills the same buffer instead of allocating a new one.
  static VertexHelper vh;
  // Plain colour is drawn from a white spot of the default font's atlas, so that
  // panels, bars and their labels join into few draws.
  std::shared_ptr<Font> font = Font::GetDefault();
  std::shared_ptr<Texture> white = font ? font->whitePage() : nullptr;
  Vector2 whiteUV = font ? font->whiteTexelUV() : Vector2(0, 0);
  bool madeAny = false;
  for (const GraphicEntry& e : reg.graphics()) {
    Graphic* g = e.graphic.get();
    Canvas* canvas = e.canvas.get();
    if (!g || !canvas || !g->isActiveAndEnabled()) continue;
    ++g_stats.graphics;
    Graphic::Drawn& d = g->drawn_;
    Camera* cam = e.camera.get();
    const float scale = canvas->scaleFactor();
    const bool byItself = g->ChangesByItself();
    // A camera's canvas moves on the screen with the camera: it is made every frame.
    const bool stale = g->dirty_ || byItself || d.live || cam || d.alpha != e.alpha || d.clipped != e.clipped ||
                       (e.clipped && !(d.clip == e.clip)) || d.scale != scale || d.screenWidth != w ||
                       d.screenHeight != h || d.white != white.get();
    if (stale) {
      ++g_stats.rebuilt;
      madeAny = true;
      g->dirty_ = false;
      d.live = byItself;
      d.alpha = e.alpha;
      d.clipped = e.clipped;
      d.clip = e.clip;
      d.scale = scale;
      d.screenWidth = w;
      d.screenHeight = h;
      d.white = white.get();
      d.used = 0;
      d.visible = false;
      RectTransform* rt = g->rectTransform();
      if (rt) {
        // Hear the next move before reading the rectangle, so nothing slips in between.
        rt->WatchAgain();
        Rect visible = e.clipped ? e.clip.Intersect(screen) : screen;
        d.visible = e.alpha > 0 && visible.width > 0 && visible.height > 0 &&
                    RectTransformUtility::ScreenBounds(rt, cam).Overlaps(visible);
      }
      if (d.visible) {
        g->PopulateMesh(vh, MeshContext{scale});
        const Matrix4x4& m = rt->localToWorldMatrix();
        for (const auto& run : vh.runs()) {
          if (run.vertices.empty()) continue;
          if (d.used == d.runs.size()) d.runs.emplace_back();
          Graphic::DrawnRun& out = d.runs[d.used++];
          out.vertices.clear();
          const bool plain = !run.texture && white;
          out.texture = plain ? white : run.texture;
          for (const UIVertex& v : run.vertices) {
            Vector3 wp(m * Vector4(v.position, 1));
            Vector2 sp = cam ? RectTransformUtility::WorldToScreenPoint(cam, wp) : Vector2(wp.x, wp.y);
            Color c = v.color;
            c.a *= e.alpha;
            out.vertices.push_back({sp, plain ? whiteUV : v.uv, c});
          }
        }
      }
      // No texture outlives the graphic's use of it in the kept buffers.
      for (size_t i = d.used; i < d.runs.size(); ++i) d.runs[i].texture.reset();
    }
    if (!d.visible) continue;
    OverlayRect clip{e.clip.x, e.clip.y, e.clip.width, e.clip.height};
    for (size_t i = 0; i < d.used; ++i) batch.AddTriangles(d.runs[i].vertices, d.runs[i].texture, e.clipped ? &clip : nullptr);
  }
  if (madeAny) vh.Clear();  // no texture outlives the frame in the kept helper
}

}  // namespace zelv
