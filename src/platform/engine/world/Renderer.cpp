/*
 * Keeps the material slots beside a parallel list of flags telling which hold the renderer's own
 * copy. Both lists must stay the same length, since the getters index them together. Putting a
 * material in clears its flag, so the next getter call copies it again.
 */
#include "platform/engine/world/Renderer.h"

namespace rask::engine {

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> value) {
  materials = std::move(value);
  owned.assign(materials.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> value) {
  if (materials.empty()) {
    materials.push_back(std::move(value));
    owned.push_back(false);
    return;
  }
  materials.front() = std::move(value);
  owned.front() = false;
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
  for (std::size_t i = 0; i < materials.size(); ++i) {
    // Later calls return the copy made here, so edits to it last.
    if (materials[i] && !owned[i]) {
      materials[i] = materials[i]->Instantiate();
      owned[i] = true;
    }
  }
  return materials;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
  if (materials.empty()) {
    return nullptr;
  }
  if (materials.front() && !owned.front()) {
    materials.front() = materials.front()->Instantiate();
    owned.front() = true;
  }
  return materials.front();
}

}  // namespace rask::engine
