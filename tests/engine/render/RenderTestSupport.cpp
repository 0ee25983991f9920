#include "RenderTestSupport.h"

#include <cstdlib>
#include <unistd.h>

#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"

namespace zelv::test {

bool TestsRunOnGLES() {
  const char* v = std::getenv("ZELV_TEST_GLES");
  return v && std::string(v) == "1";
}

Window* OffscreenWindow(std::string* error) {
  // Kept to the end of the process on purpose: closing it at exit unloads the GL
  // driver, whose own small leaks would then show up in sanitizer runs without names
  // to suppress them by.
  static Window* window = nullptr;
  static std::string why;
  static bool tried = false;
  if (!tried) {
    tried = true;
    WindowSettings s;
    s.offscreen = true;
    s.width = 160;
    s.height = 120;
    // The render tests run twice: on OpenGL 3.3 and, with ZELV_TEST_GLES=1, on the
    // OpenGL ES 3.0 path a phone takes. A fallback to the other would test nothing new.
    s.gles = TestsRunOnGLES();
    window = Window::Open(s, &why).release();
    if (window && window->gles() != s.gles) {
      why = std::string("asked for ") + (s.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " and got the other";
      window = nullptr;
    }
  }
  if (error) *error = why;
  if (window) window->MakeCurrent();
  return window;
}

void OffscreenRenderTest::SetUp() {
  std::string why;
  Window* w = OffscreenWindow(&why);
  ASSERT_NE(w, nullptr) << "no offscreen GL surface: " << why;
  Screen::SetSize(width, height);
  std::unique_ptr<RenderDevice> device = w->CreateRenderDevice(&why);
  ASSERT_NE(device, nullptr) << why;
  ASSERT_EQ(device->caps().gles, TestsRunOnGLES()) << device->caps().version;
  renderer().SetDevice(std::move(device));
}

void OffscreenRenderTest::TearDown() {}

void OffscreenRenderTest::SetSize(int w, int h) {
  width = w;
  height = h;
  Screen::SetSize(w, h);
}

std::shared_ptr<Texture> OffscreenRenderTest::RenderFrame(float dt) {
  Screen::SetSize(width, height);
  world.RunFrame(dt);
  auto shot = std::make_shared<Texture>(1, 1, false);
  EXPECT_TRUE(renderer().ReadScreenPixels(*shot));
  return shot;
}

std::string OffscreenRenderTest::SavePng(const Texture& image, const std::string& name) {
  // ZELV_RENDER_TEST_OUTPUT keeps the images for a look; by default they go into the
  // process's private folder, which the test runner removes.
  std::filesystem::path dir;
  if (const char* keep = std::getenv("ZELV_RENDER_TEST_OUTPUT")) {
    dir = keep;
  } else {
    dir = std::filesystem::path(Application::persistentDataPath()).parent_path() / "render";
  }
  std::filesystem::create_directories(dir);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string file = (dir / (std::string(info->test_suite_name()) + "." + info->name() + "." + name + ".png")).string();
  std::string error;
  EXPECT_TRUE(image.SavePNG(file, &error)) << error;
  return file;
}

std::shared_ptr<Texture> OffscreenRenderTest::SaveAndReload(const Texture& image, const std::string& name) {
  std::string path = SavePng(image, name);
  std::string error;
  std::shared_ptr<Texture> back = Texture::LoadPNG(path, &error);
  EXPECT_NE(back, nullptr) << error;
  return back ? back : std::make_shared<Texture>(1, 1, false);
}

bool IsReddish(Color32 c) { return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b; }
int Brightness(Color32 c) { return (c.r + c.g + c.b) / 3; }

}  // namespace zelv::test
