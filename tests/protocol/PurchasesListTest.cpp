/*
 * Pins the text form of a purchase list, where an entry is two numbers joined by a comma and
 * closed by a dash. Literal lines fix what the decoder tolerates and what makes it fail, and a
 * round trip ties the encoder to it. The ownership lookup is then checked on lists built by hand.
 */
#include <gtest/gtest.h>

#include "protocol/PurchasesList.h"

namespace rask::protocol {
namespace {

using List = std::vector<ke_ShopPurchase>;

TEST(PurchasesList, DecodesTheFormatsExamples) {
  struct Case {
    const char* Line;
    List Expected;
  };
  // Empty stretches between dashes are dropped and a third number is ignored, while a repeated
  // entry is kept twice.
  const Case cases[] = {
      {"", {}},
      {"-", {}},
      {"0,3-", {{0, 3}}},
      {"0,3-1,7-", {{0, 3}, {1, 7}}},
      {"0,3--1,7", {{0, 3}, {1, 7}}},
      {"-0,3-", {{0, 3}}},
      {"0,3,5-", {{0, 3}}},
      {"0,3-0,3-", {{0, 3}, {0, 3}}},
      {" 0 , +3 -", {{0, 3}}},
      {"99,2147483647-", {{99, INT32_MAX}}},
  };
  for (const Case& c : cases) {
    const auto decoded = DecompilePurchases(c.Line);
    ASSERT_TRUE(decoded.IsOk()) << c.Line << ": " << decoded.ErrorText();
    EXPECT_EQ(decoded.Value(), c.Expected) << c.Line;
  }
}

TEST(PurchasesList, MalformedTextFailsAsAWhole) {
  // One bad entry fails the line even after a good one. 2147483648 is one past INT32_MAX.
  for (const char* bad : {"7-", "x,1-", "0,3-x,1-", "0,-", ",3-", "0,2147483648-", "0,3-1-", "0;3-"}) {
    EXPECT_FALSE(DecompilePurchases(bad).IsOk()) << bad;
  }
}

TEST(PurchasesList, EncodeThenDecodeGivesTheListBack) {
  EXPECT_EQ(CompilePurchases({}), "");
  const List lists[] = {{}, {{0, 3}}, {{0, 3}, {1, 7}}, {{0, 3}, {0, 3}, {3, 0}, {99, 12345}}};
  for (const List& list : lists) {
    const std::string line = CompilePurchases(list);
    const auto decoded = DecompilePurchases(line);
    ASSERT_TRUE(decoded.IsOk()) << line;
    EXPECT_EQ(decoded.Value(), list) << line;
  }
  // A round trip would still pass if both directions changed together, so the exact text is fixed
  // too.
  EXPECT_EQ(CompilePurchases({{0, 3}, {1, 7}}), "0,3-1,7-");
}

TEST(PurchasesList, OwnershipNeedsKindAndNumber) {
  // The number 3 occurs here only with kind 1, a camo, so weapon 3 is not owned.
  const List list = {{1, 3}, {0, 5}};
  EXPECT_FALSE(OwnsPurchase(list, ShopItemType::Weapon, 3));
  EXPECT_TRUE(OwnsPurchase(list, ShopItemType::WeaponCamo, 3));
  EXPECT_TRUE(OwnsPurchase(list, ShopItemType::Weapon, 5));
  EXPECT_FALSE(OwnsPurchase({}, ShopItemType::Weapon, 0));
}

}  // namespace
}  // namespace rask::protocol
