/*
 * Draws a texture as one quad over the rectangle. A real change of texture or coordinates marks
 * the vertices dirty.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
  t.Base<Graphic>().Field("texture", &RawImage::texture_).Field("uvRect", &RawImage::uvRect_);
}

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
  if (t == texture_) return;
  texture_ = std::move(t);
  SetVerticesDirty();
}

void RawImage::SetUVRect(const Rect& r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !texture_) return;
  // With the anchors joined, the size difference set next is the whole size. A 256 by 128 texture
  // showing half its width becomes 128 by 128.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({std::round(texture_->width() * uvRect_.width), std::round(texture_->height() * uvRect_.height)});
}

void RawImage::OnPopulateMesh(VertexHelper& vh, const MeshContext&) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  vh.AddRect(r.min(), r.max(), uvRect_.min(), uvRect_.max(), drawColor());
}

}  // namespace zelv
