#pragma once
// One bought item, named by its kind and its number within that kind. Shared
// by the user record (its purchases list) and the shop.

#include <cstdint>

namespace rask {

enum class ShopItemType : std::int32_t {
  Weapon = 0,
  WeaponCamo = 1,
  PlayerSkin = 2,
  PlayerAccesory = 3,
  None = 99,
};

struct ke_ShopPurchase {
  std::int32_t TypeID = 0;  // a ShopItemType value; not validated
  std::int32_t ID = 0;

  ke_ShopPurchase() = default;
  ke_ShopPurchase(std::int32_t typeId, std::int32_t id) : TypeID(typeId), ID(id) {}
  ke_ShopPurchase(ShopItemType type, std::int32_t id) : TypeID(static_cast<std::int32_t>(type)), ID(id) {}

  bool Is(ShopItemType type, std::int32_t id) const {
    return TypeID == static_cast<std::int32_t>(type) && ID == id;
  }
  bool operator==(const ke_ShopPurchase&) const = default;
};

}  // namespace rask
