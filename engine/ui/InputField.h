#pragma once
// A text entry field. A click gives it keyboard focus and places the caret; typed
// text (Input::inputString) is inserted at the caret, checked against the content
// type and the character limit; Backspace, Delete, the arrows (with Shift to select),
// Home and End edit, keys repeat while held. Return ends a single-line edit (submit
// and end-of-edit events), Escape ends it restoring the text it had. Long single
// lines scroll to keep the caret in view; passwords show as asterisks.
#include "engine/core/ReflectionFwd.h"
#include <string>

#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/core/Event.h"

namespace zelv {

class InputFieldCaret;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerClickHandler {
 public:
  ZELV_COMPONENT(InputField)
  static void Reflect(TypeBuilder<InputField>& t);
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // code points; 0: no limit
  bool readOnly = false;
  float caretBlinkRate = 0.85f;  // blinks per second; 0: steady
  int caretWidth = 1;            // screen pixels
  Color caretColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
  Color selectionColor{168 / 255.0f, 206 / 255.0f, 1, 192 / 255.0f};
  char32_t asteriskChar = U'*';

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t) { SetTextInternal(t, true); }
  void SetTextWithoutNotify(const std::string& t) { SetTextInternal(t, false); }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int p);
  int selectionAnchorPosition() const { return anchor_; }
  void SelectAll();
  bool multiLine() const { return lineType != LineType::SingleLine; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

 private:
  friend class InputFieldCaret;
  void SetTextInternal(const std::string& t, bool notify);
  void ProcessKeys();
  bool Insert(std::u32string_view s);
  bool Accepts(char32_t c, int pos) const;
  void DeleteSelection();
  bool HasSelection() const { return anchor_ != caret_; }
  void MoveCaret(int to, bool extend);
  void Changed();
  void UpdateDisplay();
  int CaretFromScreen(Vector2 screen, const Camera* cam);
  void EnsureCaret();
  bool RepeatKey(KeyCode k);

  std::string text_;
  std::u32string chars_;
  std::string original_;
  bool focused_ = false;
  bool activatedByPointer_ = false;
  int caret_ = 0, anchor_ = 0;
  int drawStart_ = 0, drawEnd_ = 0;
  double blinkStart_ = 0;
  Ref<InputFieldCaret> caretGraphic_;
  KeyCode repeatKey_ = KeyCode::None;
  double nextRepeat_ = 0;
  bool dragging_ = false;
};

ZELV_ENUM_NAMES(InputField::ContentType, {{"Standard", InputField::ContentType::Standard}, {"IntegerNumber", InputField::ContentType::IntegerNumber}, {"DecimalNumber", InputField::ContentType::DecimalNumber}, {"Alphanumeric", InputField::ContentType::Alphanumeric}, {"Name", InputField::ContentType::Name}, {"EmailAddress", InputField::ContentType::EmailAddress}, {"Password", InputField::ContentType::Password}, {"Pin", InputField::ContentType::Pin}})
ZELV_ENUM_NAMES(InputField::LineType, {{"SingleLine", InputField::LineType::SingleLine}, {"MultiLineSubmit", InputField::LineType::MultiLineSubmit}, {"MultiLineNewline", InputField::LineType::MultiLineNewline}})

}  // namespace zelv
