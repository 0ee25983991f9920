/*
 * Turns the registered cameras, lights and renderers into the per-view draw lists a RenderDevice
 * consumes. Each frame Render orders the cameras, and BuildView culls, groups identical draws into
 * instanced ones, builds line and particle geometry, sorts, and calls BuildShadows for the sun's
 * casters. Meshes are found through the culling structure, while lines and particles are kept in a
 * separate list and tested one by one. Lists, groups and geometry are reused between frames to
 * avoid allocation, so stale entries sit behind the used counts until KeepOnly trims them.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/null/NullRenderDevice.h"

namespace zelv {

int DrawGroup::triangles() const {
  // An empty instance list counts as one copy: a mesh of 200 triangles reports 200 with none or
  // one instance and 600 with three.
  if (mesh) return mesh->triangleCount() * static_cast<int>(std::max<size_t>(1, instances.size()));
  if (geometry) return static_cast<int>(geometry->indices.size() / 3);
  return 0;
}

namespace {

Color32 ToColor32(const Color& c) {
  // Clamped before scaling so that bright colours do not wrap round in a byte, and rounded to
  // nearest: 0.5 gives 128.
  auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return Color32{b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The factor is not clamped; the caller keeps it within 0 to 1.
Color Lerp(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// A soft round dot, the default look of particles.
std::shared_ptr<Texture> MakeDotTexture() {
  const int n = 32;
  auto t = std::make_shared<Texture>(n, n, true);
  t->name = "Default-Particle";
  t->wrapMode = WrapMode::Clamp;
  auto& px = t->mutablePixels();
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Samples pixel centres mapped to -1..1, so the dot is symmetric: columns 0 and 31 lie at
      // -0.96875 and 0.96875.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(1.0f - r, 0.0f, 1.0f);
      // Smoothstep flattens the fall-off at the centre and the rim: 0.5 stays 0.5, while 0.25
      // drops to about 0.16.
      a = a * a * (3 - 2 * a);
      px[static_cast<size_t>(y * n + x)] = Color32{255, 255, 255, static_cast<uint8_t>(a * 255)};
    }
  }
  return t;
}

// Opaque first by queue, then so that draws sharing a shader and texture follow each other.
bool DrawOrder(const DrawGroup& a, const DrawGroup& b) {
  // A strict ordering for std::sort over groups that all have a material. The later keys matter
  // only on a tie, so equal state ends up adjacent and fewer changes are needed between draws.
  int qa = a.material->renderQueue(), qb = b.material->renderQueue();
  if (qa != qb) return qa < qb;
  if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
  // Textures and meshes by instance id, not address, so that the order (and with it
  // which of two surfaces at one depth shows) is the same every run.
  const Texture* ta = a.material->mainTexturePointer();
  const Texture* tb = b.material->mainTexturePointer();
  const int ia = ta ? ta->GetInstanceID() : 0, ib = tb ? tb->GetInstanceID() : 0;
  if (ia != ib) return ia < ib;
  uint64_t ka = a.material->StateKey(), kb = b.material->StateKey();
  if (ka != kb) return ka < kb;
  const int ma = a.mesh ? a.mesh->GetInstanceID() : 0, mb = b.mesh ? b.mesh->GetInstanceID() : 0;
  return ma < mb;
}

}  // namespace

// Starts on the null device, so rendering works before SetDevice is called. The default materials
// made here are what MaterialFor falls back on.
RenderSystem::RenderSystem() : device_(std::make_unique<NullRenderDevice>()) {
  // Created here, not lazily during the render step: services must not be added
  // while the world walks its service list.
  World::Get().Service<RenderSettingsState>();
  World::Get().Service<QualitySettingsState>();
  defaultMaterial_ = std::make_shared<Material>("Standard");
  defaultMaterial_->name = "Default-Material";
  defaultLineMaterial_ = std::make_shared<Material>("Sprites/Default");
  defaultLineMaterial_->name = "Default-Line";
  defaultParticleMaterial_ = std::make_shared<Material>("Particles/Standard Unlit");
  defaultParticleMaterial_->name = "Default-Particle";
  defaultParticleMaterial_->SetMainTexture(MakeDotTexture());
  // Lets the culling structure hear of transform changes. The world keeps a bare pointer to a
  // member of this object, which the destructor has to take back.
  World::Get().SetTransformOwnChangeListener(&culling_);
}

RenderSystem::~RenderSystem() {
  // Components outlive nothing here: the world removes every object before services.
  for (Renderer* r : renderers_) r->registryIndex = -1;
  // Cleared only if it is still ours, so a listener installed since then is left alone.
  if (World::Get().transformOwnChangeListener() == &culling_) World::Get().SetTransformOwnChangeListener(nullptr);
}

void RenderSystem::SetDevice(std::unique_ptr<RenderDevice> device) {
  // Passing null selects the null device, so device_ always points at something and the frame code
  // needs no check.
  device_ = device ? std::move(device) : std::make_unique<NullRenderDevice>();
  // A device that draws wants the content's pixels soon: decode them beside the load.
  Texture::SetDecodeAhead(dynamic_cast<NullRenderDevice*>(device_.get()) == nullptr);
}

// ------------------------------------------------------------------ registries

void RenderSystem::Register(Renderer* r) {
  // registryIndex is the renderer's slot in renderers_, with -1 for unregistered; registering
  // twice therefore has no effect.
  if (r->registryIndex >= 0) return;
  r->registryIndex = static_cast<int>(renderers_.size());
  renderers_.push_back(r);
  // Meshes are looked up through culling_; lines and particles go into dynamic_, which BuildView
  // walks in full for each view.
  if (r->kind() == RendererKind::Mesh) {
    culling_.Add(static_cast<MeshRenderer*>(r));
  } else {
    dynamic_.push_back(r);
  }
}

// Removes in constant time from renderers_ by moving the last entry into the gap: taking A out of
// [A, B, C] leaves [C, B]. The order of renderers_ is therefore not stable.
void RenderSystem::Unregister(Renderer* r) {
  int i = r->registryIndex;
  // The slot must really hold this renderer, so a second call or a stale index does nothing.
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[static_cast<size_t>(i)] != r) return;
  renderers_[static_cast<size_t>(i)] = renderers_.back();
  renderers_[static_cast<size_t>(i)]->registryIndex = i;
  renderers_.pop_back();
  // Has to come after the moved entry's index is written: when r is itself the last entry, that
  // write sets its own index again.
  r->registryIndex = -1;
  if (r->kind() == RendererKind::Mesh) {
    culling_.Remove(static_cast<MeshRenderer*>(r));
  } else {
    dynamic_.erase(std::remove(dynamic_.begin(), dynamic_.end(), r), dynamic_.end());
  }
}

// Empties the table by raising the stamp: slots with an older stamp count as free, so nothing has
// to be cleared. The first call also gives the table its 256 slots, a power of two that the
// masking in FindOrAdd depends on.
void RenderSystem::GroupTable::Reset() {
  ++stamp;
  used = 0;
  if (slots.empty()) slots.resize(256);
}

// Returns the index stored for an equal key, or stores `fresh` and sets `added`. The caller must
// then append its group at exactly that index, since later equal keys will be sent there.
uint32_t RenderSystem::GroupTable::FindOrAdd(const GroupKey& key, uint32_t fresh, bool& added) {
  // Keeps at least half the slots free, so the probe loop below always meets a free one and ends.
  // With 256 slots, the table doubles on the first call after 128 keys are in use.
  if ((used + 1) * 2 > slots.size()) {
    std::vector<GroupSlot> old;
    old.swap(slots);
    slots.resize(old.size() * 2);
    const uint32_t current = stamp;
    used = 0;
    for (const GroupSlot& o : old) {
      // Slots left from earlier passes are dropped, and only the current pass is carried over with
      // its indices unchanged.
      if (o.stamp != current) continue;
      bool ignored;
      FindOrAdd(o.key, o.index, ignored);
    }
  }
  size_t h = std::hash<const void*>()(key.mesh) ^ (std::hash<const void*>()(key.owner) * 31u) ^
             (key.material * 0x9e3779b97f4a7c15ULL) ^ (key.receive ? 0x55u : 0u);
  // Folds high bits into the low ones, because the mask keeps only the low bits.
  h ^= h >> 29;
  const size_t mask = slots.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    GroupSlot& slot = slots[i];
    // A slot from an older pass ends the search. Keys are not removed within a pass, so a probe
    // chain has no holes and a key further along cannot be missed.
    if (slot.stamp != stamp) {
      slot.key = key;
      slot.stamp = stamp;
      slot.index = fresh;
      ++used;
      added = true;
      return fresh;
    }
    if (slot.key == key) {
      added = false;
      return slot.index;
    }
  }
}

// Hands out the entry at `used`, reusing last frame's group there, then a spare one, then a new
// one. The reference is good only until the list grows again, so callers fill it in at once.
DrawGroup& RenderSystem::NextGroup(std::vector<DrawGroup>& list, size_t& used) {
  if (used == list.size()) {
    if (spareGroups_.empty()) {
      list.emplace_back();
    } else {
      list.push_back(std::move(spareGroups_.back()));
      spareGroups_.pop_back();
    }
  }
  DrawGroup& g = list[used++];
  g.mesh = nullptr;
  g.geometry = nullptr;
  g.material = nullptr;
  // Clearing keeps the buffer's capacity, which is the point of recycling groups. The other fields
  // are reset because they still describe an earlier draw.
  g.instances.clear();
  g.receiveShadows = true;
  return g;
}

// Trims the leftovers behind the used count and stores them for NextGroup. Without it, groups of
// an earlier frame would be sorted and drawn.
void RenderSystem::KeepOnly(std::vector<DrawGroup>& list, size_t used) {
  while (list.size() > used) {
    spareGroups_.push_back(std::move(list.back()));
    list.pop_back();
  }
}

void RenderSystem::Register(Camera* c) {
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::Unregister(Camera* c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end()); }
void RenderSystem::Register(Light* l) {
  if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::Unregister(Light* l) { lights_.erase(std::remove(lights_.begin(), lights_.end(), l), lights_.end()); }

// The light set in RenderSettings wins while it is active and enabled; otherwise the brightest
// directional light is taken. May return null, in which case the view has no sun and no shadows.
Light* RenderSystem::FindSun() const {
  Light* s = RenderSettings::sun();
  if (s && s->isActiveAndEnabled()) return s;
  Light* best = nullptr;
  // Below zero, so that a light with zero intensity can still be chosen when there is no better
  // one.
  float bestPower = -1;
  for (Light* l : lights_) {
    if (l->type != LightType::Directional) continue;
    // Perceived brightness, not intensity alone: a white light at 1 scores 1.0 and beats a pure
    // blue one at 2, which scores 0.22. On a tie the one registered first stays.
    float power = l->intensity * (0.3f * l->color.r + 0.59f * l->color.g + 0.11f * l->color.b);
    if (power > bestPower) {
      best = l;
      bestPower = power;
    }
  }
  return best;
}

// Falls back to a default for the renderer's kind, so the callers can use the result without a
// null check. The pointer is borrowed from the renderer or from this system.
const Material* RenderSystem::MaterialFor(const Renderer& r) const {
  if (r.sharedMaterial) return r.sharedMaterial.get();
  switch (r.kind()) {
    case RendererKind::Line: return defaultLineMaterial_.get();
    case RendererKind::Particles: return defaultParticleMaterial_.get();
    default: return defaultMaterial_.get();
  }
}

DynamicGeometry& RenderSystem::NewGeometry() {
  // Each geometry is allocated on its own, so groups can keep pointers to it while the pool grows.
  // Render restarts the pool once per frame, not per view.
  if (geometryUsed_ == geometryPool_.size()) geometryPool_.push_back(std::make_unique<DynamicGeometry>());
  DynamicGeometry& g = *geometryPool_[geometryUsed_++];
  g.vertices.clear();
  g.indices.clear();
  return g;
}

// ------------------------------------------------------------------ the frame

void RenderSystem::OnRender() { Render(); }

// Runs one frame between BeginFrame and EndFrame: choose and order the cameras, build and draw
// each view, then the overlay. The statistics restart here and are added up across all views.
void RenderSystem::Render() {
  stats_ = RenderStats{};
  geometryUsed_ = 0;
  const int screenW = std::max(1, Screen::width()), screenH = std::max(1, Screen::height());
  const float scale = QualitySettings::renderScale();
  // The 3D image has its own size: a 1920-pixel screen at scale 0.75 gives 1440. At least one
  // pixel remains on each side.
  const int sceneW = std::max(1, static_cast<int>(std::lround(screenW * scale)));
  const int sceneH = std::max(1, static_cast<int>(std::lround(screenH * scale)));
  DeviceCaps caps = device_->caps();
  int msaa = std::min(QualitySettings::antiAliasing(), caps.maxSamples);
  // One sample is no multisampling, so it is passed on as 0.
  if (msaa < 2) msaa = 0;

  FrameSetup frame;
  frame.screenWidth = screenW;
  frame.screenHeight = screenH;
  frame.sceneWidth = sceneW;
  frame.sceneHeight = sceneH;
  frame.msaaSamples = msaa;
  frame.textureMipLimit = QualitySettings::globalTextureMipmapLimit();
  stats_.msaaSamples = msaa;
  stats_.sceneWidth = sceneW;
  stats_.sceneHeight = sceneH;
  stats_.textureMipLimit = frame.textureMipLimit;
  device_->BeginFrame(frame);

  // Cameras drawing into textures first (so that screens showing them are current),
  // each set in depth order.
  culling_.Update();
  std::vector<Camera*>& order = order_;
  order.clear();
  for (Camera* c : cameras_) {
    if (c->isActiveAndEnabled()) order.push_back(c);
  }
  // A stable insertion sort: a handful of cameras, and no buffer to allocate.
  for (size_t i = 1; i < order.size(); ++i) {
    auto before = [](const Camera* a, const Camera* b) {
      bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
      if (ta != tb) return ta;
      // A strict comparison leaves cameras of equal depth in the order they were registered.
      return a->depth < b->depth;
    };
    for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
  }

  // A screen camera whose whole picture a later one paints over (the free camera over
  // the car's view) would be drawn for nothing.
  auto coversScreen = [](const Camera* c) {
    // The rectangle is x, y, width, height as fractions of the screen. The camera must also clear
    // colour, because otherwise the picture beneath it would still show.
    return !c->targetTexture && c->rect.x <= 0 && c->rect.y <= 0 && c->rect.x + c->rect.z >= 1 &&
           c->rect.y + c->rect.w >= 1 &&
           (c->clearFlags == CameraClearFlags::Skybox || c->clearFlags == CameraClearFlags::SolidColor);
  };
  // Searches from the last camera drawn back to the first, then removes the screen cameras before
  // the one that covers all. Cameras drawing into textures stay: [mirror, car, free] becomes
  // [mirror, free] when the free camera covers the screen.
  for (size_t i = order.size(); i-- > 0;) {
    if (!coversScreen(order[i])) continue;
    order.erase(std::remove_if(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(i),
                               [](const Camera* c) { return !c->targetTexture; }),
                order.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }

  size_t viewsUsed = 0;
  for (Camera* cam : order) {
    RenderTexture* target = cam->targetTexture.get();
    if (target && (target->width() <= 0 || target->height() <= 0)) continue;
    // A texture never drawn yet is drawn at once; then every renderInterval frames.
    if (target && cam->renderInterval > 1 && target->renderCount() > 0 &&
        Time::frameCount() % static_cast<uint64_t>(cam->renderInterval) != 0) {
      // With a renderInterval of 3 the texture is redrawn on frames 0, 3, 6 and so on, and keeps
      // its image in between.
      continue;
    }
    // Each view reuses the lists of the one drawn in its place last frame.
    if (viewsUsed == views_.size()) views_.emplace_back();
    ViewSetup& view = views_[viewsUsed++];
    {
      // The lists are moved aside, every other field returns to its default, and the lists come
      // back with their buffers. Their old groups are still in them, and BuildView overwrites or
      // trims those.
      std::vector<DrawGroup> opaque = std::move(view.opaque), transparent = std::move(view.transparent),
                             casters = std::move(view.shadow.casters);
      view = ViewSetup{};
      view.opaque = std::move(opaque);
      view.transparent = std::move(transparent);
      view.shadow.casters = std::move(casters);
    }
    BuildView(*cam, sceneW, sceneH, view);
    // BuildView returns early for an empty viewport and leaves last frame's lists in place, so
    // such a view must not reach the device.
    if (view.viewport[2] <= 0 || view.viewport[3] <= 0) continue;
    device_->RenderView(view);
    ++stats_.cameras;
    if (target) target->MarkRendered();
    // The sky costs one draw call that is in none of the groups counted by BuildView.
    if (view.sky) ++stats_.drawCalls;
  }

  if (OverlaySources* sources = World::Get().FindService<OverlaySources>()) {
    // Built at full screen size, not at the scaled size of the 3D image.
    OverlayBatch& batch = sources->Build(screenW, screenH);
    device_->DrawOverlay(batch);
    for (const OverlayDraw& d : batch.draws()) {
      if (!d.vertices.empty()) ++stats_.overlayDrawCalls;
    }
    stats_.drawCalls += stats_.overlayDrawCalls;
  }
  device_->EndFrame();
}

// Fills the view for one camera: viewport, matrices, sky, sun and fog, then the visible groups,
// their sort order, the shadow pass and the statistics. Expects culling_ to be updated for this
// frame already.
void RenderSystem::BuildView(Camera& cam, int sceneW, int sceneH, ViewSetup& view) {
  RenderTexture* target = cam.targetTexture.get();
  const int tw = target ? target->width() : sceneW;
  const int th = target ? target->height() : sceneH;
  float x0 = std::clamp(cam.rect.x, 0.0f, 1.0f), y0 = std::clamp(cam.rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(cam.rect.x + cam.rect.z, 0.0f, 1.0f), y1 = std::clamp(cam.rect.y + cam.rect.w, 0.0f, 1.0f);
  view.target = target;
  view.viewport[0] = static_cast<int>(std::lround(x0 * tw));
  view.viewport[1] = static_cast<int>(std::lround(y0 * th));
  // Both edges are rounded and then subtracted, so neighbouring cameras meet without a gap or
  // overlap: halves of a 101-pixel target are 51 and 50 wide.
  view.viewport[2] = static_cast<int>(std::lround(x1 * tw)) - view.viewport[0];
  view.viewport[3] = static_cast<int>(std::lround(y1 * th)) - view.viewport[1];
  if (view.viewport[2] <= 0 || view.viewport[3] <= 0) return;
  const float aspect = static_cast<float>(view.viewport[2]) / static_cast<float>(view.viewport[3]);

  Transform* ct = cam.transform();
  const Vector3 camPos = ct->position();
  const Quaternion camRot = ct->rotation();
  const Vector3 camForward = camRot * Vec3::forward, camRight = camRot * Vec3::right, camUp = camRot * Vec3::up;
  view.view = cam.worldToCameraMatrix();
  {
    // Keeps the near plane above zero and the far plane beyond it, since equal planes would divide
    // by zero in the projection.
    float n = std::max(cam.nearClipPlane, 1e-4f), f = std::max(cam.farClipPlane, n + 1e-3f);
    if (cam.orthographic) {
      float h = cam.orthographicSize;
      // orthographicSize is half the height of the view; the width follows from the aspect ratio.
      view.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, n, f);
    } else {
      view.projection = glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)), aspect, n, f);
    }
  }
  view.cameraPosition = camPos;
  view.clearFlags = cam.clearFlags;
  view.backgroundColor = cam.backgroundColor;
  if (cam.clearFlags == CameraClearFlags::Skybox) {
    view.sky = RenderSettings::skybox().get();
    // With no sky material the view clears to the camera's background colour instead.
    if (!view.sky) view.clearFlags = CameraClearFlags::SolidColor;
  }

  Light* sun = FindSun();
  if (sun) {
    view.hasSun = true;
    // The light shines along its forward axis, and the view wants the direction towards the light,
    // hence the minus.
    view.sunDirection = -(sun->transform()->forward());
    float i = std::max(0.0f, sun->intensity);
    view.sunColor = Color(sun->color.r * i, sun->color.g * i, sun->color.b * i, 1);
  }
  view.ambient = RenderSettings::ambientLight();
  view.fog = RenderSettings::fog();
  view.fogMode = RenderSettings::fogMode();
  view.fogColor = RenderSettings::fogColor();
  view.fogDensity = RenderSettings::fogDensity();
  view.fogStart = RenderSettings::fogStartDistance();
  view.fogEnd = RenderSettings::fogEndDistance();

  const Frustum frustum = Frustum::FromViewProjection(view.projection * view.view);
  const uint64_t frameNo = Time::frameCount();
  // World size of one pixel: at distance 1 in perspective, at any distance in orthographic. A 60
  // degree view 1080 pixels high gives 2 * tan(30°) / 1080, about 0.00107. AddLine uses it for
  // minimum widths.
  const float pixelSize =
      (cam.orthographic ? 2.0f * cam.orthographicSize
                        : 2.0f * std::tan(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)) * 0.5f)) /
      static_cast<float>(view.viewport[3]);

  size_t opaqueUsed = 0, blendUsed = 0;
  // One table serves opaque and blended groups, although their indices refer to different lists.
  // The keys cannot collide: opaque meshes have a null owner, blended meshes a renderer or culling
  // group, and opaque dynamic geometry a tag of its own.
  table_.Reset();
  blendCenters_.clear();
  candidates_.clear();
  culling_.Query(frustum, candidates_, stats_.culledRenderers);

  // Filters one renderer for this camera and adds it to a group. The cheap tests on layer, shadow
  // mode and empty content run before the bounds are computed.
  auto consider = [&](Renderer* r) {
    GameObject* go = r->gameObject();
    if (!(cam.cullingMask & (1u << (static_cast<unsigned>(go->layer) & 31u)))) return;
    // Invisible here, but still picked up by BuildShadows, which skips only the mode Off.
    if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) return;
    const RendererKind kind = r->kind();
    if (kind == RendererKind::Mesh) {
      const auto* mr = static_cast<const MeshRenderer*>(r);
      if (!mr->mesh || mr->mesh->triangles().empty()) return;
    } else if (kind == RendererKind::Line) {
      if (static_cast<const LineRenderer*>(r)->positionCount() < 2) return;
    } else if (kind == RendererKind::Particles) {
      if (static_cast<const ParticleSystem*>(r)->particleCount() == 0) return;
    }
    const Bounds b = r->bounds();
    // The exact test against this renderer's own bounds; it is also the only frustum test that
    // lines and particles get.
    if (!frustum.Meets(b)) {
      ++stats_.culledRenderers;
      return;
    }
    ++stats_.visibleRenderers;
    ++stats_.instances;
    // Leaves the frame number on the renderer, so it can be told that a camera saw it in this
    // frame.
    r->MarkVisible(frameNo);
    const Material* mat = MaterialFor(*r);
    const bool blend = mat->isTransparent();

    if (kind == RendererKind::Mesh) {
      const auto* mr = static_cast<const MeshRenderer*>(r);
      const Matrix4x4& m = r->transform()->localToWorldMatrix();
      bool added = false;
      if (blend) {
        // The same pane of one object (a car's windows) is one draw, sorted by the
        // distance of its panes' middle; different objects stay apart.
        GroupKey key{r->cullingGroup ? static_cast<const void*>(r->cullingGroup) : r, mr->mesh.get(),
                     mat->StateKey(), r->receiveShadows};
        const uint32_t i = table_.FindOrAdd(key, static_cast<uint32_t>(blendUsed), added);
        if (added) {
          DrawGroup& g = NextGroup(blendGroups_, blendUsed);
          g.mesh = mr->mesh.get();
          g.material = mat;
          g.receiveShadows = r->receiveShadows;
          // Keeps blendCenters_ in step with blendGroups_, one entry for each group. For meshes it
          // sums the centres of the instances and is divided by their number before sorting.
          blendCenters_.push_back(Vector3(0));
        }
        blendGroups_[i].instances.push_back(m);
        blendCenters_[i] += b.center;
        return;
      }
      // No owner in the key: different objects with the same mesh, material state and shadow
      // setting share one draw, using the material of the first one seen.
      GroupKey key{nullptr, mr->mesh.get(), mat->StateKey(), r->receiveShadows};
      const uint32_t i = table_.FindOrAdd(key, static_cast<uint32_t>(opaqueUsed), added);
      if (added) {
        DrawGroup& g = NextGroup(view.opaque, opaqueUsed);
        g.mesh = mr->mesh.get();
        g.material = mat;
        g.receiveShadows = r->receiveShadows;
      }
      view.opaque[i].instances.push_back(m);
      return;
    }

    // Lines and particles: built on the CPU facing this camera.
    DynamicGeometry* geo = nullptr;
    if (!blend) {
      bool added = false;
      // The member's address is just a tag that keeps this key apart from mesh keys. Opaque lines
      // and particles with equal material state are appended to one shared geometry.
      GroupKey key{&defaultLineMaterial_, nullptr, mat->StateKey(), false};
      const uint32_t i = table_.FindOrAdd(key, static_cast<uint32_t>(opaqueUsed), added);
      if (!added) {
        // The group stores a const pointer, but the object came from NewGeometry and is not const
        // itself, so writing to it is allowed.
        geo = const_cast<DynamicGeometry*>(view.opaque[i].geometry);
      } else {
        geo = &NewGeometry();
        DrawGroup& g = NextGroup(view.opaque, opaqueUsed);
        g.geometry = geo;
        g.material = mat;
        g.receiveShadows = false;
        // The vertices are already in world space, so the single instance is the identity matrix.
        g.instances.push_back(Matrix4x4(1.0f));
      }
    } else {
      // Blended geometry gets a group for each renderer, because each has to be sorted by its own
      // distance.
      geo = &NewGeometry();
      DrawGroup& g = NextGroup(blendGroups_, blendUsed);
      g.geometry = geo;
      g.material = mat;
      g.receiveShadows = false;
      g.instances.push_back(Matrix4x4(1.0f));
      blendCenters_.push_back(b.center);
    }
    if (kind == RendererKind::Line) {
      AddLine(*static_cast<const LineRenderer*>(r), camPos, camForward, cam.orthographic, pixelSize, *geo);
    } else {
      AddParticles(*static_cast<const ParticleSystem*>(r), camRight, camUp, *geo);
    }
  };
  // The candidates are scattered in memory: fetch each renderer, then its transform,
  // a few steps before they are looked at.
  for (size_t i = 0; i < candidates_.size(); ++i) {
    if (i + 16 < candidates_.size()) __builtin_prefetch(candidates_[i + 16]);
    if (i + 8 < candidates_.size()) candidates_[i + 8]->transform()->PrefetchWorld();
    consider(candidates_[i]);
  }
  for (Renderer* r : dynamic_) consider(r);
  // Must come before the sort, which would otherwise mix last frame's leftovers with the current
  // groups. The sort in turn must wait until grouping is done, since the table refers to groups by
  // position.
  KeepOnly(view.opaque, opaqueUsed);

  std::sort(view.opaque.begin(), view.opaque.end(), DrawOrder);
  blendOrder_.clear();
  for (uint32_t i = 0; i < blendUsed; ++i) {
    // Geometry groups hold one centre already; mesh groups hold a sum, so four windows are divided
    // by 4 to get their middle.
    const float n = static_cast<float>(std::max<size_t>(1, blendGroups_[i].geometry ? 1 : blendGroups_[i].instances.size()));
    blendOrder_.emplace_back(glm::length(blendCenters_[i] / n - camPos), i);
  }
  // Ties keep the order of first sight (the index), as a stable sort would, without
  // the buffer a stable sort allocates.
  std::sort(blendOrder_.begin(), blendOrder_.end(), [&](const auto& a, const auto& b) {
    // The queue comes first, then far to near, so that nearer surfaces blend over those behind
    // them.
    int qa = blendGroups_[a.second].material->renderQueue(), qb = blendGroups_[b.second].material->renderQueue();
    if (qa != qb) return qa < qb;
    if (a.first != b.first) return a.first > b.first;
    return a.second < b.second;
  });
  size_t transparentUsed = 0;
  // Swapping moves the instance lists without copying, and leaves a cleared group with its buffer
  // in blendGroups_ for the next view.
  for (const auto& [d, i] : blendOrder_) std::swap(NextGroup(view.transparent, transparentUsed), blendGroups_[i]);
  KeepOnly(view.transparent, transparentUsed);

  if (sun && cam.renderShadows && sun->shadows != LightShadows::None && QualitySettings::shadows() != ShadowQuality::Disable &&
      QualitySettings::shadowDistance() > 0) {
    BuildShadows(cam, *sun, view, aspect);
  } else {
    // The lists came from whichever view drew in this place last frame: a view without a
    // shadow pass must not carry that one's casters to the device.
    KeepOnly(view.shadow.casters, 0);
  }

  // Statistics of what this view will draw.
  const Material* last = nullptr;
  auto count = [&](const std::vector<DrawGroup>& list) {
    for (const DrawGroup& g : list) {
      ++stats_.drawCalls;
      ++stats_.sceneDrawCalls;
      stats_.triangles += g.triangles();
      // `last` carries over from the opaque to the transparent list, so a change of material
      // between the two is counted as well.
      if (!last || last->StateKey() != g.material->StateKey()) ++stats_.materialChanges;
      last = g.material;
    }
  };
  count(view.opaque);
  count(view.transparent);
  if (view.shadow.enabled) {
    stats_.shadowMapSize = std::max(stats_.shadowMapSize, view.shadow.resolution);
    stats_.shadowDrawCalls += static_cast<int>(view.shadow.casters.size());
    stats_.drawCalls += static_cast<int>(view.shadow.casters.size());
    for (const DrawGroup& g : view.shadow.casters) stats_.shadowTriangles += g.triangles();
  }
}

// Fits an orthographic shadow map around the part of the view that receives shadows, then collects
// the meshes that can cast into it. It reuses table_ and candidates_, so it may run only after the
// view's own groups are finished.
void RenderSystem::BuildShadows(Camera& cam, const Light& sun, ViewSetup& view, float aspect) {
  ShadowPass& sp = view.shadow;
  // The quality setting is limited to the largest texture the device supports.
  const int res = std::min(QualitySettings::shadowMapSize(), device_->caps().maxTextureSize);
  const float n = std::max(cam.nearClipPlane, 1e-3f);
  // Cutting the slice at the shadow distance keeps the fitted volume small; a shorter distance
  // means finer texels from the same map.
  const float f = std::max(n + 0.01f, std::min(cam.farClipPlane, QualitySettings::shadowDistance()));

  // The part of the view that receives shadows, as a box of world-space corners.
  Matrix4x4 sliceProj = cam.orthographic
                            ? glm::orthoLH_NO(-cam.orthographicSize * aspect, cam.orthographicSize * aspect,
                                              -cam.orthographicSize, cam.orthographicSize, n, f)
                            : glm::perspectiveLH_NO(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)), aspect, n, f);
  Matrix4x4 inv = glm::inverse(sliceProj * view.view);
  Vector3 corners[8];
  Vector3 center(0);
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose left or right, bottom or top, near or far, which runs through all
    // eight corners of the clip volume.
    Vector4 ndc((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f, 1.f);
    Vector4 w = inv * ndc;
    // The perspective divide: without it the unprojected corners would not be points in world
    // space.
    corners[i] = Vector3(w) / w.w;
    center += corners[i];
  }
  center /= 8.0f;
  float radius = 0;
  // A sphere round the corners rather than a tight box: its size stays the same when the camera
  // turns, and so does the size of a texel.
  for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - center));
  // Steps of the radius and of the centre keep the map from shimmering as the view moves.
  radius = std::ceil(radius * 4.0f) / 4.0f;
  // World size of one texel: a radius of 50 m in a 2048 map gives 100 / 2048, about 0.049 m.
  const float texel = 2.0f * radius / static_cast<float>(res);

  const Quaternion lightRot = sun.transform()->rotation();
  const Matrix4x4 lightRotM = glm::mat4_cast(lightRot);
  // For a pure rotation the transpose is the inverse.
  const Matrix4x4 worldToLightRot = glm::transpose(lightRotM);
  Vector3 lc = Vector3(worldToLightRot * Vector4(center, 1));
  // Only x and y are snapped to whole texels, since they lie in the plane of the map. Depth has no
  // texel grid and stays exact.
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  const Vector3 snapped = Vector3(lightRotM * Vector4(lc, 1));

  const float behind = radius + 150.0f;  // casters between the sun and the view
  Matrix4x4 lightView = glm::inverse(glm::translate(Matrix4x4(1.0f), snapped) * lightRotM);
  // The volume is centred on the snapped point and reaches further back towards the sun than
  // forward, so that tall objects outside the view still cast into it.
  Matrix4x4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, -behind, radius);
  sp.enabled = true;
  sp.resolution = res;
  // Soft edges need both the light and the quality setting to ask for them; HardOnly overrides a
  // soft light.
  sp.soft = sun.shadows == LightShadows::Soft && QualitySettings::shadows() == ShadowQuality::All;
  sp.strength = std::clamp(sun.shadowStrength, 0.0f, 1.0f);
  sp.bias = sun.shadowBias;
  sp.normalBias = sun.shadowNormalBias;
  sp.texelWorldSize = texel;
  sp.viewProjection = lightProj * lightView;

  const Frustum lightFrustum = Frustum::FromViewProjection(sp.viewProjection);
  // Indices now refer to sp.casters, so the entries made for the view's lists must be forgotten.
  table_.Reset();
  candidates_.clear();
  // Kept apart from the statistics: culledRenderers counts what the camera rejects, not the light.
  int outside = 0;
  culling_.Query(lightFrustum, candidates_, outside);
  size_t used = 0;
  // Only meshes come out of the culling query, so lines and particles cast no shadows.
  for (MeshRenderer* mr : candidates_) {
    const Renderer* r = mr;
    if (r->shadowCastingMode == ShadowCastingMode::Off) continue;
    if (!(sun.cullingMask & (1u << (static_cast<unsigned>(r->gameObject()->layer) & 31u)))) continue;
    if (!mr->mesh || mr->mesh->triangles().empty()) continue;
    const Material* mat = MaterialFor(*r);
    // Casters must be opaque and use a lit shader.
    if (mat->isTransparent() || mat->shader()->kind != ShaderKind::Lit) continue;
    const Bounds b = r->bounds();
    if (!lightFrustum.Meets(b)) continue;
    // A caster under two texels of the map across shows at most as a smudge of one:
    // left out (bolts, lamps, handles of every car in the map).
    if (std::max({b.extents.x, b.extents.y, b.extents.z}) < texel) continue;
    // Depth only: the material matters only when it cuts holes.
    GroupKey key{nullptr, mr->mesh.get(), mat->isCutout() ? mat->StateKey() : 0, false};
    bool added = false;
    const uint32_t i = table_.FindOrAdd(key, static_cast<uint32_t>(used), added);
    if (added) {
      DrawGroup& g = NextGroup(sp.casters, used);
      g.mesh = mr->mesh.get();
      // For casters without holes the key leaves the material out, so the first one seen stands
      // for every instance of that mesh, whatever their own materials are.
      g.material = mat;
      g.receiveShadows = true;
    }
    sp.casters[i].instances.push_back(r->transform()->localToWorldMatrix());
  }
  KeepOnly(sp.casters, used);
}

// Appends a ribbon that faces the camera: two vertices for each point, pushed apart at right
// angles to both the line and the direction to the camera, and two triangles for each segment.
// Fewer than two points add nothing.
void RenderSystem::AddLine(const LineRenderer& line, const Vector3& camPos, const Vector3& camForward, bool ortho,
                           float pixelSize, DynamicGeometry& out) {
  std::vector<Vector3>& pts = linePoints_;
  line.WorldPositions(pts);
  // A loop is closed by repeating its first point, so the closing segment needs no special case
  // below.
  if (line.loop && pts.size() > 2) pts.push_back(pts.front());
  const size_t n = pts.size();
  if (n < 2) return;
  std::vector<float>& along = lineAlong_;
  along.assign(n, 0.0f);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
  const float total = along[n - 1];
  // The geometry may already hold other lines, so the indices start from its current vertex count.
  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  Vector3 lastSide(1, 0, 0);
  for (size_t i = 0; i < n; ++i) {
    // Width, colour and texture coordinate follow the distance along the line, so uneven spacing
    // does not stretch them. If all points coincide, the point's number is used instead of
    // dividing by zero.
    float t = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
    float w = line.startWidth + (line.endWidth - line.startWidth) * t;
    if (line.minPixelWidth > 0) {
      const float depth = ortho ? 1.0f : std::max(glm::dot(pts[i] - camPos, camForward), 1e-3f);
      // Widens thin lines so that they stay visible far away: 2 pixels at 0.00107 per pixel and
      // depth 100 need about 0.21 m. The depth is held above zero for points beside or behind the
      // camera.
      w = std::max(w, line.minPixelWidth * pixelSize * depth);
    }
    // Inner points use the direction between their two neighbours, so the segments share one edge
    // at a corner and leave no gap.
    Vector3 tangent = (i == 0) ? pts[1] - pts[0] : (i == n - 1) ? pts[n - 1] - pts[n - 2] : pts[i + 1] - pts[i - 1];
    Vector3 toCam = ortho ? -camForward : camPos - pts[i];
    Vector3 side = glm::cross(tangent, toCam);
    float len = glm::length(side);
    // Where the line points straight at the camera, or points coincide, the cross product
    // vanishes; the previous point's side is used so that the ribbon does not collapse or turn to
    // NaN.
    side = len > 1e-8f ? side / len : lastSide;
    lastSide = side;
    Color32 c = ToColor32(Lerp(line.startColor, line.endColor, t));
    out.vertices.push_back({pts[i] - side * (w * 0.5f), Vector2(t, 0), c});
    out.vertices.push_back({pts[i] + side * (w * 0.5f), Vector2(t, 1), c});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Point i owns vertices 2i and 2i + 1 after the base, so three points make 6 vertices and 12
    // indices.
    uint32_t a = base + 2 * i;
    out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

// Appends one square for each particle, spanned by the camera's right and up axes so that it faces
// the view. Four vertices share two triangles.
void RenderSystem::AddParticles(const ParticleSystem& ps, const Vector3& camRight, const Vector3& camUp,
                                DynamicGeometry& out) {
  out.vertices.reserve(out.vertices.size() + ps.particles().size() * 4);
  out.indices.reserve(out.indices.size() + ps.particles().size() * 6);
  for (const Particle& p : ps.particles()) {
    const Vector3 c = ps.WorldPosition(p);
    const float h = p.size * 0.5f;
    const Vector3 r = camRight * h, u = camUp * h;
    // Fade in quickly and out slowly so that particles neither pop in nor vanish.
    const float fadeIn = std::min(0.25f, 0.1f * p.lifetime), fadeOut = std::min(1.0f, 0.2f * p.lifetime);
    // The smaller of the two ramps applies: with a lifetime of 10 the fades last 0.25 and 1, so at
    // age 9.5 the alpha is halved. Short lives scale the ramps down, to 0.1 and 0.2 for a lifetime
    // of 1.
    float fade = std::clamp(std::min(p.age / fadeIn, (p.lifetime - p.age) / fadeOut), 0.0f, 1.0f);
    Color col = p.color;
    col.a *= fade;
    Color32 c32 = ToColor32(col);
    // Taken before the four vertices are added, since the indices count from the first of them.
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({c - r - u, Vector2(0, 0), c32});
    out.vertices.push_back({c - r + u, Vector2(0, 1), c32});
    out.vertices.push_back({c + r + u, Vector2(1, 1), c32});
    out.vertices.push_back({c + r - u, Vector2(1, 0), c32});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// ------------------------------------------------------------------ read-back

bool RenderSystem::ReadPixels(RenderTexture& rt) { return device_->ReadRenderTexture(rt); }

// Gives the last finished frame with its overlay, so call it after Render. It returns false when
// the device has no image to give.
bool RenderSystem::ReadScreenPixels(Texture& out) { return device_->ReadScreen(out); }

bool RenderSystem::SaveScreenshot(const std::string& path, std::string* error) {
  // The starting size does not matter, because ReadScreen resizes the texture to the frame.
  Texture shot(1, 1, false);
  if (!device_->ReadScreen(shot)) {
    // The error text is optional; a caller that passes null still gets false.
    if (error) *error = "no frame to capture (no graphics device)";
    return false;
  }
  return shot.SavePNG(path, error);
}

}  // namespace zelv
