#pragma once
// Lays out a text in a box: glyphs of a font at the canvas's pixel size, kerning,
// line breaks at new lines and (when wrapping) between words, or inside a word too
// long for a line, alignment, truncation of lines that do not fit, and optionally
// the largest font size that makes the text fit.
#include "engine/core/ReflectionFwd.h"
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/Rect.h"

namespace zelv {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
ZELV_ENUM_NAMES(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight}, {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}})
ZELV_ENUM_NAMES(HorizontalWrapMode, {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}})
ZELV_ENUM_NAMES(VerticalWrapMode, {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}})

// How a text looks: the one record a Text label holds, the generator reads and a
// copy of a label (a dropdown's item) takes over.
struct TextStyle {
  std::shared_ptr<Font> font;  // null: the default interface font
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 14;           // canvas units
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  const TextStyle& style() const { return *this; }
  TextStyle& style() { return *this; }
  bool operator==(const TextStyle&) const = default;
};

struct TextGenerationSettings : TextStyle {
  float scaleFactor = 1;  // screen pixels per canvas unit
};

// The result, in the box's coordinates (canvas units).
struct TextLayout {
  struct Glyph {
    Vector2 min, max;
    Vector2 uvMin, uvMax;
    int page = 0;
    int charIndex = 0;
  };
  // One per code point plus one after the last: where a caret before it stands.
  struct Char {
    float x = 0;
    int line = 0;
  };
  struct Line {
    int start = 0, end = 0;  // code points [start, end), without the line break
    float top = 0, bottom = 0;
    float x = 0, width = 0;
    bool visible = true;
  };
  std::vector<Glyph> glyphs;
  std::vector<Char> chars;
  std::vector<Line> lines;
  float width = 0;   // widest line
  float height = 0;  // all lines
  int fontSizeUsed = 0;
  bool anyMissingGlyph = false;

  // The caret position (0..length) nearest to a point in the box's coordinates.
  int CaretIndexAt(Vector2 point) const;
};

class TextGenerator {
 public:
  static TextLayout Generate(std::u32string_view text, const TextGenerationSettings& settings, const Rect& box);
  // The same, filling `out` in place: a label laid out again reuses its buffers.
  static void Generate(std::u32string_view text, const TextGenerationSettings& settings, const Rect& box,
                       TextLayout& out);
  // Width of the widest line without wrapping.
  static float PreferredWidth(std::u32string_view text, const TextGenerationSettings& settings);
  // Height of all lines when wrapped at `width` (as the settings say).
  static float PreferredHeight(std::u32string_view text, const TextGenerationSettings& settings, float width);
};

}  // namespace zelv
