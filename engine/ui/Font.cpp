/*
 * Turns family names, font files and characters into glyph bitmaps, metrics and atlas textures.
 * Find and LoadFromFile open faces through OpenFace and fill all four style slots before handing a
 * Font out; GetGlyph, GetKerning and GetLineMetrics rely on that. GetGlyph answers from a map or
 * runs Render, which picks a face, rasterizes the character and copies its coverage to the spot
 * Pack reserved. Opened faces are shared between fonts, so the size is set again before a face is
 * measured or drawn, and the slant before it is drawn. Shipped families are tried before
 * fontconfig.
 */
#include "engine/ui/Font.h"

#if ZELV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/platform/ContentFile.h"
#include "engine/platform/Debug.h"
#include "engine/render/Texture.h"

namespace zelv {

namespace {

// Fonts are process-wide and may be released by static destructors in any order,
// so the library they were opened with stays until the process ends.
FT_Library Library() {
  // Runs once: a failed start leaves null for the rest of the process, and OpenFace turns that
  // into an error for its caller.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return lib;
}

// The system's fonts (fontconfig) are the desktop's fallback; a build without
// fontconfig (Android) and a run with ZELV_SYSTEM_FONTS=0 draw with the game's own.
bool& SystemFontsSwitch() {
  // The environment is read on the first call only. The result is a reference so that
  // SetSystemFontsEnabled can overwrite it; only the exact value "0" turns the fonts off.
  static bool on = [] {
    const char* v = std::getenv("ZELV_SYSTEM_FONTS");
    return !(v && std::string(v) == "0");
  }();
  return on;
}

#if ZELV_HAVE_FONTCONFIG
bool Fontconfig() {
  // Tested on each call, ahead of the one-time start below, so the switch can change at run time
  // and fontconfig is not started while it is off.
  if (!SystemFontsSwitch()) return false;
  static bool ok = [] {
    if (FcInit() != FcTrue) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ok;
}
#endif

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold in non-ASCII names.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// One opened font file (shared by every font that uses it).
struct Face {
  std::string path;
  int index = 0;
  FT_Face face = nullptr;
  // Must stay unchanged while `face` is open, since FreeType keeps pointing into it. The
  // destructor's body closes the face before this member is destroyed.
  std::string bytes;  // a content font's file, which FreeType reads from memory
  int currentSize = 0;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
  // Skips the work when the face already has the size. Needed before each load or measurement,
  // because another font or style sharing the face may have left a different size.
  void SetSize(int px) {
    if (currentSize == px) return;
    if (FT_IS_SCALABLE(face)) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    } else if (face->num_fixed_sizes > 0) {
      // A bitmap font: the nearest size it has.
      int best = 0;
      // With sizes 12 and 20 and a request for 17, the distances are 5 and 3, so 20 wins. On a tie
      // the earlier entry stays.
      for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (std::abs(face->available_sizes[i].height - px) < std::abs(face->available_sizes[best].height - px)) best = i;
      }
      FT_Select_Size(face, best);
    }
    // Records the requested size, not the bitmap size chosen, so repeating the same request
    // returns early.
    currentSize = px;
  }
};

// Fonts are small next to a phone's memory, and no font file of the game comes near this.
constexpr uint64_t kMaxFontFileBytes = 32ull << 20;

// A font file: a system font's path (`content` false), or a content name read through
// the content files (an APK's asset on Android) and handed to FreeType in memory.
std::shared_ptr<Face> OpenFace(const std::string& path, int index, std::string* error = nullptr, bool content = false) {
  // Weak pointers let a file close once no font uses it; an expired entry is replaced by the next
  // successful open. `content` is part of the key because the same string can name a system path
  // or a content file.
  static std::map<std::tuple<bool, std::string, int>, std::weak_ptr<Face>> cache;
  auto key = std::make_tuple(content, path, index);
  if (auto it = cache.find(key); it != cache.end()) {
    if (auto f = it->second.lock()) return f;
  }
  FT_Library lib = Library();
  if (!lib) {
    if (error) *error = "FreeType could not start";
    return nullptr;
  }
  auto f = std::make_shared<Face>();
  f->path = path;
  f->index = index;
  FT_Error e = 0;
  if (content) {
    std::string why;
    // Failures return before the cache is written, so a later call tries the file again.
    if (!ContentFile::ReadAll(path, f->bytes, &why, kMaxFontFileBytes)) {
      if (error) *error = "cannot open font file " + why;
      return nullptr;
    }
    // FreeType does not copy this memory, hence the file is read into the Face itself and not into
    // a local buffer.
    e = FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(f->bytes.data()),
                           static_cast<FT_Long>(f->bytes.size()), index, &f->face);
  } else {
    e = FT_New_Face(lib, path.c_str(), index, &f->face);
  }
  if (e != 0) {
    // Keeps the destructor from closing a face that never opened.
    f->face = nullptr;
    if (error) *error = "cannot open font file " + path + " (FreeType error " + std::to_string(e) + ")";
    return nullptr;
  }
  // Callers look glyphs up by Unicode code point, so the Unicode table has to be the active one.
  FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
  cache[key] = f;
  return f;
}

// What a fontconfig query found. The bold and italic flags describe the file itself, so callers
// can tell which part of a requested style still has to be made up.
struct Match {
  std::string path;
  int index = 0;
  std::vector<std::string> families;
  bool bold = false;    // the face itself is bold (demibold or heavier)
  bool italic = false;  // the face itself slants
};

#if ZELV_HAVE_FONTCONFIG
// Copies the strings out, since they belong to the pattern and die with it. A property the pattern
// lacks leaves the field in `out` as it was.
void ReadMatch(FcPattern* m, Match& out) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(m, FC_FILE, 0, &s) == FcResultMatch) out.path = reinterpret_cast<const char*>(s);
  int v = 0;
  if (FcPatternGetInteger(m, FC_INDEX, 0, &v) == FcResultMatch) out.index = v;
  // One font may carry several family names, for instance in different languages; all are kept for
  // HasFamily.
  for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
    out.families.emplace_back(reinterpret_cast<const char*>(s));
  }
  if (FcPatternGetInteger(m, FC_WEIGHT, 0, &v) == FcResultMatch) out.bold = v >= FC_WEIGHT_DEMIBOLD;
  // Oblique faces count as italic too, so they are not slanted a second time.
  if (FcPatternGetInteger(m, FC_SLANT, 0, &v) == FcResultMatch) out.italic = v != FC_SLANT_ROMAN;
}

// Builds a query the caller must destroy. An empty family leaves the choice to the other
// properties.
FcPattern* MakePattern(const std::string& family, bool bold, bool italic) {
  FcPattern* p = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  // Both substitutions have to run before matching: they apply the user's configuration and fill
  // in the properties left open.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  return p;
}

// Fontconfig answers with the nearest font even when the family is not installed, so true does not
// mean the name was found. Callers that need the exact family check HasFamily as well.
bool MatchFont(const std::string& family, bool bold, bool italic, Match& out) {
  if (!Fontconfig()) return false;
  FcPattern* p = MakePattern(family, bold, italic);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcPatternDestroy(p);
  if (!m) return false;
  ReadMatch(m, out);
  FcPatternDestroy(m);
  return !out.path.empty();
}

// The best installed font that has the character, in fontconfig's order of preference.
bool MatchFallback(uint32_t cp, bool bold, bool italic, Match& out) {
  if (!Fontconfig()) return false;
  FcPattern* p = MakePattern("", bold, italic);
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, cp);
  FcPatternAddCharSet(p, FC_CHARSET, cs);
  FcResult r;
  // The sorted list is ranked, not filtered by the character, which is why each entry's character
  // set is tested below. The third argument drops fonts that add no characters to those before
  // them.
  FcFontSet* set = FcFontSort(nullptr, p, FcTrue, nullptr, &r);
  FcPatternDestroy(p);
  FcCharSetDestroy(cs);
  bool found = false;
  if (set) {
    for (int i = 0; i < set->nfont && !found; ++i) {
      // Borrowed from the pattern, so it is not destroyed here, unlike `cs`.
      FcCharSet* fcs = nullptr;
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fcs) != FcResultMatch) continue;
      if (!FcCharSetHasChar(fcs, cp)) continue;
      ReadMatch(set->fonts[i], out);
      found = !out.path.empty();
    }
    FcFontSetDestroy(set);
  }
  return found;
}
#else
// Without fontconfig nothing is ever matched, and callers carry on with the shipped fonts alone.
bool MatchFont(const std::string&, bool, bool, Match&) { return false; }
bool MatchFallback(uint32_t, bool, bool, Match&) { return false; }
#endif

bool HasFamily(const Match& m, const std::string& family) {
  std::string want = Lower(family);
  for (auto& f : m.families) {
    if (Lower(f) == want) return true;
  }
  return false;
}

// The fonts shipped in the game's content: fonts/Fonts.json names each family's
// files by style ("Normal", "Bold", "Italic", "BoldAndItalic"); the font files are
// copied into the content by the build from Debian's font packages.
constexpr const char* kBundleManifest = "fonts/Fonts.json";
// The order must equal FontStyle's, because these indexes are cast to and from that enum; index 1
// is Bold and 2 is Italic in BundledStyle as well.
constexpr const char* kStyleKeys[4] = {"Normal", "Bold", "Italic", "BoldAndItalic"};

// One usable row of the manifest. Bundled drops rows without a "Normal" file, so files[0] is not
// empty in the list it returns.
struct BundledFamily {
  std::string family;
  std::string files[4];  // by style; empty where the family has no face of its own
};

// Read again when the content root changes (a test's own folder, an archive).
const std::vector<BundledFamily>& Bundled() {
  // The returned reference is to this list, which is cleared and refilled when the root changes;
  // do not hold it across such a change.
  static std::vector<BundledFamily> families;
  static std::string readFrom;
  static bool read = false;
  const std::string root = ContentFile::rootDescription();
  if (read && root == readFrom) return families;
  // Set before reading, so a missing or broken manifest is not read again, nor its warning
  // repeated, until the root changes.
  read = true;
  readFrom = root;
  families.clear();
  // Content without a manifest is a normal case: an empty list and no warning.
  if (!ContentFile::Exists(kBundleManifest)) return families;
  std::string text, error;
  std::shared_ptr<Json> doc;
  if (ContentFile::ReadAll(kBundleManifest, text, &error, 1u << 20)) doc = SceneFile::ParseJson(text, kBundleManifest, &error);
  if (!doc || !doc->is_object() || !doc->contains("families") || !(*doc)["families"].is_array()) {
    Debug::LogWarning(std::string("The game's font list cannot be read: ") +
                      (error.empty() ? std::string(kBundleManifest) + " holds no \"families\" list" : error));
    return families;
  }
  for (const Json& row : (*doc)["families"]) {
    if (!row.is_object() || !row.contains("family") || !row["family"].is_string()) continue;
    BundledFamily f;
    f.family = row["family"].get<std::string>();
    for (int st = 0; st < 4; ++st) {
      if (row.contains(kStyleKeys[st]) && row[kStyleKeys[st]].is_string()) f.files[st] = row[kStyleKeys[st]].get<std::string>();
    }
    if (!f.files[0].empty()) families.push_back(std::move(f));
  }
  return families;
}

// A shipped font file; a missing or damaged one is reported once.
std::shared_ptr<Face> OpenBundledFace(const std::string& file) {
  static std::set<std::string> reported;
  std::string why;
  auto f = OpenFace(file, 0, &why, true);
  // OpenFace does not remember failures, so the file is tried again on each call; insert's result
  // is true only the first time, which keeps the log to one line per file.
  if (!f && reported.insert(file).second) Debug::LogWarning("A font of the game cannot be read: " + why);
  return f;
}

constexpr int kPageSize = 1024;
// An empty texel around each bitmap, so bilinear filtering at a glyph's edge blends with
// transparency and not with its neighbour.
constexpr int kPadding = 1;

bool IsBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldAndItalic; }
bool IsItalic(FontStyle s) { return s == FontStyle::Italic || s == FontStyle::BoldAndItalic; }

}  // namespace

// Per-font state. Entries are added to the maps and never erased, and unordered_map keeps element
// addresses through a rehash, so the references GetGlyph returns and the pointers FaceFor returns
// last as long as the font.
struct Font::Impl {
  // A face plus the changes Render makes to it to imitate a style it lacks.
  struct StyleFace {
    std::shared_ptr<Face> face;
    bool synthBold = false;
    bool synthItalic = false;
  };
  // Packing state of an atlas page: (x, y) is where the next bitmap goes, and `shelf` is the
  // height of the tallest one in the current row.
  struct Page {
    int size = kPageSize;
    int x = kPadding, y = kPadding, shelf = 0;
  };

  StyleFace styles[4];
  std::unordered_map<uint64_t, GlyphInfo> glyphs;
  std::unordered_map<uint64_t, float> kerning;
  std::unordered_map<uint64_t, FontLineMetrics> lines;
  // Results of FindFallback by style and character. A null face is stored too and means that no
  // font had the character.
  std::unordered_map<uint32_t, StyleFace> fallback[4];
  // `pages` and `pageState` grow together: the same index, which is also GlyphInfo::page, names
  // the same page in both.
  std::vector<std::shared_ptr<Texture>> pages;
  std::vector<Page> pageState;
  std::string family;
  // A negative whiteX means the white spot has not been drawn yet.
  int whitePageIndex = 0, whiteX = -1, whiteY = -1;

  static uint64_t GlyphKey(uint32_t cp, FontStyle s, int px) {
    // Bits 0-23 hold the character, the size starts at bit 24 and the style at bit 48. Bold 'A' at
    // 16 pixels gives 0x0001000010000041. GetGlyph limits both numbers first so the fields cannot
    // overlap.
    return (static_cast<uint64_t>(s) << 48) | (static_cast<uint64_t>(px) << 24) | cp;
  }

  // Finds room for a w x h bitmap; returns the page and the lower-left corner.
  int Pack(int w, int h, int& ox, int& oy) {
    // Bitmaps go left to right in rows. On a fresh page a 10 x 12 glyph lands at (1, 1) and moves
    // x to 12; when a later one no longer fits the width, the row closes and y becomes 1 + 12 + 1
    // = 14.
    for (size_t i = 0; i < pageState.size(); ++i) {
      Page& p = pageState[i];
      if (p.size != kPageSize) continue;  // pages of one oversized glyph
      if (p.x + w + kPadding > p.size) {
        p.y += p.shelf + kPadding;
        p.x = kPadding;
        p.shelf = 0;
      }
      if (p.y + h + kPadding > p.size) continue;
      ox = p.x;
      oy = p.y;
      p.x += w + kPadding;
      p.shelf = std::max(p.shelf, h);
      return static_cast<int>(i);
    }
    // No page had room. The size doubles until bitmap and padding fit: a width of 1500 needs 1502,
    // so 1024 becomes 2048. Such a larger page is then skipped by the loop above and keeps its
    // single glyph.
    int size = kPageSize;
    while (size < w + 2 * kPadding || size < h + 2 * kPadding) size *= 2;
    auto tex = std::make_shared<Texture>(size, size, false);
    tex->name = "Font atlas " + family + " " + std::to_string(pages.size());
    tex->filterMode = FilterMode::Bilinear;
    tex->wrapMode = WrapMode::Clamp;
    auto& px = tex->mutablePixels();
    // Transparent but white, so filtering at glyph edges does not mix in a dark colour.
    std::fill(px.begin(), px.end(), Color32{255, 255, 255, 0});
    pages.push_back(tex);
    Page p;
    p.size = size;
    ox = kPadding;
    oy = kPadding;
    p.x = kPadding + w + kPadding;
    p.shelf = h;
    pageState.push_back(p);
    return static_cast<int>(pages.size()) - 1;
  }

  // The face a style of a shipped family draws with, made up from another where the
  // family has no face of its own for it.
  static StyleFace BundledStyle(const BundledFamily& b, int st, const std::shared_ptr<Face>& base) {
    StyleFace sf;
    const FontStyle style = static_cast<FontStyle>(st);
    if (!b.files[st].empty()) sf.face = OpenBundledFace(b.files[st]);
    if (sf.face) return sf;
    if (style == FontStyle::BoldAndItalic) {
      if (!b.files[1].empty() && (sf.face = OpenBundledFace(b.files[1]))) {
        sf.synthItalic = true;
        return sf;
      }
      if (!b.files[2].empty() && (sf.face = OpenBundledFace(b.files[2]))) {
        sf.synthBold = true;
        return sf;
      }
    }
    sf.face = base;
    sf.synthBold = IsBold(style);
    sf.synthItalic = IsItalic(style);
    return sf;
  }

  // Another face for a character the family lacks: the game's own fonts first, then,
  // on desktop, the best installed font that has it.
  StyleFace FindFallback(uint32_t cp, FontStyle style, const Face* own) {
    const int st = static_cast<int>(style);
    for (const BundledFamily& b : Bundled()) {
      auto base = OpenBundledFace(b.files[0]);
      if (!base) continue;
      StyleFace sf = BundledStyle(b, st, base);
      if (sf.face && sf.face.get() != own && FT_Get_Char_Index(sf.face->face, cp) != 0) return sf;
    }
    StyleFace found;
    Match m;
    if (MatchFallback(cp, IsBold(style), IsItalic(style), m)) {
      found.face = OpenFace(m.path, m.index);
      // Asks the opened face itself, because a match whose glyph lookup yields 0 would only draw
      // the "missing" box.
      if (found.face && FT_Get_Char_Index(found.face->face, cp) == 0) found.face = nullptr;
      found.synthBold = IsBold(style) && !m.bold;
      found.synthItalic = IsItalic(style) && !m.italic;
    }
    return found;
  }

  // Returns the face to draw with and sets `index` to its glyph, or returns null with index 0 when
  // no font has the character.
  const StyleFace* FaceFor(uint32_t cp, FontStyle style, FT_UInt& index) {
    const StyleFace& sf = styles[static_cast<int>(style)];
    index = FT_Get_Char_Index(sf.face->face, cp);
    if (index != 0) return &sf;
    auto& fb = fallback[static_cast<int>(style)];
    auto it = fb.find(cp);
    // The outcome is stored even when nothing was found, so the costly search runs once per
    // character and style, whatever the pixel size.
    if (it == fb.end()) it = fb.emplace(cp, FindFallback(cp, style, sf.face.get())).first;
    if (it->second.face) {
      index = FT_Get_Char_Index(it->second.face->face, cp);
      return &it->second;
    }
    index = 0;
    return nullptr;
  }

  // Fills the metrics and, if there are pixels, copies them into the atlas. GetGlyph stores
  // whatever comes back, so a glyph that failed to load is not attempted again.
  GlyphInfo Render(uint32_t cp, FontStyle style, int px) {
    GlyphInfo g;
    // The default GlyphInfo has no advance and page -1, so nothing is drawn and the pen does not
    // move.
    if (cp < 0x20 || cp == 0x7f) return g;  // control characters take no room
    FT_UInt index = 0;
    const StyleFace* sf = FaceFor(cp, style, index);
    if (!sf) {
      g.missing = true;
      sf = &styles[static_cast<int>(style)];
      index = 0;  // the font's own "missing" box
    }
    Face& f = *sf->face;
    f.SetSize(px);
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
    // A transform stays on the face until replaced, so null is passed for upright glyphs;
    // otherwise they would inherit the slant of the last slanted one. The shear moves a point 20
    // pixels above the baseline about 4 pixels right.
    FT_Set_Transform(f.face, sf->synthItalic ? &shear : nullptr, nullptr);
    FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
    if (FT_Load_Glyph(f.face, index, flags) != 0) return g;
    FT_GlyphSlot slot = f.face->glyph;
    // Has to precede rasterizing, since it thickens the outline, and precede reading the advance,
    // which it also widens.
    if (sf->synthBold) FT_GlyphSlot_Embolden(slot);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    // FreeType counts advances in 64ths of a pixel: 640 is 10 pixels.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    // A space ends here: its advance is kept, page stays -1 and no atlas room is used.
    if (g.width <= 0 || g.height <= 0 || !bm.buffer) {
      g.width = g.height = 0;
      return g;
    }
    int ox = 0, oy = 0;
    // Pack may append a page, so the texture is looked up only afterwards.
    g.page = Pack(g.width, g.height, ox, oy);
    g.atlasX = ox;
    g.atlasY = oy;
    Texture& tex = *pages[g.page];
    auto& pixels = tex.mutablePixels();
    const int tw = tex.width();
    for (int r = 0; r < g.height; ++r) {
      const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      // Bitmap rows run from the top and atlas rows from the bottom. With height 10 and oy 1, row
      // 0 goes to y = 10 and row 9 to y = 1.
      int y = oy + (g.height - 1 - r);
      for (int c = 0; c < g.width; ++c) {
        uint8_t cov = 0;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
          cov = row[c];
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          // One bit per pixel, highest bit first: column 10 is byte 1, mask 0x80 >> 2 = 0x20.
          cov = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
        }
        pixels[static_cast<size_t>(y) * tw + ox + c] = Color32{255, 255, 255, cov};
      }
    }
    return g;
  }
};

// In scene files a font is an installed family name ("DejaVu Sans") or a font file
// of the assets folder ("fonts/Title.ttf"). A family the device lacks falls back to
// the nearest one with a warning, so a missing font never hides the interface.
void Font::RegisterLoader() {
  AssetLoaders::Register<Font>([](const Json& v, ReadContext& ctx) -> std::shared_ptr<Font> {
    if (!v.is_string()) ctx.Fail("expected a font family or font file, got " + JsonTypeName(v));
    std::string name = v.get<std::string>();
    std::string lower = Lower(name);
    // Compares against the lower-cased name, while the load uses the original spelling. A name
    // must be longer than the extension, so ".ttf" alone is taken as a family.
    auto endsWith = [&](const char* ext) {
      std::string e(ext);
      return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc")) {
      std::string error;
      auto f = Font::LoadFromFile(name, &error);
      if (!f) ctx.Fail(error);
      return f;
    }
    if (auto f = Font::Find(name)) return f;
    Debug::LogWarning("Font family \"" + name + "\" is not installed; using the nearest one.");
    // 16 is also the initial fontSize, so this fallback leaves the size of a shared font alone.
    return Font::CreateDynamicFontFromOSFont(name, 16);
  });
}

// Leaves the style slots empty; whoever constructs a Font must fill all four before it is used.
Font::Font() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Font::~Font() = default;

namespace {

// Holds strong references, so a font stays alive until SetSystemFontsEnabled clears the map. The
// "family:" and "file:" prefixes keep the two kinds of key apart.
std::map<std::string, std::shared_ptr<Font>>& Cache() {
  static std::map<std::string, std::shared_ptr<Font>> c;
  return c;
}

std::shared_ptr<Font>& DefaultSlot() {
  static std::shared_ptr<Font> f;
  return f;
}

}  // namespace

std::shared_ptr<Font> Font::Find(const std::string& family) {
  if (family.empty()) return nullptr;
  std::string key = "family:" + Lower(family);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // The game's own fonts first: the same on every device, and all there is on Android.
  for (const BundledFamily& b : Bundled()) {
    if (Lower(b.family) != Lower(family)) continue;
    auto base = OpenBundledFace(b.files[0]);
    // If the Normal file is unreadable, the search goes on with an installed family of the same
    // name.
    if (!base) break;
    std::shared_ptr<Font> font(new Font());
    font->name_ = b.family;
    font->impl_->family = b.family;
    for (int st = 0; st < 4; ++st) font->impl_->styles[st] = Impl::BundledStyle(b, st, base);
    cache[key] = font;
    return font;
  }
  Match normal;
  // Rejects the substitute fontconfig offers for an unknown family, so callers can tell "absent"
  // from "found".
  if (!MatchFont(family, false, false, normal) || !HasFamily(normal, family)) return nullptr;
  std::shared_ptr<Font> font(new Font());
  font->name_ = normal.families.empty() ? family : normal.families.front();
  // Prefer the family's own spelling of the requested name.
  for (auto& f : normal.families) {
    if (Lower(f) == Lower(family)) font->name_ = f;
  }
  Impl& im = *font->impl_;
  im.family = font->name_;
  auto base = OpenFace(normal.path, normal.index);
  if (!base) return nullptr;
  for (int s = 0; s < 4; ++s) {
    FontStyle style = static_cast<FontStyle>(s);
    Impl::StyleFace sf;
    sf.face = base;
    if (s != 0) {
      Match m;
      // For a family with only a regular face, a bold query can return that same file; m.bold is
      // then false and the bold is made up. If the answer is another family, the regular face is
      // kept and the whole style made up.
      if (MatchFont(family, IsBold(style), IsItalic(style), m) && HasFamily(m, family)) {
        if (auto f = OpenFace(m.path, m.index)) {
          sf.face = f;
          sf.synthBold = IsBold(style) && !m.bold;
          sf.synthItalic = IsItalic(style) && !m.italic;
        }
      } else {
        sf.synthBold = IsBold(style);
        sf.synthItalic = IsItalic(style);
      }
    }
    im.styles[s] = sf;
  }
  // Stored only when complete. Failed lookups are not remembered, so each one searches again.
  cache[key] = font;
  return font;
}

std::shared_ptr<Font> Font::CreateDynamicFontFromOSFont(const std::string& family, int size) {
  return CreateDynamicFontFromOSFont(std::vector<std::string>{family}, size);
}

std::shared_ptr<Font> Font::CreateDynamicFontFromOSFont(const std::vector<std::string>& families, int size) {
  std::shared_ptr<Font> f;
  // The first name that exists wins. Failing that, fontconfig's nearest match for the first name
  // is used, without the HasFamily test, and then the default font.
  for (auto& name : families) {
    if ((f = Find(name))) break;
  }
  if (!f) {
    Match m;
    if (MatchFont(families.empty() ? std::string("sans-serif") : families.front(), false, false, m) &&
        !m.families.empty()) {
      f = Find(m.families.front());
    }
  }
  if (!f) f = GetDefault();
  // The Font is shared by all who ask for it, so a size is applied only while fontSize is still
  // 16: a request for 24 followed by one for 30 leaves 24.
  if (f && size > 0 && f->fontSize == 16) f->fontSize = size;
  return f;
}

std::shared_ptr<Font> Font::LoadFromFile(const std::string& path, std::string* error) {
  std::string key = "file:" + path;
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto face = OpenFace(path, 0, error, true);
  if (!face) return nullptr;
  std::shared_ptr<Font> font(new Font());
  // FreeType gives a null family name for files that carry none.
  font->name_ = face->face->family_name ? face->face->family_name : path;
  font->impl_->family = font->name_;
  bool faceBold = (face->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  bool faceItalic = (face->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  for (int s = 0; s < 4; ++s) {
    FontStyle style = static_cast<FontStyle>(s);
    Impl::StyleFace sf;
    sf.face = face;
    // One face serves all four styles. A file that is already bold is not emboldened again, and
    // its Normal style still looks bold.
    sf.synthBold = IsBold(style) && !faceBold;
    sf.synthItalic = IsItalic(style) && !faceItalic;
    font->impl_->styles[s] = sf;
  }
  cache[key] = font;
  return font;
}

std::shared_ptr<Font> Font::GetDefault() {
  std::shared_ptr<Font>& def = DefaultSlot();
  if (def) return def;
  def = Find("DejaVu Sans");
  // Without DejaVu Sans the first family of the manifest is taken, then the system's sans-serif.
  // If all fail the slot stays empty and the next call searches again.
  if (!def && !Bundled().empty()) def = Find(Bundled().front().family);
  if (!def) {
    Match m;
    if (MatchFont("sans-serif", false, false, m) && !m.families.empty()) def = Find(m.families.front());
  }
  if (!def) Debug::LogError("No font is shipped or installed: interface texts cannot be drawn.");
  return def;
}

void Font::SetSystemFontsEnabled(bool on) {
  SystemFontsSwitch() = on;
  // Fonts made so far may hold system faces; the next lookups start afresh (widgets
  // keep the fonts they hold).
  Cache().clear();
  DefaultSlot().reset();
}

bool Font::systemFontsEnabled() {
#if ZELV_HAVE_FONTCONFIG
  // Reports the switch only, not whether fontconfig managed to start.
  return SystemFontsSwitch();
#else
  return false;
#endif
}

std::vector<std::string> Font::GetBundledFontNames() {
  std::vector<std::string> names;
  for (const BundledFamily& b : Bundled()) names.push_back(b.family);
  return names;
}

std::vector<std::string> Font::GetOSInstalledFontNames() {
  // A set, because a family shows up once for each of its faces and may be both shipped and
  // installed; it also sorts the names.
  std::set<std::string> names;
  for (const BundledFamily& b : Bundled()) names.insert(b.family);
#if ZELV_HAVE_FONTCONFIG
  if (Fontconfig()) {
    FcPattern* p = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, p, os);
    if (set) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* s = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &s) == FcResultMatch) names.insert(reinterpret_cast<const char*>(s));
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
  }
#endif
  return {names.begin(), names.end()};
}

bool Font::HasCharacter(uint32_t cp) const {
  // Asks the Normal face only; bold or italic files may cover other characters.
  const auto& sf = impl_->styles[0];
  return sf.face && FT_Get_Char_Index(sf.face->face, cp) != 0;
}

const GlyphInfo& Font::GetGlyph(uint32_t cp, FontStyle style, int px) {
  // 4095 keeps the size within 12 bits of the key. Characters beyond Unicode's range become
  // U+FFFD, the replacement character, which also keeps them below the size's bits.
  px = std::clamp(px, 1, 4095);
  if (cp > 0x10FFFF) cp = 0xFFFD;
  uint64_t key = Impl::GlyphKey(cp, style, px);
  auto it = impl_->glyphs.find(key);
  if (it != impl_->glyphs.end()) return it->second;
  return impl_->glyphs.emplace(key, impl_->Render(cp, style, px)).first->second;
}

float Font::GetKerning(uint32_t left, uint32_t right, FontStyle style, int px) {
  px = std::clamp(px, 1, 4095);
  // Uses the style's own face, not fallbacks: a pair with a character this face lacks gets 0.
  const auto& sf = impl_->styles[static_cast<int>(style)];
  FT_Face face = sf.face->face;
  if (!FT_HAS_KERNING(face)) return 0;
  // Two bits of style, then the size from bit 42, then 21 bits for each character, enough for
  // 0x10FFFF. The order counts: "AV" and "VA" are separate entries.
  uint64_t key = (static_cast<uint64_t>(style) << 62) | (static_cast<uint64_t>(px) << 42) |
                 (static_cast<uint64_t>(left & 0x1FFFFF) << 21) | (right & 0x1FFFFF);
  auto it = impl_->kerning.find(key);
  if (it != impl_->kerning.end()) return it->second;
  float k = 0;
  FT_UInt gl = FT_Get_Char_Index(face, left), gr = FT_Get_Char_Index(face, right);
  if (gl != 0 && gr != 0) {
    // The distance is scaled to the face's current size, so the size must be set first. A result
    // of -64 means one pixel closer.
    sf.face->SetSize(px);
    FT_Vector v{0, 0};
    if (FT_Get_Kerning(face, gl, gr, FT_KERNING_DEFAULT, &v) == 0) k = static_cast<float>(v.x) / 64.0f;
  }
  impl_->kerning.emplace(key, k);
  return k;
}

FontLineMetrics Font::GetLineMetrics(FontStyle style, int px) {
  px = std::clamp(px, 1, 4095);
  uint64_t key = (static_cast<uint64_t>(style) << 32) | static_cast<uint64_t>(px);
  auto it = impl_->lines.find(key);
  if (it != impl_->lines.end()) return it->second;
  const auto& sf = impl_->styles[static_cast<int>(style)];
  sf.face->SetSize(px);
  const FT_Size_Metrics& m = sf.face->face->size->metrics;
  FontLineMetrics lm;
  lm.ascender = static_cast<float>(m.ascender) / 64.0f;
  lm.descender = static_cast<float>(m.descender) / 64.0f;
  lm.lineHeight = static_cast<float>(m.height) / 64.0f;
  // Some fonts give no line height. The descender is negative, so subtracting adds: 13 - (-3) =
  // 16. If that is not positive either, the pixel size stands in.
  if (lm.lineHeight <= 0) lm.lineHeight = lm.ascender - lm.descender;
  if (lm.lineHeight <= 0) lm.lineHeight = static_cast<float>(px);
  impl_->lines.emplace(key, lm);
  return lm;
}

// The live list: it can grow with any GetGlyph or whitePage call that needs a new page.
const std::vector<std::shared_ptr<Texture>>& Font::atlasPages() const { return impl_->pages; }

namespace {
// Wide enough that a filtered sample at the centre touches only white texels.
constexpr int kWhiteSize = 4;
}  // namespace

const std::shared_ptr<Texture>& Font::whitePage() {
  // Drawn on first use, in whichever page Pack finds room, and then kept for the font's life.
  if (impl_->whiteX < 0) {
    int x = 0, y = 0;
    int page = impl_->Pack(kWhiteSize, kWhiteSize, x, y);
    auto& px = impl_->pages[page]->mutablePixels();
    const int w = impl_->pages[page]->width();
    for (int r = 0; r < kWhiteSize; ++r) {
      for (int c = 0; c < kWhiteSize; ++c) px[static_cast<size_t>(y + r) * w + x + c] = Color32{255, 255, 255, 255};
    }
    impl_->whitePageIndex = page;
    impl_->whiteX = x;
    impl_->whiteY = y;
  }
  return impl_->pages[impl_->whitePageIndex];
}

Vector2 Font::whiteTexelUV() {
  // Must come first, since it sets whiteX and whiteY. A spot at x = 1 on a 1024 page gives (1 + 2)
  // / 1024, the block's centre.
  const auto& page = whitePage();
  float s = static_cast<float>(page->width());
  return {(impl_->whiteX + kWhiteSize * 0.5f) / s, (impl_->whiteY + kWhiteSize * 0.5f) / s};
}

std::string Font::filePath(FontStyle style) const {
  // For a shipped font this is its content name, for a system font its path. A made-up style names
  // the file it is derived from.
  const auto& sf = impl_->styles[static_cast<int>(style)];
  return sf.face ? sf.face->path : std::string();
}

bool Font::IsSynthesized(FontStyle style) const {
  const auto& sf = impl_->styles[static_cast<int>(style)];
  return sf.synthBold || sf.synthItalic;
}

// Counts each character, style and size asked for, including spaces and missing characters.
size_t Font::glyphCount() const { return impl_->glyphs.size(); }

}  // namespace zelv
