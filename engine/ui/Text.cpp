#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/formats/Utf8.h"

namespace zelv {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontStyle", &Text::fontStyle)
      .Field("fontSize", &Text::fontSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

Text::Text() { color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1); }

std::shared_ptr<Font> Text::usedFont() const { return font ? font : Font::GetDefault(); }

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings() const {
  TextGenerationSettings s;
  s.style() = style();
  s.font = usedFont();
  s.scaleFactor = pixelsPerUnit();
  return s;
}

const std::u32string& Text::Decoded() const {
  if (decodedFrom_ != text || (decoded_.empty() && !text.empty())) {
    decoded_ = Utf8::Decode(text);
    decodedFrom_ = text;
  }
  return decoded_;
}

bool Text::Refresh(Key& k, const Rect& box) const {
  // Compared in place: a key copied every frame would copy the text every frame.
  const TextGenerationSettings s = GetGenerationSettings();
  if (k.text == text && k.settings.style() == s.style() && k.settings.scaleFactor == s.scaleFactor && k.box == box) {
    return false;
  }
  k.text = text;
  k.settings = s;
  k.box = box;
  return true;
}

const TextLayout& Text::layout() const {
  RectTransform* rt = rectTransform();
  Rect box = rt ? rt->rect() : Rect();
  const bool changed = Refresh(layoutKey_, box);
  if (!layoutValid_ || changed) {
    layout_ = TextGenerator::Generate(Decoded(), layoutKey_.settings, box);
    layoutValid_ = true;
  }
  return layout_;
}

float Text::preferredWidth() const {
  const bool changed = Refresh(widthKey_, Rect());
  if (!widthValid_ || changed) {
    preferredWidth_ = TextGenerator::PreferredWidth(Decoded(), widthKey_.settings);
    widthValid_ = true;
  }
  return preferredWidth_;
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  float w = rt ? rt->rect().width : 0;
  const bool changed = Refresh(heightKey_, Rect(0, 0, w, 0));
  if (!heightValid_ || changed) {
    preferredHeight_ = TextGenerator::PreferredHeight(Decoded(), heightKey_.settings, w);
    heightValid_ = true;
  }
  return preferredHeight_;
}

std::shared_ptr<Texture> Text::mainTexture() const {
  auto f = usedFont();
  if (!f || f->atlasPages().empty()) return nullptr;
  return f->atlasPages().front();
}

void Text::OnPopulateMesh(VertexHelper& vh, const MeshContext&) {
  auto f = usedFont();
  if (!f || text.empty()) return;
  const TextLayout& l = layout();
  Color c = drawColor();
  const auto& pages = f->atlasPages();
  int current = -1;
  for (const auto& g : l.glyphs) {
    if (g.page != current) {
      current = g.page;
      vh.SetTexture(pages[current]);
    }
    vh.AddRect(g.min, g.max, g.uvMin, g.uvMax, c);
  }
}

}  // namespace zelv
