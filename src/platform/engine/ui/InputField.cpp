/*
 * Edits a line of UTF-8 text, treating a lead byte and its continuation bytes as one character.
 * Text set by a script goes through Filter and typed text through TypeCharacters; both ask Accepts
 * about lead bytes, and Refresh updates what is shown before listeners are told. Typing works only
 * from ActivateInputField until the edit ends; disabling the field also stops it, but without
 * raising onEndEdit.
 */
#include "platform/engine/ui/InputField.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/EventSystem.h"

namespace rask::engine::ui {
namespace {

// Characters, not bytes: a UTF-8 continuation byte belongs to the character before it.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// Continuation bytes go first, then their lead byte: for the two bytes C3 A9 both are removed, so
// no partial character stays behind.
void EraseLastCharacter(std::string& s) {
  while (!s.empty() && IsContinuation(s.back())) {
    s.pop_back();
  }
  if (!s.empty()) {
    s.pop_back();
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    count += IsContinuation(c) ? 0U : 1U;
  }
  return count;
}

bool InputField::Accepts(std::string_view current, char c) const {
  if (c == '\n' || c == '\r') {
    return false;  // single line
  }
  // Continuation bytes are exempt because they do not raise the count; a full field refuses the
  // next lead byte instead.
  if (CharacterLimit > 0 && !IsContinuation(c) && CharacterCount(current) >= CharacterLimit) {
    return false;
  }
  switch (Type) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::Alphanumeric:
      return IsDigit(c) || IsAsciiLetter(c);
    case ContentType::IntegerNumber:
      return IsDigit(c) || (c == '-' && current.empty());
    case ContentType::DecimalNumber:
      return IsDigit(c) || (c == '-' && current.empty()) ||
             (c == '.' && current.find('.') == std::string_view::npos);
    case ContentType::Pin:
      return IsDigit(c);
    case ContentType::EmailAddress:
      return IsDigit(c) || IsAsciiLetter(c) ||
             std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(c) != std::string_view::npos;
  }
  return false;
}

// Each character is judged against what has been kept so far: as a DecimalNumber, 1.2.3 becomes
// 1.23, and rejected characters use up none of the limit.
std::string InputField::Filter(std::string_view value) const {
  std::string out;
  bool keepCharacter = false;
  for (const char c : value) {
    // Continuation bytes follow the fate of their character's lead byte.
    if (!IsContinuation(c)) {
      keepCharacter = Accepts(out, c);
    }
    if (keepCharacter) {
      out.push_back(c);
    }
  }
  return out;
}

void InputField::SetTextWithoutNotify(std::string_view value) {
  text = Filter(value);
  Refresh();
}

void InputField::SetText(std::string_view value) {
  std::string next = Filter(value);
  // Compared after filtering, so a value that differs only in rejected characters raises no event.
  if (next == text) {
    return;
  }
  text = std::move(next);
  Refresh();
  onValueChanged.Invoke(text);
}

std::string InputField::DisplayedText() const {
  if (Type == ContentType::Password || Type == ContentType::Pin) {
    return std::string(CharacterCount(text), '*');
  }
  return text;
}

void InputField::Refresh() {
  if (Text* shown = TextComponent.Get()) {
    shown->SetText(DisplayedText());
  }
  if (Graphic* placeholder = Placeholder.Get()) {
    placeholder->SetEnabled(text.empty());
  }
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) {
    return;
  }
  focused = true;
  if (EventSystem* events = EventSystem::Current(GetEngine())) {
    events->SetSelectedGameObject(&GetGameObject());
  }
}

void InputField::DeactivateInputField() {
  if (!focused) {
    return;
  }
  // Cleared before the event, so a listener that ends the edit again returns at once and onEndEdit
  // is not raised twice.
  focused = false;
  onEndEdit.Invoke(text);
}

void InputField::TypeCharacters(std::string_view typed) {
  std::size_t i = 0;
  // Focus is tested again for each character because Enter or a listener can end the edit midway:
  // of ab, Enter, cd only a and b are taken.
  while (i < typed.size() && focused) {
    // One character at a time: a lead byte with its continuation bytes.
    std::size_t next = i + 1;
    while (next < typed.size() && IsContinuation(typed[next])) {
      ++next;
    }
    const std::string_view character = typed.substr(i, next - i);
    i = next;
    const char c = character.front();
    if (c == '\n' || c == '\r') {
      DeactivateInputField();
    } else if (c == '\b') {
      if (!text.empty()) {
        EraseLastCharacter(text);
        Refresh();
        onValueChanged.Invoke(text);
      }
    } else if (!IsContinuation(c) && Accepts(text, c)) {
      // Accepted by its lead byte but appended whole, so the limit cannot split a character.
      text.append(character);
      Refresh();
      onValueChanged.Invoke(text);
    }
  }
}

void InputField::OnPointerClick(PointerEventData& /*data*/) { ActivateInputField(); }

}  // namespace rask::engine::ui
