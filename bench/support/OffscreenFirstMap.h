#pragma once
// The first map as the game runs it, drawn offscreen at 1280 x 720 by the OpenGL
// device (Mesa's software rasteriser on machines without a GPU), with a data folder
// of its own: the fixture of the benchmarks that measure whole frames on a real
// device. One per process (the device's context lives as long as the process).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/GameStart.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"

namespace zelv::bench {

struct OffscreenFirstMap {
  std::unique_ptr<World> world;
  std::unique_ptr<Window> window;
  std::string error;

  // `prepare` runs after the device is in place and before the game starts (a test of
  // the stored settings, say).
  template <class Prepare>
  explicit OffscreenFirstMap(const char* name, Prepare prepare) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    const auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Application::SetPersistentDataPath(dir.string());
    world = std::make_unique<World>();
    WindowSettings ws;
    ws.offscreen = true;
    ws.width = 1280;
    ws.height = 720;
    window = Window::Open(ws, &error);
    if (!window) return;
    std::unique_ptr<RenderDevice> device = window->CreateRenderDevice(&error);
    if (!device) {
      window.reset();
      return;
    }
    Screen::SetSize(1280, 720);
    world->Service<RenderSystem>().SetDevice(std::move(device));
    prepare();
    GameStartOptions options;
    options.scene = "FirstMap";
    options.seed = 7;
    if (!GameStart::Run(options, &error)) {
      window.reset();
      return;
    }
    Frames(120);  // past the fade and the first uploads
  }
  explicit OffscreenFirstMap(const char* name) : OffscreenFirstMap(name, [] {}) {}

  RenderSystem& renderer() { return world->Service<RenderSystem>(); }
  void Frame() {
    world->RunFrame(1.0f / 60.0f);
    renderer().device().Finish();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  Tram* Player() {
    Switcher* s = FindObjectOfType<Switcher>();
    return s ? s->current() : nullptr;
  }
  // 0 the outside follow camera, 1 the cab.
  void View(int camera) {
    if (Tram* car = Player()) car->camIndex = camera;
  }
};

}  // namespace zelv::bench
