// Interface objects read from scene files: rectangles, widgets, fonts, sprites, and
// events bound to operations.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/SceneFile.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/render/Texture.h"
#include "engine/render/OverlayBatch.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

// Files read by one test must not serve the next from a cache. The caches are cleared in
// `TearDown`, while the fixture's world still exists, since members are destroyed after it.
class UiSceneFileTest : public UiFixture {
 protected:
  void TearDown() override {
    SceneFile::ClearCaches();
    UiFixture::TearDown();
  }
};

TEST_F(UiSceneFileTest, AWindowFromAFileLaysOutDrawsAndCallsItsBoundOperations) {
  auto dir = std::filesystem::path(Application::persistentDataPath()) / "ui-scene";
  std::filesystem::create_directories(dir);
  // Twice as wide as it is high, so that a sprite cut from its left 4 x 4 pixels has a horizontal
  // UV different from its vertical one.
  Texture icon(8, 4);
  ASSERT_TRUE(icon.SavePNG((dir / "icon.png").string()));
  std::string iconPath = (dir / "icon.png").string();

  // References inside the scene are paths from the root object, and `UI/Bot:Image` adds the
  // component after a colon. The toggle and the button that drives it are separate objects, so a
  // change of the toggle can only come through the bound `SetIsOn`. With `matchWidthOrHeight` at
  // 0, the width alone decides the scale.
  std::string scene = R"({"objects": [
    {"name": "UI", "transform": {"component": "RectTransform"},
     "components": [{"component": "Canvas", "sortingOrder": 2},
                    {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                     "referenceResolution": [400, 300], "matchWidthOrHeight": 0}],
     "children": [
       {"name": "Bot", "transform": {"component": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                      "sizeDelta": [100, 40], "anchoredPosition": [0, 50]},
        "components": [{"component": "Image", "color": [0.2, 0.4, 0.6, 1]},
                       {"component": "Toggle", "isOn": false, "targetGraphic": "UI/Bot:Image"}]},
       {"name": "Label", "transform": {"component": "RectTransform", "sizeDelta": [200, 30]},
        "components": [{"component": "Text", "text": "Управление", "font": "DejaVu Sans", "fontStyle": "Bold",
                        "alignment": "MiddleCenter", "fontSize": 18}]},
       {"name": "Icon", "transform": {"component": "RectTransform", "sizeDelta": [10, 10]},
        "components": [{"component": "Image", "sprite": {"texture": ")" + iconPath + R"(", "rect": [0, 0, 4, 4]},
                        "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
       {"name": "Switch", "transform": {"component": "RectTransform", "anchoredPosition": [0, -50], "sizeDelta": [100, 40]},
        "components": [{"component": "Image"},
                       {"component": "Button", "onClick": [{"target": "UI/Bot", "component": "Toggle",
                                                            "method": "SetIsOn", "argument": true}]}]}
     ]}
  ]})";
  std::string error;
  // `Build` reports failure through its result and puts the reason in `error`, which is printed if
  // the assertion fails.
  ASSERT_TRUE(SceneFile::Build(Json::parse(scene), "ui.json", &error)) << error;
  Frame();

  GameObject* ui = GameObject::Find("UI");
  ASSERT_NE(ui, nullptr);
  EXPECT_FLOAT_EQ(ui->GetComponent<Canvas>()->scaleFactor(), 2);  // 800 x 600 against 400 x 300
  auto* bot = GameObject::Find("UI/Bot")->transform();
  Vector3 w[4];
  static_cast<RectTransform*>(bot)->GetWorldCorners(w);
  // Corner 0 is the lower-left one. Across: 400 - 100 * 2 / 2 = 300. Up: the centre is at 300 + 50
  // * 2 = 400, less half the scaled height, 40 * 2 / 2 = 40, gives 360.
  EXPECT_NEAR(w[0].x, 300, 1e-3);  // 100 units wide, centred, twice the size on screen
  EXPECT_NEAR(w[0].y, 360, 1e-3);
  auto* label = GameObject::Find("UI/Label")->GetComponent<Text>();
  EXPECT_EQ(label->fontStyle(), FontStyle::Bold);
  EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(label->font(), Font::Find("DejaVu Sans"));
  auto* iconImage = GameObject::Find("UI/Icon")->GetComponent<Image>();
  ASSERT_NE(iconImage->sprite(), nullptr);
  // The sprite takes 4 of the texture's 8 pixels across, so its UV is 4 / 8.
  EXPECT_FLOAT_EQ(iconImage->sprite()->uv().z, 0.5f);

  auto* toggle = bot->gameObject()->GetComponent<Toggle>();
  EXPECT_FALSE(toggle->isOn());
  // Offsets scale too: 50 units below the centre is 300 - 100 = 200 on screen. The toggle covers y
  // from 360 to 440, so this click cannot reach it directly.
  Click({400, 200});  // the switch, 50 units below the centre
  EXPECT_TRUE(toggle->isOn());
}

// A button opens a window that starts closed, and the window's own button closes it,
// both through the object's active flag.
TEST_F(UiSceneFileTest, ButtonsOpenAndCloseAWindowThroughItsActiveFlag) {
  std::string error;
  // Naming `GameObject` as the component binds the event to the object itself, here to its
  // `SetActive`. The opening button's target is an object that is still inactive when the file is
  // loaded, so binding has to resolve inactive objects as well.
  ASSERT_TRUE(SceneFile::Build(Json::parse(R"({"objects": [
    {"name": "UI", "transform": {"component": "RectTransform"}, "components": [{"component": "Canvas"}],
     "children": [
       {"name": "Open", "transform": {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                       "pivot": [0, 0], "sizeDelta": [100, 40]},
        "components": [{"component": "Image"},
                       {"component": "Button", "onClick": [{"target": "UI/Window", "component": "GameObject",
                                                            "method": "SetActive", "argument": true}]}]},
       {"name": "Window", "active": false, "transform": {"component": "RectTransform", "anchorMin": [0.5, 0.5],
                                                         "anchorMax": [0.5, 0.5], "sizeDelta": [200, 200]},
        "components": [{"component": "Image"}],
        "children": [
          {"name": "Close", "transform": {"component": "RectTransform", "sizeDelta": [40, 40]},
           "components": [{"component": "Image"},
                          {"component": "Button", "onClick": [{"target": "UI/Window", "component": "GameObject",
                                                               "method": "SetActive", "argument": false}]}]}]}
     ]}]})"),
                               "window.json", &error))
      << error;
  Frame();
  // The window is inactive at this point, and the lookup must still return it.
  GameObject* window = world.activeScene()->Find("UI/Window");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeSelf());
  // There is no scaler, so units are pixels: the first point is the centre of the 100 x 40 button
  // in the corner, the second the screen's centre, where the window and its closing button are
  // both centred.
  const Vector2 open{50, 20}, close{400, 300};
  Click(open);
  EXPECT_TRUE(window->activeSelf());
  // The closing button is a child of the window, so it can be clicked only after the first click
  // has made the window active.
  Click(close);
  EXPECT_FALSE(window->activeSelf());

  // The failure below is expected, so its messages are kept off stderr. The switch is global and
  // has to be turned on again before the test ends.
  Debug::SetStderrSink(false);
  // `Destroy` is not an operation that a file may bind. The whole load fails instead of leaving a
  // button with a dead event, and the message names the rejected method.
  EXPECT_FALSE(SceneFile::Build(Json::parse(R"({"objects": [
    {"name": "B", "transform": {"component": "RectTransform"},
     "components": [{"component": "Button", "onClick": [{"target": "B", "component": "GameObject",
                                                         "method": "Destroy"}]}]}]})"),
                                "bad.json", &error));
  EXPECT_NE(error.find("Destroy"), std::string::npos) << error;
  Debug::SetStderrSink(true);
}

TEST_F(UiSceneFileTest, UnknownEnumNamesAreLoadErrorsNamingTheField) {
  Debug::SetStderrSink(false);
  std::string error;
  // "Middle" is only part of a valid name such as `MiddleCenter`, so this also shows that names
  // are not matched by prefix.
  EXPECT_FALSE(SceneFile::Build(Json::parse(R"({"objects": [
    {"name": "T", "transform": {"component": "RectTransform"},
     "components": [{"component": "Text", "alignment": "Middle"}]}]})"),
                                "bad.json", &error));
  // The message has to name the field and also list accepted values, so that the file can be
  // corrected from the error alone.
  EXPECT_NE(error.find("alignment"), std::string::npos) << error;
  EXPECT_NE(error.find("MiddleCenter"), std::string::npos) << error;
  Debug::SetStderrSink(true);
}

}  // namespace
}  // namespace zelv::test

namespace zelv::test {
namespace {

TEST_F(UiSceneFileTest, TheShowcaseCanvasHasEveryWidgetKindAndWorks) {
  // The fixture saved the earlier size in `SetUp`, so its `TearDown` undoes this change as well.
  Screen::SetSize(1280, 720);
  std::string error;
  // Loading and instantiating are separate steps that can each fail, so each result is checked
  // with its own error before it is used.
  TemplateRef t = SceneFile::LoadTemplate("templates/ShowcaseCanvas.json", &error);
  ASSERT_TRUE(t.valid()) << error;
  GameObject* root = SceneFile::Instantiate(t, nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  Frames(2);
  EXPECT_NE(root->GetComponentInChildren<Button>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Toggle>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<RawImage>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Scrollbar>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<InputField>(), nullptr);
  auto* dropdown = root->GetComponentInChildren<Dropdown>();
  ASSERT_NE(dropdown, nullptr);
  // The caption text comes from the option selected in the template.
  EXPECT_EQ(dropdown->captionText->text(), "Высоко");
  auto* slider = root->GetComponentInChildren<Slider>();
  ASSERT_NE(slider, nullptr);
  // The slider's handle stands at its value; clicking the track's far end moves it there.
  Vector3 w[4];
  static_cast<RectTransform*>(slider->transform())->GetWorldCorners(w);
  // Corners run from the lower left to the upper left and then the upper right, so this point is
  // 12 pixels inside the right edge at mid height. Being short of the edge, it is only required to
  // give more than 0.95.
  Click({w[2].x - 12, (w[0].y + w[1].y) / 2});
  EXPECT_GT(slider->value(), 0.95f);
  OverlayBatch b;
  CanvasDrawer::Fill(b, 1280, 720);
  // The upper bound catches widgets that stop sharing draws; the lower one catches a canvas that
  // draws nothing.
  EXPECT_LE(b.draws().size(), 24u);
  EXPECT_GE(b.draws().size(), 1u);
}

}  // namespace
}  // namespace zelv::test
