/*
 * Checks the data side of the shop: the text form of purchases, price texts, loading of the
 * settings asset, and the event fired after a purchase. The first tests need no engine. The asset
 * tests use one, because ke_ShopData::Instance() loads from the current engine's resources and
 * prices follow that engine's device; they make a second engine current to change the content or
 * the culture.
 */
#include <gtest/gtest.h>

#include "backend/UserPurchaseRecord.h"
#include "platform/engine/Resources.h"
#include "shop/ke_ShopData.h"
#include "support/SteppedEngineTest.h"

namespace rask::testing {
namespace {

using List = std::vector<ke_ShopPurchase>;

// The shop reads and writes purchases only through the protocol's codec; one
// table of what the shop relies on, from text to list and ownership.
TEST(ShopPurchasesList, DecodesEncodesAndTestsOwnershipAsTheShopNeeds) {
  // Line is the text to decode and Why is printed if the row fails. Expected is not looked at for
  // rows that must not decode.
  struct Case {
    const char* Line;
    bool Decodes;
    List Expected;
    const char* Why;
  };
  const Case cases[] = {
      {"", true, {}, "empty text, empty list"},
      {"0,3-1,7-", true, {{0, 3}, {1, 7}}, "weapon 3 then camouflage 7"},
      {"0,3--1,7", true, {{0, 3}, {1, 7}}, "doubled '-' and no final '-'"},
      {"0,3,5-", true, {{0, 3}}, "fields after the second are ignored"},
      {"0,3-0,3-", true, {{0, 3}, {0, 3}}, "duplicates are kept"},
      {"7-", false, {}, "a piece without a second field"},
      {"x,1-", false, {}, "not a number"},
      {"0,3-x,1-", false, {}, "one bad piece fails the whole text"},
      {"0,2147483648-", false, {}, "outside 32 bits"},
  };
  for (const Case& c : cases) {
    const auto decoded = ke_ShopData::DecompilePurchases(c.Line);
    // The test stops on a mismatch, since reading the value of a failed result below would be
    // wrong.
    ASSERT_EQ(decoded.IsOk(), c.Decodes) << c.Why;
    if (!c.Decodes) continue;
    EXPECT_EQ(decoded.Value(), c.Expected) << c.Why;
    // Round trip: the encoding of the list decodes to the same list.
    const auto again = ke_ShopData::DecompilePurchases(ke_ShopData::CompilePurchases(decoded.Value()));
    ASSERT_TRUE(again.IsOk()) << c.Why;
    // Lists are compared and not texts, because encoding tidies the text: "0,3--1,7" comes back as
    // "0,3-1,7-".
    EXPECT_EQ(again.Value(), c.Expected) << c.Why;
  }
  EXPECT_EQ(ke_ShopData::CompilePurchases({{0, 3}, {1, 7}}), "0,3-1,7-");

  auto duplicates = UserPurchaseRecord::FromLine("0,3-0,3-");
  ASSERT_TRUE(duplicates);
  EXPECT_TRUE(duplicates.Value().Owns(ShopItemType::Weapon, 3));
  // The number is the same as above but the kind is 1 instead of 0, so this is a camouflage and
  // does not count as owning weapon 3.
  auto camo = UserPurchaseRecord::FromLine("1,3-");
  ASSERT_TRUE(camo);
  EXPECT_FALSE(camo.Value().Owns(ShopItemType::Weapon, 3)) << "kind and number must both match";
  EXPECT_TRUE(camo.Value().Owns(ShopItemType::WeaponCamo, 3));
}

TEST(ShopVirtualCoins, PriceStringUsesTheAuthoredTextOrTheCulturesSeparator) {
  ShopVirtualCoins pack;
  pack.Price = 0.99F;
  EXPECT_EQ(pack.PriceString("."), "0.99");
  EXPECT_EQ(pack.PriceString(","), "0,99");
  // A whole price is written without decimals, so the separator does not appear at all.
  pack.Price = 5.0F;
  EXPECT_EQ(pack.PriceString(","), "5");
  // An authored text is returned as it stands; the separator passed in no longer matters, and the
  // comma stays.
  pack.SetPriceString("0,99 EUR");
  EXPECT_EQ(pack.PriceString("."), "0,99 EUR");
}

class ShopDataAsset : public SteppedEngineTest {};

TEST_F(ShopDataAsset, LoadsTheShippedSettingsAndFollowsTheDeviceCulture) {
  ke_ShopData* data = ke_ShopData::Instance();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ShopPayment, ShopPaymentTypes::Other) << "the shipped game buys from its local store";
  ASSERT_EQ(data->CoinsPacks.size(), 4U);
  EXPECT_EQ(data->CoinsPacks[0].ID, "rask.coins.1000");
  EXPECT_EQ(data->CoinsPacks[0].PriceString(), "0.99") << "the test device's culture writes a point";
  EXPECT_FALSE(data->categorys.empty());
  EXPECT_EQ(ke_ShopData::Instance(), data) << "loaded once, then shared";

  engine::EngineConfig config;
  // The second engine reads the same content, so only the decimal separator differs.
  config.ContentFolder = engine->GetResources().ContentFolder();
  config.Device.DecimalSeparator = ",";
  engine::Engine comma(std::move(config));
  // The scope makes this engine the current one, and PriceString() without an argument takes the
  // separator from there. Being declared after the engine, the scope ends before the engine is
  // destroyed.
  engine::Engine::Scope current(comma);
  ASSERT_NE(ke_ShopData::Instance(), nullptr);
  EXPECT_EQ(ke_ShopData::Instance()->CoinsPacks[0].PriceString(), "0,99");
}

TEST_F(ShopDataAsset, MissingAssetIsNoneUntilItAppears) {
  engine::EngineConfig config;
  config.ContentFolder = "/nonexistent-content";
  engine::Engine bare(std::move(config));
  engine::Engine::Scope current(bare);
  // The failed load must not be remembered, since the asset is added to the same engine just
  // below.
  EXPECT_EQ(ke_ShopData::Instance(), nullptr);
  bare.GetResources().AddJson("ShopData", {{"ShowFreeItems", false}, {"ShopPayment", 7}});
  ke_ShopData* data = ke_ShopData::Instance();
  ASSERT_NE(data, nullptr) << "the next use tries again";
  EXPECT_FALSE(data->ShowFreeItems);
  EXPECT_EQ(static_cast<int>(data->ShopPayment), 7) << "kept as authored, for the payment check";
}

TEST(ShopDataEvents, CallEveryListenerInOrderWithBothTexts) {
  ke_ShopData data;
  std::vector<std::string> calls;
  struct Listener {
    std::vector<std::string>* Calls;
    void First(std::string id, std::string receipt) { Calls->push_back("1:" + id + ":" + receipt); }
    void Second(std::string id, std::string receipt) { Calls->push_back("2:" + id + ":" + receipt); }
  } listener{&calls};
  // Firing with no listener must be harmless. The final comparison also covers this call, as it
  // would show any extra entry.
  data.FireOnPurchaseComplete("p", "r");  // no listener: nothing happens
  data.onPurchaseComplete.Add(&listener, &Listener::First);
  data.onPurchaseComplete.Add(&listener, &Listener::Second);
  data.FireOnPurchaseComplete("p", "r");
  // The listeners run in the order in which they were added, and each gets the product id before
  // the receipt.
  EXPECT_EQ(calls, (std::vector<std::string>{"1:p:r", "2:p:r"}));
}

}  // namespace
}  // namespace rask::testing
