#pragma once
// Offscreen drawing for render tests: one hidden GL surface per test process (SDL's
// offscreen driver over EGL, Mesa's software rasteriser on machines without a GPU),
// a world whose renderer draws on it, and helpers to grab, save and inspect frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace zelv::test {

// The process-wide offscreen window, or null with the reason: an OpenGL 3.3 context,
// or an OpenGL ES 3.0 one when ZELV_TEST_GLES=1 (ctest runs the render tests both ways).
Window* OffscreenWindow(std::string* error = nullptr);
bool TestsRunOnGLES();

class OffscreenRenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs one frame and returns the screen image.
  std::shared_ptr<Texture> RenderFrame(float dt = 0.02f);
  // Saves into this test's output folder and returns the path; tests check the pixels
  // of the file read back, so the file is what was drawn.
  std::string SavePng(const Texture& image, const std::string& name);
  std::shared_ptr<Texture> SaveAndReload(const Texture& image, const std::string& name);

  RenderSystem& renderer() { return world.Service<RenderSystem>(); }
  // Sets the picture size (before cameras are asked where things land on screen).
  void SetSize(int w, int h);

  World world;
  int width = 160, height = 120;
};

// Colour helpers for pixel checks.
bool IsReddish(Color32 c);
int Brightness(Color32 c);

}  // namespace zelv::test
