#include "engine/render/gl/GLRenderDevice.h"

#include <epoxy/gl.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLMeshCache.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/GLProgramVariants.h"
#include "engine/render/gl/GLShaders.h"
#include "engine/render/gl/GLTarget.h"
#include "engine/render/gl/GLTextureCache.h"

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace zelv {

namespace {

// The bound depth texture sampled as the shadow pass compares it: linear, clamped, against
// the reference depth. Every depth texture the surface programs may see gets the same state.
void SetShadowSamplerState() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// The layouts the vertex arrays below describe.
static_assert(sizeof(DynamicVertex) == 24);
static_assert(sizeof(OverlayVertex) == 32);

// The surface programs' uniform block "View", laid out as std140 lays it out.
constexpr GLuint kViewBinding = 0;
struct ViewBlock {
  Matrix4x4 viewProj{1.0f};
  Matrix4x4 shadowMatrix{1.0f};
  Vector4 cameraPos{0};
  Vector4 sunDir{0};  // w: 1 with a sun
  Vector4 sunColor{0};
  Vector4 ambient{0};
  Vector4 fogParams{0};  // density, start, end
  Vector4 fogColor{0};
  Vector4 shadowParams{0};  // strength, depth bias, normal offset, texel size
};
static_assert(sizeof(ViewBlock) == 2 * 64 + 7 * 16);

// What a material sets in a surface program, worked out once per change of material.
struct MaterialValues {
  uint64_t key = 0;
  unsigned variant = 0;  // the material's own feature bits
  const Texture* texture = nullptr;
  Color color;
  Vector4 texST{1, 1, 0, 0};
  float cutoff = -1.0f;
  Vector3 emission{0};
  float gloss = 0.5f;
};

// The device: programs, per-frame buffers, its own images and the draw passes. The
// textures and meshes it draws live in its two caches.
class GLRenderDevice final : public RenderDevice {
 public:
  bool Init(std::string* error);
  ~GLRenderDevice() override;

  DeviceCaps caps() const override { return caps_; }
  void BeginFrame(const FrameSetup& frame) override;
  void RenderView(const ViewSetup& view) override;
  void DrawOverlay(const OverlayBatch& batch) override;
  void EndFrame() override;
  bool ReadScreen(Texture& out) override;
  bool ReadRenderTexture(RenderTexture& rt) override;
  void Present(int windowWidth, int windowHeight) override;
  void Finish() override { glFinish(); }
  Vector2 UploadedSize(const Texture& t) const override { return textures_.UploadedSize(t); }

 private:
  GLuint BindTexture(int unit, const Texture* t) { return textures_.Bind(unit, t, frame_.textureMipLimit); }
  void DrawShadowMap(const ViewSetup& view);
  void DrawGroups(const std::vector<DrawGroup>& groups, const ViewSetup& view, bool blended, size_t& instanceCursor);
  void ReadMaterial(const Material& m, MaterialValues& out) const;
  // Binds the surface variant for `variant` and sets the material's values in it
  // unless they are there already; false when the variant is missing.
  bool UseSurface(unsigned variant, const MaterialValues& m);
  void DrawSky(const ViewSetup& view);
  // A view without a shadow pass may still hold the casters of an earlier frame.
  static bool ShadowsDrawn(const ViewSetup& view) { return view.shadow.enabled && view.shadow.resolution > 0; }
  void UploadInstances(const ViewSetup& view);
  void BindInstanceAttributes(size_t firstInstance);
  void ResetConstantAttributes();

  DeviceCaps caps_;
  bool gles_ = false;
  bool hasAniso_ = false;
  uint64_t generation_ = 0;
  // The surface and the sky in variants of the features each draw uses (the alpha
  // test only for cut-out and blended materials, which keeps the early depth test
  // elsewhere; shadows, specular light and fog only where they show). The depth
  // program likewise comes with and without the alpha test.
  GLProgramVariants surfaces_, skies_;
  GLProgram depth_, depthCutout_, overlay_;
  GLProgram* surfaceInUse_ = nullptr;
  GLuint viewUbo_ = 0;
  // The feature bits this view adds to every surface: fog always, shadows where the
  // renderer receives them.
  unsigned viewFog_ = 0, viewShadows_ = 0;
  GLTextureCache textures_;
  GLMeshCache meshes_;
  GLuint emptyVao_ = 0;
  // Per-instance matrices go to a small ring of buffers, one per view in turn, each
  // grown only when too small and otherwise refilled in place: a fresh store every
  // view cost a software driver an allocation (and its page faults) each time, and
  // by the time a buffer comes round again its draws have long been submitted.
  static constexpr size_t kInstanceRing = 4;
  GLuint instanceRing_[kInstanceRing] = {};
  size_t instanceCapacity_[kInstanceRing] = {};
  size_t instanceNext_ = 0;
  GLuint instanceVbo_ = 0;  // the ring's buffer the current view draws from
  GLuint dynamicVao_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0;
  GLuint overlayVao_ = 0, overlayVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 0;
  GLTarget scene_, present_;
  // The picture the interface is drawn on, which the screen and screenshots show: the
  // 3D image itself when it has the screen's size, else `present_`, a scaled copy.
  GLuint finalFbo_ = 0;
  int finalWidth_ = 0, finalHeight_ = 0;
  std::vector<OverlayVertex> overlayScratch_;
  std::vector<GLsizei> overlayCounts_;  // each overlay draw's vertices in overlayScratch_
  FrameSetup frame_;
  bool frameDone_ = false;
  std::vector<Matrix4x4> instanceScratch_;
};

// A software driver allocates and frees megabytes of vertex and bin storage every
// frame. The C library's allocator hands such blocks back to the system when freed
// (unmapped, or cut off the top of the heap) and the next frame faults every page of
// them in again: about a thousand page faults a frame on the drawing thread. Keep
// freed memory for reuse instead; the process's peak use stays what it was.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

bool GLRenderDevice::Init(std::string* error) {
  KeepFreedMemory();
  generation_ = GLCurrentContext();
  gles_ = !epoxy_is_desktop_gl();
  int version = epoxy_gl_version();
  if ((gles_ && version < 30) || (!gles_ && version < 33)) {
    if (error) *error = "OpenGL " + std::string(gles_ ? "ES 3.0" : "3.3") + " or newer is needed (found " +
                        std::to_string(version / 10) + "." + std::to_string(version % 10) + ")";
    return false;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // The version text of ES contexts starts with "OpenGL ES"; say "OpenGL" for desktop too.
  std::string versionText = ver ? ver : "";
  if (versionText.rfind("OpenGL", 0) != 0) versionText = "OpenGL " + versionText;
  caps_.name = std::string(renderer ? renderer : "unknown renderer") + " (" + versionText + ")";
  caps_.version = versionText;
  caps_.gles = gles_;
  GLint v = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &v);
  caps_.maxSamples = std::max(0, static_cast<int>(v));
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
  caps_.maxTextureSize = std::max(64, static_cast<int>(v));
  hasAniso_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
              epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") || (!gles_ && version >= 46);
  caps_.maxAnisotropy = 1;
  if (hasAniso_) {
    float a = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
    caps_.maxAnisotropy = std::max(1, static_cast<int>(a));
  }

  std::string why;
  auto surfaceSetup = [](GLProgram& p) {
    p.Set("u_mainTex", 0);
    p.Set("u_shadowMap", 1);
    const GLuint block = glGetUniformBlockIndex(p.id, "View");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id, block, kViewBinding);
  };
  auto skySetup = [](GLProgram& p) { p.Set("u_panorama", 0); };
  using namespace glsl;
  // Built now: the plainest and the fullest forms (every feature of the source is in
  // one of them), so a source that does not compile fails here, not in a frame.
  const std::vector<unsigned> surfaceCheck = {
      0, kSurfaceAlphaTest | kSurfaceLit | kSurfaceSpecular | kSurfaceShadowsSoft | kSurfaceFogExponentialSquared |
             kSurfaceVertexColor,
      kSurfaceLit | kSurfaceShadowsHard | kSurfaceFogLinear};
  if (!surfaces_.Init(gles_, kSurfaceVertex, kSurfaceFragment, kSurfaceKeys, SurfaceDefines, surfaceSetup,
                      surfaceCheck, &why) ||
      !depth_.Build(gles_, kDepthVertex, kDepthFragment, &why) ||
      !depthCutout_.Build(gles_, kDepthVertex, kDepthFragment, &why, "#define ALPHA_TEST\n") ||
      !skies_.Init(gles_, kSkyVertex, kSkyFragment, kSkyKeys, SkyDefines, skySetup,
                   {kSkyClouds | kSkySun, kSkyPanorama}, &why) ||
      !overlay_.Build(gles_, kOverlayVertex, kOverlayFragment, &why)) {
    if (error) *error = "shader build failed: " + why;
    return false;
  }

  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &viewUbo_);
  textures_.Init(generation_, caps_, hasAniso_);
  glGenBuffers(static_cast<GLsizei>(kInstanceRing), instanceRing_);
  for (size_t& c : instanceCapacity_) c = 0;
  instanceNext_ = 0;
  instanceVbo_ = instanceRing_[0];
  meshes_.Init(generation_, instanceVbo_);

  glGenVertexArrays(1, &dynamicVao_);
  glGenBuffers(1, &dynamicVbo_);
  glGenBuffers(1, &dynamicIbo_);
  glBindVertexArray(dynamicVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
  glEnableVertexAttribArray(kAttrUv);
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, color)));

  glGenVertexArrays(1, &overlayVao_);
  glGenBuffers(1, &overlayVbo_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(kAttrUv);
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  glBindVertexArray(0);

  glUseProgram(depthCutout_.id);
  depthCutout_.Set("u_mainTex", 0);
  glUseProgram(overlay_.id);
  overlay_.Set("u_tex", 0);
  glUseProgram(0);

  // A shadow-map unit must always hold a depth texture with comparison on, even when
  // no shadow is drawn, or sampling the shadow sampler is undefined.
  glGenTextures(1, &shadowTexture_);
  glGenFramebuffers(1, &shadowFbo_);
  shadowSize_ = 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  return true;
}

GLRenderDevice::~GLRenderDevice() {
  if (!GLContextOwns(generation_)) return;
  surfaces_.Release();
  skies_.Release();
  for (GLProgram* p : {&depth_, &depthCutout_, &overlay_}) p->Release();
  GLuint vaos[3] = {emptyVao_, dynamicVao_, overlayVao_};
  glDeleteVertexArrays(3, vaos);
  glDeleteBuffers(static_cast<GLsizei>(kInstanceRing), instanceRing_);
  GLuint bufs[4] = {dynamicVbo_, dynamicIbo_, overlayVbo_, viewUbo_};
  glDeleteBuffers(4, bufs);
  glDeleteTextures(1, &shadowTexture_);
  textures_.Release();
  glDeleteFramebuffers(1, &shadowFbo_);
  scene_.Release();
  present_.Release();
}

// ------------------------------------------------------------------ frame

void GLRenderDevice::BeginFrame(const FrameSetup& frame) {
  frame_ = frame;
  frameDone_ = false;
  if (scene_.width != frame.sceneWidth || scene_.height != frame.sceneHeight || scene_.samples != frame.msaaSamples) {
    if (!scene_.Build(frame.sceneWidth, frame.sceneHeight, frame.msaaSamples, true) && frame.msaaSamples > 0) {
      // Some drivers refuse a sample count they report; draw without multisampling then.
      scene_.Build(frame.sceneWidth, frame.sceneHeight, 0, true);
    }
  }
  // Drawing the interface straight onto a screen-sized 3D image spares a copy: a
  // software driver copies an image on the submitting thread, after waiting for every
  // pixel of it, so the copy held the next frame back by the whole 3D image's drawing.
  if (frame.sceneWidth == frame.screenWidth && frame.sceneHeight == frame.screenHeight) {
    if (present_.fbo) present_.Release();
    finalFbo_ = scene_.imageFbo();
  } else {
    if (present_.width != frame.screenWidth || present_.height != frame.screenHeight) {
      present_.Build(frame.screenWidth, frame.screenHeight, 0, false);
    }
    finalFbo_ = present_.fbo;
  }
  finalWidth_ = frame.screenWidth;
  finalHeight_ = frame.screenHeight;
  // Nothing drawn yet: black (a frame without cameras shows only the interface).
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, scene_.width, scene_.height);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderDevice::ResetConstantAttributes() {
  glVertexAttrib3f(kAttrNormal, 0, 1, 0);
  glVertexAttrib4f(kAttrModel + 0, 1, 0, 0, 0);
  glVertexAttrib4f(kAttrModel + 1, 0, 1, 0, 0);
  glVertexAttrib4f(kAttrModel + 2, 0, 0, 1, 0);
  glVertexAttrib4f(kAttrModel + 3, 0, 0, 0, 1);
}

void GLRenderDevice::UploadInstances(const ViewSetup& view) {
  instanceScratch_.clear();
  for (const auto* list : {&view.shadow.casters, &view.opaque, &view.transparent}) {
    if (list == &view.shadow.casters && !ShadowsDrawn(view)) continue;
    for (const DrawGroup& g : *list) {
      if (g.mesh) instanceScratch_.insert(instanceScratch_.end(), g.instances.begin(), g.instances.end());
    }
  }
  const size_t slot = instanceNext_;
  instanceNext_ = (instanceNext_ + 1) % kInstanceRing;
  instanceVbo_ = instanceRing_[slot];
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t bytes = instanceScratch_.size() * sizeof(Matrix4x4);
  size_t& capacity = instanceCapacity_[slot];
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceScratch_.data());
}

void GLRenderDevice::BindInstanceAttributes(size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t base = firstInstance * sizeof(Matrix4x4);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(kAttrModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                          reinterpret_cast<void*>(base + sizeof(Vector4) * c));
  }
}

void GLRenderDevice::DrawShadowMap(const ViewSetup& view) {
  const ShadowPass& sp = view.shadow;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  if (shadowSize_ != sp.resolution) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, sp.resolution, sp.resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    SetShadowSamplerState();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = sp.resolution;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, sp.resolution, sp.resolution);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Both faces: single-sided roofs and boards still cast.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  for (GLProgram* p : {&depthCutout_, &depth_}) {
    glUseProgram(p->id);
    p->Set("u_viewProj", sp.viewProjection);
  }
  bool cutoutInUse = false;
  size_t cursor = 0;
  for (const DrawGroup& g : sp.casters) {
    GLMeshData* md = meshes_.Data(*g.mesh);
    glBindVertexArray(md->vao);
    BindInstanceAttributes(cursor);
    cursor += g.instances.size();
    const Material& m = *g.material;
    float cutoff = m.isCutout() ? (m.HasProperty("_Cutoff") ? m.GetFloat("_Cutoff") : 0.5f) : 0.0f;
    if ((cutoff > 0) != cutoutInUse) {
      cutoutInUse = cutoff > 0;
      glUseProgram(cutoutInUse ? depthCutout_.id : depth_.id);
    }
    if (cutoff > 0) {
      BindTexture(0, m.mainTexture().get());
      depthCutout_.Set("u_cutoff", cutoff);
      depthCutout_.Set("u_color", m.color());
      Vector2 s = m.mainTextureScale(), o = m.mainTextureOffset();
      depthCutout_.Set("u_mainTexST", Vector4(s.x, s.y, o.x, o.y));
    }
    glDrawElementsInstanced(GL_TRIANGLES, md->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(g.instances.size()));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

void GLRenderDevice::ReadMaterial(const Material& m, MaterialValues& out) const {
  out.key = m.StateKey();
  const bool lit = m.shader()->kind == ShaderKind::Lit;
  out.variant = 0;
  out.gloss = std::clamp(m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.5f, 0.0f, 1.0f);
  if (m.isCutout() || m.isTransparent()) out.variant |= glsl::kSurfaceAlphaTest;
  if (lit) {
    out.variant |= glsl::kSurfaceLit;
    const bool specular = !m.IsKeywordEnabled("_SPECULARHIGHLIGHTS_OFF") &&
                          !(m.HasProperty("_SpecularHighlights") && m.GetFloat("_SpecularHighlights") == 0.0f);
    // A glossiness of 0 adds no highlight: the program without one draws the same.
    if (specular && out.gloss > 0.0f) out.variant |= glsl::kSurfaceSpecular;
  }
  out.texture = m.mainTexture().get();
  out.color = m.color();
  const Vector2 s = m.mainTextureScale(), o = m.mainTextureOffset();
  out.texST = Vector4(s.x, s.y, o.x, o.y);
  if (m.shader()->vertexColors) out.variant |= glsl::kSurfaceVertexColor;
  out.cutoff = -1.0f;
  if (m.isCutout()) out.cutoff = m.HasProperty("_Cutoff") ? m.GetFloat("_Cutoff") : 0.5f;
  else if (m.isTransparent()) out.cutoff = 0.002f;  // fully clear pixels leave the depth alone
  const Color e = m.IsKeywordEnabled("_EMISSION") ? m.GetColor("_EmissionColor") : Color(0, 0, 0, 0);
  out.emission = Vector3(e.r, e.g, e.b);
}

bool GLRenderDevice::UseSurface(unsigned variant, const MaterialValues& m) {
  GLProgram* p = surfaces_.Get(variant);
  if (!p) return false;
  if (p != surfaceInUse_) {
    glUseProgram(p->id);
    surfaceInUse_ = p;
  }
  if (p->materialKey != m.key) {
    p->Set("u_color", m.color);
    p->Set("u_mainTexST", m.texST);
    p->Set("u_cutoff", m.cutoff);
    p->Set("u_emission", m.emission);
    p->Set("u_gloss", m.gloss);
    p->Set("u_specularPower", std::exp2(10.0f * m.gloss + 1.0f));
    p->materialKey = m.key;
  }
  return true;
}

void GLRenderDevice::DrawGroups(const std::vector<DrawGroup>& groups, const ViewSetup& view, bool blended,
                                size_t& cursor) {
  MaterialValues values;
  for (const DrawGroup& g : groups) {
    const Material& m = *g.material;
    if (m.StateKey() != values.key) {
      ReadMaterial(m, values);
      BindTexture(0, values.texture);
    }
    unsigned variant = values.variant | viewFog_;
    if (g.receiveShadows && (variant & glsl::kSurfaceLit)) variant |= viewShadows_;
    // Lines and particles take their colours from the vertices too.
    if (!g.mesh) variant |= glsl::kSurfaceVertexColor;
    if (!UseSurface(variant, values)) {
      if (g.mesh) cursor += g.instances.size();
      continue;
    }
    if (g.mesh) {
      GLMeshData* md = meshes_.Data(*g.mesh);
      glEnable(GL_CULL_FACE);
      glBindVertexArray(md->vao);
      BindInstanceAttributes(cursor);
      cursor += g.instances.size();
      glDrawElementsInstanced(GL_TRIANGLES, md->indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(g.instances.size()));
    } else if (g.geometry && !g.geometry->indices.empty()) {
      // Ribbons and billboards face the camera by construction; draw both sides.
      glDisable(GL_CULL_FACE);
      glBindVertexArray(dynamicVao_);
      ResetConstantAttributes();
      glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.geometry->vertices.size() * sizeof(DynamicVertex)),
                   g.geometry->vertices.data(), GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.geometry->indices.size() * sizeof(uint32_t)),
                   g.geometry->indices.data(), GL_STREAM_DRAW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.geometry->indices.size()), GL_UNSIGNED_INT, nullptr);
    }
  }
  glBindVertexArray(0);
  (void)blended;
  (void)view;
}

void GLRenderDevice::DrawSky(const ViewSetup& view) {
  const Material& m = *view.sky;
  std::shared_ptr<Texture> pano = m.mainTexture();
  if (!pano) pano = m.GetTexture("_Tex");
  const float cloudCover = m.HasProperty("_CloudCover") ? std::clamp(m.GetFloat("_CloudCover"), 0.0f, 1.0f) : 0.0f;
  unsigned variant = pano ? glsl::kSkyPanorama : cloudCover > 0.0f ? glsl::kSkyClouds : 0u;
  if (view.hasSun) variant |= glsl::kSkySun;
  GLProgram* program = skies_.Get(variant);
  if (!program) return;
  GLProgram& sky_ = *program;
  glUseProgram(sky_.id);
  // At the far plane: it shows only where nothing was drawn.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The sky does not move with the camera, only turns with it.
  Matrix4x4 rotOnly = view.view;
  rotOnly[3] = Vector4(0, 0, 0, 1);
  sky_.Set("u_invViewProj", glm::inverse(view.projection * rotOnly));
  sky_.Set("u_rotation", glm::radians(m.GetFloat("_Rotation")));
  auto col = [&](const char* name, const Color& fallback) {
    return m.HasProperty(name) ? m.GetColor(name) : fallback;
  };
  sky_.Set3("u_top", col("_SkyTint", Color(0.28f, 0.48f, 0.82f)));
  sky_.Set3("u_horizon", col("_HorizonColor", Color(0.72f, 0.8f, 0.9f)));
  sky_.Set3("u_ground", col("_GroundColor", Color(0.36f, 0.34f, 0.31f)));
  sky_.Set("u_exposure", m.HasProperty("_Exposure") ? m.GetFloat("_Exposure") : 1.0f);
  sky_.Set("u_cloudCover", cloudCover);
  sky_.Set("u_sunDir", view.sunDirection);
  sky_.Set3("u_sunColor", view.sunColor);
  sky_.Set("u_tint", col("_Tint", Color::white()));
  BindTexture(0, pano.get());
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

void GLRenderDevice::RenderView(const ViewSetup& view) {
  UploadInstances(view);
  const bool shadows = ShadowsDrawn(view);
  if (shadows) DrawShadowMap(view);

  GLTextureData* rtData = nullptr;
  GLuint fbo = scene_.fbo;
  if (view.target) {
    rtData = textures_.EnsureRenderTarget(*view.target);
    fbo = rtData->samples > 0 ? rtData->msFbo : rtData->fbo;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]);
  glScissor(view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  GLbitfield clear = 0;
  if (view.clearFlags == CameraClearFlags::Skybox || view.clearFlags == CameraClearFlags::SolidColor) {
    const Color& c = view.backgroundColor;
    glClearColor(c.r, c.g, c.b, view.target ? c.a : 1.0f);
    clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  } else if (view.clearFlags == CameraClearFlags::Depth) {
    clear = GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);

  ViewBlock block;
  block.viewProj = view.projection * view.view;
  block.cameraPos = Vector4(view.cameraPosition, 1.0f);
  block.sunDir = Vector4(view.sunDirection, view.hasSun ? 1.0f : 0.0f);
  block.sunColor = Vector4(view.sunColor.r, view.sunColor.g, view.sunColor.b, 1.0f);
  block.ambient = Vector4(view.ambient.r, view.ambient.g, view.ambient.b, 1.0f);
  viewFog_ = 0;
  if (view.fog) {
    viewFog_ = view.fogMode == FogMode::Linear        ? glsl::kSurfaceFogLinear
               : view.fogMode == FogMode::Exponential ? glsl::kSurfaceFogExponential
                                                      : glsl::kSurfaceFogExponentialSquared;
  }
  block.fogParams = Vector4(view.fogDensity, view.fogStart, view.fogEnd, 0.0f);
  block.fogColor = Vector4(view.fogColor.r, view.fogColor.g, view.fogColor.b, 1.0f);
  viewShadows_ = 0;
  if (shadows) {
    viewShadows_ = view.shadow.soft && QualitySettings::softShadowTaps() > 1 ? glsl::kSurfaceShadowsSoft
                                                                             : glsl::kSurfaceShadowsHard;
    const Matrix4x4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    block.shadowMatrix = bias * view.shadow.viewProjection;
    // Depth of the light's box is 2 * radius + 150 m (see the render system).
    const float radius = view.shadow.texelWorldSize * view.shadow.resolution * 0.5f;
    const float depthRange = 2.0f * radius + 150.0f;
    block.shadowParams = Vector4(view.shadow.strength, std::max(0.0f, view.shadow.bias) / depthRange,
                                 view.shadow.normalBias * view.shadow.texelWorldSize,
                                 1.0f / static_cast<float>(view.shadow.resolution));
  }
  // A fresh store each view, so the driver need not wait for the last view's draws.
  glBindBuffer(GL_UNIFORM_BUFFER, viewUbo_);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(ViewBlock), &block, GL_STREAM_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, kViewBinding, viewUbo_);

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  if (shadowSize_ == 0) {
    // Keep the unit valid for the shadow sampler even before any shadow map exists,
    // sampled exactly as the shadow map will be: a software driver (llvmpipe) keys its
    // compiled shaders on the sampler state, and a view drawn before the first shadow
    // map (a mirror) would otherwise compile every surface shader a second time.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    SetShadowSamplerState();
    shadowSize_ = 1;
  }
  surfaceInUse_ = nullptr;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  size_t cursor = 0;
  if (shadows) {
    for (const DrawGroup& g : view.shadow.casters) cursor += g.mesh ? g.instances.size() : 0;
  }
  DrawGroups(view.opaque, view, false, cursor);
  // The sky after the opaque world, behind it: only the pixels it shows are shaded.
  if (view.sky) {
    DrawSky(view);
    surfaceInUse_ = nullptr;
  }

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawGroups(view.transparent, view, true, cursor);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  if (rtData && rtData->samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, rtData->msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, rtData->fbo);
    glBlitFramebuffer(0, 0, rtData->width, rtData->height, 0, 0, rtData->width, rtData->height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderDevice::DrawOverlay(const OverlayBatch& batch) {
  // First the 3D image into the final one (resolved and scaled), then the interface.
  if (scene_.samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.resolveFbo);
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, scene_.width, scene_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (finalFbo_ != scene_.imageFbo()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.imageFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo_);
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, finalWidth_, finalHeight_, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
  }
  frameDone_ = true;

  if (batch.draws().empty()) return;
  // Every draw's vertices in one buffer, sent once: a new store per draw cost the
  // driver an allocation each time. Triangles wholly clear (every corner's alpha 0)
  // leave every pixel as it was, yet a software rasteriser blends each one: a faded-out
  // full-screen curtain cost a whole screen of blending a frame.
  overlayScratch_.clear();
  overlayCounts_.clear();
  for (const OverlayDraw& d : batch.draws()) {
    const size_t before = overlayScratch_.size();
    for (size_t i = 0; i + 2 < d.vertices.size(); i += 3) {
      const OverlayVertex* v = &d.vertices[i];
      if (v[0].color.a <= 0.0f && v[1].color.a <= 0.0f && v[2].color.a <= 0.0f) continue;
      overlayScratch_.insert(overlayScratch_.end(), v, v + 3);
    }
    overlayCounts_.push_back(static_cast<GLsizei>(overlayScratch_.size() - before));
  }
  if (overlayScratch_.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
  glViewport(0, 0, finalWidth_, finalHeight_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(overlay_.id);
  overlay_.Set("u_screen", Vector2(static_cast<float>(finalWidth_), static_cast<float>(finalHeight_)));
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayScratch_.size() * sizeof(OverlayVertex)),
               overlayScratch_.data(), GL_STREAM_DRAW);
  GLint first = 0;
  for (size_t i = 0; i < batch.draws().size(); ++i) {
    const OverlayDraw& d = batch.draws()[i];
    const GLsizei count = overlayCounts_[i];
    if (count == 0) continue;
    if (d.clip) {
      glEnable(GL_SCISSOR_TEST);
      int x = static_cast<int>(std::floor(d.clipRect.x)), y = static_cast<int>(std::floor(d.clipRect.y));
      int w = std::max(0, static_cast<int>(std::ceil(d.clipRect.x + d.clipRect.width)) - x);
      int h = std::max(0, static_cast<int>(std::ceil(d.clipRect.y + d.clipRect.height)) - y);
      glScissor(x, y, w, h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    BindTexture(0, d.texture.get());
    glDrawArrays(GL_TRIANGLES, first, count);
    first += count;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderDevice::EndFrame() {
  if (!frameDone_) {
    static const OverlayBatch empty;
    DrawOverlay(empty);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    static int reported = 0;
    if (reported++ < 5) Debug::LogWarning("OpenGL error " + std::to_string(err) + " during a frame");
  }
}

bool GLRenderDevice::ReadScreen(Texture& out) {
  if (!finalFbo_) return false;
  out.Resize(finalWidth_, finalHeight_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, finalWidth_, finalHeight_, GL_RGBA, GL_UNSIGNED_BYTE, out.mutablePixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

bool GLRenderDevice::ReadRenderTexture(RenderTexture& rt) {
  GLTextureData* d = textures_.Data(rt, false);
  if (!d || !d->isTarget || rt.width() <= 0) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, d->width, d->height, GL_RGBA, GL_UNSIGNED_BYTE, rt.mutablePixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

void GLRenderDevice::Present(int w, int h) {
  if (!finalFbo_ || w <= 0 || h <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Keep the aspect: bars rather than a stretched picture when the sizes disagree.
  float sx = static_cast<float>(w) / finalWidth_, sy = static_cast<float>(h) / finalHeight_;
  float s = std::min(sx, sy);
  int dw = static_cast<int>(std::lround(finalWidth_ * s)), dh = static_cast<int>(std::lround(finalHeight_ * s));
  int dx = (w - dw) / 2, dy = (h - dh) / 2;
  GLenum filter = (dw == finalWidth_ && dh == finalHeight_) ? GL_NEAREST : GL_LINEAR;
  glBlitFramebuffer(0, 0, finalWidth_, finalHeight_, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

std::unique_ptr<RenderDevice> CreateGLRenderDevice(std::string* error) {
  if (!GLContextOwns(GLCurrentContext())) {
    if (error) *error = "no OpenGL context";
    return nullptr;
  }
  auto d = std::make_unique<GLRenderDevice>();
  if (!d->Init(error)) return nullptr;
  return d;
}

}  // namespace zelv
