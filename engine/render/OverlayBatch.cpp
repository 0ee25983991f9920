/*
 * Gathers textured screen triangles into draws and lets registered callbacks fill them. Build
 * empties the batch, then runs the callbacks in order; what they add passes through Target, which
 * picks the draw to append to. A piece may join the last draw but no earlier one, so the order of
 * adding stays the order of painting.
 */
#include "engine/render/OverlayBatch.h"

#include <algorithm>

namespace zelv {

void OverlayBatch::Clear() {
  for (OverlayDraw& d : draws_) {
    d.vertices.clear();
    // clear() leaves the capacity in place, so Target can hand the buffer to a later draw without
    // allocating afresh.
    spare_.push_back(std::move(d.vertices));
  }
  draws_.clear();
}

// The returned reference lasts until the next call that pushes to draws_, so finish with it first.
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
  if (!spare_.empty()) {
    d.vertices = std::move(spare_.back());
    spare_.pop_back();
  }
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
  // Corners run around the quad: both triangles share the diagonal from 0 to 2.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) d.vertices.push_back({c[i], uv[i], color});
}

void OverlayBatch::AddTriangles(const std::vector<OverlayVertex>& vertices, const std::shared_ptr<Texture>& texture,
                                const OverlayRect* clip) {
  OverlayDraw& d = Target(texture, clip);
  d.vertices.insert(d.vertices.end(), vertices.begin(), vertices.end());
}

int OverlaySources::Add(FillFunction fill, int order) {
  int id = nextId_++;
  // Stable: equal orders keep registration order.
  auto at = std::upper_bound(sources_.begin(), sources_.end(), order,
                             [](int o, const Source& s) { return o < s.order; });
  sources_.insert(at, Source{id, order, std::move(fill)});
  return id;
}

void OverlaySources::Remove(int id) {
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.id == id; }),
                 sources_.end());
}

OverlayBatch& OverlaySources::Build(int screenWidth, int screenHeight) {
  batch_.Clear();
  // Walk by id so that sources added or removed by a callback do not upset the walk.
  std::vector<int>& ids = ids_;
  ids.clear();
  for (const Source& s : sources_) ids.push_back(s.id);
  for (size_t k = 0; k < ids.size(); ++k) {
    const int id = ids[k];
    auto it = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.id == id; });
    // A source removed during the walk is skipped here; one added during it has no entry in ids
    // and first runs at the next Build.
    if (it == sources_.end()) continue;
    FillFunction fill = it->fill;  // the callback may remove its own entry
    fill(batch_, screenWidth, screenHeight);
  }
  return batch_;
}

}  // namespace zelv
