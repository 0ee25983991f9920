/*
 * Turns JSON values from scene files into typed fields, shared assets and event calls, and keeps
 * the tables of asset loaders and component types this needs. A ReadContext goes along with each
 * read, so a failed check throws a SceneLoadError that tells where in the file it happened.
 * ReadRecord finds the FieldInfo for each key and passes the value to its reader. Loaders and
 * component types have to be registered before a read needs them: a missing loader fails the read,
 * and an unregistered component is passed over when a call looks for its method.
 */
#include "engine/core/Reflection.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/GameObject.h"

namespace zelv {

// Parts of the field stack are joined with dots, except those starting with '[': "items", "[2]",
// "x" reads as items[2].x.
std::string ReadContext::Where() const {
  std::string w = file.empty() ? std::string("<memory>") : file;
  if (!objectPath.empty()) w += ": object \"" + objectPath + "\"";
  if (!fieldStack.empty()) {
    std::string f;
    for (const auto& part : fieldStack) {
      if (!f.empty() && part[0] != '[') f += ".";
      f += part;
    }
    w += ", field \"" + f + "\"";
  }
  return w;
}

// Never returns. Callers rely on this: after a failed check they go on to use the value without an
// else.
void ReadContext::Fail(const std::string& message) const { throw SceneLoadError(Where() + ": " + message); }

GameObject* ReadContext::ResolveObject(const Json& value) {
  if (!value.is_string()) Fail("expected an object path, got " + JsonTypeName(value));
  std::string path = value.get<std::string>();
  // Only the text after the last colon is cut off: "Car/Door:Hinge" looks up "Car/Door". The error
  // below still quotes the whole text.
  auto colon = path.rfind(':');
  if (colon != std::string::npos) path = path.substr(0, colon);
  GameObject* g = resolve ? resolve(path) : nullptr;
  if (!g) Fail("reference \"" + value.get<std::string>() + "\" does not resolve to an object of this file");
  return g;
}

std::string JsonTypeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool (" + v.dump() + ")";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number (" + v.dump() + ")";
    case Json::value_t::number_float: return "a number (" + v.dump() + ")";
    case Json::value_t::string: return "a text (" + v.dump() + ")";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

// `out` must have room for n floats. Elements ahead of a bad one are already written when the read
// fails.
void ReadFloats(const Json& v, float* out, int n, ReadContext& ctx, const char* what) {
  if (!v.is_array() || static_cast<int>(v.size()) != n) ctx.Fail(std::string("expected ") + what + ", got " + JsonTypeName(v));
  for (int i = 0; i < n; ++i) {
    if (!v[i].is_number()) ctx.Fail(std::string("expected ") + what + " of numbers");
    out[i] = ReadFiniteNumber<float>(v[i], ctx);
  }
}

void FieldCodec<Color>::Read(const Json& v, Color& out, ReadContext& ctx) {
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Three elements leave alpha at 1. Collecting into c first keeps `out` untouched if a later
    // element fails.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) ctx.Fail("expected a colour [r, g, b, a] of numbers");
      c[i] = ReadFiniteNumber<float>(v[i], ctx);
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return;
  }
  if (v.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = v.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Two hex digits to 0..1: in "#ff8000" the pairs at 1, 3 and 5 give 255/255 = 1, 128/255 =
      // about 0.502 and 0.
      auto hex = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
      // std::stoi throws on a pair such as "zz". Swallowing that leads to the Fail at the end,
      // which names the file and field.
      try {
        out = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
        return;
      } catch (...) {
      }
    }
  }
  ctx.Fail("expected a colour [r, g, b, a] or \"#rrggbb\", got " + JsonTypeName(v));
}

void FieldCodec<Quaternion>::Read(const Json& v, Quaternion& out, ReadContext& ctx) {
  if (v.is_array() && v.size() == 3) {
    Vector3 e;
    ReadFloats(v, &e.x, 3, ctx, "Euler angles [x, y, z]");
    out = Quat::Euler(e);
    return;
  }
  if (v.is_object() && v.contains("w") && v.contains("x") && v.contains("y") && v.contains("z")) {
    // The constructor takes w first, unlike the x, y, z, w order in the message below.
    Quaternion q(ReadFiniteNumber<float>(v.at("w"), ctx), ReadFiniteNumber<float>(v.at("x"), ctx),
                 ReadFiniteNumber<float>(v.at("y"), ctx), ReadFiniteNumber<float>(v.at("z"), ctx));
    const float length = glm::length(q);
    // Written as a negated comparison so that NaN fails too. The finite check catches large
    // components whose squares overflow, which would otherwise divide down to a zero rotation.
    if (!(length > 1e-6f) || !std::isfinite(length)) ctx.Fail("a rotation {\"x\", \"y\", \"z\", \"w\"} must not be all zeros");
    out = q / length;
    return;
  }
  ctx.Fail("expected Euler angles [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}, got " + JsonTypeName(v));
}

// `object` must be of the type `info` describes, as the readers get it untyped. Fields without a
// key in the JSON keep their value, and those read before a failure stay changed.
void ReadRecord(const TypeInfo& info, void* object, const Json& v, ReadContext& ctx) {
  if (!v.is_object()) ctx.Fail("expected an object with fields, got " + JsonTypeName(v));
  for (auto it = v.begin(); it != v.end(); ++it) {
    const FieldInfo* f = info.FindField(it.key());
    // Opened before the check for an unknown field, so that error is raised with the key in scope.
    ReadContext::FieldScope scope(ctx, it.key());
    if (!f) ctx.Fail("unknown field" + (info.name.empty() ? std::string() : " of " + info.name));
    f->read(object, it.value(), ctx);
  }
}

// ------------------------------------------------------------ assets

namespace {

struct AssetState {
  std::unordered_map<std::type_index, AssetLoaders::Loader> loaders;
  // Holds strong references, so an asset stays alive until the cache is cleared. The type is part
  // of the key: the same name read as two types gives two entries.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

AssetState& Assets() {
  static AssetState s;
  return s;
}

}  // namespace

void AssetLoaders::Set(std::type_index type, Loader loader) { Assets().loaders[type] = std::move(loader); }

std::shared_ptr<void> AssetLoaders::LoadErased(std::type_index type, const Json& v, ReadContext& ctx) {
  auto& s = Assets();
  auto it = s.loaders.find(type);
  if (it == s.loaders.end()) ctx.Fail("this asset kind cannot be read from scene files");
  // Shared: the same value in any file gives the same asset. A name (most are) is
  // its own key; other values are keyed by their text, which never starts with '"'.
  auto key = std::make_pair(type, v.is_string() ? '"' + v.get_ref<const std::string&>() : v.dump());
  if (auto c = s.cache.find(key); c != s.cache.end()) return c->second;
  // A loader that throws or returns null leaves no cache entry, so the next read of the same value
  // tries again.
  std::shared_ptr<void> asset = it->second(v, ctx);
  if (!asset) ctx.Fail("asset " + v.dump() + " could not be loaded");
  s.cache[key] = asset;
  return asset;
}

// Assets still held elsewhere live on, but a later read of the same value loads a second copy. The
// loaders stay registered.
void ClearAssetCache() { Assets().cache.clear(); }

// ------------------------------------------------------------ events

MethodArg ToMethodArg(MethodArgKind kind, const MethodArg& value) {
  // Common step for the numeric kinds; a text or an empty value counts as 0, so "5" passed to an
  // Int method arrives as 0.
  auto asFloat = [&]() -> float {
    if (auto* f = std::get_if<float>(&value)) return *f;
    if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1.0f : 0.0f;
    return 0.0f;
  };
  // The result holds the alternative that matches `kind`, whatever came in, so a method can fetch
  // its argument by that type.
  switch (kind) {
    case MethodArgKind::None: return std::monostate{};
    case MethodArgKind::Bool:
      if (auto* b = std::get_if<bool>(&value)) return *b;
      return asFloat() != 0.0f;
    case MethodArgKind::Int:
      if (auto* i = std::get_if<int>(&value)) return *i;
      // Truncates towards zero: 2.7 becomes 2 and -2.7 becomes -2.
      return static_cast<int>(asFloat());
    case MethodArgKind::Float: return asFloat();
    case MethodArgKind::String:
      if (auto* s = std::get_if<std::string>(&value)) return *s;
      // Only whole numbers are turned into text; a float or a bool gives an empty string.
      if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
      return std::string();
  }
  return std::monostate{};
}

PersistentCall ReadPersistentCall(const Json& v, ReadContext& ctx) {
  if (!v.is_object() || !v.contains("target") || !v.contains("method"))
    ctx.Fail("expected a call {\"target\": path, \"component\": type, \"method\": name}");
  GameObject* g = ctx.ResolveObject(v["target"]);
  // Optional: without it, the first registered component on the object that has the method takes
  // the call.
  std::string typeName = v.value("component", std::string());
  PersistentCall call;
  std::string method = v["method"].is_string() ? v["method"].get<std::string>() : std::string();
  if (typeName == "GameObject") {
    // The object itself: a button opens or closes a window by its active flag. The call
    // goes through the object's transform, which lives exactly as long as the object.
    static const MethodInfo setActive{"SetActive", MethodArgKind::Bool, [](void* o, const MethodArg& arg) {
                                        // A missing argument or one that is not a bool switches
                                        // the object off.
                                        const bool* on = std::get_if<bool>(&arg);
                                        static_cast<Component*>(o)->gameObject()->SetActive(on && *on);
                                      }};
    if (method != setActive.name) ctx.Fail("no operation \"" + method + "\" on GameObject (it has SetActive)");
    call.target = g->transform();
    // The call keeps this pointer after the function returns, which is why setActive is static.
    call.method = &setActive;
  }
  for (auto& c : g->components()) {
    // Also ends the loop at once when the GameObject case above has already filled in the call.
    if (call.method) break;
    if (!typeName.empty() && typeName != c->TypeName()) continue;
    // Looks up the component's dynamic type, not the base class the list is declared with.
    const ComponentType* ct = ComponentRegistry::Find(std::type_index(typeid(*c)));
    if (!ct) continue;
    if (const MethodInfo* m = ct->info->FindMethod(method)) {
      call.target = c.get();
      call.method = m;
      break;
    }
  }
  if (!call.method) ctx.Fail("no operation \"" + method + "\" on " + (typeName.empty() ? "the target" : typeName));
  if (v.contains("argument")) {
    const Json& a = v["argument"];
    call.hasArgument = true;
    // Whole numbers have to be tested before is_number, which is true for them as well and would
    // store them as floats.
    if (a.is_boolean()) call.argument = a.get<bool>();
    else if (a.is_number_integer()) call.argument = a.get<int>();
    else if (a.is_number()) call.argument = a.get<float>();
    else if (a.is_string()) call.argument = a.get<std::string>();
    else ctx.Fail("an argument is a bool, a number or a text");
    // Converted once here, when the method is known: an argument of 1 for a Bool method is stored
    // as true.
    call.argument = ToMethodArg(call.method->argKind, call.argument);
  }
  return call;
}

// ------------------------------------------------------------ registry

namespace {
struct RegistryState {
  // Owns the entries; both maps point into them. Being held by unique_ptr, they keep their address
  // as the vector grows.
  std::vector<std::unique_ptr<ComponentType>> types;
  std::unordered_map<std::string, ComponentType*> byName;
  std::unordered_map<std::type_index, ComponentType*> byType;
};
RegistryState& Registry() {
  // Made on first use, so types can be registered from static initialisers of other files in any
  // order.
  static RegistryState r;
  return r;
}
}  // namespace

void ComponentRegistry::Add(ComponentType ct) {
  auto& r = Registry();
  // The first registration of a name wins; a later one is dropped silently.
  if (r.byName.count(ct.name)) return;
  auto owned = std::make_unique<ComponentType>(std::move(ct));
  r.byName[owned->name] = owned.get();
  r.byType[owned->type] = owned.get();
  // Moved last, because the lines above still read the entry through `owned`.
  r.types.push_back(std::move(owned));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.byName.find(std::string(name));
  return it == r.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
  auto& r = Registry();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

// Gives the types in the order they were registered, as a snapshot that later additions do not
// reach.
std::vector<const ComponentType*> ComponentRegistry::All() {
  std::vector<const ComponentType*> out;
  for (auto& t : Registry().types) out.push_back(t.get());
  return out;
}

}  // namespace zelv
