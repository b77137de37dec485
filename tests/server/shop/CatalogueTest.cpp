// The catalogues read from content/ and the receipt check.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "protocol/LocalStoreReceipt.h"
#include "server/shop/CoinPackCatalog.h"
#include "server/shop/ReceiptValidator.h"
#include "server/shop/ShopCatalog.h"

namespace rask::server {
namespace {

// Without RASK_SOURCE_DIR the content folder is looked up from the working directory, so the test
// must then run from the top of the source tree.
std::filesystem::path SourceDir() {
  const char* dir = std::getenv("RASK_SOURCE_DIR");
  return dir != nullptr ? dir : ".";
}

TEST(Catalogues, ContentFilesLoadAndPricesComeFromThem) {
  auto shop = ShopCatalog::Load(SourceDir() / "content" / "Weapons.json");
  ASSERT_TRUE(shop) << shop.ErrorText();
  ASSERT_GE(shop.Value().Weapons().size(), 14u);
  for (std::size_t i = 0; i < shop.Value().Weapons().size(); ++i) {
    const auto& weapon = shop.Value().Weapons()[i];
    // An item's id is its index in the loaded list, and a weapon that is not purchasable has no
    // price at all rather than a price of zero.
    const auto price = shop.Value().PriceOf({ShopItemType::Weapon, static_cast<std::int32_t>(i)});
    EXPECT_EQ(price.has_value(), weapon.Purchasable) << weapon.Name;
  }
  EXPECT_FALSE(shop.Value().PriceOf({ShopItemType::WeaponCamo, 0}));
  EXPECT_FALSE(shop.Value().PriceOf({ShopItemType::Weapon, -1}));
  auto packs = CoinPackCatalog::Load(SourceDir() / "content" / "CoinPacks.json");
  ASSERT_TRUE(packs) << packs.ErrorText();
  EXPECT_FALSE(packs.Value().Packs().empty());

  // In order: no JSON at all, a root that is not an object, a list that is not an array, a missing
  // price, a fractional price, and a number where a boolean belongs.
  for (const char* bad : {"", "[]", R"({"Weapons":{}})", R"({"Weapons":[{"name":"A"}]})",
                          R"({"Weapons":[{"name":"A","price":1.5}]})",
                          R"({"Weapons":[{"name":"A","price":1,"purchasable":1}]})"}) {
    EXPECT_FALSE(ShopCatalog::Parse(bad)) << bad;
  }
  // A pack must give at least one coin, a product may appear once, and its id must be a string.
  for (const char* bad : {R"({"packs":[{"productID":"a","coins":0}]})",
                          R"({"packs":[{"productID":"a","coins":1},{"productID":"a","coins":2}]})",
                          R"({"packs":[{"productID":1,"coins":1}]})"}) {
    EXPECT_FALSE(CoinPackCatalog::Parse(bad)) << bad;
  }
}

TEST(Catalogues, CamouflagePricesComeFromTheGlobalList) {
  auto camos = ShopCatalog::LoadCamouflages(SourceDir() / "content" / "GlobalCamos.json");
  ASSERT_TRUE(camos) << camos.ErrorText();
  ShopCatalog shop({}, camos.Value());
  bool paid = false;
  for (std::size_t i = 0; i < camos.Value().size(); ++i) {
    const auto price = shop.PriceOf({ShopItemType::WeaponCamo, static_cast<std::int32_t>(i)});
    // A price of 0 in the file means not for sale, so PriceOf must give nothing instead of
    // offering the item for free.
    EXPECT_EQ(price.has_value(), camos.Value()[i].Price > 0) << camos.Value()[i].Name;
    paid = paid || price.has_value();
  }
  // Without at least one paid entry the loop above would also pass on a list in which nothing can
  // be bought.
  EXPECT_TRUE(paid);
  // The size is one past the last valid index.
  EXPECT_FALSE(shop.PriceOf({ShopItemType::WeaponCamo, static_cast<std::int32_t>(camos.Value().size())}));
  // The last price is 2^32, which would become 0 if it were cut to 32 bits.
  for (const char* bad : {"", "{}", R"({"GlobalCamos":[{"Name":"A"}]})", R"({"GlobalCamos":[{"Price":1}]})",
                          R"({"GlobalCamos":[{"Name":"A","Price":4294967296}]})"}) {
    EXPECT_FALSE(ShopCatalog::ParseCamouflages(bad)) << bad;
  }
}

TEST(Receipts, LocalStoreReceiptsMustCarryTheKeysSignature) {
  auto receipt = protocol::IssueLocalStoreReceipt(42, "tx-1", "rask.coins.1000", "k");
  ASSERT_TRUE(receipt);
  const LocalStoreReceiptValidator validator("k");
  auto ok = validator.Validate(receipt.Value());
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok.Value().AccountId, 42);
  EXPECT_EQ(ok.Value().TransactionId, "tx-1");
  EXPECT_EQ(ok.Value().ProductId, "rask.coins.1000");
  EXPECT_FALSE(LocalStoreReceiptValidator("other").Validate(receipt.Value()));
  std::string tampered = receipt.Value();
  // The replacement has the same length and leaves the old signature in place, so only the
  // signature check can notice the changed product.
  tampered.replace(tampered.find("1000"), 4, "9999");
  EXPECT_FALSE(validator.Validate(tampered));
  std::string otherAccount = receipt.Value();
  otherAccount.replace(otherAccount.find(":42:"), 4, ":43:");
  EXPECT_FALSE(validator.Validate(otherAccount)) << "the account is signed too";
  EXPECT_FALSE(validator.Validate("local1:42:tx:p:" + std::string(64, '0')));
  // The other fields stay the same, so the account alone decides: it must be a positive decimal
  // without leading zeros that fits in 32 signed bits. 2147483648 is one too many.
  for (const char* account : {"0", "042", "-1", "2147483648", "x"}) {
    EXPECT_FALSE(
        protocol::ParseLocalStoreReceipt("local1:" + std::string(account) + ":tx:p:" + std::string(64, '0')))
        << account;
  }
  EXPECT_FALSE(validator.Validate(""));
  // Colons separate the fields of a receipt, so "tx:1" would read back as two fields and is
  // refused when issuing.
  EXPECT_FALSE(protocol::IssueLocalStoreReceipt(42, "tx:1", "p", "k"));
  EXPECT_FALSE(protocol::IssueLocalStoreReceipt(0, "tx", "p", "k"));
  // This validator turns down even the receipt that the local store validator accepted above.
  EXPECT_FALSE(NoStoreReceiptValidator().Validate(receipt.Value()));
}

}  // namespace
}  // namespace rask::server
