// The per-frame cost of the interface: bringing a settings-screen-sized canvas up to
// date and turning it into overlay triangles (steady, one label changing, and all of
// it made from nothing), the pointer frame over it, and laying
// out a paragraph of Russian text.
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/OverlayBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/formats/Utf8.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace zelv {
namespace {

RectTransform* Rect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
  auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// A scaled canvas with a scroll list of `items` labelled buttons (a spawner window)
// and a column of twenty labelled sliders (a settings screen).
void BuildScreen(int items) {
  Screen::SetSize(1280, 720);
  GameObject* cg = GameObject::CreateWith<RectTransform>("Canvas");
  cg->AddComponent<Canvas>();
  auto* scaler = cg->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1920, 1080});
  RectTransform* view = Rect("view", cg->transform(), {-400, 0}, {500, 800});
  view->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.5f));
  RectTransform* content = Rect("content", view, {0, 0}, {0, 0});
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->SetChildControlHeight(true);
  layout->SetChildControlWidth(true);
  layout->SetChildForceExpandHeight(false);
  layout->SetSpacing(4);
  content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  for (int i = 0; i < items; ++i) {
    RectTransform* b = Rect("item", content, {0, 0}, {0, 0});
    b->gameObject()->AddComponent<Image>();
    b->gameObject()->AddComponent<Button>();
    b->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(60);
    RectTransform* l = Rect("label", b, {0, 0}, {0, 0});
    l->StretchToParent();
    auto* t = l->gameObject()->AddComponent<Text>();
    t->SetText("Трамвай Т3SU (" + std::to_string(i) + ")");
    t->SetFontSize(28);
    t->SetAlignment(TextAnchor::MiddleLeft);
  }
  for (int i = 0; i < 20; ++i) {
    RectTransform* s = Rect("slider", cg->transform(), {400, 400 - i * 40.0f}, {400, 30});
    s->gameObject()->AddComponent<Image>();
    RectTransform* fill = Rect("fill", s, {0, 0}, {0, 0});
    fill->gameObject()->AddComponent<Image>()->SetColor(Color::green());
    auto* slider = s->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->SetValue(i / 20.0f);
    RectTransform* l = Rect("label", s, {-300, 0}, {200, 30});
    l->gameObject()->AddComponent<Text>()->SetText("Громкость " + std::to_string(i));
  }
}

// change: 0 nothing (a steady screen), 1 one label shows a new value each frame, 2
// everything laid out and meshed from nothing each frame (what every frame cost before
// canvases kept their work).
void BM_CanvasFill(benchmark::State& state) {
  World world;
  BuildScreen(static_cast<int>(state.range(0)));
  world.RunFrame(0.02f);
  const int change = static_cast<int>(state.range(1));
  std::vector<Graphic*> all = world.FindObjectsOfType<Graphic>();
  Text* label = world.FindObjectOfType<Text>();
  const std::string values[2] = {"Громкость 41", "Громкость 42"};
  auto& registry = world.Service<CanvasUpdateRegistry>();
  OverlayBatch batch;
  size_t draws = 0, vertices = 0;
  double rebuilt = 0;
  int frame = 0;
  for (auto _ : state) {
    if (change == 1) label->SetText(values[frame & 1]);
    if (change == 2) {
      for (Graphic* g : all) g->SetVerticesDirty();
      registry.PerformUpdate(1280, 720, true);
    }
    ++frame;
    batch.Clear();
    CanvasDrawer::Fill(batch, 1280, 720);
    rebuilt += CanvasDrawer::lastStats().rebuilt;
    draws = batch.draws().size();
    vertices = 0;
    for (auto& d : batch.draws()) vertices += d.vertices.size();
    benchmark::DoNotOptimize(batch);
  }
  state.counters["draws"] = static_cast<double>(draws);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["rebuilt"] = rebuilt / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CanvasFill)
    ->ArgsProduct({{20, 100}, {0, 1, 2}})
    ->ArgNames({"items", "change"})
    ->Unit(benchmark::kMicrosecond);

// A whole frame with the mouse moving over the screen (hit tests, hover, layout).
void BM_PointerFrame(benchmark::State& state) {
  World world;
  BuildScreen(static_cast<int>(state.range(0)));
  world.RunFrame(0.02f);
  float x = 0;
  for (auto _ : state) {
    x = x > 1270 ? 0 : x + 7;
    Input::system().SetMousePosition({x, 360});
    world.RunFrame(0.02f);
  }
}
BENCHMARK(BM_PointerFrame)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// A changelog entry: 600 characters of Russian wrapped at 700 units, glyphs cached.
void BM_TextLayout(benchmark::State& state) {
  std::string para;
  while (para.size() < 1100) para += "Исправлены ошибки переключения стрелок и добавлены новые маршруты. ";
  std::u32string text = Utf8::Decode(para);
  TextGenerationSettings s;
  s.font = Font::GetDefault();
  s.fontSize = 28;
  s.scaleFactor = 1.5f;
  TextGenerator::Generate(text, s, zelv::Rect(0, 0, 700, 2000));
  size_t glyphs = 0;
  for (auto _ : state) {
    TextLayout l = TextGenerator::Generate(text, s, zelv::Rect(0, 0, 700, 2000));
    glyphs = l.glyphs.size();
    benchmark::DoNotOptimize(l);
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

// The first use of a size: rendering a Cyrillic alphabet's glyphs into the atlas. A
// font keeps every glyph it rendered, so each iteration draws from a font made afresh
// (outside the timing), and every repetition renders the same sizes.
void BM_GlyphRasterise(benchmark::State& state) {
  constexpr int kSizes[] = {12, 14, 16, 20, 24, 32, 48, 72};
  std::shared_ptr<Font> font;
  size_t glyphs = 0;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Font::SetSystemFontsEnabled(Font::systemFontsEnabled());  // forgets the fonts made so far
    font = Font::GetDefault();
    const int size = kSizes[i++ % std::size(kSizes)];
    state.ResumeTiming();
    for (char32_t c = U'А'; c <= U'я'; ++c) benchmark::DoNotOptimize(font->GetGlyph(c, FontStyle::Normal, size));
    glyphs = font->glyphCount();
  }
  // A warm cache would show fewer glyphs rendered than asked for.
  state.counters["rendered"] = static_cast<double>(glyphs);
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_GlyphRasterise)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
