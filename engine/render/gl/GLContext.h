#pragma once
// Which OpenGL context GL names belong to. The window tells the device layer when its
// context comes, becomes current and goes, so that GL objects held by textures and
// meshes are used and released only in the context that made them, and only while it
// lives. Nothing of GL shows in this header.
#include <cstdint>

namespace zelv {

uint64_t NotifyGLContextCreated();
void NotifyGLContextCurrent(uint64_t context);
void NotifyGLContextDestroyed(uint64_t context);

// The current context (0 without one).
uint64_t GLCurrentContext();
// True when `context` is the current context and still alive: only then may names it
// made be used or deleted.
bool GLContextOwns(uint64_t context);

}  // namespace zelv
