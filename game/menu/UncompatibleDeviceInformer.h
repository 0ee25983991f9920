#pragma once
// Warns in the menu when the game cannot be expected to run well here. A device is
// unsupported when
//   - its processor is not a 64-bit one (the game is built and tuned for ARM64 and
//     x86-64; 32-bit ARM phones are too slow for it),
//   - its graphics interface is older than OpenGL ES 3.0 or OpenGL 3.3 (and is not
//     Vulkan), or
//   - its pictures are drawn in software (Mesa's llvmpipe or softpipe, SwiftShader),
//     where the maps run at a few frames a second.
// Without a graphics device (a headless run) nothing is shown, so nothing is judged.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class UncompatibleDeviceInformer : public Component {
 public:
  ZELV_COMPONENT(UncompatibleDeviceInformer)
  static void Reflect(TypeBuilder<UncompatibleDeviceInformer>& t);
  Ref<GameObject> informWindow;

  struct DeviceFacts {
    std::string architecture;     // "x86_64", "aarch64", "armv7l"
    std::string graphicsName;     // renderer description; "null" or empty without a device
    std::string graphicsVersion;  // "OpenGL ES 3.2 ...", "OpenGL 4.5 ...", "Vulkan 1.1"
  };
  static bool IsUnsupported(const DeviceFacts& facts);
  static DeviceFacts ThisDevice();

  void Start() override;
  // Closes the warning (its button).
  void Close();
};

}  // namespace zelv
