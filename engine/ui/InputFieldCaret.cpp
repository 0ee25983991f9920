/*
 * Builds the mesh for a focused input field's caret or selection from the layout of its text
 * component. The field's positions count through the whole text while the layout holds just the
 * shown part, so drawStart_ is subtracted first. A selection gives a rectangle for each visible
 * row it covers and no caret; otherwise one bar is drawn during the first half of each blink.
 * Without focus the mesh stays empty.
 */
#include "engine/ui/InputFieldCaret.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

bool InputFieldCaret::ChangesByItself() const {
  InputField* f = field.get();
  return f && f->isFocused();
}

void InputFieldCaret::OnPopulateMesh(VertexHelper& vh, const MeshContext& ctx) {
  InputField* f = field.get();
  if (!f || !f->isFocused()) return;
  Text* text = f->textComponent.get();
  RectTransform* own = rectTransform();
  if (!text || !own || !text->rectTransform()) return;
  const TextLayout& l = text->layout();
  // From the text's coordinates into ours (they normally coincide).
  Matrix4x4 toOwn = own->worldToLocalMatrix() * text->rectTransform()->localToWorldMatrix();
  auto map = [&](Vector2 p) {
    Vector4 v = toOwn * Vector4(p.x, p.y, 0, 1);
    return Vector2(v.x, v.y);
  };
  auto charAt = [&](int displayIndex) {
    displayIndex = std::clamp(displayIndex, 0, static_cast<int>(l.chars.size()) - 1);
    return l.chars[displayIndex];
  };
  auto lineOf = [&](int line) -> const TextLayout::Line* {
    if (line < 0 || line >= static_cast<int>(l.lines.size())) return nullptr;
    return &l.lines[line];
  };
  int caret = f->caret_ - f->drawStart_, anchor = f->anchor_ - f->drawStart_;
  int visibleEnd = f->drawEnd_ - f->drawStart_;
  Rect box = text->rectTransform()->rect();
  float lineHeight = text->fontSize() * text->lineSpacing() * 1.2f;
  if (f->caret_ != f->anchor_) {
    int a = std::clamp(std::min(caret, anchor), 0, visibleEnd);
    int b = std::clamp(std::max(caret, anchor), 0, visibleEnd);
    // Goes row by row. If the first row ends at 5 and 2 to 8 is selected, it draws 2 to 5, steps
    // over the break and draws 6 to 8.
    int i = a;
    while (i < b) {
      auto ca = charAt(i);
      const TextLayout::Line* line = lineOf(ca.line);
      if (!line) break;
      int end = std::min(b, line->end);
      float x0 = ca.x, x1 = charAt(end).x;
      if (end == line->end && end < b) x1 += 4;  // the selected line break shows
      if (line->visible && x1 > x0) {
        Vector2 p0 = map({x0, line->bottom}), p1 = map({x1, line->top});
        vh.AddRect(p0, p1, {0, 0}, {0, 0}, f->selectionColor);
      }
      // On an empty row end equals i, so one is added to keep the loop moving.
      i = end > i ? end : i + 1;
      if (i == line->end) ++i;  // skip the break itself
    }
    return;
  }
  if (f->caretBlinkRate > 0) {
    // A rate of 0.85 gives a period of about 1.18 s, with the caret shown for the first 0.59 s.
    // Edits reset blinkStart_, so it shows right after a key.
    double period = 1.0 / f->caretBlinkRate;
    double t = std::fmod(Time::unscaledTime() - f->blinkStart_, period);
    if (t > period * 0.5) return;
  }
  auto c = charAt(std::clamp(caret, 0, visibleEnd));
  const TextLayout::Line* line = lineOf(c.line);
  float top, bottom;
  if (line) {
    top = line->top;
    bottom = line->bottom;
  } else {
    // Empty text: a caret where the first line would be.
    int row = static_cast<int>(text->alignment()) / 3;
    top = row == 0 ? box.yMax() : (row == 1 ? box.center().y + lineHeight * 0.5f : box.yMin() + lineHeight);
    bottom = top - lineHeight;
    int col = static_cast<int>(text->alignment()) % 3;
    c.x = col == 0 ? box.xMin() : (col == 1 ? box.center().x : box.xMax());
  }
  // Divided by the canvas scale to keep its width on screen: 1 pixel at scale 2 is 0.5 units.
  float w = f->caretWidth / (ctx.scaleFactor > 0 ? ctx.scaleFactor : 1.0f);
  Vector2 p0 = map({c.x, bottom}), p1 = map({c.x + w, top});
  vh.AddRect(p0, p1, {0, 0}, {0, 0}, f->caretColor);
}

}  // namespace zelv
