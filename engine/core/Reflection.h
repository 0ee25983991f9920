#pragma once
// Field declarations for scene and template files. Each component type (and each
// plain record nested in one) declares its fields once:
//
//   class Bogie : public Component {
//    public:
//     ZELV_COMPONENT(Bogie)
//     float speed = 1;
//     Ref<WaypointContainer> waypointContainer;
//     static void Reflect(TypeBuilder<Bogie>& t) {
//       t.Field("speed", &Bogie::speed).Field("waypointContainer", &Bogie::waypointContainer);
//     }
//   };
//   ComponentRegistry::Register<Bogie>();   // in the folder's registration file
//
// Headers include the light "engine/core/ReflectionFwd.h" and declare Reflect only;
// the body goes in the .cpp, which includes this header.
//
// A derived type includes its base's fields with t.Base<BaseType>(). Operations that
// scene data may call from interface events are declared with t.Method(name, &T::Op)
// (no argument, or one bool, int, float or string).
//
// Supported field types: bool, int, float, double, std::string, Vector2/3/4, Color,
// Quaternion (Euler degrees [x, y, z] or {"x","y","z","w"}), enums with names
// (ZELV_ENUM_NAMES), std::vector of any supported type, nested records with a Reflect,
// Ref<GameObject>, Ref<Transform> and Ref<AnyComponent> (an object path in the file),
// std::shared_ptr<Asset> for asset types with a registered loader, TemplateRef, and
// Event<...> (calls of registered operations).
#include <nlohmann/json.hpp>

#include "engine/core/ReflectionFwd.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace zelv {

class GameObject;
class Transform;
class ReadContext;

// A scene or template file that does not fit the declared fields.
class SceneLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FieldInfo {
  std::string name;
  std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
};

enum class MethodArgKind { None, Bool, Int, Float, String };

struct MethodInfo {
  std::string name;
  MethodArgKind argKind = MethodArgKind::None;
  std::function<void(void* object, const MethodArg& arg)> call;
};

struct TypeInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  const FieldInfo* FindField(std::string_view n) const {
    for (auto& f : fields) {
      if (f.name == n) return &f;
    }
    return nullptr;
  }
  const MethodInfo* FindMethod(std::string_view n) const {
    for (auto& m : methods) {
      if (m.name == n) return &m;
    }
    return nullptr;
  }
};

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) { T::Reflect(b); };

template <class T>
const TypeInfo& TypeInfoOf();

// ------------------------------------------------------------ reading context

// Where the reader is (file, object path, field), how paths resolve, and the
// component whose fields are being read.
class ReadContext {
 public:
  std::string file;
  std::string objectPath;
  std::vector<std::string> fieldStack;

  // Resolves an object path of the current file ("Top/Child/Leaf"); null if absent.
  std::function<GameObject*(const std::string& path)> resolve;

  [[noreturn]] void Fail(const std::string& message) const;
  std::string Where() const;

  struct FieldScope {
    ReadContext& ctx;
    FieldScope(ReadContext& c, std::string name) : ctx(c) { ctx.fieldStack.push_back(std::move(name)); }
    ~FieldScope() { ctx.fieldStack.pop_back(); }
  };

  GameObject* ResolveObject(const Json& value);
};

// ------------------------------------------------------------ codecs

template <class M, class Enable>
struct FieldCodec {
  static_assert(sizeof(M) == 0, "this field type cannot be read from scene files");
};

std::string JsonTypeName(const Json& v);

template <>
struct FieldCodec<bool> {
  static void Read(const Json& v, bool& out, ReadContext& ctx) {
    if (!v.is_boolean()) ctx.Fail("expected true or false, got " + JsonTypeName(v));
    out = v.get<bool>();
  }
};

// A whole number of the file as a value of N, or the failure that names it.
template <class N>
N ReadWholeNumber(const Json& v, ReadContext& ctx) {
  if (!v.is_number_integer()) ctx.Fail("expected a whole number, got " + JsonTypeName(v));
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<N>::max())) ctx.Fail(v.dump() + " is out of range");
    return static_cast<N>(u);
  }
  const auto i = v.get<std::int64_t>();
  if constexpr (std::is_signed_v<N>) {
    if (i < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
        i > static_cast<std::int64_t>(std::numeric_limits<N>::max()))
      ctx.Fail(v.dump() + " is out of range");
  } else {
    if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
      ctx.Fail(v.dump() + " is out of range");
  }
  return static_cast<N>(i);
}

template <class N>
struct FieldCodec<N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>>> {
  static void Read(const Json& v, N& out, ReadContext& ctx) { out = ReadWholeNumber<N>(v, ctx); }
};

// A number of the file that N holds as a finite value.
template <class N>
N ReadFiniteNumber(const Json& v, ReadContext& ctx) {
  if (!v.is_number()) ctx.Fail("expected a number, got " + JsonTypeName(v));
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<N>::max())) {
    ctx.Fail(v.dump() + " is out of range");
  }
  return static_cast<N>(d);
}

template <class N>
struct FieldCodec<N, std::enable_if_t<std::is_floating_point_v<N>>> {
  static void Read(const Json& v, N& out, ReadContext& ctx) { out = ReadFiniteNumber<N>(v, ctx); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& v, std::string& out, ReadContext& ctx) {
    if (!v.is_string()) ctx.Fail("expected a text, got " + JsonTypeName(v));
    out = v.get<std::string>();
  }
};

void ReadFloats(const Json& v, float* out, int n, ReadContext& ctx, const char* what);

template <>
struct FieldCodec<Vector2> {
  static void Read(const Json& v, Vector2& out, ReadContext& ctx) { ReadFloats(v, &out.x, 2, ctx, "[x, y]"); }
};
template <>
struct FieldCodec<Vector3> {
  static void Read(const Json& v, Vector3& out, ReadContext& ctx) { ReadFloats(v, &out.x, 3, ctx, "[x, y, z]"); }
};
template <>
struct FieldCodec<Vector4> {
  static void Read(const Json& v, Vector4& out, ReadContext& ctx) { ReadFloats(v, &out.x, 4, ctx, "[x, y, z, w]"); }
};
template <>
struct FieldCodec<Color> {
  static void Read(const Json& v, Color& out, ReadContext& ctx);
};
template <>
struct FieldCodec<Quaternion> {
  static void Read(const Json& v, Quaternion& out, ReadContext& ctx);
};

// Enum names: ZELV_ENUM_NAMES (in ReflectionFwd.h) next to the enum.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { ZelvEnumNames(static_cast<E*>(nullptr)); };

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& v, E& out, ReadContext& ctx) {
    if constexpr (NamedEnum<E>) {
      if (v.is_string()) {
        for (auto& [name, value] : ZelvEnumNames(static_cast<E*>(nullptr))) {
          if (name == v.get<std::string>()) {
            out = value;
            return;
          }
        }
        std::string allowed;
        for (auto& [name, value] : ZelvEnumNames(static_cast<E*>(nullptr))) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
        ctx.Fail("unknown value \"" + v.get<std::string>() + "\" (expected one of " + allowed + ")");
      }
    }
    static_assert(NamedEnum<E>, "an enum read from files needs ZELV_ENUM_NAMES, so numbers can be checked");
    // A number is accepted only when it is one of the named values: code indexes
    // tables by these, so anything else would read past their ends.
    if (v.is_number_integer()) {
      std::string allowed;
      for (auto& [name, value] : ZelvEnumNames(static_cast<E*>(nullptr))) {
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() == static_cast<std::uint64_t>(value) &&
                                         static_cast<std::int64_t>(value) >= 0
                                   : v.get<std::int64_t>() == static_cast<std::int64_t>(value)) {
          out = value;
          return;
        }
        allowed += (allowed.empty() ? "" : ", ") + std::string(name);
      }
      ctx.Fail(v.dump() + " is not a value of this field (expected one of " + allowed + ")");
    }
    ctx.Fail("expected an enum name or number, got " + JsonTypeName(v));
  }
};

template <class X>
struct FieldCodec<std::vector<X>> {
  static void Read(const Json& v, std::vector<X>& out, ReadContext& ctx) {
    if (!v.is_array()) ctx.Fail("expected a list, got " + JsonTypeName(v));
    out.clear();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      ReadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
      X item{};
      FieldCodec<X>::Read(v[i], item, ctx);
      out.push_back(std::move(item));
    }
  }
};

// Nested plain records.
void ReadRecord(const TypeInfo& info, void* object, const Json& v, ReadContext& ctx);

template <class R>
struct FieldCodec<R, std::enable_if_t<Reflectable<R> && !std::is_base_of_v<Component, R>>> {
  static void Read(const Json& v, R& out, ReadContext& ctx) { ReadRecord(TypeInfoOf<R>(), &out, v, ctx); }
};

// References to objects and components by path.

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
    if (v.is_null()) {
      out = nullptr;
      return;
    }
    GameObject* g = ctx.ResolveObject(v);
    if constexpr (std::is_same_v<T, GameObject>) {
      out = g;
    } else if constexpr (std::is_base_of_v<Component, T>) {
      T* c = ResolveComponent(g, v, ctx);
      if (!c) ctx.Fail("object \"" + PathText(v) + "\" has no component of the field's kind");
      out = c;
    } else {
      static_assert(std::is_base_of_v<Component, T>, "references point at objects or components");
    }
  }
  static std::string PathText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
  static T* ResolveComponent(GameObject* g, const Json& v, ReadContext& ctx);
};

// Assets: a loader per asset type turns the file's value (usually a path relative to
// the assets folder) into a shared asset.
class AssetLoaders {
 public:
  using Loader = std::function<std::shared_ptr<void>(const Json& value, ReadContext& ctx)>;
  template <class A>
  static void Register(std::function<std::shared_ptr<A>(const Json&, ReadContext&)> loader) {
    Set(typeid(A), [loader](const Json& v, ReadContext& c) { return std::static_pointer_cast<void>(loader(v, c)); });
  }
  template <class A>
  static std::shared_ptr<A> Load(const Json& v, ReadContext& ctx) {
    return std::static_pointer_cast<A>(LoadErased(typeid(A), v, ctx));
  }

 private:
  static void Set(std::type_index type, Loader loader);
  static std::shared_ptr<void> LoadErased(std::type_index type, const Json& v, ReadContext& ctx);
};

template <class A>
struct FieldCodec<std::shared_ptr<A>> {
  static void Read(const Json& v, std::shared_ptr<A>& out, ReadContext& ctx) {
    out = v.is_null() ? nullptr : AssetLoaders::Load<A>(v, ctx);
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static void Read(const Json& v, TemplateRef& out, ReadContext& ctx);
};

// Interface events: a list of {"target": path, "component": type, "method": name,
// "argument": value}. Without an argument, an operation taking one value receives
// the event's own value. The component "GameObject" names the target object itself,
// whose one operation is "SetActive" (a window opened or closed by a button).
struct PersistentCall {
  Component* target = nullptr;
  const MethodInfo* method = nullptr;
  bool hasArgument = false;
  MethodArg argument;
};
PersistentCall ReadPersistentCall(const Json& v, ReadContext& ctx);
MethodArg ToMethodArg(MethodArgKind kind, const MethodArg& value);

template <class... Args>
struct FieldCodec<Event<Args...>> {
  static void Read(const Json& v, Event<Args...>& out, ReadContext& ctx) {
    if (!v.is_array()) ctx.Fail("expected a list of calls, got " + JsonTypeName(v));
    out.ClearPersistentCalls();
    for (size_t i = 0; i < v.size(); ++i) {
      ReadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
      PersistentCall call = ReadPersistentCall(v[i], ctx);
      Ref<Component> target(call.target);
      const MethodInfo* m = call.method;
      MethodArg fixed = call.argument;
      bool hasFixed = call.hasArgument;
      if (m->argKind != MethodArgKind::None && !hasFixed) {
        if constexpr (sizeof...(Args) == 0) {
          ctx.Fail("operation \"" + m->name + "\" needs an argument and this event carries none");
        }
      }
      out.AddPersistentCall([target, m, fixed, hasFixed](Args... args) {
        Component* t = target.get();
        if (!t) return;
        MethodArg arg;
        if (hasFixed) {
          arg = fixed;
        } else if constexpr (sizeof...(Args) > 0) {
          arg = ToMethodArg(m->argKind, MethodArg(std::get<0>(std::forward_as_tuple(args...))));
        }
        m->call(t, arg);
      });
    }
  }
};

// ------------------------------------------------------------ declaring fields

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(const char* name, M C::*member) {
    info_.fields.push_back(FieldInfo{name, [member](void* object, const Json& value, ReadContext& ctx) {
                                       T* self = static_cast<T*>(object);
                                       FieldCodec<M>::Read(value, static_cast<C*>(self)->*member, ctx);
                                     }});
    return *this;
  }

  // A field of a member struct (a label's style), named on its own in the files.
  template <class M, class S, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(const char* name, S C::*outer, M S::*inner) {
    info_.fields.push_back(FieldInfo{name, [outer, inner](void* object, const Json& value, ReadContext& ctx) {
                                       T* self = static_cast<T*>(object);
                                       FieldCodec<M>::Read(value, (static_cast<C*>(self)->*outer).*inner, ctx);
                                     }});
    return *this;
  }

  // A field kept behind a setter (one that must react to a change): the file's value is
  // read over a copy of the present one, then handed to the setter.
  template <class M, class C, class G>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Property(const char* name, G get, void (C::*set)(M)) {
    info_.fields.push_back(FieldInfo{name, [get, set](void* object, const Json& value, ReadContext& ctx) {
                                       C* self = static_cast<C*>(static_cast<T*>(object));
                                       std::remove_cvref_t<M> v = (self->*get)();
                                       FieldCodec<std::remove_cvref_t<M>>::Read(value, v, ctx);
                                       (self->*set)(std::move(v));
                                     }});
    return *this;
  }

  template <class B>
    requires std::is_base_of_v<B, T> && Reflectable<B>
  TypeBuilder& Base() {
    const TypeInfo& base = TypeInfoOf<B>();
    for (const FieldInfo& f : base.fields) {
      auto read = f.read;
      info_.fields.push_back(FieldInfo{f.name, [read](void* object, const Json& value, ReadContext& ctx) {
                                         read(static_cast<B*>(static_cast<T*>(object)), value, ctx);
                                       }});
    }
    for (const MethodInfo& m : base.methods) {
      auto call = m.call;
      info_.methods.push_back(MethodInfo{m.name, m.argKind, [call](void* object, const MethodArg& arg) {
                                           call(static_cast<B*>(static_cast<T*>(object)), arg);
                                         }});
    }
    return *this;
  }

  template <class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Method(const char* name, void (C::*fn)()) {
    info_.methods.push_back(MethodInfo{name, MethodArgKind::None, [fn](void* o, const MethodArg&) {
                                         (static_cast<C*>(static_cast<T*>(o))->*fn)();
                                       }});
    return *this;
  }
  template <class C, class A>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Method(const char* name, void (C::*fn)(A)) {
    using V = std::remove_cvref_t<A>;
    MethodArgKind kind = ArgKind<V>();
    info_.methods.push_back(MethodInfo{name, kind, [fn, kind](void* o, const MethodArg& raw) {
                                         MethodArg arg = ToMethodArg(kind, raw);
                                         C* self = static_cast<C*>(static_cast<T*>(o));
                                         if constexpr (std::is_same_v<V, std::string>) {
                                           (self->*fn)(std::get<std::string>(arg));
                                         } else if constexpr (std::is_same_v<V, bool>) {
                                           (self->*fn)(std::get<bool>(arg));
                                         } else if constexpr (std::is_integral_v<V>) {
                                           (self->*fn)(static_cast<V>(std::get<int>(arg)));
                                         } else {
                                           (self->*fn)(static_cast<V>(std::get<float>(arg)));
                                         }
                                       }});
    return *this;
  }

 private:
  template <class V>
  static constexpr MethodArgKind ArgKind() {
    if constexpr (std::is_same_v<V, std::string>) return MethodArgKind::String;
    else if constexpr (std::is_same_v<V, bool>) return MethodArgKind::Bool;
    else if constexpr (std::is_integral_v<V>) return MethodArgKind::Int;
    else return MethodArgKind::Float;
  }
  TypeInfo& info_;
};

template <class T>
const TypeInfo& TypeInfoOf() {
  static const TypeInfo info = [] {
    TypeInfo i;
    if constexpr (requires { T::StaticTypeName(); }) i.name = T::StaticTypeName();
    if constexpr (Reflectable<T>) {
      TypeBuilder<T> b(i);
      T::Reflect(b);
    }
    return i;
  }();
  return info;
}

// ------------------------------------------------------------ component registry

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* info = nullptr;
  StepFlags steps;
  std::function<std::unique_ptr<Component>()> create;
  // Set for transform kinds (such as interface rectangles).
  std::function<std::unique_ptr<Transform>()> createTransform;
};

class ComponentRegistry {
 public:
  template <class T>
  static bool Register() {
    ComponentType ct;
    ct.name = T::StaticTypeName();
    ct.type = typeid(T);
    ct.info = &TypeInfoOf<T>();
    ct.steps = StepFlagsOf<T>();
    if constexpr (std::is_base_of_v<Transform, T>) {
      ct.createTransform = [] { return std::unique_ptr<Transform>(new T()); };
    } else {
      ct.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    Add(std::move(ct));
    return true;
  }
  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(std::type_index type);
  static std::vector<const ComponentType*> All();

 private:
  static void Add(ComponentType ct);
};

template <class T>
T* FieldCodec<Ref<T>>::ResolveComponent(GameObject* g, const Json& v, ReadContext& ctx) {
  // "Path:Type" picks a component by its registered name; otherwise the field's kind.
  std::string typeName;
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    auto colon = s.rfind(':');
    if (colon != std::string::npos) {
      typeName = s.substr(colon + 1);
      if (!ComponentRegistry::Find(typeName)) ctx.Fail("unknown component type \"" + typeName + "\"");
    }
  }
  if constexpr (std::is_same_v<T, Transform>) {
    return g->transform();
  } else {
    for (auto& c : g->components()) {
      if (!typeName.empty() && typeName != c->TypeName()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
}

}  // namespace zelv

// Component types are listed in their folder's registration function, not
// registered from static objects; a leftover use says so at compile time.
#define ZELV_REGISTER_COMPONENT(T) \
  static_assert(false, "list " #T " in its folder's registration function (see design.md, Content)");
