#pragma once
// Draws its object with materials, one per slot. SharedMaterials are the
// assets themselves (a change shows on every renderer using them);
// GetMaterials gives this renderer's own copies, made on first request, so
// changing them touches no other renderer. SetMaterials puts the given
// materials into the slots as they are.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/world/Material.h"

namespace rask::engine {

class Renderer : public Component {
 public:
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> value);
  // Slot 0; none for a renderer without slots.
  std::shared_ptr<Material> SharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
  void SetSharedMaterial(std::shared_ptr<Material> value);

  // This renderer's copies of its materials (empty slots stay empty).
  std::vector<std::shared_ptr<Material>> GetMaterials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> value) { SetSharedMaterials(std::move(value)); }
  std::shared_ptr<Material> GetMaterial();
  void SetMaterial(std::shared_ptr<Material> value) { SetSharedMaterial(std::move(value)); }

 private:
  std::vector<std::shared_ptr<Material>> materials;
  // Slots already holding this renderer's own copy.
  std::vector<bool> owned;
};

}  // namespace rask::engine
