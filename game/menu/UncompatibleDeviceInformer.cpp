/*
 * Judges the device by three strings from SystemInfo and shows or hides a warning window to match.
 * Start gathers the strings through ThisDevice and passes them to IsUnsupported, which depends on
 * nothing but its argument and so can be tried with any facts. The verdict only warns: nothing
 * here stops the game.
 */
#include "game/menu/UncompatibleDeviceInformer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace zelv {

void UncompatibleDeviceInformer::Reflect(TypeBuilder<UncompatibleDeviceInformer>& t) {
  t.Field("informWindow", &UncompatibleDeviceInformer::informWindow).Method("Close", &UncompatibleDeviceInformer::Close);
}

namespace {

std::string Lower(std::string s) {
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Major and minor version after `prefix` ("opengl es 3.2" -> 3, 2); false when absent.
bool VersionAfter(const std::string& text, const std::string& prefix, int& major, int& minor) {
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  if (text.rfind(prefix, 0) != 0) return false;
  major = minor = 0;
  // One number is enough: "opengl es 3" gives major 3 and leaves minor at 0.
  return std::sscanf(text.c_str() + prefix.size(), "%d.%d", &major, &minor) >= 1;
}

}  // namespace

bool UncompatibleDeviceInformer::IsUnsupported(const DeviceFacts& f) {
  const std::string gpu = Lower(f.graphicsName);
  // Comes before the processor test, so a run without a graphics device is not warned about a
  // 32-bit processor either.
  if (gpu.empty() || gpu == "null") return false;
  const std::string arch = Lower(f.architecture);
  const bool bits64 = arch == "x86_64" || arch == "amd64" || arch == "aarch64" || arch == "arm64" ||
                      Contains(arch, "arm64");
  if (!bits64) return true;
  const std::string api = Lower(f.graphicsVersion);
  int major = 0, minor = 0;
  if (Contains(api, "vulkan")) {
    // Vulkan devices can draw everything the game asks for.
  } else if (VersionAfter(api, "opengl es ", major, minor)) {
    if (major < 3) return true;
  } else if (VersionAfter(api, "opengl ", major, minor)) {
    // The minor version matters only for major 3: 3.2 is refused, while 3.3 and 4.0 pass.
    if (major < 3 || (major == 3 && minor < 3)) return true;
  } else {
    return true;  // an interface the renderer does not speak
  }
  // Checked last and for every interface, since a software renderer can report a version that
  // passes the tests above.
  return Contains(gpu, "llvmpipe") || Contains(gpu, "softpipe") || Contains(gpu, "swiftshader") ||
         Contains(gpu, "software rasterizer");
}

UncompatibleDeviceInformer::DeviceFacts UncompatibleDeviceInformer::ThisDevice() {
  return {SystemInfo::processorArchitecture(), SystemInfo::graphicsDeviceName(), SystemInfo::graphicsDeviceVersion()};
}

void UncompatibleDeviceInformer::Start() {
  const DeviceFacts facts = ThisDevice();
  const bool warn = IsUnsupported(facts);
  if (warn) {
    Debug::Log("Устройство может не потянуть игру: " + facts.architecture + ", " + facts.graphicsName);
  }
  // Sets the window both ways, so one left active in the scene is hidden on a supported device.
  if (informWindow) informWindow->SetActive(warn);
}

void UncompatibleDeviceInformer::Close() {
  if (informWindow) informWindow->SetActive(false);
}

}  // namespace zelv
