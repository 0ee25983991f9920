#pragma once
// The OpenGL 3.3 core / OpenGL ES 3.0 device. Needs a current GL context (the window
// or the offscreen surface makes one); nothing of GL shows in this header.
#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"
#include "engine/render/gl/GLContext.h"

namespace zelv {

// Null (with the reason in `error`) when the context is too old or a shader fails.
std::unique_ptr<RenderDevice> CreateGLRenderDevice(std::string* error = nullptr);

}  // namespace zelv
