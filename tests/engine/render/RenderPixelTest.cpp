// Pictures drawn offscreen by the OpenGL device, written to PNG files and checked
// pixel by pixel after reading the files back.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

namespace zelv::test {
namespace {

// Every camera made by AddCamera clears to this colour, and IsBackground recognises it in the
// pictures.
const Color kBackground(0.1f, 0.2f, 0.3f, 1);

// Helpers for placing cameras and meshes in the fixture's world. The tests set up a scene, render
// one frame, and look up the pixel where a known world point lands by asking the camera for its
// screen position.
class RenderPixels : public OffscreenRenderTest {
 protected:
  // The position is set before LookAt, since the direction to the target depends on it. Without
  // sky, the picture is cleared to the known background colour.
  Camera* AddCamera(Vector3 pos, Vector3 target, bool sky = false) {
    GameObject* g = GameObject::Create("Camera");
    g->transform()->SetPosition(pos);
    g->transform()->LookAt(target);
    Camera* c = g->AddComponent<Camera>();
    c->clearFlags = sky ? CameraClearFlags::Skybox : CameraClearFlags::SolidColor;
    c->backgroundColor = kBackground;
    return c;
  }
  MeshRenderer* AddMesh(std::shared_ptr<Mesh> mesh, Vector3 pos, std::shared_ptr<Material> m) {
    GameObject* g = GameObject::Create("Mesh");
    g->transform()->SetPosition(pos);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterial = std::move(m);
    return r;
  }
  // An unlit material shows its colour whatever the lights are, so tests of geometry need no sun.
  static std::shared_ptr<Material> Unlit(Color c) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    return m;
  }
  // The background in bytes: 0.1, 0.2 and 0.3 times 255 are 25.5, 51 and 76.5, so 26, 51 and 77.
  // Two steps either way allow for rounding.
  static bool IsBackground(Color32 c) {
    return std::abs(c.r - 26) <= 2 && std::abs(c.g - 51) <= 2 && std::abs(c.b - 77) <= 2;
  }
};

TEST_F(RenderPixels, RedCubeIsRedWhereItShouldBe) {
  Camera* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  // Off-centre cubes tell right from left and up from down.
  AddMesh(MeshBuilder::Box(Vector3(1)), {1.5f, 0, 0}, Unlit(Color::red()));
  AddMesh(MeshBuilder::Box(Vector3(1)), {0, 1.2f, 0}, Unlit(Color::green()));
  auto shot = SaveAndReload(*RenderFrame(), "cubes");
  ASSERT_EQ(shot->width(), width);
  ASSERT_EQ(shot->height(), height);
  // Screen points and GetPixel share one coordinate system, so a projected point can be used
  // directly as a pixel position.
  Vector3 red = cam->WorldToScreenPoint({1.5f, 0, 0});
  Vector3 green = cam->WorldToScreenPoint({0, 1.2f, 0});
  EXPECT_GT(red.x, width / 2.0f);   // +X is to the right
  EXPECT_GT(green.y, height / 2.0f);  // +Y is up, screen origin at the bottom left
  EXPECT_TRUE(IsReddish(shot->GetPixel(static_cast<int>(red.x), static_cast<int>(red.y))));
  Color32 g = shot->GetPixel(static_cast<int>(green.x), static_cast<int>(green.y));
  EXPECT_GT(g.g, 200);
  EXPECT_LT(g.r, 30);
  // Just outside the red cube's right face (x = 2 at depth 4.5) is background.
  Vector3 edge = cam->WorldToScreenPoint({2.0f, 0, -0.5f});
  // The camera stands at x = 0 and cannot see the cube's right face, so the front edge is the
  // outline. Two pixels on either side keep clear of the boundary pixel itself.
  EXPECT_TRUE(IsReddish(shot->GetPixel(static_cast<int>(edge.x) - 2, static_cast<int>(edge.y))));
  EXPECT_TRUE(IsBackground(shot->GetPixel(static_cast<int>(edge.x) + 2, static_cast<int>(edge.y))));
  EXPECT_TRUE(IsBackground(shot->GetPixel(2, 2)));
}

TEST_F(RenderPixels, LitFacesFacingTheSunAreBrighter) {
  AddCamera({3, 3, -5}, {0, 0, 0});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
  sun->AddComponent<Light>();
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  auto red = std::make_shared<Material>();
  red->SetColor(Color::red());
  // A highlight would add white to the red top and blur the line between ambient and sunlight.
  red->EnableKeyword("_SPECULARHIGHLIGHTS_OFF");
  AddMesh(MeshBuilder::Box(Vector3(2)), {0, 0, 0}, red);
  SetSize(200, 150);
  auto shot = SaveAndReload(*RenderFrame(), "lit");
  Camera* cam = world.FindObjectOfType<Camera>();
  // The cube has sides of 2 around the origin, so these points are the centres of its top and
  // front faces.
  Vector3 top = cam->WorldToScreenPoint({0, 1, 0});
  Vector3 front = cam->WorldToScreenPoint({0, 0, -1});
  Color32 t = shot->GetPixel(static_cast<int>(top.x), static_cast<int>(top.y));
  Color32 f = shot->GetPixel(static_cast<int>(front.x), static_cast<int>(front.y));
  EXPECT_TRUE(IsReddish(t));
  EXPECT_GT(t.r, 240);          // ambient 0.2 + sun 1 on red
  // 0.2 x 255 = 51. The sun shines straight down, at right angles to the front face's normal, and
  // so adds nothing there; on the top 0.2 + 1 exceeds full red and saturates.
  EXPECT_NEAR(f.r, 51, 6);      // ambient only on a side the sun does not reach
  EXPECT_LT(f.g, 5);
}

// Compares the ground under a floating box with open ground, under each shadow quality, with one
// or four soft taps, and with receiving switched off on the ground.
TEST_F(RenderPixels, ShadowsDarkenTheGround) {
  SetSize(200, 150);
  Camera* cam = AddCamera({0, 6, -8}, {0, 0, 0});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({90, 0, 0});
  Light* light = sun->AddComponent<Light>();
  light->shadows = LightShadows::Soft;
  auto white = std::make_shared<Material>();
  white->SetColor(Color(0.7f, 0.7f, 0.7f));
  white->EnableKeyword("_SPECULARHIGHLIGHTS_OFF");
  MeshRenderer* ground = AddMesh(MeshBuilder::GroundGrid(30, 30, 2, 2), {0, 0, 0}, white);
  AddMesh(MeshBuilder::Box(Vector3(1.5f)), {0, 1.5f, 0}, white);
  // The box spans heights 0.75 to 2.25 above this point. The line of sight from (0, 6, -8) passes
  // below it: at the box's front, z = -0.75, it is only 0.56 high.
  const Vector3 under = cam->WorldToScreenPoint({0, 0, 0});
  // The box reaches only to x = 0.75, so with the sun overhead its shadow does not come near this
  // point.
  const Vector3 open = cam->WorldToScreenPoint({3, 0, 0});
  struct Case {
    ShadowQuality quality;
    int softTaps;
    bool receive;
    bool dark;
  };
  for (Case c : {Case{ShadowQuality::All, 4, true, true}, Case{ShadowQuality::All, 1, true, true},
                 Case{ShadowQuality::HardOnly, 4, true, true}, Case{ShadowQuality::Disable, 4, true, false},
                 Case{ShadowQuality::All, 4, false, false}}) {
    // Every case sets all three values, so none depends on the case before it.
    QualitySettings::SetShadows(c.quality);
    QualitySettings::SetSoftShadowTaps(c.softTaps);
    ground->receiveShadows = c.receive;
    const std::string name = std::string(QualitySettings::ShadowQualityName(c.quality)) + std::to_string(c.softTaps) +
                             (c.receive ? "" : "-unreceived");
    auto shot = SaveAndReload(*RenderFrame(), name);
    int shaded = Brightness(shot->GetPixel(static_cast<int>(under.x), static_cast<int>(under.y)));
    int lit = Brightness(shot->GetPixel(static_cast<int>(open.x), static_cast<int>(open.y)));
    if (c.dark) {
      EXPECT_LT(shaded, lit * 0.6) << name;
    } else {
      // Both points lie on the same flat, evenly lit ground, so without a shadow they must match
      // almost exactly.
      EXPECT_NEAR(shaded, lit, 3) << name;
    }
  }
}

// Two white boxes, one near and one far, are drawn under red fog in each of the three modes. Near
// must stay mostly white and far must turn almost wholly red.
TEST_F(RenderPixels, FogTurnsFarSurfacesToItsColourAndLeavesNearOnes) {
  SetSize(200, 150);
  Camera* cam = AddCamera({0, 0, 0}, {0, 0, 1});
  AddMesh(MeshBuilder::Box(Vector3(1)), {-1.2f, 0, 4}, Unlit(Color::white()));
  AddMesh(MeshBuilder::Box(Vector3(8)), {10, 0, 40}, Unlit(Color::white()));
  // The points lie on the faces turned to the camera: centre 4 less half of 1 gives 3.5, and
  // centre 40 less half of 8 gives 36.
  const Vector3 nearBox = cam->WorldToScreenPoint({-1.2f, 0, 3.5f});
  const Vector3 farBox = cam->WorldToScreenPoint({10, 0, 36});
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(Color::red());
  // Linear fog uses start and end, the two exponential modes use density; the values a mode does
  // not use are 0.
  struct Case {
    FogMode mode;
    float density, start, end;
  };
  // Share of the surface left at depths 3.5 and 36. Linear: all before 10, none beyond 30.
  // Exponential: exp(-0.35) = 0.70 and exp(-3.6) = 0.03. Squared: exp(-0.175 x 0.175) = 0.97 and
  // exp(-1.8 x 1.8) = 0.04.
  for (Case c : {Case{FogMode::Linear, 0, 10, 30}, Case{FogMode::Exponential, 0.1f, 0, 0},
                 Case{FogMode::ExponentialSquared, 0.05f, 0, 0}}) {
    RenderSettings::SetFogMode(c.mode);
    RenderSettings::SetFogDensity(c.density);
    RenderSettings::SetFogStartDistance(c.start);
    RenderSettings::SetFogEndDistance(c.end);
    const std::string name = "fog" + std::to_string(static_cast<int>(c.mode));
    auto shot = SaveAndReload(*RenderFrame(), name);
    Color32 n = shot->GetPixel(static_cast<int>(nearBox.x), static_cast<int>(nearBox.y));
    Color32 f = shot->GetPixel(static_cast<int>(farBox.x), static_cast<int>(farBox.y));
    // Green is the telling channel, since white and the red fog both have full red. At 0.70 left,
    // green is about 179.
    EXPECT_GT(n.g, 150) << name;  // still mostly white
    EXPECT_GT(f.r, 230) << name;  // all but fog
    EXPECT_LT(f.g, 40) << name;
  }
  RenderSettings::SetFog(false);
}

TEST_F(RenderPixels, CutOutHolesShowWhatIsBehindAndEmissionLightsTheShade) {
  SetSize(200, 150);
  Camera* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  // No sun: a lit surface shows only ambient light and its own emission.
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  auto holes = std::make_shared<Texture>(2, 1, false);
  // Point filtering keeps the two texels apart; blending would spread intermediate alpha across
  // the middle of the quad.
  holes->filterMode = FilterMode::Point;
  holes->SetPixel(0, 0, Color32{255, 255, 255, 0});
  holes->SetPixel(1, 0, Color32{255, 255, 255, 255});
  holes->Apply();
  auto cutout = std::make_shared<Material>();
  cutout->SetColor(Color::red());
  cutout->SetMainTexture(holes);
  // In this mode a pixel is either dropped or drawn whole: the left texel's alpha of 0 is below
  // the cutoff of 0.5, the right one's of 1 is above it.
  cutout->SetFloat("_Mode", 1);
  cutout->SetFloat("_Cutoff", 0.5f);
  AddMesh(MeshBuilder::Quad(4, 2), {-2.5f, 0, 0}, cutout);
  auto glowing = std::make_shared<Material>();
  glowing->SetColor(Color::white());
  // The emission colour set next needs this keyword to take part.
  glowing->EnableKeyword("_EMISSION");
  glowing->SetColor("_EmissionColor", Color(0, 0.6f, 0));
  AddMesh(MeshBuilder::Box(Vector3(1.5f)), {2, 0, 0}, glowing);
  auto shot = SaveAndReload(*RenderFrame(), "cutout-emission");
  // The quad is 4 wide around x = -2.5, so it runs from -4.5 to -0.5, and these are the centres of
  // its clear left half and its opaque right half.
  Vector3 hole = cam->WorldToScreenPoint({-3.5f, 0, 0}), solid = cam->WorldToScreenPoint({-1.5f, 0, 0});
  EXPECT_TRUE(IsBackground(shot->GetPixel(static_cast<int>(hole.x), static_cast<int>(hole.y))));
  Color32 s = shot->GetPixel(static_cast<int>(solid.x), static_cast<int>(solid.y));
  EXPECT_NEAR(s.r, 51, 6);  // red under ambient 0.2
  EXPECT_LT(s.g, 5);
  // The box is 1.5 deep around z = 0, so its front face is at -0.75.
  Vector3 glow = cam->WorldToScreenPoint({2, 0, -0.75f});
  Color32 g = shot->GetPixel(static_cast<int>(glow.x), static_cast<int>(glow.y));
  EXPECT_NEAR(g.r, 51, 6);
  // Emission of 0.6 is 0.6 x 255 = 153, added to the ambient 51 to make 204; red has no emission
  // and stays at 51.
  EXPECT_NEAR(g.g, 51 + 153, 8);  // ambient plus the emission
}

TEST_F(RenderPixels, RenderTextureReceivesACamerasImage) {
  // A camera sees a red cube into a texture; the screen shows that texture on a quad.
  Camera* mirror = AddCamera({20, 0, -3}, {20, 0, 0});
  auto rt = std::make_shared<RenderTexture>(64, 48);
  // With a target set, this camera draws into the texture instead of the screen. Its cube stands
  // at x = 20, well away from the quad the second camera looks at.
  mirror->targetTexture = rt;
  AddMesh(MeshBuilder::Box(Vector3(1)), {20, 0, 0}, Unlit(Color::red()));
  AddCamera({0, 0, -3}, {0, 0, 0});
  auto screenMat = std::make_shared<Material>("Unlit/Texture");
  screenMat->SetMainTexture(rt);
  AddMesh(MeshBuilder::Quad(4, 3), {0, 0, 0}, screenMat);
  auto shot = SaveAndReload(*RenderFrame(), "screen");
  // One frame draws the texture once, although a material also uses it.
  EXPECT_EQ(rt->renderCount(), 1u);
  // The image has to be read back from the device before SavePng and GetPixel can see it.
  ASSERT_TRUE(rt->ReadPixels());
  SavePng(*rt, "texture");
  EXPECT_TRUE(IsReddish(rt->GetPixel(32, 24)));
  EXPECT_TRUE(IsBackground(rt->GetPixel(1, 1)));
  // The middle of the quad shows the middle of the texture, where the cube is.
  EXPECT_TRUE(IsReddish(shot->GetPixel(width / 2, height / 2)));
}

TEST_F(RenderPixels, MultisamplingSmoothsEdges) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  MeshRenderer* r = AddMesh(MeshBuilder::Box(Vector3(1.6f)), {0, 0, 0}, Unlit(Color::red()));
  // Tilted edges cut through pixels at many different places, which gives multisampling partly
  // covered pixels to blend.
  r->transform()->SetEulerAngles({0, 0, 30});
  // Counts the pixels that are neither background nor pure red, which in this scene can only be
  // mixtures along the cube's edges.
  auto countBlends = [&](const Texture& t) {
    int n = 0;
    for (Color32 c : t.pixels()) {
      if (!IsBackground(c) && !(c.r == 255 && c.g == 0 && c.b == 0)) ++n;
    }
    return n;
  };
  QualitySettings::SetAntiAliasing(0);
  auto hard = SaveAndReload(*RenderFrame(), "msaa0");
  EXPECT_EQ(renderer().stats().msaaSamples, 0);
  EXPECT_EQ(countBlends(*hard), 0);
  QualitySettings::SetAntiAliasing(4);
  auto soft = SaveAndReload(*RenderFrame(), "msaa4");
  // The device may support fewer than four samples; the request is then lowered, and with no
  // samples at all there is no smoothing to check.
  EXPECT_EQ(renderer().stats().msaaSamples, std::min(4, renderer().device().caps().maxSamples));
  if (renderer().stats().msaaSamples > 0) {
    EXPECT_GT(countBlends(*soft), 20);
  }
}

// The third Texture argument decides whether the quality limit applies: scene is made with true
// and shrinks, flat is made with false and stays whole.
TEST_F(RenderPixels, TextureReductionUploadsSmallerImages) {
  AddCamera({0, 0, -3}, {0, 0, 0});
  auto scene = std::make_shared<Texture>(64, 32, true);
  auto flat = std::make_shared<Texture>(64, 32, false);  // interface images keep their size
  for (auto& t : {scene, flat}) {
    auto& px = t->mutablePixels();
    for (Color32& c : px) c = Color32{0, 0, 255, 255};
  }
  auto a = std::make_shared<Material>("Unlit/Texture");
  a->SetMainTexture(scene);
  auto b = std::make_shared<Material>("Unlit/Texture");
  b->SetMainTexture(flat);
  AddMesh(MeshBuilder::Quad(1, 1), {-1, 0, 0}, a);
  AddMesh(MeshBuilder::Quad(1, 1), {1, 0, 0}, b);
  for (int limit : {0, 2, 3}) {
    // The limit changes between frames on the same textures, so images already uploaded must be
    // uploaded again at the new size.
    QualitySettings::SetGlobalTextureMipmapLimit(limit);
    auto shot = RenderFrame();
    // Each step of the limit halves both sides: 64 x 32 becomes 16 x 8 at 2 and 8 x 4 at 3.
    EXPECT_EQ(renderer().device().UploadedSize(*scene), Vector2(64 >> limit, 32 >> limit)) << limit;
    EXPECT_EQ(renderer().device().UploadedSize(*flat), Vector2(64, 32)) << limit;
    // Still the same picture, only coarser.
    EXPECT_GT(shot->GetPixel(width / 4, height / 2).b, 200) << limit;
  }
}

TEST_F(RenderPixels, RenderScaleDrawsTheSceneSmallerAndTheScreenStaysFull) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  AddMesh(MeshBuilder::Box(Vector3(1)), {0, 0, 0}, Unlit(Color::red()));
  QualitySettings::SetRenderScale(0.5f);
  auto shot = SaveAndReload(*RenderFrame(), "half");
  // Only the scene's own image is halved; the picture read from the screen keeps its full width,
  // and the cube stays in the middle.
  EXPECT_EQ(renderer().stats().sceneWidth, width / 2);
  EXPECT_EQ(shot->width(), width);
  EXPECT_TRUE(IsReddish(shot->GetPixel(width / 2, height / 2)));
  EXPECT_TRUE(IsBackground(shot->GetPixel(3, 3)));
}

// The interface lies over the scene however the scene's image is made: the screen's
// size (drawn onto it), scaled (drawn onto a copy), multisampled (onto the resolved
// image), one after another on the same device, so that no frame keeps the last
// frame's choice.
TEST_F(RenderPixels, TheInterfaceLiesOverTheSceneAtEveryRenderScaleAndSampling) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  AddMesh(MeshBuilder::Box(Vector3(1)), {0, 0, 0}, Unlit(Color::red()));
  // A yellow square in the bottom left corner, in screen pixels; with no texture it shows its
  // plain colour. The source stays registered, so it is filled again for every case below.
  world.Service<OverlaySources>().Add([](OverlayBatch& b, int, int) {
    Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vector2 q[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    b.AddQuad(q, uv, Color(1, 1, 0, 1), nullptr);
  });
  struct Case {
    float scale;
    int samples;
  };
  // The plain case returns after the scaled one and again at the end, after scaling together with
  // multisampling, so a setting that stuck would show.
  const Case cases[] = {{1.0f, 0}, {0.5f, 0}, {1.0f, 0}, {1.0f, 4}, {0.5f, 4}, {1.0f, 0}};
  for (const Case& c : cases) {
    const std::string name = "ui-" + std::to_string(c.scale) + "-" + std::to_string(c.samples);
    QualitySettings::SetRenderScale(c.scale);
    QualitySettings::SetAntiAliasing(c.samples);
    auto shot = SaveAndReload(*RenderFrame(), name);
    ASSERT_EQ(shot->width(), width) << name;
    ASSERT_EQ(shot->height(), height) << name;
    const Color32 ui = shot->GetPixel(5, 5);
    // The values must be exact: an opaque square drawn at full screen size is neither scaled nor
    // blended with the scene.
    EXPECT_EQ(ui.r, 255) << name;
    EXPECT_EQ(ui.g, 255) << name;
    EXPECT_EQ(ui.b, 0) << name;
    EXPECT_TRUE(IsReddish(shot->GetPixel(width / 2, height / 2))) << name;
    // The corner opposite the square must still show the scene's background.
    EXPECT_TRUE(IsBackground(shot->GetPixel(width - 3, height - 3))) << name;
  }
  QualitySettings::SetRenderScale(1.0f);
  QualitySettings::SetAntiAliasing(0);
}

// A mesh's vertex colours tint it only under a shader that asks for them.
TEST_F(RenderPixels, VertexColoursTintOnlyWhereTheShaderTakesThem) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  std::shared_ptr<Mesh> box = MeshBuilder::Box(Vector3(1));
  // One colour for each vertex, all the same blue, so the tint is even over the whole cube.
  box->SetColors(std::vector<Color32>(box->vertices().size(), Color32(40, 60, 250, 255)));
  // White material colour leaves the vertex colour as the only possible source of a tint.
  auto material = [](const char* shader) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(Color::white());
    return m;
  };
  MeshRenderer* r = AddMesh(box, {0, 0, 0}, material("Unlit/Color"));
  struct Case {
    const char* shader;
    bool tinted;
  };
  // The same mesh goes through the plain shader before and after the tinting one, so colours that
  // stay active after the tinted draw would be noticed.
  for (const Case& c : {Case{"Unlit/Color", false}, Case{"Sprites/Default", true}, Case{"Unlit/Color", false}}) {
    r->sharedMaterial = material(c.shader);
    auto shot = SaveAndReload(*RenderFrame(), std::string("vc-") + (c.tinted ? "tinted" : "plain"));
    const Color32 p = shot->GetPixel(width / 2, height / 2);
    if (c.tinted) {
      // The tinted cube shows the vertex colour, with red near 40 and blue near 250; the plain one
      // stays white.
      EXPECT_LT(p.r, 60) << c.shader;
      EXPECT_GT(p.b, 230) << c.shader;
    } else {
      EXPECT_GT(p.r, 240) << c.shader;
      EXPECT_GT(p.g, 240) << c.shader;
    }
  }
}

TEST_F(RenderPixels, SkyTurnsWithItsRotation) {
  // The camera looks upwards, so sky fills the upper part of the picture.
  AddCamera({0, 1, 0}, {0, 8, 20}, true);
  std::shared_ptr<Material> sky = RenderSettings::skybox();
  ASSERT_NE(sky, nullptr);
  // Clouds give the sky a pattern; turning an even sky would hardly change the picture.
  sky->SetFloat("_CloudCover", 0.6f);
  auto a = SaveAndReload(*RenderFrame(), "sky0");
  // The material is the one the render settings already hold, so changing it here is enough for
  // the next frame.
  sky->SetFloat("_Rotation", 40);
  auto b = SaveAndReload(*RenderFrame(), "sky40");
  int changed = 0;
  for (size_t i = 0; i < a->pixels().size(); ++i) {
    const Color32 &p = a->pixels()[i], &q = b->pixels()[i];
    // Adds up the differences of the three channels; more than 30 counts as changed, which leaves
    // out small shifts in shade.
    if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++changed;
  }
  // At least a twentieth of the picture has to change.
  EXPECT_GT(changed, static_cast<int>(a->pixels().size() / 20));
  // Nothing of the sky is clear background colour.
  EXPECT_FALSE(IsBackground(a->GetPixel(width / 2, height - 5)));
}

TEST_F(RenderPixels, AThinLineWithAMinimumPixelWidthStaysUnbrokenFarAway) {
  // A 1 cm wire 300 m away, where a pixel is about 3 m, with no multisampling: as it
  // is, it falls between the pixel centres; held at a pixel and a half it is unbroken.
  const int savedAa = QualitySettings::antiAliasing();
  QualitySettings::SetAntiAliasing(0);
  Camera* cam = AddCamera({0, 0, 0}, {0, 0, 1});
  auto* line = GameObject::Create("Wire")->AddComponent<LineRenderer>();
  // Almost level and 300 m long, so the wire crosses many pixel columns and climbs only slightly.
  line->positions = {{-150, 10, 300}, {150, 12, 300}};
  line->SetWidth(0.01f, 0.01f);
  line->sharedMaterial = Unlit(Color::green());
  // Counts the columns between the wire's two ends that hold at least one green pixel, and returns
  // that with the number of columns looked at. Two columns are left off at each end, where the
  // wire may cover a pixel only in part.
  auto columnsHit = [&](const Texture& shot) {
    const int x0 = static_cast<int>(cam->WorldToScreenPoint(line->positions[0]).x) + 2;
    const int x1 = static_cast<int>(cam->WorldToScreenPoint(line->positions[1]).x) - 2;
    int hit = 0;
    for (int x = x0; x <= x1; ++x) {
      bool green = false;
      for (int y = 0; y < height; ++y) green = green || shot.GetPixel(x, y).g > 150;
      hit += green;
    }
    return std::pair{hit, x1 - x0 + 1};
  };
  auto [thinHit, columns] = columnsHit(*SaveAndReload(*RenderFrame(), "thin"));
  // Shows that the wire really breaks up without the minimum width; otherwise the check below
  // would prove nothing.
  EXPECT_LT(thinHit, columns / 2);
  line->minPixelWidth = 1.5f;
  auto [heldHit, all] = columnsHit(*SaveAndReload(*RenderFrame(), "held"));
  // Unbroken means a hit in every column of the same range.
  EXPECT_EQ(heldHit, all);
  QualitySettings::SetAntiAliasing(savedAa);
}

TEST_F(RenderPixels, LinesParticlesAndOverlayShowOnTop) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  line->positions = {{-3, -1, 0}, {3, -1, 0}};
  line->SetWidth(0.3f, 0.3f);
  line->sharedMaterial = Unlit(Color::green());
  auto* snow = GameObject::Create("Snow")->AddComponent<ParticleSystem>();
  snow->transform()->SetPosition({0, 1, 0});
  // A tiny emitting shape and no speed keep the single flake at the emitter, where its pixel is
  // looked up.
  snow->shapeSize = Vector3(0.01f);
  snow->startSize = 1.0f;
  snow->startSpeed = 0.0f;
  snow->startLifetime = 100.0f;
  // With no steady rate, Emit(1) is the only source and there is exactly one flake.
  snow->rateOverTime = 0;
  snow->Emit(1);
  snow->Simulate(0.5f);  // past its fade-in
  // The interface: an opaque square at the bottom left and a half-clear one clipped
  // to its left half.
  world.Service<OverlaySources>().Add([](OverlayBatch& b, int, int) {
    Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vector2 q1[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    b.AddQuad(q1, uv, Color(1, 1, 0, 1), nullptr);
    // The square runs from x = 100 to 140, but the clip is 20 wide and ends at 120: of the two
    // pixels checked below, 110 is drawn and 130 is cut off.
    Vector2 q2[4] = {{100, 80}, {140, 80}, {140, 110}, {100, 110}};
    OverlayRect clip{100, 80, 20, 30};
    b.AddQuad(q2, uv, Color(1, 1, 1, 0.5f), nullptr, &clip);
  });
  auto shot = SaveAndReload(*RenderFrame(), "layers");
  Camera* cam = world.FindObjectOfType<Camera>();
  Vector3 l = cam->WorldToScreenPoint({0, -1, 0});
  Color32 lc = shot->GetPixel(static_cast<int>(l.x), static_cast<int>(l.y));
  EXPECT_GT(lc.g, 200);
  EXPECT_LT(lc.r, 30);
  Vector3 p = cam->WorldToScreenPoint({0, 1, 0});
  EXPECT_GT(Brightness(shot->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y))), 180);  // the flake's centre
  Color32 ui = shot->GetPixel(5, 5);
  EXPECT_EQ(ui.r, 255);
  EXPECT_EQ(ui.g, 255);
  EXPECT_EQ(ui.b, 0);
  Color32 half = shot->GetPixel(110, 95), outside = shot->GetPixel(130, 95);
  // The red channel: half of 255 and half of the background's 26 make 140.
  EXPECT_NEAR(half.r, (255 + 26) / 2, 3);  // half white over the background
  EXPECT_TRUE(IsBackground(outside));      // clipped away
}

// Interface triangles with every corner clear change nothing and may be left out; one
// with a single corner showing still blends where its alpha rises.
TEST_F(RenderPixels, ClearInterfaceTrianglesLeaveThePictureAndPartlyClearOnesShow) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  AddMesh(MeshBuilder::Box(Vector3(1)), {0, 0, 0}, Unlit(Color::red()));
  // The source holds this list by reference, so each frame draws what it contains at that moment;
  // empty, it adds nothing. It is declared outside the callback so that it lives through all three
  // frames.
  std::vector<OverlayVertex> curtain;
  world.Service<OverlaySources>().Add([&curtain](OverlayBatch& b, int, int) {
    if (!curtain.empty()) b.AddTriangles(curtain, nullptr);
  });
  auto shot0 = SaveAndReload(*RenderFrame(), "curtain-none");
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // A white corner with the given alpha, so only alpha decides how much of it shows.
  auto corner = [](float x, float y, float alpha) { return OverlayVertex{{x, y}, {0, 0}, Color(1, 1, 1, alpha)}; };
  // A full-screen curtain, clear: the picture stays the same, pixel for pixel.
  curtain = {corner(0, 0, 0), corner(w, 0, 0), corner(w, h, 0), corner(0, 0, 0), corner(w, h, 0), corner(0, h, 0)};
  auto shot1 = SaveAndReload(*RenderFrame(), "curtain-clear");
  EXPECT_EQ(shot0->pixels(), shot1->pixels());
  // The same with the bottom right corner opaque: white there, the far corner as it was.
  curtain[1].color.a = 1;
  auto shot2 = SaveAndReload(*RenderFrame(), "curtain-corner");
  // Alpha falls from 1 at this corner towards the others, so one pixel inside it is still nearly
  // opaque.
  EXPECT_GT(Brightness(shot2->GetPixel(width - 2, 1)), 240);
  // This corner belongs to the second triangle, whose own three corners are all still clear.
  EXPECT_TRUE(IsBackground(shot2->GetPixel(1, height - 2)));
}

// Opens a second window with an ES context and draws a lit cube with soft shadows through it, so
// that these shaders have to build and produce a picture there.
TEST(OpenGLES, ShadersBuildAndDrawOnAnEs3Context) {
  // The shared surface first: it keeps the GL driver loaded when this window closes.
  ASSERT_NE(OffscreenWindow(), nullptr);
  WindowSettings s;
  s.offscreen = true;
  s.gles = true;
  s.width = 64;
  s.height = 48;
  std::string error;
  std::unique_ptr<Window> w = Window::Open(s, &error);
  ASSERT_NE(w, nullptr) << error;
  ASSERT_TRUE(w->gles());
  {
    // The World lives in this inner block so that it, and the device its render system owns, are
    // gone before the window and its context are closed below.
    World world;
    // Matches the window's size, so that the middle of the screen is the pixel checked at the end.
    Screen::SetSize(64, 48);
    std::unique_ptr<RenderDevice> device = w->CreateRenderDevice(&error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_TRUE(device->caps().gles);
    world.Service<RenderSystem>().SetDevice(std::move(device));
    GameObject* cg = GameObject::Create("Camera");
    cg->transform()->SetPosition({0, 0, -5});
    cg->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    auto* r = GameObject::Create("Cube")->AddComponent<MeshRenderer>();
    r->mesh = MeshBuilder::Box(Vector3(1));
    // The default material, not an unlit one, so the light takes part in the drawing.
    r->sharedMaterial = std::make_shared<Material>();
    r->sharedMaterial->SetColor(Color::red());
    world.RunFrame(0.02f);
    // The starting size does not matter: reading the screen gives the texture the screen's size,
    // which GetPixel(32, 24) relies on.
    Texture shot(1, 1, false);
    ASSERT_TRUE(world.Service<RenderSystem>().ReadScreenPixels(shot));
    EXPECT_TRUE(IsReddish(shot.GetPixel(32, 24)));
  }
  w.reset();
  OffscreenWindow();  // the shared surface is current again for later tests
}

}  // namespace
}  // namespace zelv::test
