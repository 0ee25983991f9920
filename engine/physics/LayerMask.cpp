/*
 * Keeps one table of 32 layer names for the whole process, filled with the built-in ones on first
 * use, and translates between names, numbers and masks through it. A mask holds bits only, so
 * renaming a layer later leaves masks built earlier unchanged.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/platform/Debug.h"

namespace zelv {

namespace {

constexpr bool IsBuiltIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }

std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this an empty name would match the first unnamed
  // layer.
  if (name.empty()) return -1;
  auto& names = Names();
  for (int i = 0; i < 32; ++i) {
    if (names[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    // "Water" and "UI" give 16 | 32 = 48; the unsigned 1 keeps the shift valid for layer 31.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) {
    Debug::LogError("Layer numbers must be between 0 and 31, got " + std::to_string(layer));
    return;
  }
  if (IsBuiltIn(layer)) {
    Debug::LogError("The built-in layer " + std::to_string(layer) + " (\"" + Names()[layer] + "\") cannot be renamed");
    return;
  }
  Names()[layer] = std::move(name);
}

}  // namespace zelv
