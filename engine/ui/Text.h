#pragma once
// A text label: UTF-8 text in a font, style and size, coloured, aligned in its
// rectangle, wrapped or not. Without a font it uses the default interface font.
// It reports its preferred size to layouts (the height grows with the lines).
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextGenerator.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Text : public Graphic, public ILayoutElement {
 public:
  ZELV_COMPONENT(Text)
  static void Reflect(TypeBuilder<Text>& t);
  Text();

  std::string text;
  std::shared_ptr<Font> font;
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 14;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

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
  struct Key {
    std::string text;
    std::shared_ptr<Font> font;
    FontStyle style;
    int size;
    float scale, lineSpacing;
    TextAnchor alignment;
    HorizontalWrapMode h;
    VerticalWrapMode v;
    bool bestFit;
    int minSize, maxSize;
    Rect box;
    bool operator==(const Key&) const = default;
  };
  Key MakeKey(const Rect& box, float scale) const;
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
