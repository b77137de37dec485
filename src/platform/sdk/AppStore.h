#pragma once
// The app store's purchase connection, as the game sees it: start the
// purchase of a product, be handed each completed purchase with the store's
// receipt, confirm a purchase once the game has credited it, and list the
// purchases handed over but not confirmed yet (a store keeps those and hands
// them over again, so a purchase paid for is never lost to a failed credit).
// Each engine (game process) has its own connection; the store itself may
// outlive the game process, as a phone's store outlives the game.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "platform/engine/Engine.h"

namespace rask::sdk {

struct StorePurchase {
  std::string ProductId;
  std::string Receipt;         // the store's receipt text, passed on unchanged
  std::int32_t AccountId = 0;  // the game account the purchase was made for
};

class AppStore {
 public:
  using DeliveredCallback = std::function<void(const StorePurchase&)>;
  virtual ~AppStore() = default;

  // Receives every completed purchase. Set by the game before it buys.
  void SetOnPurchaseDelivered(DeliveredCallback callback) { delivered = std::move(callback); }

  // Starts buying productId for the game account accountId (the store binds
  // the purchase to it). Fails without charging for a product the store does
  // not sell or an account number below 1.
  virtual Status BeginPurchase(std::string_view productId, std::int32_t accountId) = 0;
  // The game has credited the purchase with this receipt; the store forgets it.
  virtual void ConfirmPurchase(std::string_view receipt) = 0;
  // Purchases of accountId handed over and not confirmed, oldest first.
  virtual std::vector<StorePurchase> UnconfirmedPurchases(std::int32_t accountId) const = 0;

 protected:
  void Deliver(const StorePurchase& purchase) const {
    if (delivered) delivered(purchase);
  }

 private:
  DeliveredCallback delivered;
};

// The engine's store connection; none when nothing was installed.
AppStore* AppStoreOf(engine::Engine& engine);
void InstallAppStore(engine::Engine& engine, std::shared_ptr<AppStore> store);

}  // namespace rask::sdk
