// Drawn offscreen: the player's mirror shows what is behind the car, on its texture
// and on the mirror glass that shows the texture.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/storage/FilePrefs.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

class MirrorRenderTest : public test::OffscreenRenderTest {
 protected:
  void TearDown() override { FilePrefs::DeleteKey("Mirrors"); }
  static std::shared_ptr<Material> Unlit(Color c) {
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(c);
    return m;
  }
  MeshRenderer* Box(Vector3 pos, Vector3 size, std::shared_ptr<Material> m) {
    auto* r = GameObject::Create("Box")->AddComponent<MeshRenderer>();
    r->transform()->SetPosition(pos);
    r->mesh = MeshBuilder::Box(size);
    r->sharedMaterial = std::move(m);
    return r;
  }
  static int Count(const Texture& t, bool (*match)(Color32)) {
    int n = 0;
    for (const Color32& c : t.pixels()) n += match(c);
    return n;
  }
  static bool Red(Color32 c) { return c.r > 150 && c.g < 80 && c.b < 80; }
  static bool Green(Color32 c) { return c.g > 150 && c.r < 80 && c.b < 80; }
};

TEST_F(MirrorRenderTest, TheMirrorShowsWhatIsBehindTheCar) {
  FilePrefs::SetInt("Mirrors", 1);
  testing::CarPlan plan;
  plan.name = "Tram";
  testing::Car car = testing::BuildCar(plan);
  car.tram->playerHere = true;
  // The car faces +Z; its mirror hangs outside the cab on the left and looks back.
  GameObject* m = GameObject::Create("Mirror", car.tram->transform());
  m->transform()->SetLocalPosition({-1.6f, 2.6f, 10});
  m->transform()->SetLocalEulerAngles({0, 180, 0});
  Camera* mirror = m->AddComponent<Camera>();
  mirror->clearFlags = CameraClearFlags::SolidColor;
  mirror->backgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
  mirror->SetEnabled(false);
  auto texture = std::make_shared<RenderTexture>(64, 32);
  car.tram->tramMirror.mirror = mirror;
  car.tram->tramMirror.renderTexture = texture;
  Box({-2, 2, -18}, {8, 5, 2}, Unlit(Color::red()));     // behind
  Box({-2, 2, 45}, {6, 4, 2}, Unlit(Color::green()));    // ahead
  // The glass: a quad beside the road showing the mirror's texture, seen by the screen camera.
  auto glassMat = std::make_shared<Material>("Unlit/Texture");
  glassMat->SetMainTexture(texture);
  auto* glass = GameObject::Create("Glass")->AddComponent<MeshRenderer>();
  glass->transform()->SetPosition({40, 0, 0});
  glass->mesh = MeshBuilder::Quad(4, 2);
  glass->sharedMaterial = glassMat;
  GameObject* eye = GameObject::Create("Screen");
  eye->transform()->SetPosition({40, 0, -3});
  Camera* screen = eye->AddComponent<Camera>();
  screen->depth = 10;
  screen->clearFlags = CameraClearFlags::SolidColor;
  screen->backgroundColor = Color::black();
  car.Start();

  RenderFrame();
  RenderFrame();
  ASSERT_TRUE(texture->ReadPixels());
  auto picture = SaveAndReload(*texture, "mirror");
  EXPECT_GT(Count(*picture, Red), 40) << "the red box behind shows";
  EXPECT_EQ(Count(*picture, Green), 0) << "the green box ahead does not";
  auto shot = SaveAndReload(*RenderFrame(), "glass");
  EXPECT_GT(Count(*shot, Red), 20) << "the glass shows the mirror's picture";

  // Mirrors off: the camera stops drawing into the texture.
  FilePrefs::SetInt("Mirrors", 0);
  RenderFrame();
  const uint64_t drawn = texture->renderCount();
  RenderFrame();
  EXPECT_EQ(texture->renderCount(), drawn);
  EXPECT_FALSE(mirror->enabled());
}

}  // namespace
}  // namespace zelv
