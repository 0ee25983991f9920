#pragma once
// Shader sources of the OpenGL device, written once in the subset that both GLSL 3.30
// (OpenGL 3.3 core) and GLSL ES 3.00 (OpenGL ES 3.0) accept; the device prepends the
// version line (and the precision lines for ES) that its context needs.
namespace zelv::glsl {

// The surface of meshes, lines and particles: lit (sun, ambient, shadows, specular,
// emission) or unlit, textured and tinted, optionally cut out, with fog.
extern const char* kSurfaceVertex;
extern const char* kSurfaceFragment;
// Depth only, for the shadow map; cut-out materials still cut holes.
extern const char* kDepthVertex;
extern const char* kDepthFragment;
// The sky: a gradient with turning clouds, or a panorama, and the sun's disc.
extern const char* kSkyVertex;
extern const char* kSkyFragment;
// The interface overlay: pixels from the bottom left, textured and tinted.
extern const char* kOverlayVertex;
extern const char* kOverlayFragment;

// The version line and precision qualifiers for a context.
const char* Prelude(bool gles);

}  // namespace zelv::glsl
