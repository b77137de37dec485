/*
 * Reads the shortfall that RowPurchaseStep stores in coinremaing; without a label it does nothing.
 */
#include "shop/Nocoin.h"

#include <string>

#include "shop/ke_ShopManager.h"

namespace rask {

void Nocoin::Update() {
  if (auto* label = nocoin.Get()) {
    label->SetText("<b>" + std::to_string(ke_ShopManager::coinremaing()) + " COINS STILL NEEDED</b>");
  }
}

}  // namespace rask
