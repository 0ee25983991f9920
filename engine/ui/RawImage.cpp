#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
  t.Base<Graphic>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !texture) return;
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({std::round(texture->width() * uvRect.width), std::round(texture->height() * uvRect.height)});
}

void RawImage::OnPopulateMesh(VertexHelper& vh, const MeshContext&) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  vh.AddRect(r.min(), r.max(), uvRect.min(), uvRect.max(), drawColor());
}

}  // namespace zelv
