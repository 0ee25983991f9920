#include "engine/render/OverlayBatch.h"

namespace zelv {

OverlayDraw& OverlayBatch::Target(const std::shared_ptr<Texture>& texture, const OverlayRect* clip) {
  if (!draws_.empty()) {
    OverlayDraw& last = draws_.back();
    bool sameClip = (clip == nullptr && !last.clip) ||
                    (clip && last.clip && clip->x == last.clipRect.x && clip->y == last.clipRect.y &&
                     clip->width == last.clipRect.width && clip->height == last.clipRect.height);
    if (last.texture == texture && sameClip) return last;
  }
  OverlayDraw d;
  d.texture = texture;
  if (clip) {
    d.clip = true;
    d.clipRect = *clip;
  }
  draws_.push_back(std::move(d));
  return draws_.back();
}

void OverlayBatch::AddQuad(const Vector2 c[4], const Vector2 uv[4], const Color& color,
                           const std::shared_ptr<Texture>& texture, const OverlayRect* clip) {
  OverlayDraw& d = Target(texture, clip);
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) d.vertices.push_back({c[i], uv[i], color});
}

void OverlayBatch::AddTriangles(std::vector<OverlayVertex> vertices, const std::shared_ptr<Texture>& texture,
                                const OverlayRect* clip) {
  OverlayDraw& d = Target(texture, clip);
  d.vertices.insert(d.vertices.end(), vertices.begin(), vertices.end());
}

}  // namespace zelv
