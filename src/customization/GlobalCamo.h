#pragma once
// A camouflage shared by all weapons. Its position in the global list is the
// number under which it is bought (kind WeaponCamo in the purchases list).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/world/Texture.h"

namespace rask {

class GlobalCamo {
 public:
  std::string Name;
  std::shared_ptr<engine::Texture> Preview;
  // Coins; 0 or less means free.
  std::int32_t Price = 0;
  std::string Description;

  bool isFree() const { return Price <= 0; }
  // A sprite over the whole of Preview, pivot at its centre, made on the
  // first call and the same one after; none while there is no Preview.
  std::shared_ptr<engine::Sprite> spritePreview();

 private:
  std::shared_ptr<engine::Sprite> sprite;
};

}  // namespace rask
