#pragma once
// Layer names and layer masks. A mask has bit N set for layer N. The built-in names
// are 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI";
// the other layers can be named for the process.
#include <initializer_list>
#include <string>
#include <string_view>

namespace zelv {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}
  constexpr operator int() const { return value; }

  // The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  // The layer's name, or the empty string.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  static int GetMask(const Names&... names) {
    return GetMask({std::string_view(names)...});
  }
  // Names a layer for the process; the built-in names stay as they are.
  static void SetLayerName(int layer, std::string name);
};

}  // namespace zelv
