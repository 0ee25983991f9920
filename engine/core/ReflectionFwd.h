#pragma once
// What a component header needs to declare its file fields, without the JSON library
// or the codecs: the TypeBuilder its Reflect takes, the enum-names macro, the codec
// template a header may specialise (declared here, defined in its .cpp) and template
// references. The Reflect bodies and the codecs live in .cpp files that include
// "engine/core/ReflectionFwd.h".
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelv {

using Json = nlohmann::json;

class ReadContext;

template <class T>
class TypeBuilder;

// How one field type is read from a file; specialised per type in Reflection.h, or
// by a header for its own type (with Read declared there and defined in its .cpp).
template <class M, class Enable = void>
struct FieldCodec;

// A template (a vehicle model, a button, a marker) that can be copied into a scene.
struct TemplateRef {
  std::string path;  // relative to the assets folder
  std::shared_ptr<const Json> data;
  bool valid() const { return static_cast<bool>(data); }
  // The name of the template's top-level object.
  std::string rootName() const;
};

}  // namespace zelv

// Enum names: ZELV_ENUM_NAMES(Kind, {{"A", Kind::A}, {"B", Kind::B}}) next to the enum
// (found through the enum's namespace).
#define ZELV_ENUM_NAMES(E, ...)                                                     \
  [[maybe_unused]] inline const std::vector<std::pair<std::string_view, E>>& ZelvEnumNames(E*) { \
    static const std::vector<std::pair<std::string_view, E>> v = __VA_ARGS__;        \
    return v;                                                                        \
  }
