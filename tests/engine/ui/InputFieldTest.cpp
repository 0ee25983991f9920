/*
 * Tests text entry from queued keys and characters through to the stored text, the displayed text
 * and the listeners. SetUp builds a field with separate Text objects for content and placeholder,
 * and its listeners append every reported string to a list. Type and Key queue input and run the
 * frames that deliver it, so a test must first focus the field, normally with a click. The last
 * test reads the drawn vertices to find the caret and the selection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/OverlayBatch.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

class InputFieldTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The field covers 100 to 400 by 100 to 140 on screen, so the tests focus it by clicking (250,
    // 120). Its text box starts at x = 105, which the caret checks rely on.
    RectTransform* rt = MakeRect("field", root(), 100, 100, 300, 40);
    rt->gameObject()->AddComponent<Image>();
    RectTransform* textRect = MakeRect("text", rt, 5, 0, 290, 40);
    text = textRect->gameObject()->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetAlignment(TextAnchor::MiddleLeft);
    RectTransform* phRect = MakeRect("placeholder", rt, 5, 0, 290, 40);
    placeholder = phRect->gameObject()->AddComponent<Text>();
    placeholder->SetText("Имя сохранения");
    field = rt->gameObject()->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = placeholder;
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    field->onSubmit.AddListener([this](const std::string& s) { submitted.push_back(s); });
    Frame();
  }
  // The world goes after this fixture's lists; closing the field then must not
  // report into them.
  void TearDown() override {
    field->onValueChanged.RemoveAllListeners();
    field->onEndEdit.RemoveAllListeners();
    field->onSubmit.RemoveAllListeners();
    UiFixture::TearDown();
  }
  void Type(const std::string& s) {
    Input::system().QueueText(s);
    Frame();
  }
  // Press and release get a frame each, so two Key calls in a row count as two presses. The key is
  // held far too briefly to start repeating.
  void Key(KeyCode k) {
    Input::system().QueueKey(k, true);
    Frame();
    Input::system().QueueKey(k, false);
    Frame();
  }
  Text* text = nullptr;
  Text* placeholder = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> changes, ended, submitted;
};

TEST_F(InputFieldTest, TypedTextGoesIntoTheFocusedField) {
  Type("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");
  Click({250, 120});
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(EventSystem::current().textInputActive());
  Type("Депо ");
  Type("№3");
  EXPECT_EQ(field->text(), "Депо №3");
  EXPECT_EQ(text->text(), "Депо №3");
  EXPECT_FALSE(placeholder->enabled());
  Key(KeyCode::Backspace);  // one code point, not one byte
  EXPECT_EQ(field->text(), "Депо №");
  Key(KeyCode::Home);
  Type("Моё ");
  EXPECT_EQ(field->text(), "Моё Депо №");
  EXPECT_EQ(changes.back(), "Моё Депо №");
  // Return both submits and ends the edit. Comparing the whole lists also proves that each
  // listener ran once.
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(submitted, std::vector<std::string>{"Моё Депо №"});
  EXPECT_EQ(ended, std::vector<std::string>{"Моё Депо №"});
  EXPECT_FALSE(EventSystem::current().textInputActive());
}

TEST_F(InputFieldTest, ClickingElsewhereEndsTheEditAndEscapeRestoresTheText) {
  field->SetText("Старое");
  // The click lands to the right of the short text, which puts the caret at its end, so the "!" is
  // appended.
  Click({250, 120});
  Type("!");
  Click({700, 500});  // empty screen
  EXPECT_FALSE(field->isFocused());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "Старое!");
  Click({250, 120});
  Type("???");
  // Escape goes back to the text as it was when this edit began, "Старое!", not to the value set
  // at the start of the test.
  Key(KeyCode::Escape);
  EXPECT_EQ(field->text(), "Старое!");
  EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterWhatIsTyped) {
  struct Case {
    InputField::ContentType type;
    int limit;
    std::string typed;
    std::string expected;
  };
  // A limit of 0 means no limit, and limits count characters, not bytes: five Cyrillic letters
  // take ten bytes in UTF-8. The integer row keeps a minus only at the front, and the decimal row
  // keeps only the first separator, dropping the later dot and the comma.
  const Case cases[] = {
      {InputField::ContentType::Standard, 5, "Трамвай", "Трамв"},
      {InputField::ContentType::IntegerNumber, 0, "-12a-3", "-123"},
      {InputField::ContentType::DecimalNumber, 0, "3.1.4,1", "3.141"},
      {InputField::ContentType::Alphanumeric, 0, "T3 SU-Ё", "T3SUЁ"},
  };
  for (const Case& c : cases) {
    field->SetText("");
    field->contentType = c.type;
    field->characterLimit = c.limit;
    Click({250, 120});
    Type(c.typed);
    EXPECT_EQ(field->text(), c.expected) << c.typed;
    // Clicking empty screen ends the edit, so the next row's click starts a new one under its own
    // settings.
    Click({700, 500});
  }
  // A password shows stars but keeps the text.
  field->SetText("");
  field->contentType = InputField::ContentType::Password;
  field->characterLimit = 0;
  Click({250, 120});
  Type("abc");
  EXPECT_EQ(field->text(), "abc");
  // The stars exist only in the displayed Text; the field itself still returns what was typed.
  EXPECT_EQ(text->text(), "***");
}

TEST_F(InputFieldTest, ClickPlacesTheCaretAndLongLinesScrollToIt) {
  field->SetText("abcdef");
  // One unit inside the text box, which is left of the middle of the first letter, so the caret
  // goes in front of it.
  Click({106, 120});  // before the first letter
  Type("X");
  EXPECT_EQ(field->text(), "Xabcdef");
  std::string longText(80, 'w');
  field->SetText(longText);
  Key(KeyCode::End);
  Type("Z");
  // The visible part ends with the caret's end of the text and fits the box.
  ASSERT_FALSE(text->text().empty());
  EXPECT_EQ(text->text().back(), 'Z');
  EXPECT_LT(text->text().size(), longText.size());
  // The text box is 290 units wide; the extra half unit allows for rounding in the measured width.
  EXPECT_LE(text->preferredWidth(), 290.5f);
}

TEST_F(InputFieldTest, HeldBackspaceRepeats) {
  field->SetText("0123456789");
  Click({250, 120});
  Key(KeyCode::End);
  Input::system().QueueKey(KeyCode::Backspace, true);
  for (int i = 0; i < 40; ++i) Frame();  // 0.8 s held
  Input::system().QueueKey(KeyCode::Backspace, false);
  Frame();
  // One at once, then after half a second one every 50 ms.
  EXPECT_GE(field->text().size(), 2u);
  EXPECT_LE(field->text().size(), 5u);
}

TEST_F(InputFieldTest, TheFocusedFieldDrawsItsCaretAfterTheTextAndItsSelectionUnderIt) {
  // Renders the interface into a fresh batch and counts the vertices of exactly this colour, so
  // the colour must not be used by anything else on screen. minX is only ever lowered, so callers
  // start it at a very large value.
  auto count = [&](const Color& c, float* minX = nullptr) {
    OverlayBatch b;
    CanvasDrawer::Fill(b, 800, 600);
    int n = 0;
    for (auto& d : b.draws()) {
      for (auto& v : d.vertices) {
        if (v.color == c) {
          ++n;
          if (minX) *minX = std::min(*minX, v.position.x);
        }
      }
    }
    return n;
  };
  field->caretColor = Color(1, 0, 0, 1);
  field->selectionColor = Color(0, 0, 1, 0.5f);
  EXPECT_EQ(count(field->caretColor), 0);  // not focused
  Click({250, 120});
  Type("Тест");
  float caretX = 1e9f;
  // Six vertices are one rectangle drawn as two triangles.
  EXPECT_EQ(count(field->caretColor, &caretX), 6);
  EXPECT_NEAR(caretX, 105 + text->preferredWidth(), 1.5f);
  // Control stays down through both frames of Key, so A arrives as "select all" and not as a
  // letter.
  Input::system().QueueKey(KeyCode::LeftControl, true);
  Key(KeyCode::A);
  Input::system().QueueKey(KeyCode::LeftControl, false);
  Frame();
  // While text is selected, the selection rectangle is drawn in place of the caret.
  EXPECT_EQ(count(field->caretColor), 0);
  EXPECT_EQ(count(field->selectionColor), 6);
  Type("X");  // typing replaces the selection
  EXPECT_EQ(field->text(), "X");
}

}  // namespace
}  // namespace zelv::test
