#pragma once
// The rows a framework list made from its template: made under a parent one
// below the other, named Prefix0, Prefix1, ..., and hidden at once when the
// list is refilled (destruction waits for the end of the frame).

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"

namespace rask {

class RowList {
 public:
  // Makes row `index` from the template under parent; none for an empty template.
  engine::GameObject* Add(engine::Engine& engine, const engine::Prefab& rowTemplate,
                          engine::GameObject* parent, const std::string& prefix, float spacing);
  void Clear(engine::Engine& engine);
  const std::vector<engine::GameObject*>& Rows() const { return rows; }

 private:
  std::vector<engine::GameObject*> rows;
};

}  // namespace rask
