// What the render system decides each frame, seen through a recording device: which
// renderers are drawn, how they are grouped, in what order, with which shadows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "RecordingDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace zelv::test {
namespace {

// Gives each test a world whose render system draws into log instead of onto a screen. A test
// places objects with the helpers, runs a frame, then reads what was submitted from log and the
// counts from stats().
class RenderSystemTest : public ::testing::Test {
 protected:
  // The screen size is fixed because tests compare against 320 x 200 and fractions of it. The
  // device goes to the render system, which owns it from here on; the fixture sees its work only
  // through log.
  void SetUp() override {
    Screen::SetSize(320, 200);
    world.Service<RenderSystem>().SetDevice(std::make_unique<RecordingDevice>(log));
    box = MeshBuilder::Box(Vector3(1));
    grey = std::make_shared<Material>();
  }
  Camera* AddCamera(const std::string& name, Vector3 pos, Vector3 target) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->transform()->LookAt(target);
    return g->AddComponent<Camera>();
  }
  // Boxes share one mesh, and without a material of their own they share grey too, so by default
  // they can be grouped into a single draw. Pass a material to keep a box apart.
  MeshRenderer* AddBox(Vector3 pos, std::shared_ptr<Material> m = nullptr, const std::string& name = "Box") {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = box;
    r->sharedMaterial = m ? m : grey;
    return r;
  }
  Light* AddSun(LightShadows shadows) {
    GameObject* g = GameObject::Create("Sun");
    g->transform()->SetEulerAngles({50, 30, 0});
    Light* l = g->AddComponent<Light>();
    l->shadows = shadows;
    return l;
  }
  // The counts describe the last frame run, so read them after RunFrame and before the next one.
  const RenderStats& stats() { return world.Service<RenderSystem>().stats(); }
  // Counts objects rather than draws: groups of 50, 30 and 1 instances give 81, though they are
  // three draws.
  int InstancesIn(const std::vector<DrawGroup>& groups) {
    int n = 0;
    for (const DrawGroup& g : groups) n += static_cast<int>(g.instances.size());
    return n;
  }

  World world;
  // The tests rely on views holding the last frame only: after several frames the expected sizes
  // are still those of one frame.
  RecordingDevice::Log log;
  std::shared_ptr<Mesh> box;
  std::shared_ptr<Material> grey;
};

// Expects 50 grey, 30 textured and 1 red box to become three groups with 81 instances. All the
// boxes must stay in view, or culling would lower the count.
TEST_F(RenderSystemTest, IdenticalObjectsAreOneDrawEvenWithCopiedMaterials) {
  AddCamera("Camera", {0, 5, -30}, {0, 0, 0});
  for (int i = 0; i < 50; ++i) AddBox({static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10)});
  // Trees that were each given "their own" material with the same texture still go
  // together: equal materials draw alike.
  auto tex = std::make_shared<Texture>(4, 4);
  for (int i = 0; i < 30; ++i) {
    MeshRenderer* r = AddBox({static_cast<float>(i % 10) - 5, 3, static_cast<float>(i / 10)});
    // material() gives each renderer a separate copy of grey, so these are 30 different objects
    // with equal contents. Grouping by pointer would make 30 draws of them and fail the test.
    r->material()->SetMainTexture(tex);
  }
  auto red = std::make_shared<Material>();
  red->SetColor(Color::red());
  AddBox({0, 6, 0}, red);
  world.RunFrame(0.02f);
  ASSERT_EQ(log.views.size(), 1u);
  const ViewSetup& v = log.views[0];
  ASSERT_EQ(v.opaque.size(), 3u);
  EXPECT_EQ(InstancesIn(v.opaque), 81);
  EXPECT_EQ(stats().sceneDrawCalls, 3);
  EXPECT_EQ(stats().materialChanges, 3);
  EXPECT_EQ(stats().instances, 81);
}

// The camera stands at z = -10 and looks along +z. One box is ahead, one is 10 units behind it,
// one is 400 to the side at a depth of 15, and one is 2010 away, which has to lie past the default
// far distance.
TEST_F(RenderSystemTest, CullsWhatTheCameraCannotSee) {
  AddCamera("Camera", {0, 0, -10}, {0, 0, 0});
  AddBox({0, 0, 0}, nullptr, "Ahead");
  AddBox({0, 0, -20}, nullptr, "Behind");
  AddBox({400, 0, 5}, nullptr, "FarSide");
  AddBox({0, 0, 2000}, nullptr, "BeyondFar");
  world.RunFrame(0.02f);
  EXPECT_EQ(stats().visibleRenderers, 1);
  EXPECT_EQ(stats().culledRenderers, 3);
  // Nothing changes before this second frame, so the flag on each renderer must agree with the
  // counts of the first: true for the box ahead, false for the other three.
  world.RunFrame(0.02f);
  for (auto* r : world.FindObjectsOfType<MeshRenderer>()) EXPECT_EQ(r->isVisible(), r->name() == "Ahead") << r->name();
}

// Runs each way of hiding a renderer in turn. The camera must still submit its view, only with an
// empty opaque list; a disabled camera, tried last, must submit no view.
TEST_F(RenderSystemTest, HiddenRenderersAndCamerasDrawNothing) {
  struct Case {
    const char* what;
    void (*hide)(MeshRenderer* r, Camera* c);
  };
  const Case cases[] = {
      {"renderer disabled", [](MeshRenderer* r, Camera*) { r->SetEnabled(false); }},
      {"object inactive", [](MeshRenderer* r, Camera*) { r->gameObject()->SetActive(false); }},
      {"layer not in the camera's mask", [](MeshRenderer* r, Camera* c) {
         // Both halves are needed: the object moves to layer 9, and the mask keeps every bit
         // except bit 9.
         r->gameObject()->layer = 9;
         c->cullingMask = ~(1u << 9);
       }},
      {"no mesh", [](MeshRenderer* r, Camera*) { r->mesh = nullptr; }},
      {"shadows only", [](MeshRenderer* r, Camera*) { r->shadowCastingMode = ShadowCastingMode::ShadowsOnly; }},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps one change from leaking into the next. GameObject::Create
    // takes no world, so this relies on w receiving the objects while it lives, and on the
    // fixture's world receiving them again after the loop.
    World w;
    RecordingDevice::Log l;
    w.Service<RenderSystem>().SetDevice(std::make_unique<RecordingDevice>(l));
    GameObject* cg = GameObject::Create("Camera");
    cg->transform()->SetPosition({0, 0, -5});
    Camera* cam = cg->AddComponent<Camera>();
    MeshRenderer* r = GameObject::Create("Box")->AddComponent<MeshRenderer>();
    r->mesh = box;
    c.hide(r, cam);
    w.RunFrame(0.02f);
    ASSERT_EQ(l.views.size(), 1u) << c.what;
    EXPECT_TRUE(l.views[0].opaque.empty()) << c.what;
  }
  // A disabled camera draws no view at all.
  Camera* cam = AddCamera("Camera", {0, 0, -5}, {0, 0, 0});
  AddBox({0, 0, 0});
  cam->SetEnabled(false);
  world.RunFrame(0.02f);
  EXPECT_TRUE(log.views.empty());
}

// The mirror has the highest depth, 10, and still has to come first because it draws into a
// texture. Among the screen cameras, whose target is null, -1 goes before 5.
TEST_F(RenderSystemTest, TextureCamerasDrawFirstThenByDepth) {
  Camera* screenHigh = AddCamera("ScreenHigh", {0, 0, -5}, {0, 0, 0});
  screenHigh->depth = 5;
  screenHigh->rect = {0.5f, 0, 0.5f, 1};  // the right half: the low camera still shows
  Camera* screenLow = AddCamera("ScreenLow", {0, 0, -5}, {0, 0, 0});
  screenLow->depth = -1;
  Camera* mirror = AddCamera("Mirror", {0, 0, -5}, {0, 0, 0});
  mirror->depth = 10;
  mirror->targetTexture = std::make_shared<RenderTexture>(64, 32);
  world.RunFrame(0.02f);
  ASSERT_EQ(log.views.size(), 3u);
  EXPECT_EQ(log.views[0].target, mirror->targetTexture.get());
  EXPECT_EQ(log.views[0].viewport[2], 64);
  EXPECT_EQ(log.views[0].viewport[3], 32);
  EXPECT_EQ(log.views[1].target, nullptr);
  EXPECT_EQ(mirror->targetTexture->renderCount(), 1u);
  // The low-depth screen camera before the high one: compare by what they cleared.
  screenLow->backgroundColor = Color::red();
  // The red background is set on the low camera only, so finding it in the second view shows that
  // this camera follows the mirror directly.
  world.RunFrame(0.02f);
  EXPECT_EQ(log.views[1].backgroundColor, Color::red());
}

// A screen camera can be skipped when a later one clears the colour of the whole screen. Depth 2
// puts Over after Below, and the mirror draws in every case because nothing on the screen covers a
// texture.
TEST_F(RenderSystemTest, AScreenCameraPaintedOverByALaterOneIsNotDrawn) {
  AddCamera("Below", {0, 0, -5}, {0, 0, 0});
  Camera* over = AddCamera("Over", {0, 0, -5}, {0, 0, 0});
  over->depth = 2;
  over->backgroundColor = Color::green();
  Camera* mirror = AddCamera("Mirror", {0, 0, -5}, {0, 0, 0});
  mirror->targetTexture = std::make_shared<RenderTexture>(32, 32);
  // overRect is x, y, width and height as fractions of the screen. In the last case it covers only
  // the left half, so Below still shows on the right and three views remain.
  struct Case {
    CameraClearFlags overClears;
    Vector4 overRect;
    size_t views;
  } cases[] = {
      {CameraClearFlags::SolidColor, {0, 0, 1, 1}, 2},  // the mirror and the top camera
      {CameraClearFlags::Skybox, {0, 0, 1, 1}, 2},
      {CameraClearFlags::Depth, {0, 0, 1, 1}, 3},       // draws over the picture below
      {CameraClearFlags::SolidColor, {0, 0, 0.5f, 1}, 3},
  };
  for (const Case& c : cases) {
    over->clearFlags = c.overClears;
    over->rect = c.overRect;
    world.RunFrame(0.02f);
    EXPECT_EQ(log.views.size(), c.views);
    EXPECT_EQ(log.views.back().backgroundColor, over->backgroundColor);
  }
  // Four cases ran one frame each, so the mirror's texture was drawn four times.
  EXPECT_EQ(mirror->targetTexture->renderCount(), 4u);
}

// The test fixes the first frame and the spacing, but not which later frames are chosen. Drawing
// on frames 0, 3, 6, 9 gives 4, and on 0, 1, 4, 7, 10 gives 5; both pass.
TEST_F(RenderSystemTest, ATextureCameraWithARenderIntervalDrawsAtOnceThenEveryNthFrame) {
  Camera* mirror = AddCamera("Mirror", {0, 0, -5}, {0, 0, 0});
  mirror->targetTexture = std::make_shared<RenderTexture>(32, 32);
  mirror->renderInterval = 3;
  AddCamera("Screen", {0, 0, -5}, {0, 0, 0});
  int screenViews = 0;
  for (int i = 0; i < 12; ++i) {
    world.RunFrame(0.02f);
    // The comparison adds 1 for each view that goes to the screen and 0 for the mirror's.
    for (const ViewSetup& v : log.views) screenViews += v.target == nullptr;
  }
  EXPECT_EQ(screenViews, 12) << "the screen draws every frame";
  // The first frame, then one in three of the other eleven.
  EXPECT_GE(mirror->targetTexture->renderCount(), 4u);
  EXPECT_LE(mirror->targetTexture->renderCount(), 5u);
}

TEST_F(RenderSystemTest, BlendedDrawsComeAfterOpaqueFromFarToNear) {
  AddCamera("Camera", {0, 0, -10}, {0, 0, 0});
  auto glass = std::make_shared<Material>("Unlit/Transparent");
  // A second material lets the checks below tell the two draws apart by their material pointers.
  auto glass2 = std::make_shared<Material>("Unlit/Transparent");
  glass2->SetColor(Color(1, 1, 1, 0.5f));
  // The near box, 10 from the camera, is added before the far one, 18 away, so keeping the order
  // of creation would fail. The grey box between them still belongs in the opaque list.
  MeshRenderer* nearGlass = AddBox({0, 0, 0}, glass, "Near");
  MeshRenderer* farGlass = AddBox({0, 0, 8}, glass2, "Far");
  AddBox({1, 0, 4});
  world.RunFrame(0.02f);
  const ViewSetup& v = log.views.at(0);
  ASSERT_EQ(v.opaque.size(), 1u);
  ASSERT_EQ(v.transparent.size(), 2u);
  EXPECT_EQ(v.transparent[0].material, farGlass->sharedMaterial.get());
  EXPECT_EQ(v.transparent[1].material, nearGlass->sharedMaterial.get());
}

// Renderers are culled in groups of parts that move as one; whatever starts or stops
// moving, is swapped or moved to another hierarchy, the camera draws what is in view.
TEST_F(RenderSystemTest, CullingFollowsPartsThatStartOrStopMovingOnTheirOwn) {
  AddCamera("Camera", {0, 0, 0}, {0, 0, 1});
  Transform* fleet = GameObject::Create("Fleet")->transform();
  Transform* car = GameObject::Create("Car", fleet)->transform();
  car->SetLocalPosition({0, 0, -20});
  MeshRenderer* body = AddBox({0, 0, 0}, nullptr, "Body");
  // Passing false keeps the local position as it is, so the part sits relative to the car instead
  // of staying where it was in the world.
  body->transform()->SetParent(car, false);
  MeshRenderer* wheel = AddBox({0, 0, 0}, nullptr, "Wheel");
  wheel->transform()->SetParent(car, false);
  wheel->transform()->SetLocalPosition({0, -1, 0});
  Transform* other = GameObject::Create("Other")->transform();
  other->SetPosition({0, 0, 30});

  // The names of the renderers drawn in the last frame.
  auto drawn = [&] {
    std::set<std::string> names;
    for (const DrawGroup& g : log.views.at(0).opaque) {
      for (const Matrix4x4& m : g.instances) {
        for (MeshRenderer* r : {body, wheel}) {
          if (r->transform()->localToWorldMatrix() == m) names.insert(r->name());
        }
      }
    }
    return names;
  };
  using Names = std::set<std::string>;
  struct Step {
    const char* what;
    std::function<void()> act;
    Names expected;
  };
  // Each step starts from where the one before left the scene, so their order matters. The wheel
  // sent out to x = 200, for instance, is why the fleet's return shows only the body until the
  // wheel is put back.
  const Step steps[] = {
      {"placed behind the camera, nothing moved yet", [] {}, {}},
      {"the car drives into view", [&] { car->SetLocalPosition({0, 0, 10}); }, {"Body", "Wheel"}},
      {"and behind the camera again", [&] { car->SetLocalPosition({0, 0, -20}); }, {}},
      {"and back into view", [&] { car->SetLocalPosition({3, 0, 15}); }, {"Body", "Wheel"}},
      {"the wheel moves on its own, out of view", [&] { wheel->transform()->SetLocalPosition({200, 0, 0}); },
       {"Body"}},
      {"everything stands for seconds, then the fleet moves away", [&] {
         // 300 frames of 0.02 are 6 seconds without movement, so the fleet then moves from a long
         // rest, two levels above the renderers.
         world.RunFrames(300, 0.02f);
         fleet->SetPosition({0, 0, -100});
       }, {}},
      {"the fleet comes back", [&] { fleet->SetPosition({0, 0, 0}); }, {"Body"}},
      {"the wheel comes back to the car", [&] { wheel->transform()->SetLocalPosition({0, -1, 0}); },
       {"Body", "Wheel"}},
      {"the car out of view, its body's mesh swapped for one that reaches in", [&] {
         // The body's centre is behind the camera, but a box 200 long around z = -60 reaches to z
         // = 40 and so into view. The wheel, still small, stays behind.
         car->SetLocalPosition({0, 0, -60});
         body->mesh = MeshBuilder::Box(Vector3(1, 1, 200));
       }, {"Body"}},
      {"the wheel moves to another object in view", [&] { wheel->transform()->SetParent(other, false); },
       {"Body", "Wheel"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    world.RunFrame(0.02f);
    EXPECT_EQ(drawn(), step.expected);
  }
}

// The view draws exactly the renderers whose boxes meet it, frame after frame, while
// many groups stand, move, jump into and out of view, come and go (enough of them
// that the tree over the groups is built, refitted and built again).
TEST_F(RenderSystemTest, CullingDrawsExactlyWhatMeetsTheViewWhileGroupsMoveComeAndGo) {
  Camera* cam = AddCamera("Camera", {0, 0, 0}, {0, 0, 1});
  // The fixed seed repeats the same moves on every run with the same standard library, so a
  // failing frame number can be reproduced.
  std::mt19937 rng(7);
  // Height is scaled to a fifth, within 30 of zero, which keeps the objects in a flat layer around
  // the camera.
  auto anywhere = [&] {
    std::uniform_real_distribution<float> d(-150.0f, 150.0f);
    return Vector3(d(rng), d(rng) * 0.2f, d(rng));
  };
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 150; ++i) all.push_back(AddBox(anywhere(), nullptr, "Still" + std::to_string(i)));
  // These are plain pointers into the scene. When a car is destroyed, its entry here and its two
  // renderers in all have to go as well.
  struct Car {
    Transform* root;
    Transform* wheel;
  };
  std::vector<Car> cars;
  int made = 0;
  auto addCar = [&] {
    Transform* root = GameObject::Create("Car" + std::to_string(made++))->transform();
    root->SetPosition(anywhere());
    MeshRenderer* body = AddBox({0, 0, 0}, nullptr, "Body");
    body->transform()->SetParent(root, false);
    MeshRenderer* wheel = AddBox({0, 0, 0}, nullptr, "Wheel");
    wheel->transform()->SetParent(root, false);
    wheel->transform()->SetLocalPosition({0, -1, 2});
    all.push_back(body);
    all.push_back(wheel);
    cars.push_back({root, wheel->transform()});
  };
  for (int i = 0; i < 60; ++i) addCar();

  std::uniform_int_distribution<int> pick(0, 99);
  for (int frame = 0; frame < 120; ++frame) {
    SCOPED_TRACE(frame);
    // Out of 100 values, 50 drive a car on, 5 make it jump, 5 move only its wheel and 40 leave it
    // standing, so moving and resting groups are mixed in each frame.
    for (Car& c : cars) {
      const int p = pick(rng);
      if (p < 50) c.root->Translate(Vector3(0.5f, 0, 1.0f));          // drives on
      else if (p < 55) c.root->SetPosition(anywhere());                 // jumps anywhere
      else if (p < 60) c.wheel->SetLocalPosition(anywhere() * 0.1f);    // a part moves on its own
    }
    if (frame % 10 == 3 && cars.size() > 5) {  // a car goes
      const size_t i = static_cast<size_t>(pick(rng)) % cars.size();
      // The renderers leave the list first, because the test asks for their transforms, which must
      // still exist. The entry in cars goes last, since both steps before it use its root.
      std::erase_if(all, [&](MeshRenderer* r) { return r->transform()->IsChildOf(cars[i].root); });
      Object::DestroyImmediate(cars[i].root->gameObject());
      cars.erase(cars.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (frame % 7 == 2) addCar();
    // Frames 20, 60 and 100 each add 40 cars, which is 80 renderers at once.
    if (frame % 40 == 20) {
      for (int i = 0; i < 40; ++i) addCar();  // a burst of new groups
    }
    // Turns the camera in ten of the 120 frames, so even groups that stand still enter and leave
    // the view.
    if (frame % 13 == 0) cam->transform()->Rotate(Vector3(0, 1, 0), 40.0f);
    world.RunFrame(0.02f);

    const ViewSetup& v = log.views.at(0);
    // The expected result is worked out by testing every box against the frustum of the submitted
    // matrices, without any grouping. The culling may be reorganised freely as long as it gives
    // the same answer.
    const Frustum f = Frustum::FromViewProjection(v.projection * v.view);
    // Sorted containers make the order of groups irrelevant, and a multiset keeps repeats, so a
    // renderer drawn twice is noticed where a plain set would hide it.
    std::multiset<std::vector<float>> expected, drawn;
    // Column 3 of the matrix is the translation; a renderer is identified here by its world
    // position alone.
    auto key = [](const Matrix4x4& m) { return std::vector<float>{m[3][0], m[3][1], m[3][2]}; };
    for (MeshRenderer* r : all) {
      if (f.Meets(r->bounds())) expected.insert(key(r->transform()->localToWorldMatrix()));
    }
    for (const DrawGroup& g : v.opaque) {
      for (const Matrix4x4& m : g.instances) drawn.insert(key(m));
    }
    ASSERT_EQ(drawn, expected);
    // Each living renderer is counted exactly once, as visible or as culled, so destroyed ones
    // must have dropped out and new ones must be included.
    EXPECT_EQ(stats().visibleRenderers + stats().culledRenderers, static_cast<int>(all.size()));
  }
}

// The panes of one object that share a mesh and a material are one draw; other
// objects' panes stay apart and all come from far to near.
TEST_F(RenderSystemTest, APaneDrawnManyTimesOnOneObjectIsOneDrawSortedByItsObject) {
  AddCamera("Camera", {0, 0, -10}, {0, 0, 0});
  auto glass = std::make_shared<Material>("Unlit/Transparent");
  // The roots stay at the origin while the panes are placed in world space, and SetParent without
  // false leaves them there. At first, then, only the panes' own positions tell the two cars
  // apart.
  auto makeCar = [&](const std::string& name, float z) {
    Transform* root = GameObject::Create(name)->transform();
    for (int i = 0; i < 6; ++i) {
      MeshRenderer* pane = AddBox({static_cast<float>(i) - 3, 1, z}, glass, name + "Pane");
      pane->transform()->SetParent(root);
    }
    return root;
  };
  Transform* nearCar = makeCar("Near", 0);
  Transform* farCar = makeCar("Far", 20);
  world.RunFrame(0.02f);
  const ViewSetup& v = log.views.at(0);
  ASSERT_EQ(v.transparent.size(), 2u);
  EXPECT_EQ(v.transparent[0].instances.size(), 6u);
  EXPECT_EQ(Vector3(v.transparent[0].instances[0][3]).z, 20.0f) << "the far car's panes first";
  // The cars change places: so does their order.
  nearCar->SetPosition({0, 0, 40});
  farCar->SetPosition({0, 0, -5});
  world.RunFrame(0.02f);
  ASSERT_EQ(log.views.at(0).transparent.size(), 2u);
  EXPECT_EQ(Vector3(log.views.at(0).transparent[0].instances[0][3]).z, 40.0f);
  EXPECT_EQ(stats().sceneDrawCalls, 2);
}

// Runs one scene through several pairs of quality level and light setting, and checks whether a
// shadow pass is made, how large its map is and whether its edges are soft.
TEST_F(RenderSystemTest, ShadowPassFollowsLightAndQuality) {
  // When drawn is false, resolution is the 0 expected in the stats, and soft is not compared.
  struct Case {
    int level;
    LightShadows light;
    bool drawn;
    int resolution;
    bool soft;
  };
  const Case cases[] = {
      {0, LightShadows::Soft, false, 0, false},    // "Very Low": shadows off
      {1, LightShadows::Soft, true, 512, false},   // hard only: soft lights cast hard shadows
      {1, LightShadows::Hard, true, 512, false},
      {3, LightShadows::Soft, true, 1024, true},
      {5, LightShadows::Soft, true, 4096, true},
      {5, LightShadows::None, false, 0, false},    // the light casts none
  };
  AddCamera("Camera", {0, 3, -10}, {0, 0, 0});
  Light* sun = AddSun(LightShadows::Soft);
  MeshRenderer* caster = AddBox({0, 1, 0});
  MeshRenderer* ground = AddBox({0, -0.5f, 0});
  // The ground is drawn but casts nothing, so a pass that ignored the casting mode would show an
  // extra instance.
  ground->shadowCastingMode = ShadowCastingMode::Off;
  for (const Case& c : cases) {
    QualitySettings::SetQualityLevel(c.level);
    sun->shadows = c.light;
    world.RunFrame(0.02f);
    const ShadowPass& sp = log.views.at(0).shadow;
    EXPECT_EQ(sp.enabled, c.drawn) << "level " << c.level;
    EXPECT_EQ(stats().shadowMapSize, c.resolution) << "level " << c.level;
    // A view without a shadow pass carries no casters, even right after one that had them.
    if (!c.drawn) {
      EXPECT_TRUE(sp.casters.empty()) << "level " << c.level;
      continue;
    }
    EXPECT_EQ(sp.soft, c.soft) << "level " << c.level;
    EXPECT_EQ(sp.resolution, c.resolution);
    // The caster is in the map, the ground (casting off) is not.
    ASSERT_EQ(sp.casters.size(), 1u);
    EXPECT_EQ(sp.casters[0].instances.size(), 1u);
    EXPECT_EQ(stats().shadowDrawCalls, 1);
  }
  (void)caster;
}

// Sets sample count, mip limit and render scale before each frame and reads them back from the
// frame the device received. The world has no camera, so these values have to arrive even when
// there is no view to draw.
TEST_F(RenderSystemTest, QualityValuesReachTheDevice) {
  log = {};
  World w;
  RecordingDevice::Log l;
  // A device that can do at most 4 samples gets 4 when 8 are asked for.
  w.Service<RenderSystem>().SetDevice(std::make_unique<RecordingDevice>(l, 4));
  struct Case {
    int msaa, expectSamples, mipLimit;
    float scale;
    int sceneW, sceneH;
  };
  // The scale shrinks the scene but not the screen: 0.5 turns 320 x 200 into 160 x 100 while
  // screenWidth stays 320.
  const Case cases[] = {{0, 0, 0, 1.0f, 320, 200}, {2, 2, 1, 0.5f, 160, 100}, {8, 4, 3, 0.25f, 80, 50}};
  for (const Case& c : cases) {
    QualitySettings::SetAntiAliasing(c.msaa);
    QualitySettings::SetGlobalTextureMipmapLimit(c.mipLimit);
    QualitySettings::SetRenderScale(c.scale);
    w.RunFrame(0.02f);
    EXPECT_EQ(l.frame.msaaSamples, c.expectSamples);
    EXPECT_EQ(l.frame.textureMipLimit, c.mipLimit);
    EXPECT_EQ(l.frame.sceneWidth, c.sceneW);
    EXPECT_EQ(l.frame.sceneHeight, c.sceneH);
    EXPECT_EQ(l.frame.screenWidth, 320);
    EXPECT_EQ(w.Service<RenderSystem>().stats().msaaSamples, c.expectSamples);
  }
}

// Separate components that build their own vertices should be merged when they share a material.
// The three wires must end up in one opaque group, and the snow in one blended group.
TEST_F(RenderSystemTest, LinesAndParticlesWithOneMaterialShareOneDraw) {
  AddCamera("Camera", {0, 2, -10}, {0, 2, 0});
  auto wire = std::make_shared<Material>("Unlit/Color");
  for (int i = 0; i < 3; ++i) {
    auto* line = GameObject::Create("Wire")->AddComponent<LineRenderer>();
    line->positions = {{-5, 1.0f + i, 0}, {0, 1.0f + i, 0}, {5, 1.0f + i, 0}};
    line->SetWidth(0.1f, 0.3f);
    line->sharedMaterial = wire;
  }
  auto* ps = GameObject::Create("Snow")->AddComponent<ParticleSystem>();
  ps->randomSeed = 3;
  ps->shapeSize = Vector3(2, 2, 2);
  ps->transform()->SetPosition({0, 2, 0});
  // Emitting by hand fixes the count: 20 particles with four corners each give the 80 vertices
  // expected below.
  ps->Emit(20);
  world.RunFrame(0.02f);
  const ViewSetup& v = log.views.at(0);
  ASSERT_EQ(v.opaque.size(), 1u);
  ASSERT_NE(v.opaque[0].geometry, nullptr);
  // Three lines of three points: two vertices per point, two triangles per segment.
  EXPECT_EQ(v.opaque[0].geometry->vertices.size(), 18u);
  EXPECT_EQ(v.opaque[0].geometry->indices.size(), 3u * 2 * 6);
  // The ribbon is 0.1 wide at its start and 0.3 at its end.
  const auto& vs = v.opaque[0].geometry->vertices;
  // Vertices come in pairs, one pair for each point, so 0 and 1 are the first line's start and 4
  // and 5 its third and last point.
  EXPECT_NEAR(glm::length(vs[0].position - vs[1].position), 0.1f, 1e-4f);
  EXPECT_NEAR(glm::length(vs[4].position - vs[5].position), 0.3f, 1e-4f);
  ASSERT_EQ(v.transparent.size(), 1u);  // the particles, blended
  EXPECT_EQ(v.transparent[0].geometry->vertices.size(), 20u * 4);
}

TEST_F(RenderSystemTest, OwnMaterialIsMadeOnceAndLeavesTheSharedOneAlone) {
  MeshRenderer* a = AddBox({0, 0, 0});
  MeshRenderer* b = AddBox({1, 0, 0});
  // The checks compare pointers. The first call makes the copy and the second must return that
  // same one, or a colour set through one call would be missing from the next.
  std::shared_ptr<Material> own = a->material();
  EXPECT_NE(own, grey);
  EXPECT_EQ(a->material(), own);
  own->SetColor(Color::blue());
  // b still uses grey, so a colour set on a's copy must not show up there.
  EXPECT_EQ(grey->color(), Color::white());
  EXPECT_EQ(b->sharedMaterial, grey);
  // A new shared material given later is copied again on the next request.
  a->sharedMaterial = grey;
  EXPECT_NE(a->material(), grey);
}

// Registers one overlay source and expects it to be called once for the frame, with the screen's
// size, and its single quad to become one overlay draw.
TEST_F(RenderSystemTest, OverlaySourcesFillAfterTheCameras) {
  AddCamera("Camera", {0, 0, -5}, {0, 0, 0});
  int calls = 0;
  // The callback holds calls by reference and stays registered with the world, so frames may only
  // be run while this test body is active.
  world.Service<OverlaySources>().Add([&](OverlayBatch& batch, int w, int h) {
    ++calls;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // The corners go around the quad, and each texture coordinate belongs to the corner with the
    // same index.
    Vector2 c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    batch.AddQuad(c, uv, Color::white(), nullptr);
  });
  world.RunFrame(0.02f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.overlayDraws, 1);
  EXPECT_EQ(stats().overlayDrawCalls, 1);
}

}  // namespace
}  // namespace zelv::test
