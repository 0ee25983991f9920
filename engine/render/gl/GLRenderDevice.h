#pragma once
// The OpenGL 3.3 core / OpenGL ES 3.0 device. Needs a current GL context (the window
// or the offscreen surface makes one); nothing of GL shows in this header.
#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace zelv {

// Null (with the reason in `error`) when the context is too old or a shader fails.
std::unique_ptr<RenderDevice> CreateGLRenderDevice(std::string* error = nullptr);

// The window tells the device layer when its context comes, becomes current and goes,
// so that GL objects held by textures and meshes are used and released only in the
// context that made them, and only while it lives.
uint64_t NotifyGLContextCreated();
void NotifyGLContextCurrent(uint64_t context);
void NotifyGLContextDestroyed(uint64_t context);

}  // namespace zelv
