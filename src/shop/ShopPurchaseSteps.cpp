#include "shop/ShopPurchaseSteps.h"

#include <cstdlib>

#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "shop/ke_ShopManager.h"

namespace rask {

void RowPurchaseStep(const ke_ShopItemData& item, engine::Vector3 buttonPosition) {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr) return;
  engine::Engine& engine = engine::Engine::Current();
  if (!store->isLogged() || store->isGuest() || store->LocalUser == nullptr) {
    engine.GetLog().Warning("You has to be login in order to make a purchase.");
    return;
  }
  ke_ShopManager* shop = ke_ShopManager::Instance();
  if (shop == nullptr) return;
  const std::int64_t coins = store->LocalUser->Coins;
  if (coins < item.Price) {
    if (auto* window = shop->NoCoinsWindow.Get()) window->SetActive(true);
    ke_ShopManager::coinremaing() = static_cast<std::int32_t>(std::llabs(coins - item.Price));
    return;
  }
  shop->PreviewItem(item, buttonPosition);
}

}  // namespace rask
