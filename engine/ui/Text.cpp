/*
 * Turns a UTF-8 string and a style into textured rectangles, and answers size queries from
 * layouts. Setters only mark the label dirty; the work happens when layout(), preferredWidth() or
 * preferredHeight() is called. Each of these keeps its own key of text, settings and box, and
 * calls TextGenerator again only when Refresh finds the key out of date. All three share one
 * decoded copy of the text.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/formats/Utf8.h"

namespace zelv {

void Text::Reflect(TypeBuilder<Text>& t) {
  // The fields bind to the members, so a write through them skips SetLayoutDirty; the cached
  // layout and sizes still notice it, because Refresh compares contents.
  t.Base<Graphic>()
      .Field("text", &Text::text_)
      .Field("font", &Text::style_, &TextStyle::font)
      .Field("fontStyle", &Text::style_, &TextStyle::fontStyle)
      .Field("fontSize", &Text::style_, &TextStyle::fontSize)
      .Field("lineSpacing", &Text::style_, &TextStyle::lineSpacing)
      .Field("alignment", &Text::style_, &TextStyle::alignment)
      .Field("horizontalOverflow", &Text::style_, &TextStyle::horizontalOverflow)
      .Field("verticalOverflow", &Text::style_, &TextStyle::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::style_, &TextStyle::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::style_, &TextStyle::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::style_, &TextStyle::resizeTextMaxSize);
}

Text::Text() { SetColor(Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1)); }

void Text::SetText(std::string_view t) {
  if (t == text_) return;
  text_.assign(t);
  SetLayoutDirty();
}

void Text::SetStyle(const TextStyle& s) {
  if (s == style_) return;
  style_ = s;
  SetLayoutDirty();
}

// Shared by the setters below: an equal value returns early, so setting a field every frame does
// not dirty the layout.
template <class M>
void Text::SetStyleField(M TextStyle::*field, M value) {
  if (style_.*field == value) return;
  style_.*field = std::move(value);
  SetLayoutDirty();
}

void Text::SetFont(std::shared_ptr<Font> v) { SetStyleField(&TextStyle::font, std::move(v)); }
void Text::SetFontStyle(FontStyle v) { SetStyleField(&TextStyle::fontStyle, v); }
void Text::SetFontSize(int v) { SetStyleField(&TextStyle::fontSize, v); }
void Text::SetLineSpacing(float v) { SetStyleField(&TextStyle::lineSpacing, v); }
void Text::SetAlignment(TextAnchor v) { SetStyleField(&TextStyle::alignment, v); }
void Text::SetHorizontalOverflow(HorizontalWrapMode v) { SetStyleField(&TextStyle::horizontalOverflow, v); }
void Text::SetVerticalOverflow(VerticalWrapMode v) { SetStyleField(&TextStyle::verticalOverflow, v); }
void Text::SetResizeTextForBestFit(bool v) { SetStyleField(&TextStyle::resizeTextForBestFit, v); }
void Text::SetResizeTextMinSize(int v) { SetStyleField(&TextStyle::resizeTextMinSize, v); }
void Text::SetResizeTextMaxSize(int v) { SetStyleField(&TextStyle::resizeTextMaxSize, v); }

std::shared_ptr<Font> Text::usedFont() const { return style_.font ? style_.font : Font::GetDefault(); }

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings() const {
  TextGenerationSettings s;
  s.style() = style();
  // Has to follow the style copy, whose font may be null; the generator lays out nothing without a
  // font.
  s.font = usedFont();
  s.scaleFactor = pixelsPerUnit();
  return s;
}

const std::u32string& Text::Decoded() const {
  if (decodedFrom_ != text_ || (decoded_.empty() && !text_.empty())) {
    // Decoded into the kept buffer: a changing readout allocates nothing here.
    decoded_.clear();
    // Next moves i past the bytes it reads, so the loop has no step of its own. Layout indices
    // therefore count code points, not bytes: a two-byte "é" is one entry.
    for (size_t i = 0; i < text_.size();) decoded_.push_back(Utf8::Next(text_, i));
    decodedFrom_ = text_;
  }
  return decoded_;
}

bool Text::Refresh(Key& k, const Rect& box) const {
  // Compared in place: a key copied every frame would copy the text every frame.
  const TextGenerationSettings s = GetGenerationSettings();
  if (k.text == text_ && k.settings.style() == s.style() && k.settings.scaleFactor == s.scaleFactor && k.box == box) {
    return false;
  }
  k.text = text_;
  k.settings = s;
  k.box = box;
  return true;
}

const TextLayout& Text::layout() const {
  RectTransform* rt = rectTransform();
  Rect box = rt ? rt->rect() : Rect();
  // Refresh is called on its own line because it also fills the key that Generate reads. Inside
  // the condition, a first call would stop at !layoutValid_ and generate from empty settings.
  const bool changed = Refresh(layoutKey_, box);
  if (!layoutValid_ || changed) {
    TextGenerator::Generate(Decoded(), layoutKey_.settings, box, layout_);
    layoutValid_ = true;
  }
  return layout_;
}

float Text::preferredWidth() const {
  // The key holds an empty box since this width does not depend on the rectangle, so resizing the
  // label keeps the cached value.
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
  // Only the width goes into the key: it decides the wrapping, while a change of the rectangle's
  // height leaves the result as it was.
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
  if (!f || text_.empty()) return;
  const TextLayout& l = layout();
  Color c = drawColor();
  const auto& pages = f->atlasPages();
  int current = -1;
  for (const auto& g : l.glyphs) {
    // Starting at -1 makes the first glyph set its page. After that only a change of page does:
    // pages 0, 0, 1, 0 give three calls.
    if (g.page != current) {
      current = g.page;
      vh.SetTexture(pages[current]);
    }
    vh.AddRect(g.min, g.max, g.uvMin, g.uvMax, c);
  }
}

}  // namespace zelv
