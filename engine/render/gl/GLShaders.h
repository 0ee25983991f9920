#pragma once
// Shader sources of the OpenGL device, written once in the subset that both GLSL 3.30
// (OpenGL 3.3 core) and GLSL ES 3.00 (OpenGL ES 3.0) accept; the device prepends the
// version line (and the precision lines for ES) that its context needs, then the
// feature switches of the variant it builds.
#include <string>

namespace zelv::glsl {

// The surface of meshes, lines and particles: lit (sun, ambient, shadows, specular,
// emission) or unlit, textured and tinted, optionally cut out, with fog. The view's
// values come in the uniform block "View"; the features a draw uses are chosen by a
// key of these bits (shadows and fog are counts: 0 none, then the mode).
enum SurfaceKey : unsigned {
  kSurfaceAlphaTest = 1,
  kSurfaceLit = 2,
  kSurfaceSpecular = 4,
  kSurfaceShadowsHard = 8,
  kSurfaceShadowsSoft = 16,
  kSurfaceFogLinear = 32,
  kSurfaceFogExponential = 64,
  kSurfaceFogExponentialSquared = 96,
  kSurfaceVertexColor = 128,  // tinted by the vertices' colours (lines, particles, some meshes)
  kSurfaceKeys = 256,
};
extern const char* kSurfaceVertex;
extern const char* kSurfaceFragment;
std::string SurfaceDefines(unsigned key);
// Depth only, for the shadow map; cut-out materials still cut holes.
extern const char* kDepthVertex;
extern const char* kDepthFragment;
// The sky: a gradient with turning clouds, or a panorama, and the sun's disc.
enum SkyKey : unsigned { kSkyPanorama = 1, kSkyClouds = 2, kSkySun = 4, kSkyKeys = 8 };
extern const char* kSkyVertex;
extern const char* kSkyFragment;
std::string SkyDefines(unsigned key);
// The interface overlay: pixels from the bottom left, textured and tinted.
extern const char* kOverlayVertex;
extern const char* kOverlayFragment;

// The version line and precision qualifiers for a context.
const char* Prelude(bool gles);

}  // namespace zelv::glsl
