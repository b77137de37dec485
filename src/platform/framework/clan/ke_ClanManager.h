#pragma once
// The framework's clan manager: the one prompt of the clan windows that asks
// the player to confirm an action. Confirm shows the question; Yes runs the
// action once and closes the prompt, No closes it and drops the action. A new
// question replaces one still open (its action is dropped).

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_ClanManager : public engine::Component {
 public:
  // ---- set by the scene ----
  engine::Ref<engine::GameObject> ConfirmWindow;
  engine::Ref<engine::ui::Text> QuestionText;

  // The clan manager of the loaded scenes; none when no clan screen is loaded.
  static ke_ClanManager* Instance();

  void Confirm(std::string question, std::function<void()> action);
  bool IsAsking() const { return static_cast<bool>(pending); }
  // The prompt's two buttons.
  void Yes();
  void No();

 private:
  void Show(bool shown);

  std::function<void()> pending;
};

}  // namespace rask
