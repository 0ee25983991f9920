#pragma once
// A text label: UTF-8 text in a font, style and size, coloured, aligned in its
// rectangle, wrapped or not. Without a font it uses the default interface font.
// It reports its preferred size to layouts (the height grows with the lines).
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextGenerator.h"

namespace zelv {

template <class T>
class TypeBuilder;

// The style's fields (font, fontSize, alignment, ...) are the label's own; each has a
// setter, and a setter that changes the look makes the label's triangles again (and
// its layout, where a layout reads its size).
class Text : public Graphic, public ILayoutElement {
 public:
  ZELV_COMPONENT(Text)
  static void Reflect(TypeBuilder<Text>& t);
  Text();

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);

  const TextStyle& style() const { return style_; }
  void SetStyle(const TextStyle& style);
  const std::shared_ptr<Font>& font() const { return style_.font; }
  FontStyle fontStyle() const { return style_.fontStyle; }
  int fontSize() const { return style_.fontSize; }
  float lineSpacing() const { return style_.lineSpacing; }
  TextAnchor alignment() const { return style_.alignment; }
  HorizontalWrapMode horizontalOverflow() const { return style_.horizontalOverflow; }
  VerticalWrapMode verticalOverflow() const { return style_.verticalOverflow; }
  bool resizeTextForBestFit() const { return style_.resizeTextForBestFit; }
  int resizeTextMinSize() const { return style_.resizeTextMinSize; }
  int resizeTextMaxSize() const { return style_.resizeTextMaxSize; }
  void SetFont(std::shared_ptr<Font> font);
  void SetFontStyle(FontStyle v);
  void SetFontSize(int v);
  void SetLineSpacing(float v);
  void SetAlignment(TextAnchor v);
  void SetHorizontalOverflow(HorizontalWrapMode v);
  void SetVerticalOverflow(VerticalWrapMode v);
  void SetResizeTextForBestFit(bool v);
  void SetResizeTextMinSize(int v);
  void SetResizeTextMaxSize(int v);

  // The font drawn: `font`, or the default one.
  std::shared_ptr<Font> usedFont() const;
  // Screen pixels per canvas unit of the canvas the text is on.
  float pixelsPerUnit() const;
  TextGenerationSettings GetGenerationSettings() const;
  // The layout inside the current rectangle (cached until something changes).
  const TextLayout& layout() const;

  float preferredWidth() const override;
  float preferredHeight() const override;
  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }

  std::shared_ptr<Texture> mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh, const MeshContext& ctx) override;

 private:
  std::string text_;
  TextStyle style_;
  template <class M>
  void SetStyleField(M TextStyle::*field, M value);
  // What a cached layout or size was made from.
  struct Key {
    std::string text;
    TextGenerationSettings settings;
    Rect box;
    bool operator==(const Key& o) const {
      return text == o.text && settings.style() == o.settings.style() && settings.scaleFactor == o.settings.scaleFactor &&
             box == o.box;
    }
  };
  // Whether `k` had to change to describe this text in `box` (it then does).
  bool Refresh(Key& k, const Rect& box) const;
  mutable Key layoutKey_{};
  mutable bool layoutValid_ = false;
  mutable TextLayout layout_;
  mutable std::u32string decoded_;
  mutable std::string decodedFrom_;
  mutable Key widthKey_{}, heightKey_{};
  mutable bool widthValid_ = false, heightValid_ = false;
  mutable float preferredWidth_ = 0, preferredHeight_ = 0;
  const std::u32string& Decoded() const;
};

}  // namespace zelv
