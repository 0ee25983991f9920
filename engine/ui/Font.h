#pragma once
// A font family drawn with FreeType: the game's own fonts, shipped in its content
// (fonts/Fonts.json lists the families and their files, read through ContentFile),
// then, on desktop, the system's fonts through fontconfig. Normal, bold, italic and
// bold-italic faces (made up by emboldening or slanting when the family has no such
// face), glyphs rendered on demand into shared atlas textures, kerning, and fallback
// fonts for characters the family lacks (the game's other fonts first, then the
// system's). Fonts are process-wide assets: Find returns the same font for the same name.
#include "engine/core/ReflectionFwd.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace zelv {

class Texture;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
ZELV_ENUM_NAMES(FontStyle, {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic}, {"BoldAndItalic", FontStyle::BoldAndItalic}})

// One rendered glyph at one pixel size. Metrics are in pixels; the bitmap's top
// left corner is (bearingX, bearingY) from the pen position on the baseline, y up.
struct GlyphInfo {
  float advance = 0;
  int bearingX = 0, bearingY = 0;
  int width = 0, height = 0;
  int page = -1;             // atlas page, -1 for glyphs without pixels (spaces)
  int atlasX = 0, atlasY = 0;  // lower-left corner of the bitmap in the page
  bool missing = false;      // no installed font has the character
};

struct FontLineMetrics {
  float ascender = 0;   // pixels above the baseline
  float descender = 0;  // pixels below it (negative)
  float lineHeight = 0; // baseline to baseline
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // A family by name ("DejaVu Sans"), case-insensitive: a shipped one, else an installed
  // one; null when neither has that family.
  static std::shared_ptr<Font> Find(const std::string& family);
  // The closest installed family: the named one if present, else what fontconfig
  // substitutes (never null while any font is installed). `size` is the default size.
  static std::shared_ptr<Font> CreateDynamicFontFromOSFont(const std::string& family, int size);
  static std::shared_ptr<Font> CreateDynamicFontFromOSFont(const std::vector<std::string>& families, int size);
  // A font file shipped with the game (a content name, or a file's absolute path);
  // other styles are made up from it.
  static std::shared_ptr<Font> LoadFromFile(const std::string& path, std::string* error = nullptr);
  // The interface's default family (DejaVu Sans), used by texts without a font.
  static std::shared_ptr<Font> GetDefault();
  // Every family that Find knows: the shipped ones and the installed ones.
  static std::vector<std::string> GetOSInstalledFontNames();
  // The families shipped in the content.
  static std::vector<std::string> GetBundledFontNames();
  // Whether the system's fonts (fontconfig) may be used: the desktop's fallback for
  // families and characters the game's own fonts lack. On where the build has
  // fontconfig, unless ZELV_SYSTEM_FONTS=0. Switching forgets the fonts looked up so
  // far (widgets keep the ones they hold).
  static void SetSystemFontsEnabled(bool on);
  static bool systemFontsEnabled();
  // Lets scene files name fonts: an installed family or a font file of the assets folder.
  static void RegisterLoader();

  const std::string& name() const { return name_; }
  int fontSize = 16;

  // Whether the family itself (not a fallback) has the character.
  bool HasCharacter(uint32_t codepoint) const;
  const GlyphInfo& GetGlyph(uint32_t codepoint, FontStyle style, int pixelSize);
  // Extra advance between two characters, pixels (usually negative or zero).
  float GetKerning(uint32_t left, uint32_t right, FontStyle style, int pixelSize);
  FontLineMetrics GetLineMetrics(FontStyle style, int pixelSize);

  // Atlas textures: white with the glyphs' coverage in alpha.
  const std::vector<std::shared_ptr<Texture>>& atlasPages() const;
  // A solid white spot on the first atlas page: plain-coloured interface quads drawn
  // from it share one texture (one draw) with the text around them.
  const std::shared_ptr<Texture>& whitePage();
  Vector2 whiteTexelUV();
  // The file drawn for a style, and whether the style is made up from another face.
  std::string filePath(FontStyle style) const;
  bool IsSynthesized(FontStyle style) const;
  // Glyphs rendered so far (all sizes and styles).
  size_t glyphCount() const;

  struct Impl;

 private:
  Font();
  std::string name_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelv
