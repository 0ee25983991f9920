/*
 * Edits text as an array of code points and mirrors it as UTF-8: caret_ and anchor_ index chars_,
 * while text_ is the encoded copy that the events carry. Typing runs from OnUpdateSelected through
 * ProcessKeys and Insert to Changed, which encodes, redraws and notifies; text set from code goes
 * through SetTextInternal. UpdateDisplay picks the window from drawStart_ to drawEnd_ to show and
 * hands it to the text component, so indices in that component's layout lie drawStart_ below those
 * in chars_. ActivateInputField and DeactivateInputField bracket an edit, and keys are handled
 * only between them.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/formats/Utf8.h"

namespace zelv {

void InputField::Reflect(TypeBuilder<InputField>& t) {
  t.Base<Selectable>()
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("contentType", &InputField::contentType)
      .Field("lineType", &InputField::lineType)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("readOnly", &InputField::readOnly)
      .Field("caretBlinkRate", &InputField::caretBlinkRate)
      .Field("caretWidth", &InputField::caretWidth)
      .Field("caretColor", &InputField::caretColor)
      .Field("selectionColor", &InputField::selectionColor)
      .Field("text", &InputField::text_)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Field("onSubmit", &InputField::onSubmit);
  t.Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField)
      .Method("SetText", &InputField::SetText);
}

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Covers accented Latin, Greek and Cyrillic by range; the two code points cut out are the
// multiplication and division signs, which sit among the accented letters.
bool IsLetter(char32_t c) {
  return IsAsciiLetter(c) || (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0370 && c <= 0x03FF) ||
         (c >= 0x0400 && c <= 0x052F);
}
bool Shift() { return Input::system().Key(KeyCode::LeftShift) || Input::system().Key(KeyCode::RightShift); }
bool Ctrl() { return Input::system().Key(KeyCode::LeftControl) || Input::system().Key(KeyCode::RightControl); }

}  // namespace

// The reflected "text" field is bound to text_ itself, so chars_ has to be decoded from it before
// anything is edited.
void InputField::Start() {
  chars_ = Utf8::Decode(text_);
  UpdateDisplay();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateDisplay();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

// Filters line breaks and length but not the content type, which only Insert checks. On a
// single-line field with a limit of 3, "a\nbcd" becomes "abc": the break is dropped without
// counting, and d meets the limit.
void InputField::SetTextInternal(const std::string& t, bool notify) {
  std::u32string in = Utf8::Decode(t);
  std::u32string out;
  for (char32_t c : in) {
    if (c == U'\r') continue;
    if (!multiLine() && c == U'\n') continue;
    if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
    out.push_back(c);
  }
  std::string encoded = Utf8::Encode(out);
  // Setting the text it already has redraws but raises no event.
  if (encoded == text_) {
    UpdateDisplay();
    return;
  }
  chars_ = std::move(out);
  text_ = std::move(encoded);
  // The caret stays where it was unless the new text is too short for it.
  caret_ = std::clamp(caret_, 0, static_cast<int>(chars_.size()));
  anchor_ = std::clamp(anchor_, 0, static_cast<int>(chars_.size()));
  UpdateDisplay();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int p) {
  caret_ = anchor_ = std::clamp(p, 0, static_cast<int>(chars_.size()));
  blinkStart_ = Time::unscaledTime();
  UpdateDisplay();
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = static_cast<int>(chars_.size());
  UpdateDisplay();
}

// Makes the caret object once, as a sibling of the text with the same rectangle, and reuses it for
// later edits. Without a text component nothing is made.
void InputField::EnsureCaret() {
  if (caretGraphic_.get()) return;
  Text* t = textComponent.get();
  if (!t || !t->rectTransform()) return;
  RectTransform* tr = t->rectTransform();
  GameObject* g = GameObject::CreateWith<RectTransform>(gameObject()->name + " Input Caret", tr->parent());
  g->layer = gameObject()->layer;
  auto* rt = static_cast<RectTransform*>(g->transform());
  rt->CopyRectFrom(*tr);
  rt->SetSiblingIndex(tr->GetSiblingIndex());  // under the text
  auto* c = g->AddComponent<InputFieldCaret>();
  c->raycastTarget = false;
  c->field = this;
  caretGraphic_ = c;
}

void InputField::ActivateInputField() {
  if (focused_ || !textComponent.get() || !IsActive() || !IsInteractable()) return;
  // Set before Select() below, so that if selecting leads through OnSelect back here, the nested
  // call returns at once.
  focused_ = true;
  original_ = text_;
  EventSystem::current().SetTextInputOwner(this, true);
  EnsureCaret();
  blinkStart_ = Time::unscaledTime();
  // A click places the caret itself in OnPointerDown; focus gained in another way starts with
  // everything selected.
  if (!activatedByPointer_) SelectAll();
  if (EventSystem::current().currentSelectedGameObject() != gameObject()) Select();
  UpdateDisplay();
}

// The focus flag is cleared first, so a nested or repeated call does nothing and onEndEdit is
// raised once for each edit. The event goes last, when the field's state is already settled.
void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  if (World::Exists()) {
    if (auto* es = World::Get().FindService<EventSystem>()) es->SetTextInputOwner(this, false);
  }
  anchor_ = caret_;
  repeatKey_ = KeyCode::None;
  dragging_ = false;
  drawStart_ = 0;
  UpdateDisplay();
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

// Turns a screen point into an index in chars_. The layout knows only the shown part, so with
// drawStart_ at 5 a hit on its index 3 gives 8. If the point can't be converted, the caret stays
// where it is.
int InputField::CaretFromScreen(Vector2 screen, const Camera* cam) {
  Text* t = textComponent.get();
  if (!t || !t->rectTransform()) return caret_;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), screen, cam, local)) return caret_;
  int i = t->layout().CaretIndexAt(local) + drawStart_;
  return std::clamp(i, 0, static_cast<int>(chars_.size()));
}

void InputField::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  bool wasFocused = focused_;
  // Raised around the base call as well, because selecting the object there can reach
  // ActivateInputField through OnSelect, which would otherwise select all the text.
  activatedByPointer_ = true;
  Selectable::OnPointerDown(e);
  if (!focused_ && IsInteractable()) ActivateInputField();
  activatedByPointer_ = false;
  if (!focused_) return;
  int p = CaretFromScreen(e.position, e.pressEventCamera());
  // Shift extends from the old anchor only if the field had focus before this press; a press that
  // gives focus sets both ends.
  if (wasFocused && Shift()) {
    caret_ = p;
  } else {
    caret_ = anchor_ = p;
  }
  blinkStart_ = Time::unscaledTime();
  UpdateDisplay();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnBeginDrag(PointerEventData& e) {
  dragging_ = focused_ && e.button == PointerEventData::InputButton::Left;
}

void InputField::OnDrag(PointerEventData& e) {
  if (!dragging_ || !focused_) return;
  // Only the caret end follows the pointer; the anchor stays where the press put it, which makes
  // the selection.
  caret_ = CaretFromScreen(e.position, e.pressEventCamera());
  UpdateDisplay();
}

void InputField::OnEndDrag(PointerEventData&) { dragging_ = false; }

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  ProcessKeys();
  e.Use();
}

// True on the frame of the press, again from half a second later, then at most once every 0.05 s
// while held. A key pressed at 10.0 answers at 10.0, then on the first frame from 10.5 on. Just
// one key repeats at a time: a newer press takes over repeatKey_, and the older key stops
// repeating.
bool InputField::RepeatKey(KeyCode k) {
  double now = Time::unscaledTime();
  if (Input::system().KeyDown(k)) {
    repeatKey_ = k;
    nextRepeat_ = now + 0.5;
    return true;
  }
  if (repeatKey_ != k) return false;
  if (!Input::system().Key(k)) {
    repeatKey_ = KeyCode::None;
    return false;
  }
  if (now >= nextRepeat_) {
    nextRepeat_ = now + 0.05;
    return true;
  }
  return false;
}

void InputField::MoveCaret(int to, bool extend) {
  caret_ = std::clamp(to, 0, static_cast<int>(chars_.size()));
  if (!extend) anchor_ = caret_;
  blinkStart_ = Time::unscaledTime();
  UpdateDisplay();
}

// Works whichever end the caret is on: anchor 5 and caret 2 erase three characters and leave both
// at 2. It touches only chars_, so the caller must see that Changed follows.
void InputField::DeleteSelection() {
  int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  chars_.erase(a, b - a);
  caret_ = anchor_ = a;
}

// Encodes and redraws before raising the event, so a handler that reads or sets the text finds
// text_ and chars_ in step.
void InputField::Changed() {
  text_ = Utf8::Encode(chars_);
  blinkStart_ = Time::unscaledTime();
  UpdateDisplay();
  onValueChanged.Invoke(text_);
}

bool InputField::Accepts(char32_t c, int pos) const {
  if (c == U'\r') return false;
  // Line breaks depend on the line type alone, whatever the content type.
  if (c == U'\n') return lineType == LineType::MultiLineNewline;
  if (c < 0x20 && c != U'\t') return false;
  auto has = [&](char32_t x) { return chars_.find(x) != std::u32string::npos; };
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::IntegerNumber:
      return IsDigit(c) || (c == U'-' && pos == 0 && !has(U'-'));
    case ContentType::DecimalNumber:
      // Either a point or a comma serves as the decimal separator, but one of them at most in the
      // whole text.
      return IsDigit(c) || (c == U'-' && pos == 0 && !has(U'-')) || ((c == U'.' || c == U',') && !has(U'.') && !has(U','));
    case ContentType::Pin:
      return IsDigit(c);
    case ContentType::Alphanumeric:
      return IsDigit(c) || IsLetter(c);
    case ContentType::Name:
      return IsLetter(c) || c == U' ' || c == U'\'' || c == U'-';
    case ContentType::EmailAddress:
      return IsDigit(c) || IsAsciiLetter(c) || std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
  }
  return true;
}

// Inserts character by character, skipping refused ones and stopping at the limit. Returns whether
// anything went in; the caller then calls Changed.
bool InputField::Insert(std::u32string_view s) {
  if (readOnly || s.empty()) return false;
  bool changed = false;
  for (char32_t c : s) {
    // Selected characters don't count, since they are about to be replaced: with a limit of 5, a
    // full field with 2 selected counts as 3 and takes the character.
    int selected = std::abs(caret_ - anchor_);
    if (characterLimit > 0 && static_cast<int>(chars_.size()) - selected >= characterLimit) break;
    int pos = std::min(caret_, anchor_);
    if (!Accepts(c, pos)) continue;
    // Deleted only once a character is accepted, so refused input leaves the selection alone.
    if (HasSelection()) DeleteSelection();
    chars_.insert(chars_.begin() + caret_, c);
    ++caret_;
    anchor_ = caret_;
    changed = true;
  }
  return changed;
}

// Handles one frame of keys in a fixed order: deletion, movement, Escape or Return, then typed
// characters. Edits collect in changed so that Changed runs once for the frame, however many were
// made.
void InputField::ProcessKeys() {
  const bool shift = Shift(), ctrl = Ctrl();
  bool changed = false;
  if (ctrl && Input::system().KeyDown(KeyCode::A)) SelectAll();
  if (RepeatKey(KeyCode::Backspace) && !readOnly) {
    if (HasSelection()) {
      DeleteSelection();
      changed = true;
    } else if (caret_ > 0) {
      chars_.erase(caret_ - 1, 1);
      anchor_ = --caret_;
      changed = true;
    }
  }
  if (RepeatKey(KeyCode::Delete) && !readOnly) {
    if (HasSelection()) {
      DeleteSelection();
      changed = true;
    } else if (caret_ < static_cast<int>(chars_.size())) {
      chars_.erase(caret_, 1);
      changed = true;
    }
  }
  if (RepeatKey(KeyCode::LeftArrow)) {
    // Without Shift an arrow collapses the selection to its edge on that side: with 2 to 6
    // selected, left goes to 2 and right to 6.
    if (HasSelection() && !shift) MoveCaret(std::min(caret_, anchor_), false);
    else MoveCaret(caret_ - 1, shift);
  }
  if (RepeatKey(KeyCode::RightArrow)) {
    if (HasSelection() && !shift) MoveCaret(std::max(caret_, anchor_), false);
    else MoveCaret(caret_ + 1, shift);
  }
  Text* t = textComponent.get();
  // Bounds of the line between line breaks, not of a wrapped row. In "ab\ncd" with the caret at 4
  // they are 3 and 5. A single-line field gives the whole text.
  auto lineBounds = [&](int& start, int& end) {
    start = 0;
    end = static_cast<int>(chars_.size());
    if (!multiLine()) return;
    start = caret_;
    while (start > 0 && chars_[start - 1] != U'\n') --start;
    end = caret_;
    while (end < static_cast<int>(chars_.size()) && chars_[end] != U'\n') ++end;
  };
  if (Input::system().KeyDown(KeyCode::Home)) {
    int s, e;
    lineBounds(s, e);
    MoveCaret(ctrl ? 0 : s, shift);
  }
  if (Input::system().KeyDown(KeyCode::End)) {
    int s, e;
    lineBounds(s, e);
    MoveCaret(ctrl ? static_cast<int>(chars_.size()) : e, shift);
  }
  if (multiLine() && t) {
    bool up = RepeatKey(KeyCode::UpArrow), down = RepeatKey(KeyCode::DownArrow);
    if (up || down) {
      const TextLayout& l = t->layout();
      int idx = std::clamp(caret_ - drawStart_, 0, static_cast<int>(l.chars.size()) - 1);
      int line = l.chars[idx].line + (up ? -1 : 1);
      // Up from the first row goes to the start of the text, and down from the last row to its
      // end.
      if (line < 0) {
        MoveCaret(0, shift);
      } else if (line >= static_cast<int>(l.lines.size())) {
        MoveCaret(static_cast<int>(chars_.size()), shift);
      } else {
        const auto& ln = l.lines[line];
        // Looks on the target row for the position horizontally nearest the caret; on a tie the
        // earlier one wins.
        float x = l.chars[idx].x;
        int best = ln.start;
        float bestD = 1e30f;
        for (int i = ln.start; i <= ln.end && i < static_cast<int>(l.chars.size()); ++i) {
          float d = std::fabs(l.chars[i].x - x);
          if (d < bestD) {
            bestD = d;
            best = i;
          }
        }
        MoveCaret(best + drawStart_, shift);
      }
    }
  }
  if (Input::system().KeyDown(KeyCode::Escape)) {
    // Leave the field as it was when editing began.
    SetTextInternal(original_, true);
    // Comes after the text is restored, so onEndEdit carries the restored text.
    DeactivateInputField();
    return;
  }
  if (Input::system().KeyDown(KeyCode::Return) || Input::system().KeyDown(KeyCode::KeypadEnter)) {
    if (lineType == LineType::MultiLineNewline && !ctrl) {
      changed = Insert(U"\n") || changed;
    } else {
      // Deletions made earlier this frame are still only in chars_, and onSubmit hands out text_.
      if (changed) Changed();
      onSubmit.Invoke(text_);
      DeactivateInputField();
      return;
    }
  }
  std::u32string typed;
  for (char32_t c : Utf8::Decode(Input::inputString())) {
    // Control characters and DEL are dropped because Backspace and Return were already handled as
    // keys above.
    if (c >= 0x20 && c != 0x7F) typed.push_back(c);
  }
  changed = Insert(typed) || changed;
  if (changed) Changed();
}

void InputField::UpdateDisplay() {
  Text* t = textComponent.get();
  if (Graphic* p = placeholder.get()) p->SetEnabled(chars_.empty());
  if (!t) return;
  const bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
  // One mask character per code point, so caret indices hold for the masked text too.
  std::u32string display = masked ? std::u32string(chars_.size(), asteriskChar) : chars_;
  const int len = static_cast<int>(display.size());
  caret_ = std::clamp(caret_, 0, len);
  anchor_ = std::clamp(anchor_, 0, len);
  if (multiLine() || !t->rectTransform()) {
    drawStart_ = 0;
    drawEnd_ = len;
  } else {
    TextGenerationSettings s = t->GetGenerationSettings();
    // Measured on one unwrapped line at the set font size, so differences between x values are
    // true widths. x(len) is read as well, so the layout needs an entry after the last character.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    Rect box = t->rectTransform()->rect();
    TextLayout l = TextGenerator::Generate(display, s, box);
    auto x = [&](int i) { return l.chars[std::clamp(i, 0, len)].x; };
    float width = box.width;
    if (len == 0 || x(len) - x(0) <= width) {
      drawStart_ = 0;
      drawEnd_ = len;
    } else {
      // Scrolls no further than the caret needs. With characters 10 wide, a box of 50, 12
      // characters and the caret at 8, drawStart_ goes from 0 to 3 and drawEnd_ becomes 8; moving
      // the caret to 1 then shows 1 to 6.
      drawStart_ = std::clamp(drawStart_, 0, len);
      if (caret_ < drawStart_) drawStart_ = caret_;
      while (drawStart_ < caret_ && x(caret_) - x(drawStart_) > width) ++drawStart_;
      drawEnd_ = drawStart_;
      while (drawEnd_ < len && x(drawEnd_ + 1) - x(drawStart_) <= width) ++drawEnd_;
      // When the end is in view, the start moves back to fill room left by deleted characters.
      if (drawEnd_ == len) {
        while (drawStart_ > 0 && x(len) - x(drawStart_ - 1) <= width) --drawStart_;
      }
    }
  }
  std::string shown = Utf8::Encode(std::u32string_view(display).substr(drawStart_, drawEnd_ - drawStart_));
  // This runs every frame during an edit, so the text is set only when it differs.
  if (t->text() != shown) t->SetText(std::move(shown));
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  // Ends the edit if the field stops being interactable or loses its text component while focused.
  if (focused_ && (!IsInteractable() || !textComponent.get())) {
    DeactivateInputField();
    return;
  }
  if (focused_) UpdateDisplay();
}

}  // namespace zelv
