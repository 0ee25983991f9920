/*
 * Checks the localized font table, labels, dropdowns and language buttons in a small world built
 * by hand. A test sets or clears the "language" setting, lets Lang load that language's table
 * where texts are needed, adds the widgets, runs a frame and reads what they show. The setting has
 * to be in place before Lang is created, since it decides which file is loaded. Font rows are
 * picked from the setting alone, so the font table tests load no texts.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localization/Lang.h"
#include "game/localization/LanguageButtons.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedDropdown.h"
#include "game/localization/LocalizedFont.h"
#include "game/localization/LocalizedText.h"
#include "tests/game/localization/LocalizationTestSupport.h"

namespace zelv {
namespace {

// Adds to the shared fixture two language files, three distinguishable fonts, a font table and
// helpers that build widgets as a scene would hold them.
class LocalizedWidgetsTest : public test::LocalizationFixture {
 protected:
  void SetUp() override {
    // Comes first because it creates the folder that WriteLanguage writes into and points the
    // assets path at it.
    LocalizationFixture::SetUp();
    // "пусто" has an empty text on purpose, so that a key with nothing to show can be told from a
    // key that is not in the table.
    WriteLanguage("Russian.xml", Table({{"играть", "Играть"}, {"пусто", ""}, {"мало", "Мало"}, {"средне", "Средне"}, {"много", "Много"}}));
    WriteLanguage("English.xml", Table({{"играть", "Play"}}));
    serif = Font::Find("DejaVu Serif");
    mono = Font::Find("DejaVu Sans Mono");
    sans = Font::Find("DejaVu Sans");
    // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
    // with a null font.
    ASSERT_TRUE(serif && mono && sans) << "the DejaVu fonts are installed with the game's packages";
    fonts = GameObject::Create("Fonts")->AddComponent<LocalizedFont>();
    // Russian has two rows with different fonts and styles, so a lookup that took the last match
    // would give sans and Normal instead of serif and Bold. German has no row, which the fallback
    // case relies on.
    fonts->languageFonts = {{"Russian", serif, FontStyle::Bold},
                            {"English", mono, FontStyle::Italic},
                            {"Russian", sans, FontStyle::Normal}};
  }
  // The table of the stored language, loaded.
  void LoadTable() {
    // Adding Lang starts the load. FramesUntil stops after its frame limit without failing, so a
    // load that hangs shows up in the expectations that follow.
    GameObject::Create("Lang")->AddComponent<Lang>();
    FramesUntil([] { return !LocalizationManager::Instance()->isLoading(); });
  }
  // Makes a label that already has a text of its own, which shows whether a localized component
  // replaced it or left it alone.
  Text* Label(const std::string& own) {
    auto* g = GameObject::CreateWith<RectTransform>("Label");
    auto* t = g->AddComponent<Text>();
    t->SetText(own);
    return t;
  }
  // Builds a dropdown with a caption, an inactive template and an item text inside it. The
  // starting choice is set without notice and the listener is added last, so `changes` holds only
  // what happens after the dropdown is handed to the test.
  Dropdown* MakeDropdown(std::vector<std::string> options, int selected) {
    auto* g = GameObject::CreateWith<RectTransform>("Dropdown");
    auto* caption = GameObject::CreateWith<RectTransform>("Caption", g->transform())->AddComponent<Text>();
    auto* tpl = GameObject::CreateWith<RectTransform>("Template", g->transform());
    auto* item = GameObject::CreateWith<RectTransform>("Item", tpl->transform())->AddComponent<Text>();
    tpl->SetActive(false);
    auto* d = g->AddComponent<Dropdown>();
    d->templateRect = static_cast<RectTransform*>(tpl->transform());
    d->captionText = caption;
    d->itemText = item;
    d->AddOptions(options);
    d->SetValueWithoutNotify(selected);
    d->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    return d;
  }

  std::shared_ptr<Font> serif, mono, sans;
  LocalizedFont* fonts = nullptr;
  std::vector<int> changes;
};

TEST_F(LocalizedWidgetsTest, FontTableGivesTheFirstRowOfTheLanguage) {
  const struct {
    const char* name;
    std::optional<std::string> stored;
    bool emptyTable;
    std::shared_ptr<Font> font;
    FontStyle style;
    bool warns;
  } cases[] = {
      {"fresh install uses the Russian row", std::nullopt, false, serif, FontStyle::Bold, false},
      {"chosen language", "English", false, mono, FontStyle::Italic, false},
      {"no row: first font, normal style", "German", false, serif, FontStyle::Normal, true},
      {"empty table: no font", "English", true, nullptr, FontStyle::Normal, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture spans the whole test, so it is emptied for each case to count that case's
    // warnings alone.
    log.messages.clear();
    if (c.stored) {
      FilePrefs::SetString("language", *c.stored);
    } else {
      FilePrefs::DeleteKey("language");
    }
    // A fresh table each time, so warnings are counted afresh.
    auto rows = fonts->languageFonts;
    // The old table must be gone at once: a second one added beside it would be marked for
    // destruction, as FontTableIsOnePerProcess shows. Its rows are copied beforehand because they
    // go with it.
    Object::DestroyImmediate(fonts->gameObject());
    fonts = GameObject::Create("Fonts")->AddComponent<LocalizedFont>();
    // The empty case has to stay last in the list. Each round copies its rows from the table the
    // previous round left, so a case after it would start with no rows.
    if (!c.emptyTable) fonts->languageFonts = rows;
    // Three calls on one table give the same answer, while the expected log below still has a
    // single warning.
    for (int call = 0; call < 3; ++call) {
      auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
      EXPECT_EQ(font, c.font);
      EXPECT_EQ(style, c.style);
    }
    const std::string language = c.stored.value_or("Russian");
    std::vector<std::string> expected;
    if (c.warns) expected.push_back("Font for language " + language + " not found, using default font.");
    EXPECT_EQ(log.Of(LogType::Warning), expected) << "warned once, however often asked";
  }
}

TEST_F(LocalizedWidgetsTest, FontTableIsOnePerProcess) {
  EXPECT_EQ(LocalizedFont::Instance(), fonts);
  EXPECT_TRUE(fonts->gameObject()->scene()->persistent);
  auto* second = GameObject::Create("Fonts again")->AddComponent<LocalizedFont>();
  // The duplicate is marked as soon as it is added but stays until a frame has run, hence the
  // frame before counting.
  EXPECT_TRUE(second->pendingDestroy());
  world.RunFrame(0.02f);
  EXPECT_EQ(FindObjectsOfType<LocalizedFont>().size(), 1u);

  Object::DestroyImmediate(fonts->gameObject());
  // With the table gone, Instance makes one itself: it has no rows, yet it is persistent like one
  // placed in a scene.
  auto* made = LocalizedFont::Instance();
  EXPECT_EQ(made->gameObject()->name, "LocalizedFont");
  EXPECT_TRUE(made->languageFonts.empty());
  EXPECT_TRUE(made->gameObject()->scene()->persistent);
}

TEST_F(LocalizedWidgetsTest, LabelsTakeTheirTextAndTheLanguageFont) {
  LoadTable();
  const struct {
    const char* entry;
    const char* before;
    const char* after;
    const char* shown;
  } cases[] = {
      {"играть", "", "", "Играть"},
      {"играть", "> ", "!", "> Играть!"},
      {"", "> ", "!", "Свой текст"},  // no key: the label keeps its text
      {"нетакого", "", ":", "noloc:"},
      {"пусто", "[", "]", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Text* label = Label("Свой текст");
    // The component is given no label to write to; the check of `text` below shows that it finds
    // the one on its own object. Its fields are filled before the frame in which it acts.
    auto* l = label->gameObject()->AddComponent<LocalizedText>();
    l->entry = c.entry;
    l->before = c.before;
    l->after = c.after;
    world.RunFrame(0.02f);
    EXPECT_EQ(l->text.get(), label);
    // A missing key shows "noloc" with the surroundings still added, so an `after` of ":" gives
    // "noloc:". An empty text gives "[]", and with no key `before` and `after` are dropped too.
    EXPECT_EQ(label->text(), c.shown);
    // Checked for each case, including the one without a key: the font is applied even where the
    // text is left alone.
    EXPECT_EQ(label->font(), serif);
    EXPECT_EQ(label->fontStyle(), FontStyle::Bold);
  }
}

TEST_F(LocalizedWidgetsTest, LabelInTheFirstSceneWaitsForTheTableOnItsWay) {
  // The very first scene: the table starts loading as the scene is built.
  GameObject::Create("Lang")->AddComponent<Lang>();
  Text* label = Label("Свой текст");
  label->gameObject()->AddComponent<LocalizedText>()->entry = "играть";
  world.RunFrame(0.02f);
  // The table may still be loading in this first frame, and the label must not mistake that for a
  // missing key.
  EXPECT_NE(label->text(), "noloc");
  FramesUntil([] { return !LocalizationManager::Instance()->isLoading(); });
  world.RunFrame(0.02f);
  EXPECT_EQ(label->text(), "Играть");

  // A load that fails still shows the missing text.
  if (LocalizationManager::instance) Object::DestroyImmediate(LocalizationManager::instance->gameObject());
  // No file is written for this name, so loading ends without a table. The old manager was
  // destroyed above so that its Russian table cannot answer for the new language.
  FilePrefs::SetString("language", "Klingon");
  GameObject::Create("Lang")->AddComponent<Lang>();
  Text* other = Label("Свой текст");
  other->gameObject()->AddComponent<LocalizedText>()->entry = "играть";
  FramesUntil([] { return !LocalizationManager::Instance()->isLoading(); });
  world.RunFrame(0.02f);
  EXPECT_EQ(other->text(), "noloc");
}

TEST_F(LocalizedWidgetsTest, DropdownOptionsAreReplacedAndTheChoiceStays) {
  LoadTable();
  Dropdown* d = MakeDropdown({"a", "b", "c", "d"}, 2);
  // Four keys match the four options, and the last is not in the table. Choice 2 therefore stays
  // valid and the caption becomes the third text, "Много".
  d->gameObject()->AddComponent<LocalizedDropdown>()->entry = {"мало", "средне", "много", "нетакого"};
  world.RunFrame(0.02f);
  std::vector<std::string> texts;
  for (auto& o : d->options) texts.push_back(o.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Мало", "Средне", "Много", "noloc"}));
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(d->captionText->text(), "Много");
  EXPECT_TRUE(changes.empty()) << "the choice did not change, so listeners hear nothing";
  EXPECT_EQ(d->captionText->font(), serif);
  EXPECT_EQ(d->captionText->fontStyle(), FontStyle::Bold);
  EXPECT_EQ(d->itemText->font(), serif);
  EXPECT_EQ(d->itemText->fontStyle(), FontStyle::Bold);

  // Without keys the dropdown is left empty and its item template keeps its font.
  Dropdown* empty = MakeDropdown({"x"}, 0);
  // The key list is left empty: the old option "x" is removed, and the caption still gets the
  // language's font.
  empty->gameObject()->AddComponent<LocalizedDropdown>();
  world.RunFrame(0.02f);
  EXPECT_TRUE(empty->options.empty());
  EXPECT_EQ(empty->captionText->font(), serif);
  EXPECT_EQ(empty->itemText->font(), nullptr);
}

TEST_F(LocalizedWidgetsTest, LanguageButtonsSwitchThroughTheScenesLang) {
  LoadTable();
  auto* canvas = GameObject::CreateWith<RectTransform>("Canvas");
  canvas->AddComponent<Canvas>();
  auto* panel = GameObject::CreateWith<RectTransform>("Languages", canvas->transform());
  // A button the scene already holds is used as it is.
  auto* german = GameObject::CreateWith<RectTransform>("German", panel->transform());
  german->AddComponent<Image>();
  Button* sceneButton = german->AddComponent<Button>();
  auto* buttons = panel->AddComponent<LanguageButtons>();
  world.RunFrame(0.02f);

  ASSERT_EQ(buttons->buttons.size(), 6u);
  std::vector<std::string> labels;
  for (auto& b : buttons->buttons) {
    Text* t = b->GetComponentInChildren<Text>();
    // The German button was made without a Text, so the placeholder marks its place in the order
    // and shows that no label was added to it.
    labels.push_back(t ? t->text() : "(scene button)");
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Русский", "Українська", "Беларуская", "English", "(scene button)", "Polski"}));
  EXPECT_EQ(buttons->buttons[4].get(), sceneButton);
  // Five buttons were built and one was found, which makes six children.
  EXPECT_EQ(panel->transform()->childCount(), 6) << "no second German button";
  // A fresh install has chosen nothing yet: the default language is a choice too.
  for (auto& b : buttons->buttons) EXPECT_TRUE(b->interactable());
  FilePrefs::SetString("language", "Polish");
  auto* again = GameObject::CreateWith<RectTransform>("Again", canvas->transform())->AddComponent<LanguageButtons>();
  world.RunFrame(0.02f);
  // The language is stored before this second set is made, so its Polish button, index 5, is off
  // from the start.
  EXPECT_FALSE(again->buttons[5]->interactable()) << "the language in use";
  EXPECT_TRUE(again->buttons[0]->interactable());
  // The second set and the stored language are removed again, so the click below starts from a
  // fresh install with one set of buttons.
  Object::Destroy(again->gameObject());
  FilePrefs::DeleteKey("language");

  buttons->buttons[3]->onClick.Invoke();
  EXPECT_EQ(FilePrefs::GetString("language"), "English");
  // No frame has run since the click, so the buttons must be disabled within the click handler.
  for (auto& b : buttons->buttons) EXPECT_FALSE(b->interactable()) << "one switch at a time";
  world.RunSeconds(1.3f, 0.02f);  // the scene has no build list entry; the switch still ran
  // The switch drops the manager along with its old table. The field is read directly, because
  // Instance() would supply a new manager.
  EXPECT_FALSE(LocalizationManager::instance);
}

}  // namespace
}  // namespace zelv
