#pragma once
// A single-line text input. A click on an interactable field focuses it;
// while focused it takes typed characters (TypeCharacters), each accepted
// character raising onValueChanged with the whole text. Enter, or a press
// elsewhere (the field loses the selection), ends the edit and raises
// onEndEdit. The content type filters what can be typed; a password field
// shows one '*' per character and its text is never written anywhere else.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIEvent.h"

namespace rask::engine::ui {

// Characters as the player sees them: UTF-8 code points, not bytes (a
// continuation byte belongs to the character before it). CharacterLimit and
// the password mask count so, and so do the length rules of typed text.
std::size_t CharacterCount(std::string_view text);

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType {
    Standard,
    Alphanumeric,
    IntegerNumber,
    DecimalNumber,
    EmailAddress,
    Password,
    Pin
  };

  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  // Shows the text (masked for Password and Pin); optional.
  Ref<Text> TextComponent;
  // Shown while the text is empty; optional.
  Ref<Graphic> Placeholder;
  ContentType Type = ContentType::Standard;
  // Most characters the text may hold; 0 for no limit.
  std::size_t CharacterLimit = 0;

  const std::string& GetText() const { return text; }
  // Sets the text as a script does: filtered by the content type and cut to
  // the limit; notifies when it changed.
  void SetText(std::string_view value);
  void SetTextWithoutNotify(std::string_view value);
  // What the text component shows.
  std::string DisplayedText() const;

  bool IsFocused() const { return focused; }
  void ActivateInputField();
  // Ends the edit (onEndEdit) when focused.
  void DeactivateInputField();
  // Keyboard entry while focused: '\n' ends the edit, '\b' erases the last
  // character, other characters are appended when the content type allows
  // them. Ignored when not focused.
  void TypeCharacters(std::string_view typed);

  void OnPointerClick(PointerEventData& data) override;
  void OnDeselect() override { DeactivateInputField(); }

 protected:
  void OnDisable() override { focused = false; }

 private:
  bool Accepts(std::string_view current, char c) const;
  std::string Filter(std::string_view value) const;
  void Refresh();

  std::string text;
  bool focused = false;
};

}  // namespace rask::engine::ui
