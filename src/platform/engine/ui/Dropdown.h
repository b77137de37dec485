#pragma once
// A drop-down selector: a list of options and the index of the chosen one.
// Its value always names an option (0 for an empty list); each change raises
// onValueChanged with the new index and shows the option's text in the
// caption. A click opens the list over the canvas, with one item per option
// and a blocker behind it; a click on an item chooses it, a click on the
// blocker closes the list.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIEvent.h"
#include "platform/engine/world/Texture.h"

namespace rask::engine::ui {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string Text;
    std::shared_ptr<Sprite> Image;
  };

  UIEvent<int> onValueChanged;
  Ref<Text> CaptionText;
  // Height of one item of the open list, in canvas units.
  float ItemHeight = 30.0F;

  const std::vector<OptionData>& Options() const { return options; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(std::vector<OptionData> more);
  // Removes every option; the value becomes 0 without a notification.
  void ClearOptions();

  int Value() const { return value; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void RefreshShownValue();

  bool IsExpanded() const { return static_cast<bool>(list); }
  // Opens the list (no canvas or not interactable: nothing happens) / closes it.
  void Show();
  void Hide();
  // The object of the open list's item for option index; null when closed.
  GameObject* Item(int index) const;

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnDisable() override { Hide(); }

 private:
  friend class DropdownItem;
  int Clamped(int index) const;

  std::vector<OptionData> options;
  int value = 0;
  Ref<GameObject> list;
  Ref<GameObject> blocker;
};

// One item of an open drop-down list (or, with Index -1, the blocker).
class DropdownItem : public Component, public IPointerClickHandler {
 public:
  Ref<Dropdown> Owner;
  int Index = -1;

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace rask::engine::ui
