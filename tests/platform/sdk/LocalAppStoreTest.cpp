/*
 * Checks the local store's purchase cycle: BeginPurchase either refuses or hands a purchase with a
 * receipt to the delivery callback, and the purchase stays listed for its account until its
 * receipt is confirmed. The refusal cases check that neither the callback nor the purchase count
 * is touched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdk/LocalAppStore.h"

namespace rask::sdk {
namespace {

// The receipt maker joins account, transaction and product with slashes, so a test can read the
// account from the front of the receipt.
LocalAppStore::Settings Selling(std::vector<std::string> products) {
  return {std::move(products),
          [](std::int32_t account, const std::string& transaction, const std::string& product) {
            return std::to_string(account) + "/" + transaction + "/" + product;
          }};
}

TEST(LocalAppStore, DeliversEachPurchaseAndKeepsItUntilConfirmed) {
  LocalAppStore store(Selling({"pack.small", "pack.big"}));
  std::vector<StorePurchase> delivered;
  store.SetOnPurchaseDelivered([&](const StorePurchase& purchase) { delivered.push_back(purchase); });

  ASSERT_TRUE(store.BeginPurchase("pack.small", 7));
  ASSERT_TRUE(store.BeginPurchase("pack.big", 7));
  ASSERT_TRUE(store.BeginPurchase("pack.small", 8));
  // Nothing is pumped or awaited in between: each delivery has happened by the time BeginPurchase
  // returns.
  ASSERT_EQ(delivered.size(), 3U);
  EXPECT_EQ(delivered[0].ProductId, "pack.small");
  EXPECT_EQ(delivered[0].AccountId, 7);
  // Searching backwards from position 0 matches only a prefix.
  EXPECT_EQ(delivered[0].Receipt.rfind("7/", 0), 0U) << "the receipt names the buying account";
  EXPECT_NE(delivered[0].Receipt, delivered[2].Receipt) << "every purchase is a transaction of its own";

  EXPECT_EQ(store.UnconfirmedPurchases(7).size(), 2U);
  EXPECT_EQ(store.UnconfirmedPurchases(8).size(), 1U);
  // Of the two purchases of account 7 this leaves "pack.big". The repeated and the unknown receipt
  // must change neither the list nor the confirmed count.
  store.ConfirmPurchase(delivered[0].Receipt);
  store.ConfirmPurchase(delivered[0].Receipt);  // twice: nothing more happens
  store.ConfirmPurchase("not a receipt");
  ASSERT_EQ(store.UnconfirmedPurchases(7).size(), 1U);
  EXPECT_EQ(store.UnconfirmedPurchases(7)[0].ProductId, "pack.big");
  EXPECT_EQ(store.ConfirmedCount(), 1);
}

TEST(LocalAppStore, RefusesBeforeChargingWhatItCannotSell) {
  LocalAppStore store(Selling({"pack.small"}));
  int delivered = 0;
  store.SetOnPurchaseDelivered([&](const StorePurchase&) { ++delivered; });
  EXPECT_FALSE(store.BeginPurchase("pack.other", 7));
  EXPECT_FALSE(store.BeginPurchase("PACK.SMALL", 7)) << "product ids are compared exactly";
  EXPECT_FALSE(store.BeginPurchase("pack.small", 0)) << "no account, no purchase";
  // This store does sell the product but has no function to make receipts, so that alone must
  // cause the refusal.
  LocalAppStore noReceipts({{"pack.small"}, {}});
  EXPECT_FALSE(noReceipts.BeginPurchase("pack.small", 7));
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(store.PurchaseCount(), 0);
  EXPECT_TRUE(noReceipts.UnconfirmedPurchases(7).empty());
}

}  // namespace
}  // namespace rask::sdk
