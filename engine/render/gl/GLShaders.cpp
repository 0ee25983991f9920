/*
 * Holds the GLSL text of the surface, depth, sky and overlay programs, and builds the strings that
 * go in front of it. A stage compiles from Prelude, then the defines of its variant, then its
 * source, in that order, because the version line has to come first. Both stages of a program need
 * the same key, since the values passed between them stand under the same switches. The two
 * surface stages share the View block through one macro, so its layout is edited in one place. By
 * std140 it takes 240 bytes, two matrices of 64 and seven vectors of 16, and the buffer bound to
 * it must keep that order.
 */
#include "engine/render/gl/GLShaders.h"

#include <string>

namespace zelv::glsl {

const char* Prelude(bool gles) {
  if (gles) {
    // ES gives fragment shaders no default precision for float, and sampler2DShadow has none in
    // either stage, so sources that leave it out would not compile without these lines.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
  }
  return "#version 330 core\n";
}

// What every surface program reads of the view it draws, one block for all variants.
#define ZELV_VIEW_BLOCK \
  "layout(std140) uniform View {\n" \
  "  mat4 u_viewProj;\n" \
  "  mat4 u_shadowMatrix;\n" \
  "  vec4 u_cameraPos;\n" \
  "  vec4 u_sunDir;\n" \
  "  vec4 u_sunColor;\n" \
  "  vec4 u_ambient;\n" \
  "  vec4 u_fogParams;\n" \
  "  vec4 u_fogColor;\n" \
  "  vec4 u_shadowParams;\n" \
  "};\n"

// Feature switches (defined or not, see SurfaceDefines): ALPHA_TEST, LIT, SPECULAR,
// VERTEX_COLOR, SHADOWS 0 (none), 1 (hard) or 2 (soft), FOG 0 (none), 1 (linear),
// 2 (exponential) or 3 (exponential squared). Every value passed from the vertex to
// the fragment stage costs a software rasteriser work per triangle and per pixel, so
// each is there only with the feature that reads it.
const char* kSurfaceVertex = ZELV_VIEW_BLOCK R"GLSL(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;

uniform vec4 u_mainTexST;

out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
#ifdef VERTEX_COLOR
out vec4 v_color;
#endif
#if SHADOWS > 0
out vec3 v_shadowPos;
#endif

void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  // The cofactor matrix is the inverse transpose up to the determinant's factor, which
  // normalising removes (but for its sign, which a mirroring scale flips).
  vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float handedness = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
  vec3 n = a_normal;
  if (dot(n, n) > 0.0) n = normalize(cofactor * n) * handedness;
  v_worldPos = world.xyz;
  v_normal = n;
  v_uv = a_uv * u_mainTexST.xy + u_mainTexST.zw;
#ifdef VERTEX_COLOR
  v_color = a_color;
#endif
#if SHADOWS > 0
  // u_shadowParams: strength, depth bias, normal offset, texel size. The sun's
  // projection is orthographic: w stays 1.
  v_shadowPos = (u_shadowMatrix * vec4(world.xyz + n * u_shadowParams.z, 1.0)).xyz;
#endif
  gl_Position = u_viewProj * world;
}
)GLSL";

// Cut-outs are discarded first, then come light, emission and last the fog, so glowing surfaces
// fade into the fog too, while alpha passes through unfogged. Shadow dims the sun's part but not
// the ambient: at strength 0.5 a fully shadowed point keeps half its sun. Points outside the
// shadow map count as lit. Normals are turned on back faces, so both sides of a sheet take light.
// Linear fog from 10 to 50 at distance 30 gives f = 20 / 40, an even mix; the 1e-4 keeps equal
// start and end from dividing by zero.
const char* kSurfaceFragment = ZELV_VIEW_BLOCK R"GLSL(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
#ifdef VERTEX_COLOR
in vec4 v_color;
#endif
#if SHADOWS > 0
in vec3 v_shadowPos;
#endif

layout(location = 0) out vec4 o_color;

uniform sampler2D u_mainTex;
uniform vec4 u_color;
uniform float u_cutoff;
uniform vec3 u_emission;
uniform float u_gloss;
uniform float u_specularPower;  // exp2(10 gloss + 1), worked out once per material

#if SHADOWS > 0
uniform highp sampler2DShadow u_shadowMap;

float ShadowFactor() {
  vec3 p = v_shadowPos;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  p.z -= u_shadowParams.y;
#if SHADOWS == 1
  return texture(u_shadowMap, p);
#else
  // Soft: four taps of the hardware's filtered comparison a texel off the centre each
  // way, a smooth edge about three texels wide. Sixteen taps looked the same at a
  // distance and cost a software renderer a sixth of its frame.
  vec2 o = vec2(u_shadowParams.w);
  float sum = texture(u_shadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) +
              texture(u_shadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
              texture(u_shadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) +
              texture(u_shadowMap, vec3(p.xy + vec2(o.x, o.y), p.z));
  return sum * 0.25;
#endif
}
#endif

void main() {
  vec4 base = texture(u_mainTex, v_uv) * u_color;
#ifdef VERTEX_COLOR
  base *= v_color;
#endif
#ifdef ALPHA_TEST
  // Only cut-out and blended materials get this: a shader that may discard makes a
  // software rasteriser shade every fragment before its depth test.
  if (base.a < u_cutoff) discard;
#endif
  vec3 col = base.rgb;
#ifdef LIT
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  // u_sunDir.w: 1 with a sun, 0 without.
  float ndl = max(dot(n, u_sunDir.xyz), 0.0) * u_sunDir.w;
  float shadow = 1.0;
#if SHADOWS > 0
  if (ndl > 0.0) shadow = mix(1.0, ShadowFactor(), u_shadowParams.x);
#endif
  col = base.rgb * (u_ambient.rgb + u_sunColor.rgb * (ndl * shadow));
#ifdef SPECULAR
  if (ndl > 0.0) {
    vec3 v = normalize(u_cameraPos.xyz - v_worldPos);
    vec3 h = normalize(u_sunDir.xyz + v);
    col += u_sunColor.rgb * (pow(max(dot(n, h), 0.0), u_specularPower) * u_gloss * shadow * 0.6);
  }
#endif
  col += u_emission;
#endif
#if FOG > 0
  // u_fogParams: density, start, end.
  float d = length(v_worldPos - u_cameraPos.xyz);
#if FOG == 1
  float f = clamp((u_fogParams.z - d) / max(u_fogParams.z - u_fogParams.y, 1e-4), 0.0, 1.0);
#elif FOG == 2
  float f = exp(-u_fogParams.x * d);
#else
  float f = exp(-(u_fogParams.x * d) * (u_fogParams.x * d));
#endif
  col = mix(u_fogColor.rgb, col, f);
#endif
  o_color = vec4(col, base.a);
}
)GLSL";

// Turns a key into the define lines of its variant. The flags are tested with #ifdef and may be
// left out, but SHADOWS and FOG are compared in #if, where GLSL rejects an undefined name, so
// these two are written even when they are 0. SPECULAR has no effect without LIT, as its code sits
// inside the lit branch.
std::string SurfaceDefines(unsigned key) {
  std::string d;
  if (key & kSurfaceAlphaTest) d += "#define ALPHA_TEST\n";
  if (key & kSurfaceLit) d += "#define LIT\n";
  if (key & kSurfaceSpecular) d += "#define SPECULAR\n";
  if (key & kSurfaceVertexColor) d += "#define VERTEX_COLOR\n";
  // Dividing by the lowest shadow bit moves the two-bit count down to 0 to 3: key 18 (lit, soft)
  // gives 18 / 8 = 2. Both bits together give 3, which the fragment shader treats as soft.
  d += "#define SHADOWS " + std::to_string((key / kSurfaceShadowsHard) % 4) + "\n";
  // The remainder drops the vertex colour bit above the fog count: 128 + 64 gives 192 / 32 = 6,
  // and 6 % 4 = 2, exponential.
  d += "#define FOG " + std::to_string((key / kSurfaceFogLinear) % 4) + "\n";
  return d;
}

// Attribute locations match those of the surface program, with normal and colour left out, so the
// same vertex layout can feed both. The matrix is a plain uniform here, not part of the View
// block.
const char* kDepthVertex = R"GLSL(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_viewProj;
uniform vec4 u_mainTexST;
out vec2 v_uv;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  v_uv = a_uv * u_mainTexST.xy + u_mainTexST.zw;
  gl_Position = u_viewProj * (model * vec4(a_position, 1.0));
}
)GLSL";

// Writes no colour; the rasteriser supplies the depth, and without ALPHA_TEST the body is empty.
// With it, texture alpha 0.8 and tint alpha 0.5 make 0.4, which a cutoff of 0.5 discards.
const char* kDepthFragment = R"GLSL(
in vec2 v_uv;
uniform sampler2D u_mainTex;
uniform vec4 u_color;
uniform float u_cutoff;
void main() {
#ifdef ALPHA_TEST
  if (texture(u_mainTex, v_uv).a * u_color.a < u_cutoff) discard;
#endif
}
)GLSL";

// Draws one triangle without vertex attributes: vertices 0, 1 and 2 land at (-1,-1), (3,-1) and
// (-1,3), which covers the whole screen with no diagonal seam. Its depth is that of the far plane,
// so against a depth buffer cleared to 1 the test must let equal values pass. Subtracting the near
// point from the far one gives a direction for orthographic views as well as perspective ones.
const char* kSkyVertex = R"GLSL(
uniform mat4 u_invViewProj;
// The view ray from the near to the far plane: linear across the screen, so it is
// worked out at the corners and interpolated rather than per pixel.
out vec3 v_ray;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 a = u_invViewProj * vec4(p, -1.0, 1.0);
  vec4 b = u_invViewProj * vec4(p, 1.0, 1.0);
  v_ray = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)GLSL";

// The rotated direction d picks the gradient, clouds or panorama, while the sun uses the unrotated
// one and so stays put as the sky turns. Sky and ground both equal u_horizon at height 0, which
// hides the join. Clouds adds five octaves of noise with weights from 0.5 down, and the 0.12 keeps
// its plane finite near the horizon, where the cover fades out. In a panorama, +z falls on the
// middle column and straight up on v = 1.
const char* kSkyFragment = R"GLSL(
in vec3 v_ray;
layout(location = 0) out vec4 o_color;
uniform float u_rotation;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_exposure;
uniform float u_cloudCover;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform sampler2D u_panorama;
uniform vec4 u_tint;

float Hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}
float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float Clouds(vec2 p) {
  float s = 0.0;
  float a = 0.5;
  for (int i = 0; i < 5; ++i) {
    s += a * Noise(p);
    p = p * 2.03 + vec2(17.1, 9.2);
    a *= 0.5;
  }
  return s;
}

void main() {
  vec3 dir = normalize(v_ray);
  // Turning the sky by +rotation about the vertical: look up the direction turned back.
  float c = cos(u_rotation), s = sin(u_rotation);
  vec3 d = vec3(c * dir.x - s * dir.z, dir.y, s * dir.x + c * dir.z);
  vec3 col;
#ifdef PANORAMA
  vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
  col = texture(u_panorama, uv).rgb * u_tint.rgb;
#else
  float t = d.y;
  vec3 sky = mix(u_horizon, u_top, pow(clamp(t, 0.0, 1.0), 0.45));
  vec3 ground = mix(u_horizon, u_ground, clamp(-t * 6.0, 0.0, 1.0));
  col = t >= 0.0 ? sky : ground;
#ifdef CLOUDS
  if (t > 0.0) {
    vec2 p = d.xz / (t + 0.12) * 1.3;
    float n = Clouds(p);
    float cover = smoothstep(1.0 - u_cloudCover, 1.0 - u_cloudCover + 0.3, n);
    vec3 cloud = mix(vec3(0.78, 0.8, 0.84), vec3(1.0), clamp(n * 1.2 - 0.2, 0.0, 1.0));
    col = mix(col, cloud, cover * smoothstep(0.0, 0.25, t));
  }
#endif
#endif
#ifdef SUN
  float sd = max(dot(dir, u_sunDir), 0.0);
  col += u_sunColor * (pow(sd, 900.0) * 4.0 + pow(sd, 12.0) * 0.15);
#endif
  o_color = vec4(col * u_exposure, 1.0);
}
)GLSL";

// Plain flags suffice here, as the sky source tests them with #ifdef alone; key 0 is the bare
// gradient. Clouds belong to the gradient branch, so key 3 draws the same picture as key 1.
std::string SkyDefines(unsigned key) {
  std::string d;
  if (key & kSkyPanorama) d += "#define PANORAMA\n";
  if (key & kSkyClouds) d += "#define CLOUDS\n";
  if (key & kSkySun) d += "#define SUN\n";
  return d;
}

// Maps pixels to clip space: on a screen 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives 1.
// Both parts of u_screen must be above zero.
const char* kOverlayVertex = R"GLSL(
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Multiplies alpha along with colour, so a white texel leaves the vertex colour unchanged and
// plain shapes can share this program.
const char* kOverlayFragment = R"GLSL(
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
uniform sampler2D u_tex;
void main() {
  o_color = texture(u_tex, v_uv) * v_color;
}
)GLSL";

}  // namespace zelv::glsl
