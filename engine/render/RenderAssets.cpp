// The render folder's registration file: its components and its asset loaders.
#include "engine/render/RenderAssets.h"

#include <sstream>

#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/platform/ContentFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/Texture.h"

namespace zelv {

// Accepts a bare number, a two-element array or an object with numeric min and max. The fields and
// loaders below rely on ctx.Fail not returning: LoadMesh even ends on a Fail with no return value
// after it.
void FieldCodec<ParticleRange>::Read(const Json& v, ParticleRange& out, ReadContext& ctx) {
  if (v.is_number()) {
    out = ParticleRange(v.get<float>());
  } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    out = ParticleRange(v[0].get<float>(), v[1].get<float>());
  } else if (v.is_object() && v.contains("min") && v.contains("max") && v["min"].is_number() && v["max"].is_number()) {
    out = ParticleRange(v["min"].get<float>(), v["max"].get<float>());
  } else {
    ctx.Fail("expected a number, [min, max] or {\"min\": .., \"max\": ..}, got " + JsonTypeName(v));
  }
  // Bounds written the wrong way round are accepted and put in order: [5, 2] reads as 2 to 5, so
  // min <= max holds for whoever uses the range.
  if (out.max < out.min) std::swap(out.min, out.max);
}

namespace {

// Reads an object's keys, failing on any key the reader did not ask for.
class Keys {
 public:
  // Holds references to the JSON value and the context, so both must outlive this object. A value
  // that is not an object fails here, with `what` as the description of the form expected.
  Keys(const Json& v, ReadContext& ctx, const char* what) : v_(v), ctx_(ctx) {
    if (!v.is_object()) ctx.Fail(std::string("expected ") + what + ", got " + JsonTypeName(v));
  }
  // Records the key as known even when it is absent, because Done compares the object with
  // everything asked for. The pointer returned points into the JSON value; null means the key is
  // missing, while an explicit JSON null comes back as a non-null pointer.
  const Json* Get(const char* key) {
    used_.push_back(key);
    auto it = v_.find(key);
    return it == v_.end() ? nullptr : &*it;
  }
  // A missing key leaves `out` untouched, so callers put the default into the variable before
  // reading.
  template <class T>
  void Read(const char* key, T& out) {
    if (const Json* j = Get(key)) {
      // While the scope lives, an error raised by the codec is reported under this key.
      ReadContext::FieldScope scope(ctx_, key);
      FieldCodec<T>::Read(*j, out, ctx_);
    }
  }
  // Call this after the last Get or Read: a key asked for later would still be unknown here and be
  // rejected. This is what turns a misspelt optional key into an error instead of a silently kept
  // default.
  void Done() {
    for (auto it = v_.begin(); it != v_.end(); ++it) {
      if (std::find(used_.begin(), used_.end(), it.key()) == used_.end()) ctx_.Fail("unknown key \"" + it.key() + "\"");
    }
  }

 private:
  const Json& v_;
  ReadContext& ctx_;
  std::vector<std::string> used_;
};

// Takes a file name, an object with sampling options, or a render texture object. The file's
// pixels are requested through the deferred PNG loader, and the sampling settings are then put on
// the texture it returns.
std::shared_ptr<Texture> LoadTexture(const Json& v, ReadContext& ctx) {
  std::string file;
  std::string filter = "Bilinear", wrap = "Repeat";
  int aniso = 1;
  bool mipmaps = true;
  // Checked before the Keys reader is made, since its Done would reject "renderTexture" as an
  // unknown key.
  if (v.is_object() && v.contains("renderTexture")) {
    // The same render texture a camera draws into, not a copy.
    return AssetLoaders::Load<RenderTexture>(v, ctx);
  }
  if (v.is_string()) {
    file = v.get<std::string>();
  } else {
    Keys k(v, ctx, "a texture file name or {\"file\": ...}");
    k.Read("file", file);
    k.Read("filter", filter);
    k.Read("wrap", wrap);
    k.Read("anisoLevel", aniso);
    k.Read("mipmaps", mipmaps);
    k.Done();
  }
  // Catches both an object without "file" and an empty file name.
  if (file.empty()) ctx.Fail("a texture needs a file");
  std::string error;
  std::shared_ptr<Texture> t = Texture::LoadPNGDeferred(file, mipmaps, &error);
  if (!t) ctx.Fail("texture \"" + file + "\" could not be read: " + error);
  t->name = file;
  // Names are matched exactly, including case: "point" is an error, not a fallback to Bilinear.
  if (filter == "Point") t->filterMode = FilterMode::Point;
  else if (filter == "Bilinear") t->filterMode = FilterMode::Bilinear;
  else if (filter == "Trilinear") t->filterMode = FilterMode::Trilinear;
  else ctx.Fail("unknown filter \"" + filter + "\" (Point, Bilinear or Trilinear)");
  if (wrap == "Repeat") t->wrapMode = WrapMode::Repeat;
  else if (wrap == "Clamp") t->wrapMode = WrapMode::Clamp;
  else ctx.Fail("unknown wrap mode \"" + wrap + "\" (Repeat or Clamp)");
  // Out-of-range levels are clamped rather than refused: 40 becomes 16 and -1 becomes 0.
  t->anisoLevel = std::clamp(aniso, 0, 16);
  return t;
}

// Reads the size and buffer options over defaults of 256 x 256, depth 24 and one sample. Bad sizes
// fail, while depth and sample count are adjusted to something usable.
std::shared_ptr<RenderTexture> LoadRenderTexture(const Json& v, ReadContext& ctx) {
  Keys k(v, ctx, "{\"renderTexture\": name, \"width\": .., \"height\": ..}");
  std::string name;
  int w = 256, h = 256, depth = 24, aa = 1;
  k.Read("renderTexture", name);
  k.Read("width", w);
  k.Read("height", h);
  k.Read("depth", depth);
  k.Read("antiAliasing", aa);
  k.Done();
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) ctx.Fail("a render texture is 1 to 8192 pixels on each side");
  // Depth works as a switch here: any positive value, say 16, gives 24, and zero or less gives 0.
  auto rt = std::make_shared<RenderTexture>(w, h, depth > 0 ? 24 : 0);
  rt->name = name;
  // Held to 1 to 8, so 0 means one sample; values in between, such as 3, pass unchanged.
  rt->antiAliasing = std::clamp(aa, 1, 8);
  return rt;
}

// Builds a material from its JSON object, applying each property as it is read. The shader comes
// first because the material is constructed from it, and Done comes last because every optional
// section has to be asked for before unknown keys can be told apart.
std::shared_ptr<Material> ReadMaterial(const Json& v, ReadContext& ctx) {
  Keys k(v, ctx, "a material");
  std::string shaderName = "Standard", name;
  k.Read("shader", shaderName);
  const Shader* shader = Shader::Find(shaderName);
  if (!shader) ctx.Fail("unknown shader \"" + shaderName + "\"");
  auto m = std::make_shared<Material>(shader);
  k.Read("name", name);
  m->name = name;
  // White is set even when the content names no colour, so the starting tint does not depend on
  // the shader.
  Color c = Color::white();
  k.Read("color", c);
  m->SetColor(c);
  // Uses Get rather than Read so that an explicit null can clear the texture; other values go
  // through AssetLoaders, which also serves textures named directly by scenes.
  if (const Json* t = k.Get("mainTexture")) {
    ReadContext::FieldScope scope(ctx, "mainTexture");
    m->SetMainTexture(t->is_null() ? nullptr : AssetLoaders::Load<Texture>(*t, ctx));
  }
  Vector2 scale(1, 1), offset(0, 0);
  k.Read("mainTextureScale", scale);
  k.Read("mainTextureOffset", offset);
  m->SetMainTextureScale(scale);
  m->SetMainTextureOffset(offset);
  if (const Json* f = k.Get("floats")) {
    if (!f->is_object()) ctx.Fail("\"floats\" holds {name: number}");
    for (auto it = f->begin(); it != f->end(); ++it) {
      if (!it->is_number()) ctx.Fail("float \"" + it.key() + "\" is not a number");
      m->SetFloat(it.key(), it->get<float>());
    }
  }
  if (const Json* cs = k.Get("colors")) {
    if (!cs->is_object()) ctx.Fail("\"colors\" holds {name: colour}");
    for (auto it = cs->begin(); it != cs->end(); ++it) {
      // The scope is named after the entry, so an error points at the one colour inside "colors"
      // that is wrong.
      ReadContext::FieldScope scope(ctx, it.key());
      Color col;
      FieldCodec<Color>::Read(*it, col, ctx);
      m->SetColor(it.key(), col);
    }
  }
  if (const Json* ts = k.Get("textures")) {
    if (!ts->is_object()) ctx.Fail("\"textures\" holds {name: texture}");
    for (auto it = ts->begin(); it != ts->end(); ++it) {
      ReadContext::FieldScope scope(ctx, it.key());
      m->SetTexture(it.key(), it->is_null() ? nullptr : AssetLoaders::Load<Texture>(*it, ctx));
    }
  }
  std::vector<std::string> keywords;
  k.Read("keywords", keywords);
  for (const std::string& kw : keywords) m->EnableKeyword(kw);
  // -1 stands for "not given". Any negative value leaves the queue the material already has.
  int queue = -1;
  k.Read("renderQueue", queue);
  if (queue >= 0) m->SetRenderQueue(queue);
  k.Done();
  return m;
}

// An inline object is read in place; a string names a file holding such an object. The file's
// content goes straight to ReadMaterial, so a file that holds just another file name fails instead
// of being followed.
std::shared_ptr<Material> LoadMaterial(const Json& v, ReadContext& ctx) {
  if (!v.is_string()) return ReadMaterial(v, ctx);
  const std::string file = v.get<std::string>();
  std::string text, error;
  if (!ContentFile::ReadAll(file, text, &error)) ctx.Fail("material file \"" + file + "\" cannot be opened: " + error);
  std::shared_ptr<Json> doc = SceneFile::ParseJson(text, file, &error);
  if (!doc) ctx.Fail("material file: " + error);
  // A fresh context carrying the material file's name, so errors inside it are reported against
  // that file and not against the scene that mentioned it.
  ReadContext inner;
  inner.file = file;
  auto m = ReadMaterial(*doc, inner);
  // A material file without a "name" is called after its path, which keeps it recognisable.
  if (m->name.empty()) m->name = file;
  return m;
}

// Procedural sizes from content are bounded, so a typing slip ends in a message
// naming the field rather than an out-of-memory failure.
constexpr int kMaxGridCells = 1024;
constexpr int kMaxRoundSegments = 1024;
// 2 to the power 21, or 2097152 corners; checked for extrusions, whose size is a product of two
// list lengths.
constexpr size_t kMaxMeshVertices = size_t{1} << 21;

// Both limits are inclusive. The message carries the value and the range, for example "2 segments;
// 3 to 1024", and is reported under the field's name.
void CheckCount(ReadContext& ctx, const char* field, int value, int low, int high) {
  if (value >= low && value <= high) return;
  ReadContext::FieldScope scope(ctx, field);
  ctx.Fail(std::to_string(value) + " " + field + "; " + std::to_string(low) + " to " + std::to_string(high));
}

// The object must have exactly one key: the key picks the shape and its value holds the arguments.
// Counts are checked before MeshBuilder is called, so an oversized request fails before any
// geometry is built.
std::shared_ptr<Mesh> LoadMesh(const Json& v, ReadContext& ctx) {
  if (!v.is_object() || v.size() != 1) {
    ctx.Fail("expected one of {\"box\": ..}, {\"quad\": ..}, {\"cylinder\": ..}, {\"grid\": ..}, {\"sphere\": ..}, "
             "{\"extrude\": ..}");
  }
  const std::string kind = v.begin().key();
  const Json& a = v.begin().value();
  ReadContext::FieldScope scope(ctx, kind);
  if (kind == "box") {
    Vector3 size(1), center(0);
    if (a.is_array()) {
      FieldCodec<Vector3>::Read(a, size, ctx);
    } else {
      Keys k(a, ctx, "[x, y, z] or {\"size\": .., \"center\": ..}");
      k.Read("size", size);
      k.Read("center", center);
      k.Done();
    }
    return MeshBuilder::Box(size, center);
  }
  if (kind == "quad") {
    Vector2 size(1);
    FieldCodec<Vector2>::Read(a, size, ctx);
    return MeshBuilder::Quad(size.x, size.y);
  }
  if (kind == "cylinder") {
    Keys k(a, ctx, "{\"radius\": .., \"height\": ..}");
    float radius = 0.5f, height = 2;
    int segments = 16;
    bool caps = true;
    k.Read("radius", radius);
    k.Read("height", height);
    k.Read("segments", segments);
    k.Read("caps", caps);
    k.Done();
    CheckCount(ctx, "segments", segments, 3, kMaxRoundSegments);
    return MeshBuilder::Cylinder(radius, height, segments, caps);
  }
  if (kind == "grid") {
    Keys k(a, ctx, "{\"size\": [x, z], \"cells\": [x, z]}");
    Vector2 size(10, 10), cells(1, 1);
    float tile = 1;
    k.Read("size", size);
    k.Read("cells", cells);
    k.Read("metresPerTile", tile);
    k.Done();
    // Compared as floats before the casts below, so a huge number is refused rather than
    // overflowing an int. Fractions pass and are cut off: 2.7 cells become 2.
    if (!(cells.x >= 1 && cells.y >= 1 && cells.x <= kMaxGridCells && cells.y <= kMaxGridCells)) {
      ReadContext::FieldScope field(ctx, "cells");
      std::ostringstream text;
      text << cells.x << " x " << cells.y << " cells; at most " << kMaxGridCells << " on each side";
      ctx.Fail(text.str());
    }
    return MeshBuilder::GroundGrid(size.x, size.y, static_cast<int>(cells.x), static_cast<int>(cells.y), tile);
  }
  if (kind == "sphere") {
    float radius = 0.5f;
    int segments = 16, rings = 8;
    if (a.is_number()) {
      radius = a.get<float>();
    } else {
      Keys k(a, ctx, "a radius or {\"radius\": ..}");
      k.Read("radius", radius);
      k.Read("segments", segments);
      k.Read("rings", rings);
      k.Done();
    }
    CheckCount(ctx, "segments", segments, 3, kMaxRoundSegments);
    // Rings stop at half the segment limit, 512, and need at least 2.
    CheckCount(ctx, "rings", rings, 2, kMaxRoundSegments / 2);
    return MeshBuilder::Sphere(radius, segments, rings);
  }
  if (kind == "extrude") {
    Keys k(a, ctx, "{\"profile\": .., \"path\": ..}");
    std::vector<Vector2> profile;
    std::vector<Vector3> path;
    bool closed = true, caps = false;
    Vector3 up(0, 1, 0);
    float perV = 0;
    bool uvAlongPath = false;
    k.Read("profile", profile);
    k.Read("path", path);
    k.Read("closed", closed);
    k.Read("caps", caps);
    k.Read("up", up);
    k.Read("metresPerV", perV);
    k.Read("uvAlongPath", uvAlongPath);
    k.Done();
    if (profile.size() < 2 || path.size() < 2) ctx.Fail("an extrusion needs at least 2 profile and 2 path points");
    // Two corners per profile edge at every path point.
    if (profile.size() * path.size() * 2 > kMaxMeshVertices) {
      // The limit itself is allowed: 1024 profile points along 1024 path points make exactly
      // 2097152 corners and pass, and one more path point fails.
      ctx.Fail(std::to_string(profile.size()) + " profile points along " + std::to_string(path.size()) +
               " path points make more than " + std::to_string(kMaxMeshVertices) + " corners");
    }
    return MeshBuilder::Extrude(profile, path, closed, caps, up, perV, uvAlongPath);
  }
  ctx.Fail("unknown mesh kind \"" + kind + "\"");
}

}  // namespace

// The loaders reach each other through AssetLoaders (materials load textures, textures may load
// render textures), so all four have to be registered before content that uses them is read.
void RegisterRenderAssetLoaders() {
  AssetLoaders::Register<Texture>(LoadTexture);
  AssetLoaders::Register<RenderTexture>(LoadRenderTexture);
  AssetLoaders::Register<Material>(LoadMaterial);
  AssetLoaders::Register<Mesh>(LoadMesh);
}

}  // namespace zelv
