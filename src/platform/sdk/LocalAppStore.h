#pragma once
// An app store that runs on the device alone, for tests and the demo. It
// sells the configured products, charges nothing real, and completes a
// purchase at once: it issues a receipt (through IssueReceipt, which the
// demo points at the receipt format its game server verifies), keeps the
// purchase as unconfirmed and hands it to the game. A purchase stays
// unconfirmed until ConfirmPurchase, across game restarts, as long as the
// store object lives.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/AppStore.h"

namespace rask::sdk {

class LocalAppStore final : public AppStore {
 public:
  struct Settings {
    // Product identifiers on sale; empty sells nothing.
    std::vector<std::string> Products;
    // The receipt text of a purchase: (account, transaction id, product) ->
    // receipt. None, or an empty result, fails the purchase before it is charged.
    std::function<std::string(std::int32_t accountId, const std::string& transactionId,
                              const std::string& productId)>
        IssueReceipt = {};
  };

  LocalAppStore() = default;
  explicit LocalAppStore(Settings initial);

  Status BeginPurchase(std::string_view productId, std::int32_t accountId) override;
  void ConfirmPurchase(std::string_view receipt) override;
  std::vector<StorePurchase> UnconfirmedPurchases(std::int32_t accountId) const override;

  // Completed purchases, confirmed or not.
  int PurchaseCount() const { return purchases; }
  int ConfirmedCount() const { return confirmed; }

 private:
  Settings settings;
  std::string transactionPrefix;  // random per store, so that two stores never share an id
  std::vector<StorePurchase> unconfirmed;
  int purchases = 0;
  int confirmed = 0;
};

}  // namespace rask::sdk
