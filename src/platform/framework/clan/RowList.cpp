/*
 * Builds list rows from a template and remembers them until cleared. A row's index is the number
 * already held, so numbering restarts at 0 after Clear.
 */
#include "platform/framework/clan/RowList.h"

#include "platform/engine/ui/RectTransform.h"

namespace rask {

engine::GameObject* RowList::Add(engine::Engine& engine, const engine::Prefab& rowTemplate,
                                 engine::GameObject* parent, const std::string& prefix, float spacing) {
  if (!rowTemplate.IsValid()) return nullptr;
  engine::GameObject* row = engine.Instantiate(rowTemplate, parent);
  if (row == nullptr) return nullptr;
  const std::size_t index = rows.size();
  row->SetName(prefix + std::to_string(index));
  if (auto* rect = row->GetComponent<engine::ui::RectTransform>()) {
    // Rows go downwards: with spacing 40, row 2 sits at y = -80.
    rect->SetAnchoredPosition({0.0F, -spacing * static_cast<float>(index)});
  }
  rows.push_back(row);
  return row;
}

void RowList::Clear(engine::Engine& engine) {
  for (engine::GameObject* row : rows) {
    row->SetActive(false);
    engine.Destroy(*row);
  }
  // The pointers are dropped at once, so Rows never lists rows already handed over for
  // destruction.
  rows.clear();
}

}  // namespace rask
