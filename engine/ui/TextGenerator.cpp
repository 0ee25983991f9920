/*
 * Breaks text into lines and places a rectangle for each drawn glyph and a caret position for each
 * code point. Prepare does the measuring for one font size: pixel size, advances and kerning, then
 * line breaks. Generate calls it once, or repeatedly to search for the best fitting size, and then
 * aligns the lines in the box. The work is done in pixels, with y upwards from the bottom of the
 * box, and results are divided by the scale factor to return to canvas units. The working buffers
 * are shared by the calls of a thread, so one call overwrites what the last left there.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Texture.h"

namespace zelv {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x3000; }
// Leaves out the no-break space (0x00A0), which IsSpace accepts: it may hang past a line's end but
// does not offer a place to break.
bool IsBreakableSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Measured {
  // Both lists have one entry per code point; new lines keep zero.
  std::vector<float> advance;  // pixels
  std::vector<float> kern;     // pixels, against the previous code point
};

int PixelSize(int fontSize, float scale) {
  float s = scale > 0 ? scale : 1.0f;
  // Rounds to whole pixels and never below 1: size 14 at scale 1.5 gives 21.
  return std::max(1, static_cast<int>(std::lround(fontSize * s)));
}

// Fills `m` in place: its buffers are kept from the last text measured.
void Measure(std::u32string_view text, Font& font, FontStyle style, int px, Measured& m) {
  m.advance.assign(text.size(), 0.0f);
  m.kern.assign(text.size(), 0.0f);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\n') continue;
    if (c == U'\t') {
      // A tab is as wide as four spaces and takes no kerning itself.
      m.advance[i] = font.GetGlyph(U' ', style, px).advance * 4;
      continue;
    }
    m.advance[i] = font.GetGlyph(c, style, px).advance;
    if (i > 0 && text[i - 1] != U'\n') m.kern[i] = font.GetKerning(text[i - 1], c, style, px);
  }
}

// Code points from start up to but not including end; the width is in pixels.
struct Range {
  int start, end;
  float width;
};

float Width(const Measured& m, std::u32string_view text, int s, int e) {
  // Trailing spaces do not count for alignment.
  while (e > s && IsSpace(text[e - 1])) --e;
  float w = 0;
  // The first character's kerning is left out, as it refers to a character on the line before.
  // Generate moves its pen by the same rule.
  for (int i = s; i < e; ++i) w += m.advance[i] + (i > s ? m.kern[i] : 0);
  return w;
}

// Splits at new lines first, then wraps each paragraph. With advances of 10 and a width of 30, "ab
// cd" overflows at "c", goes back to the space and gives [0, 2) and [3, 5). Empty paragraphs keep
// a line: "a\n\nb" gives three, and empty text gives one.
void BreakLines(std::u32string_view text, const Measured& m, bool wrap, float maxWidth, std::vector<Range>& lines) {
  lines.clear();
  const int n = static_cast<int>(text.size());
  int s = 0;
  while (true) {
    int pe = s;
    while (pe < n && text[pe] != U'\n') ++pe;
    int ls = s;
    do {
      float w = 0;
      int e = ls;
      int lastSpace = -1;
      while (e < pe) {
        float a = m.advance[e] + (e > ls ? m.kern[e] : 0);
        // The e > ls test lets each line take at least one character, however narrow the box;
        // without it the loop would not advance. Spaces may run past the edge.
        if (wrap && e > ls && !IsSpace(text[e]) && w + a > maxWidth + 0.01f) break;
        if (IsBreakableSpace(text[e])) lastSpace = e;
        w += a;
        ++e;
      }
      if (e >= pe) {
        lines.push_back({ls, pe, 0});
        ls = pe;
        break;
      }
      // A space at the line's very start does not count, since breaking there would leave an empty
      // line.
      if (lastSpace > ls) {
        lines.push_back({ls, lastSpace, 0});
        ls = lastSpace + 1;
        while (ls < pe && IsBreakableSpace(text[ls])) ++ls;  // no line starts with the spaces of a break
      } else {
        // With no space to go back to, the word is cut: "abcdef" with room for three becomes "abc"
        // and "def".
        lines.push_back({ls, e, 0});
        ls = e;
      }
    } while (ls < pe);
    if (pe >= n) break;
    s = pe + 1;
  }
  for (auto& l : lines) l.width = Width(m, text, l.start, l.end);
}

struct Fit {
  int px;
  float lineHeight;
  FontLineMetrics metrics;
  Measured measured;
  std::vector<Range> lines;
};

// Needs a font. The box width comes in canvas units and is scaled here to match the pixel
// advances.
void Prepare(std::u32string_view text, const TextGenerationSettings& s, int fontSize, float boxWidth, Fit& f) {
  f.px = PixelSize(fontSize, s.scaleFactor);
  f.metrics = s.font->GetLineMetrics(s.fontStyle, f.px);
  f.lineHeight = f.metrics.lineHeight * (s.lineSpacing > 0 ? s.lineSpacing : 1.0f);
  Measure(text, *s.font, s.fontStyle, f.px, f.measured);
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
  BreakLines(text, f.measured, wrap, boxWidth * scale, f.lines);
}

// Working buffers kept between calls (one set per thread), so that laying out a
// changed label allocates only when a text outgrows every one before it.
struct Scratch {
  // The search for a size keeps its best result in fit and tries the next size in trial.
  Fit fit, trial;
};
Scratch& ScratchBuffers() {
  thread_local Scratch s;
  return s;
}

}  // namespace

TextLayout TextGenerator::Generate(std::u32string_view text, const TextGenerationSettings& s, const Rect& box) {
  TextLayout out;
  Generate(text, s, box, out);
  return out;
}

void TextGenerator::Generate(std::u32string_view text, const TextGenerationSettings& s, const Rect& box,
                             TextLayout& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.width = 0;
  out.height = 0;
  out.fontSizeUsed = 0;
  out.anyMissingGlyph = false;
  const int n = static_cast<int>(text.size());
  // One caret per code point and one for the end. Filled before the font test, so the list has its
  // full length even without a font.
  out.chars.assign(n + 1, TextLayout::Char{box.xMin(), 0});
  if (!s.font) return;
  const float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
  const float inv = 1.0f / scale;
  const float boxW = box.width * scale, boxH = box.height * scale;

  int size = s.fontSize;
  Scratch& scratch = ScratchBuffers();
  Fit& fit = scratch.fit;
  if (s.resizeTextForBestFit) {
    // Takes the smaller of the two limits, so swapped limits still give a usable range.
    int lo = std::max(1, std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
    int hi = std::max(lo, s.resizeTextMaxSize);
    auto fits = [&](int sz, Fit& f) {
      Prepare(text, s, sz, box.width, f);
      if (f.lines.size() * f.lineHeight > boxH + 0.5f) return false;
      // Width is tested only without wrapping; wrapped lines were already broken to the box.
      if (s.horizontalOverflow == HorizontalWrapMode::Overflow) {
        for (auto& l : f.lines) {
          if (l.width > boxW + 0.5f) return false;
        }
      }
      return true;
    };
    // The largest size that fits (kept in `fit`); the smallest when none does.
    bool found = false;
    while (lo <= hi) {
      // A binary search, which relies on smaller sizes fitting whenever a larger one does. From 10
      // to 40 it tries 25, then 33 if that fits or 17 if not.
      int mid = (lo + hi) / 2;
      if (fits(mid, scratch.trial)) {
        // Keeps the fitting result without copying and hands the older buffers to the next trial.
        std::swap(fit, scratch.trial);
        size = mid;
        found = true;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    if (!found) {
      size = std::max(1, std::min(s.resizeTextMinSize, s.resizeTextMaxSize));
      // Needed because fit still holds what an earlier call left in it.
      Prepare(text, s, size, box.width, fit);
    }
  } else {
    Prepare(text, s, size, box.width, fit);
  }
  out.fontSizeUsed = size;

  const int lineCount = static_cast<int>(fit.lines.size());
  int visible = lineCount;
  if (s.verticalOverflow == VerticalWrapMode::Truncate && fit.lineHeight > 0) {
    // Counts whole lines only: a box of 50 pixels with lines of 20 shows two. At least one line
    // stays visible, even in a box too low for it.
    int fitting = static_cast<int>(std::floor((boxH + 0.5f) / fit.lineHeight));
    visible = std::clamp(fitting, 1, std::max(1, lineCount));
  }
  // Uses the visible lines, so truncated text is aligned by what is shown.
  const float blockH = visible * fit.lineHeight;
  int row = static_cast<int>(s.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  int col = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
  float top = boxH;
  // Height of the block's top edge above the box's bottom: for a box of 100 and a block of 40,
  // middle gives 70, leaving 30 above and below.
  if (row == 1) top = (boxH + blockH) * 0.5f;
  if (row == 2) top = blockH;
  top = std::round(top);

  const auto& pages = s.font->atlasPages();
  float widest = 0;
  // Truncated lines still get their line entry and carets; only their glyphs are left out.
  for (int li = 0; li < lineCount; ++li) {
    const Range& r = fit.lines[li];
    float lineTop = top - li * fit.lineHeight;
    float baseline = std::round(lineTop - fit.metrics.ascender);
    float x0 = 0;
    if (col == 1) x0 = (boxW - r.width) * 0.5f;
    if (col == 2) x0 = boxW - r.width;
    x0 = std::round(x0);
    widest = std::max(widest, r.width);
    TextLayout::Line line;
    line.start = r.start;
    line.end = r.end;
    line.top = box.yMin() + lineTop * inv;
    line.bottom = box.yMin() + (lineTop - fit.lineHeight) * inv;
    line.x = box.xMin() + x0 * inv;
    line.width = r.width * inv;
    line.visible = li < visible;
    out.lines.push_back(line);

    float pen = x0;
    for (int i = r.start; i < r.end; ++i) {
      if (i > r.start) pen += fit.measured.kern[i];
      out.chars[i] = {box.xMin() + pen * inv, li};
      char32_t c = text[i];
      if (line.visible && c != U'\t' && c != U'\n') {
        const GlyphInfo& g = s.font->GetGlyph(c, s.fontStyle, fit.px);
        out.anyMissingGlyph = out.anyMissingGlyph || g.missing;
        // A glyph without a valid page draws nothing, but the pen still moves on by its advance.
        if (g.page >= 0 && g.page < static_cast<int>(pages.size())) {
          float gx0 = pen + g.bearingX, gy1 = baseline + g.bearingY;
          float gx1 = gx0 + g.width, gy0 = gy1 - g.height;
          // The page's width divides both axes, so the coordinates rely on square pages.
          float ps = static_cast<float>(pages[g.page]->width());
          TextLayout::Glyph q;
          q.min = {box.xMin() + gx0 * inv, box.yMin() + gy0 * inv};
          q.max = {box.xMin() + gx1 * inv, box.yMin() + gy1 * inv};
          q.uvMin = {g.atlasX / ps, g.atlasY / ps};
          q.uvMax = {(g.atlasX + g.width) / ps, (g.atlasY + g.height) / ps};
          q.page = g.page;
          q.charIndex = i;
          out.glyphs.push_back(q);
        }
      }
      pen += fit.measured.advance[i];
    }
    // The caret after the line's last character, and on the break (new line or space).
    int after = r.end;
    // When a word was cut, this index is also the next line's first character, and the next pass
    // overwrites it.
    if (after <= n) out.chars[after] = {box.xMin() + pen * inv, li};
    // Characters skipped by the break (spaces) sit at the end of the line.
    int nextStart = li + 1 < lineCount ? fit.lines[li + 1].start : n + 1;
    for (int i = r.end + 1; i < nextStart && i <= n; ++i) out.chars[i] = {box.xMin() + pen * inv, li};
  }
  if (lineCount > 0) {
    const auto& last = out.lines.back();
    out.chars[n].line = lineCount - 1;
    if (fit.lines.back().end == n) {
      // already set by the loop
    } else {
      out.chars[n].x = last.x + last.width;
    }
  }
  // Both sizes include truncated lines, so they describe the whole text and can exceed the box.
  out.width = widest * inv;
  out.height = lineCount * fit.lineHeight * inv;
}

float TextGenerator::PreferredWidth(std::u32string_view text, const TextGenerationSettings& s) {
  if (!s.font) return 0;
  TextGenerationSettings t = s;
  t.horizontalOverflow = HorizontalWrapMode::Overflow;
  t.resizeTextForBestFit = false;
  Fit& f = ScratchBuffers().fit;
  // The width of 0 has no effect, because wrapping was turned off above.
  Prepare(text, t, t.fontSize, 0, f);
  float w = 0;
  for (auto& l : f.lines) w = std::max(w, l.width);
  return w / (s.scaleFactor > 0 ? s.scaleFactor : 1.0f);
}

float TextGenerator::PreferredHeight(std::u32string_view text, const TextGenerationSettings& s, float width) {
  if (!s.font) return 0;
  TextGenerationSettings t = s;
  t.resizeTextForBestFit = false;
  Fit& f = ScratchBuffers().fit;
  Prepare(text, t, t.fontSize, width, f);
  // Best fit is off, so this is the height at the set font size: three lines of 24 pixels at scale
  // 2 give 36.
  return f.lines.size() * f.lineHeight / (s.scaleFactor > 0 ? s.scaleFactor : 1.0f);
}

// The point has to be in the same coordinates as the box given to Generate.
int TextLayout::CaretIndexAt(Vector2 p) const {
  if (lines.empty()) return 0;
  // The line under the point (the nearest one above or below the text).
  int best = 0;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (!lines[i].visible) break;
    best = i;
    // Lines run downwards, so the first whose bottom is not above the point is taken. A point over
    // the text gets the first line, one below it the last visible line.
    if (p.y >= lines[i].bottom) break;
  }
  const Line& l = lines[best];
  int result = l.start;
  float bestDist = std::numeric_limits<float>::max();
  // Includes l.end, so that the caret can land after the last character. On a tie the earlier
  // index wins.
  for (int i = l.start; i <= l.end && i < static_cast<int>(chars.size()); ++i) {
    float d = std::fabs(chars[i].x - p.x);
    if (d < bestDist) {
      bestDist = d;
      result = i;
    }
  }
  return result;
}

}  // namespace zelv
