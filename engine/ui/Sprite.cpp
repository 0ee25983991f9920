#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace zelv {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float ppu,
                                       Vector4 border) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    float x0 = std::clamp(rect.xMin(), 0.0f, w), y0 = std::clamp(rect.yMin(), 0.0f, h);
    float x1 = std::clamp(rect.xMax(), x0, w), y1 = std::clamp(rect.yMax(), y0, h);
    rect = Rect::MinMax(x0, y0, x1, y1);
    s->name = texture->name;
  }
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = ppu > 0 ? ppu : 100;
  s->border = glm::max(border, Vector4(0));
  return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
  if (!texture) return nullptr;
  Rect r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  return Create(std::move(texture), r);
}

Vector4 Sprite::uv() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.xMin() / w, rect.yMin() / h, rect.xMax() / w, rect.yMax() / h};
}

}  // namespace zelv
