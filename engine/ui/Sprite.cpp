#include "engine/ui/Sprite.h"

#include <algorithm>
#include <map>

#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Texture.h"

namespace zelv {

namespace {

// The image behind sprites, read here rather than through the renderer's texture
// loader so that interface files do not depend on which loaders a program links.
std::shared_ptr<Texture> LoadSpriteTexture(const Json& v, ReadContext& ctx) {
  if (!v.is_string()) ctx.Fail("expected an image file, got " + JsonTypeName(v));
  const std::string path = v.get<std::string>();
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  if (auto it = cache.find(path); it != cache.end()) {
    if (auto t = it->second.lock()) return t;
  }
  std::string error;
  auto t = Texture::LoadPNG(path, &error);
  if (!t) ctx.Fail("cannot read image \"" + path + "\": " + error);
  t->name = path;
  t->wrapMode = WrapMode::Clamp;
  cache[path] = t;
  return t;
}

}  // namespace

// In scene files a sprite is an image file of the assets folder (the whole image), or
// {"texture": file, "rect": [x, y, w, h], "pivot": [x, y], "pixelsPerUnit": n,
//  "border": [left, bottom, right, top]} for a part of one.
void Sprite::RegisterLoader() {
  AssetLoaders::Register<Sprite>([](const Json& v, ReadContext& ctx) -> std::shared_ptr<Sprite> {
    if (v.is_string()) return Sprite::FromTexture(LoadSpriteTexture(v, ctx));
    if (!v.is_object() || !v.contains("texture")) ctx.Fail("expected an image file or {\"texture\": ...}, got " + JsonTypeName(v));
    auto tex = LoadSpriteTexture(v["texture"], ctx);
    Rect r(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    Vector2 pivot(0.5f, 0.5f);
    float ppu = 100;
    Vector4 border(0);
    if (v.contains("rect")) ReadFloats(v["rect"], &r.x, 4, ctx, "[x, y, width, height]");
    if (v.contains("pivot")) ReadFloats(v["pivot"], &pivot.x, 2, ctx, "[x, y]");
    if (v.contains("pixelsPerUnit")) FieldCodec<float>::Read(v["pixelsPerUnit"], ppu, ctx);
    if (v.contains("border")) ReadFloats(v["border"], &border.x, 4, ctx, "[left, bottom, right, top]");
    return Sprite::Create(tex, r, pivot, ppu, border);
  });
}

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
