/*
 * Sells configured products and tracks each sale until the game confirms it. BeginPurchase checks
 * the request, obtains a receipt, records the sale and delivers it within the same call;
 * ConfirmPurchase later removes the record by its receipt text. UnconfirmedPurchases lets an
 * account collect sales that are still open.
 */
#include "platform/sdk/LocalAppStore.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace rask::sdk {

LocalAppStore::LocalAppStore(Settings initial) : settings(std::move(initial)) {
  std::random_device device;
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "T%08x%08x", device(), device());
  transactionPrefix = prefix;
}

Status LocalAppStore::BeginPurchase(std::string_view productId, std::int32_t accountId) {
  if (accountId < 1) return MakeError(ErrorCode::Invalid, "a purchase needs the buying account");
  if (std::find(settings.Products.begin(), settings.Products.end(), productId) == settings.Products.end()) {
    return MakeError(ErrorCode::NotFound, "the store does not sell " + std::string(productId));
  }
  const std::string transaction = transactionPrefix + "-" + std::to_string(purchases + 1);
  std::string receipt =
      settings.IssueReceipt ? settings.IssueReceipt(accountId, transaction, std::string(productId)) : "";
  // The counter moves only after a receipt exists, so a failed attempt leaves its number free:
  // after two sales, a refused third and its retry both use suffix "-3".
  if (receipt.empty()) return MakeError(ErrorCode::Unsupported, "the store cannot issue receipts");
  ++purchases;
  StorePurchase purchase{std::string(productId), std::move(receipt), accountId};
  // Recorded before delivery so that a confirmation made during Deliver finds it; the local copy
  // outlives that erase.
  unconfirmed.push_back(purchase);
  Deliver(purchase);
  return Ok();
}

void LocalAppStore::ConfirmPurchase(std::string_view receipt) {
  const auto it = std::find_if(unconfirmed.begin(), unconfirmed.end(),
                               [&](const StorePurchase& purchase) { return purchase.Receipt == receipt; });
  // An unknown or already confirmed receipt changes nothing, so repeats are not counted twice.
  if (it == unconfirmed.end()) return;
  unconfirmed.erase(it);
  ++confirmed;
}

std::vector<StorePurchase> LocalAppStore::UnconfirmedPurchases(std::int32_t accountId) const {
  std::vector<StorePurchase> mine;
  for (const StorePurchase& purchase : unconfirmed) {
    if (purchase.AccountId == accountId) mine.push_back(purchase);
  }
  return mine;
}

}  // namespace rask::sdk
