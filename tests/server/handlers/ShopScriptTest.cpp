// Buying items: the server checks the price, the list growth and the coins.

#include "HandlerFixture.h"
#include "protocol/Requests.h"

namespace rask::server::test {
namespace {

// Posts purchases for one account, kim, and then reads the account back from the store to see
// which coins and which purchase line were kept. Buy sends the price and the whole line as a
// client would, and the server answers "done" or something else. SetUp must have registered kim
// first, since the id it stores goes into each form. The refusal tests also check that the account
// is unchanged afterwards.
class ShopScript : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    id = Register("kim", "pw");  // 500 starting coins
    ASSERT_TRUE(store->SetCoins(id, 5000, "test"));
  }
  // The line is the whole list after the purchase, not just the new item. The id is kim's whatever
  // name is given, which is how a form with mismatched name and id is made.
  HttpResponse Buy(std::int32_t price, const std::string& line, const std::string& name = "kim") {
    return Post("ke_Shop", protocol::ShopPurchaseForm(name, id, price, line, Secret));
  }
  std::int32_t id = 0;
};

// Catalogue of the fixture: 0 P92 (not for sale), 1 HK-416 2800, 2 Axe 600, 3 Knife 0.
TEST_F(ShopScript, BuyingTakesTheCataloguePriceAndStoresTheLine) {
  // An entry is kind, comma, index, dash: "0,2-" is weapon 2, the axe. Each later line repeats
  // what is owned and adds one entry at its end.
  EXPECT_EQ(Buy(600, "0,2-").Body, "done");
  EXPECT_EQ(Buy(2800, "0,2-0,1-").Body, "done");
  EXPECT_EQ(Buy(0, "0,2-0,1-0,3-").Body, "done");
  const Account a = MustFind("kim");
  EXPECT_EQ(a.Coins, 5000 - 600 - 2800);
  EXPECT_EQ(a.Purchases, "0,2-0,1-0,3-");
  auto ledger = store->CoinLedger(id, 5);
  ASSERT_TRUE(ledger);
  EXPECT_EQ(ledger.Value()[1].Cause, "shop");
}

// Camouflages of the fixture: 0 Factory (free), 1 Urban 300.
TEST_F(ShopScript, PaidCamouflagesAreSoldAtTheirPriceAndFreeOnesNot) {
  EXPECT_NE(Buy(0, "1,0-").Body, "done") << "a free camouflage is everyone's already";
  EXPECT_NE(Buy(100, "1,1-").Body, "done") << "not the catalogue's price";
  EXPECT_NE(Buy(300, "1,2-").Body, "done") << "no such camouflage";
  EXPECT_EQ(Buy(300, "1,1-").Body, "done");
  const Account a = MustFind("kim");
  EXPECT_EQ(a.Coins, 5000 - 300);
  EXPECT_EQ(a.Purchases, "1,1-");
}

TEST_F(ShopScript, Refusals) {
  // Owning the axe gives the cases below a list to extend or to break. It leaves 4400 coins, more
  // than any price tried, so no case fails for want of money.
  ASSERT_EQ(Buy(600, "0,2-").Body, "done");
  struct Case {
    const char* what;
    std::int32_t price;
    std::string line;
  };
  // Cases vary one thing where they can. For "two items at once", 2800 is the right sum of 2800
  // and 0, so only the number of new entries is wrong.
  const std::vector<Case> cases = {
      {"price below the catalogue", 1, "0,2-0,1-"},
      {"price above the catalogue", 3000, "0,2-0,1-"},
      {"two items at once", 2800, "0,2-0,1-0,3-"},
      {"an old item changed", 2800, "0,3-0,1-"},
      {"an old item dropped", 2800, "0,1-"},
      {"nothing added", 0, "0,2-"},
      {"already owned", 600, "0,2-0,2-"},
      {"not for sale", 0, "0,2-0,0-"},
      {"unknown weapon", 0, "0,2-0,99-"},
      {"another kind", 0, "0,2-1,1-"},
      {"malformed line", 0, "0,2-x,1-"},
      {"injection in the line", 2800, "0,2-0,1-'; DROP TABLE accounts;--"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Buy(c.price, c.line).Body, "done") << c.what;
  }
  // The line and the price are good here; only the secret the form is made with differs from the
  // server's.
  EXPECT_EQ(Post("ke_Shop", protocol::ShopPurchaseForm("kim", id, 2800, "0,2-0,1-", "bad")).Status, 403);
  Register("lee", "pw");
  EXPECT_NE(Buy(2800, "0,2-0,1-", "lee").Body, "done");  // lee's hash, kim's id
  const Account a = MustFind("kim");
  EXPECT_EQ(a.Purchases, "0,2-");
  EXPECT_EQ(a.Coins, 4400);
}

TEST_F(ShopScript, CoinsMustSuffice) {
  // One coin less than the price of 2800, the nearest balance that must still be refused.
  ASSERT_TRUE(store->SetCoins(id, 2799, "test"));
  EXPECT_NE(Buy(2800, "0,1-").Body, "done");
  EXPECT_EQ(MustFind("kim").Coins, 2799);
  EXPECT_EQ(MustFind("kim").Purchases, "");
}

}  // namespace
}  // namespace rask::server::test
