/*
 * Keeps the options, the chosen index and the caption in step, and builds the open list from
 * ordinary UI objects on demand. Show puts a blocker and a panel of items under the root canvas;
 * the blocker and the items each carry a DropdownItem pointing back here, whose click calls Hide
 * and then, for a real option, SetValue. The list reference doubles as the open state, so Hide
 * resets it at once although destruction waits for the end of the frame.
 */
#include "platform/engine/ui/Dropdown.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask::engine::ui {
namespace {

GameObject& MakeRectObject(Engine& engine, std::string name, GameObject& parent) {
  GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  object.UseTransform<RectTransform>();
  return object;
}

}  // namespace

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    options.push_back(OptionData{text, nullptr});
  }
  RefreshShownValue();
}

void Dropdown::AddOptions(std::vector<OptionData> more) {
  for (OptionData& option : more) {
    options.push_back(std::move(option));
  }
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value = 0;
  RefreshShownValue();
}

// Negative indexes become 0 and too large ones the last option: with four options, 7 gives 3. An
// empty list gives 0, which then names no option.
int Dropdown::Clamped(int index) const {
  if (options.empty() || index < 0) {
    return 0;
  }
  const int last = static_cast<int>(options.size()) - 1;
  return index > last ? last : index;
}

void Dropdown::SetValue(int index) {
  const int next = Clamped(index);
  if (next == value) {
    return;
  }
  // Stored and shown before the event, so listeners that read Value see the new index; choosing
  // the current option again raises nothing.
  value = next;
  RefreshShownValue();
  onValueChanged.Invoke(value);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value = Clamped(index);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = CaptionText.Get()) {
    // The index is in range here because both setters clamp it and ClearOptions resets it to 0.
    caption->SetText(options.empty() ? std::string() : options[static_cast<std::size_t>(value)].Text);
  }
}

void Dropdown::OnPointerClick(PointerEventData& /*data*/) {
  if (IsInteractable()) {
    Show();
  }
}

void Dropdown::Show() {
  RectTransform* own = GetRectTransform();
  Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
  if (IsExpanded() || own == nullptr || canvas == nullptr || !IsInteractable()) {
    return;
  }
  Canvas& root = canvas->RootCanvas();
  Engine& engine = GetEngine();
  GameObject& rootObject = root.GetGameObject();

  // The blocker covers the whole canvas behind the list; as the canvas's last
  // children both are drawn over everything else.
  GameObject& block = MakeRectObject(engine, "Blocker", rootObject);
  auto& blockRect = static_cast<RectTransform&>(block.GetTransform());
  blockRect.SetAnchors(Vector2::Zero(), Vector2::One());
  blockRect.SetSizeDelta(Vector2::Zero());
  blockRect.SetAnchoredPosition(Vector2::Zero());
  block.AddComponent<Image>().TintColor = Color::Clear();
  // Index stays at -1, so a click here closes the list without choosing.
  auto& blockItem = block.AddComponent<DropdownItem>();
  blockItem.Owner = this;
  blocker = block;

  // Created after the blocker, so it lies in front of it and its items get the clicks first.
  GameObject& panel = MakeRectObject(engine, "Dropdown List", rootObject);
  auto& panelRect = static_cast<RectTransform&>(panel.GetTransform());
  const auto corners = own->GetWorldCorners();
  panelRect.SetPivot({0.0F, 1.0F});
  panelRect.SetSize({own->Size().x, ItemHeight * static_cast<float>(options.size())});
  panelRect.SetPosition(corners[0]);  // top-left of the list at the control's bottom-left
  for (std::size_t i = 0; i < options.size(); ++i) {
    GameObject& item = MakeRectObject(engine, "Item " + std::to_string(i) + ": " + options[i].Text, panel);
    auto& itemRect = static_cast<RectTransform&>(item.GetTransform());
    itemRect.SetAnchors({0.0F, 1.0F}, {1.0F, 1.0F});
    itemRect.SetPivot({0.5F, 1.0F});
    itemRect.SetSizeDelta({0.0F, ItemHeight});
    // Items hang from the panel's top edge: at a height of 30, item 2 sits 60 units down.
    itemRect.SetAnchoredPosition({0.0F, -ItemHeight * static_cast<float>(i)});
    item.AddComponent<Image>();
    auto& entry = item.AddComponent<DropdownItem>();
    entry.Owner = this;
    entry.Index = static_cast<int>(i);
    item.AddComponent<Text>(options[i].Text).RaycastTarget = false;
  }
  list = panel;
}

void Dropdown::Hide() {
  for (Ref<GameObject>* part : {&list, &blocker}) {
    if (GameObject* object = part->Get()) {
      // Hidden at once so the closing click cannot reach it again; gone at the end of the frame.
      object->SetActive(false);
      GetEngine().Destroy(*object);
    }
    part->Reset();
  }
}

GameObject* Dropdown::Item(int index) const {
  const GameObject* panel = list.Get();
  if (panel == nullptr || index < 0) {
    return nullptr;
  }
  return panel->GetChild(static_cast<std::size_t>(index));
}

void DropdownItem::OnPointerClick(PointerEventData& /*data*/) {
  Dropdown* dropdown = Owner.Get();
  if (dropdown == nullptr) {
    return;
  }
  // Hide only deactivates this item for now, so Index can still be read, and the list is already
  // closed when onValueChanged runs.
  dropdown->Hide();
  if (Index >= 0) {
    dropdown->SetValue(Index);
  }
}

}  // namespace rask::engine::ui
