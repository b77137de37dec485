#pragma once
// One item of the shop's catalogue.

#include <cstdint>
#include <string>

#include "platform/framework/ke_GunInfo.h"
#include "protocol/ShopPurchase.h"

namespace rask {

struct ke_ShopItemData {
  std::string Name;
  std::int32_t Price = 0;  // coins; 0 or less is free
  ShopItemType Type = ShopItemType::Weapon;
  std::int32_t ID = 0;  // number within its kind, as purchases name it
  ke_GunInfo GunInfo;   // set for weapons

  bool IsFree() const { return Price <= 0; }
  ke_ShopPurchase AsPurchase() const { return {Type, ID}; }
};

}  // namespace rask
