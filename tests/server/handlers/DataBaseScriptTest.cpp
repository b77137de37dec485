// The DataBase script's request kinds, coin-pack receipts included.

#include <tuple>

#include "HandlerFixture.h"
#include "protocol/CoinPurchaseData.h"
#include "protocol/FriendList.h"
#include "protocol/LocalStoreReceipt.h"
#include "protocol/RequestHash.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"

namespace rask::server::test {
namespace {

using protocol::Form;

// Sends the many request kinds of one script, told apart by the form's "typ" field, and checks the
// reply together with the account, the coin ledger or the stored values. Every test starts with
// the account hana, 500 coins and her id in the fixture; coin totals then carry on from step to
// step, so reordering requests changes the expected numbers. For purchases, Receipt signs a store
// receipt and BuyPack wraps it in JSON and posts it in hana's name. Many refusals still have
// status 200, so those tests look for the missing "save" or "success" in the body.
class DataBaseScript : public HandlerFixture {
 protected:
  // The base class has to set up first, because Register needs its store and handlers.
  void SetUp() override {
    HandlerFixture::SetUp();
    id = Register("hana", "pw");
  }
  // A buyer of 0 stands for hana, since a default argument cannot name the member id. The buyer is
  // part of what is signed. If issuing fails, the test is marked failed and an empty receipt is
  // returned.
  std::string Receipt(const std::string& transaction, const std::string& product,
                      const std::string& key = ReceiptKey, std::int32_t buyer = 0) {
    auto receipt = protocol::IssueLocalStoreReceipt(buyer != 0 ? buyer : id, transaction, product, key);
    EXPECT_TRUE(receipt);
    return receipt.ValueOr("");
  }
  // claimedCoins is only what the client says; the tests pass values that differ from the
  // catalogue to show that it is not credited.
  HttpResponse BuyPack(const std::string& product, std::int32_t claimedCoins, const std::string& receipt) {
    const auto json = protocol::FormatCoinPurchaseData({product, claimedCoins, receipt});
    return Post("ke_DataBase", protocol::CoinPurchaseForm(id, id, json, Secret));
  }
  std::int32_t id = 0;
};

TEST_F(DataBaseScript, ProgressPlayTimeAndNick) {
  EXPECT_EQ(Post("ke_DataBase", protocol::ProgressSaveForm("hana", 7, 4, 110, Secret)).Body, "success");
  EXPECT_EQ(Post("ke_DataBase", protocol::PlayTimeForm("hana", 125, Secret)).Body, "successpt");
  // Play time is added up, 125 + 5 = 130, so the client sends only the new part.
  EXPECT_EQ(Post("ke_DataBase", protocol::PlayTimeForm("hana", 5, Secret)).Body, "successpt");
  EXPECT_EQ(Post("ke_DataBase", protocol::NickChangeForm("hana", "Hanako", Secret)).Body, "successcn");
  const Account a = MustFind("hana");
  EXPECT_EQ(a.Kills, 7);
  EXPECT_EQ(a.Deaths, 4);
  EXPECT_EQ(a.Score, 110);
  EXPECT_EQ(a.PlayTime, 130);
  EXPECT_EQ(a.Nick, "Hanako");
}

TEST_F(DataBaseScript, NegativeScoreIsSavedWithTheMatchKillsAndDeaths) {
  // The loop saves 3 kills and 9 deaths three times and still reads 3 and 9: progress replaces the
  // stored values and does not add to them. INT32_MIN is the lowest score the field can hold.
  for (const std::int32_t score : {-1, -250, INT32_MIN}) {
    EXPECT_EQ(Post("ke_DataBase", protocol::ProgressSaveForm("hana", 3, 9, score, Secret)).Body, "success")
        << score;
    const Account a = MustFind("hana");
    EXPECT_EQ(std::make_tuple(a.Kills, a.Deaths, a.Score), std::make_tuple(3, 9, score));
  }
  // The record that the next sign-in reads carries it back.
  auto record = protocol::ParseUserRecord(Post("ke_Login", protocol::LoginForm("hana", "pw")).Body);
  ASSERT_TRUE(record) << record.ErrorText();
  EXPECT_EQ(record.Value().Score, INT32_MIN);
}

TEST_F(DataBaseScript, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    Form form;
    int status;
  };
  // The hand-built forms carry a correct hash, so the bad or missing number alone causes the 400.
  // "7x" must not be read as 7.
  const std::vector<Case> cases = {
      {"progress, wrong hash", protocol::ProgressSaveForm("hana", 1, 1, 1, "bad"), 403},
      // A repeated field counts with its last value, as PHP reads forms.
      {"progress, hash of another name",
       protocol::ProgressSaveForm("other", 1, 1, 1, Secret).Add("name", "hana"), 403},
      {"progress, negative kills", protocol::ProgressSaveForm("hana", -1, 0, 0, Secret), 400},
      {"progress, negative deaths", protocol::ProgressSaveForm("hana", 0, -1, 0, Secret), 400},
      {"progress, not a number",
       Form()
           .Add("kills", "7x")
           .Add("deaths", 0)
           .Add("score", 0)
           .Add("name", "hana")
           .Add("typ", 1)
           .Add("hash", protocol::RequestHash("hana", Secret)),
       400},
      {"progress, missing score",
       Form()
           .Add("kills", 1)
           .Add("deaths", 0)
           .Add("name", "hana")
           .Add("typ", 1)
           .Add("hash", protocol::RequestHash("hana", Secret)),
       400},
      {"play time, negative", protocol::PlayTimeForm("hana", -5, Secret), 400},
      {"nick, too long", protocol::NickChangeForm("hana", std::string(33, 'n'), Secret), 400},
      {"coins, wrong hash", protocol::CoinsSetForm(id, 100, "bad"), 403},
      {"unknown typ", Form().Add("typ", 2).Add("name", "hana"), 400},
      {"no typ", Form().Add("name", "hana"), 400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Post("ke_DataBase", c.form).Status, c.status) << c.what;
  }
  // These characters would break the sign-in record, whose parts are separated by '|'. Only the
  // missing success mark is checked, not the status.
  for (const char* nick : {"a|b", "a\nb", "a\rb"}) {
    const auto reply = Post("ke_DataBase", protocol::NickChangeForm("hana", nick, Secret));
    EXPECT_EQ(reply.Body.find("successcn"), std::string::npos) << reply.Body;
  }
  EXPECT_EQ(Post("ke_DataBase", protocol::ProgressSaveForm("ghost", 1, 1, 1, Secret)).Body.find("success"),
            std::string::npos);
  // Checked once at the end, so it covers all the refusals above; the nick is still the one
  // Register gave.
  const Account a = MustFind("hana");
  EXPECT_EQ(a.Kills, 0);
  EXPECT_EQ(a.PlayTime, 0);
  EXPECT_EQ(a.Nick, "hanaNick");
  EXPECT_EQ(a.Coins, 500);
}

TEST_F(DataBaseScript, CoinTotalIsNeverNegativeAndEveryChangeIsInTheLedger) {
  EXPECT_EQ(Post("ke_DataBase", protocol::CoinsSetForm(id, 800, Secret)).Body, "save");
  EXPECT_EQ(Post("ke_DataBase", protocol::CoinsSetForm(id, -1, Secret)).Body.find("save"), std::string::npos);
  EXPECT_EQ(MustFind("hana").Coins, 800);
  // Entries come newest first. The rise from 500 to 800 is on top with 300, so the refused -1 left
  // no entry; the second entry at least is older than this change.
  auto ledger = store->CoinLedger(id, 10);
  ASSERT_TRUE(ledger);
  ASSERT_GE(ledger.Value().size(), 2u);
  EXPECT_EQ(ledger.Value()[0].Cause, "set");
  EXPECT_EQ(ledger.Value()[0].Delta, 300);
}

TEST_F(DataBaseScript, ACoinChangeIsAppliedToTheStoredTotalAndNamesIt) {
  // "coins" is the client's expectation, for servers that only set totals.
  EXPECT_EQ(Post("ke_DataBase", protocol::CoinsChangeForm(id, 999, 50, Secret)).Body, "save550");
  EXPECT_EQ(Post("ke_DataBase", protocol::CoinsChangeForm(id, 0, -30, Secret)).Body, "save520");
  struct Case {
    const char* what;
    Form form;
    int status;
  };
  // The balance is 520, so -521 would leave -1, and adding 2147483647 would pass the largest
  // 32-bit number. The last form is a valid request to set a total that turns into a change
  // through the added field.
  const std::vector<Case> refused = {
      {"more than the balance", protocol::CoinsChangeForm(id, 0, -521, Secret), 200},
      {"beyond 32 bits", protocol::CoinsChangeForm(id, 0, 2147483647, Secret), 200},
      {"no such account", protocol::CoinsChangeForm(id + 100, 0, 5, Secret), 200},
      {"wrong hash", protocol::CoinsChangeForm(id, 0, 5, "bad"), 403},
      {"not a number", protocol::CoinsSetForm(id, 0, Secret).Add("change", "5x"), 400},
  };
  for (const auto& c : refused) {
    const auto reply = Post("ke_DataBase", c.form);
    EXPECT_EQ(reply.Status, c.status) << c.what;
    EXPECT_EQ(reply.Body.find("save"), std::string::npos) << c.what << ": " << reply.Body;
  }
  EXPECT_EQ(MustFind("hana").Coins, 520);
  auto ledger = store->CoinLedger(id, 10);
  ASSERT_TRUE(ledger);
  ASSERT_GE(ledger.Value().size(), 2u);
  // The top entry is still the -30, so no refused change reached the ledger.
  EXPECT_EQ(ledger.Value()[0].Cause, "change");
  EXPECT_EQ(ledger.Value()[0].Delta, -30);
  EXPECT_EQ(ledger.Value()[1].Delta, 50);
}

// Anyone with the client's secret can send any total, so a rise beyond what
// play earns (per request, or summed over an hour) is refused and listed for
// operators; falls and verified purchases are not held back.
TEST_F(DataBaseScript, CoinRisesBeyondTheLimitsAreRefusedAndFlagged) {
  settings.MaxCoinRisePerRequest = 1000;
  settings.MaxCoinRisePerHour = 2500;
  Rebuild();  // 500 starting coins
  const auto save = [&](const Form& form) { return Post("ke_DataBase", form).Body; };
  EXPECT_EQ(save(protocol::CoinsSetForm(id, 1500, Secret)), "save") << "a rise of exactly the limit";
  // From 1500 to 2501 is a rise of 1001, one over the limit per request. The change of 1001 below
  // fails for the same reason, whichever way the rise is sent.
  EXPECT_EQ(save(protocol::CoinsSetForm(id, 2501, Secret)).find("save"), std::string::npos);
  EXPECT_EQ(save(protocol::CoinsChangeForm(id, 0, 1001, Secret)).find("save"), std::string::npos);
  // Gives 2500 and brings the hour's rises to 1000 + 1000 = 2000; the refused ones do not count.
  EXPECT_EQ(save(protocol::CoinsChangeForm(id, 0, 1000, Secret)), "save2500");
  EXPECT_EQ(save(protocol::CoinsChangeForm(id, 0, 600, Secret)).find("save"), std::string::npos)
      << "2,000 gained this hour; 600 more passes the hour's 2,500";
  EXPECT_EQ(save(protocol::CoinsSetForm(id, 100, Secret)), "save") << "falls are never held back";
  // 5000 coins exceed both limits, yet a verified purchase is credited in full: 100 + 5000 = 5100.
  EXPECT_EQ(BuyPack("rask.coins.5000", 5000, Receipt("t-rise", "rask.coins.5000")).Body.rfind("success", 0),
            0u);
  EXPECT_EQ(MustFind("hana").Coins, 5100);
  now += 3601;
  EXPECT_EQ(save(protocol::CoinsChangeForm(id, 0, 600, Secret)), "save5700") << "a new hour";

  auto flags = store->ListCoinFlags(10);
  ASSERT_TRUE(flags);
  // One flag for each refused rise: the set to 2501 and the changes of 1001 and 600. They are
  // listed newest first, so index 2 is the earliest.
  ASSERT_EQ(flags.Value().size(), 3u);
  EXPECT_EQ(flags.Value()[2].Name, "hana");
  EXPECT_EQ(flags.Value()[2].CoinsBefore, 1500);
  EXPECT_EQ(flags.Value()[2].CoinsAsked, 2501);
  EXPECT_EQ(flags.Value()[2].Address, Peer);
}

TEST_F(DataBaseScript, KeyValueAndMetadata) {
  // The spaces outside the strings are there to be removed, and the '|' inside a value tests that
  // the sign-in record can still be split.
  const std::string meta = R"({ "rawData" : {"WeaponsLoadouts":"1,2|3","ClassKit":2} })";
  EXPECT_EQ(Post("ke_DataBase", protocol::SaveValueForm(id, id, "meta", meta, Secret)).Body, "save");
  // A plain word is fine under this key, while the next request shows that "meta" has to be valid
  // JSON.
  EXPECT_EQ(Post("ke_DataBase", protocol::SaveValueForm(id, id, "lastMap", "Harbour", Secret)).Body, "save");
  EXPECT_EQ(Post("ke_DataBase", protocol::SaveValueForm(id, id, "meta", "{not json", Secret)).Status, 400);
  EXPECT_EQ(Post("ke_DataBase", protocol::SaveValueForm(id, id, "k", "a\nb", Secret)).Status, 400);
  // The two ids in the form differ, which is refused with 403 like a wrong hash.
  EXPECT_EQ(Post("ke_DataBase", protocol::SaveValueForm(id + 1, id, "k", "v", Secret)).Status, 403);
  EXPECT_EQ(Post("ke_DataBase", protocol::SaveValueForm(id, id, "k", std::string(20000, 'v'), Secret)).Status,
            400);

  // The metadata comes back compact as part 15 and the record still splits.
  auto record = protocol::ParseUserRecord(Post("ke_Login", protocol::LoginForm("hana", "pw")).Body);
  ASSERT_TRUE(record) << record.ErrorText();
  // The text sent has no spaces inside its strings, so any space left would mean it was not
  // compacted.
  EXPECT_EQ(record.Value().MetaDataJson.find(' '), std::string::npos);
  EXPECT_NE(record.Value().MetaDataJson.find("\"ClassKit\":2"), std::string::npos);
}

// Keys may hold spaces, punctuation, non-ASCII text and even a line break, or be empty; a line
// break is refused only in values. The bound lies between 64, stored, and 65, refused.
TEST_F(DataBaseScript, AnyTextKeyIsStoredWithinTheLengthBound) {
  const std::string stored[] = {"key with spaces!",
                                "Loadout #2",
                                "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                                "a/b:c|d'; --",
                                std::string(64, 'k'),
                                "line\nbreak",
                                ""};
  for (const std::string& key : stored) {
    const std::string value = "value of " + std::to_string(key.size());
    EXPECT_EQ(Post("ke_DataBase", protocol::SaveValueForm(id, id, key, value, Secret)).Body, "save") << key;
    // Read straight from the store, to show that the key was kept exactly as sent and not cleaned
    // up or cut.
    EXPECT_EQ(store->LoadValue(id, key).Value(), std::optional<std::string>(value)) << key;
  }
  // The explicit length of 10 keeps the part after the NUL; otherwise the key would be a harmless
  // "nul".
  const std::string refused[] = {std::string(65, 'k'), "bad\xff", std::string("nul\0inside", 10)};
  for (const std::string& key : refused) {
    EXPECT_EQ(Post("ke_DataBase", protocol::SaveValueForm(id, id, key, "v", Secret)).Status, 400) << key;
  }
}

TEST_F(DataBaseScript, FriendList) {
  Register("ivan", "pw");
  // "jo" has no account here and is stored all the same: friend names are not looked up.
  EXPECT_EQ(Post("ke_DataBase", protocol::FriendListForm("hana", {"ivan", "jo"}, Secret)).Body, "success");
  EXPECT_EQ(MustFind("hana").Friends, (std::vector<std::string>{"ivan", "jo"}));
  EXPECT_EQ(Post("ke_DataBase", protocol::FriendListForm("hana", {"a|b"}, Secret)).Status, 400);
  EXPECT_EQ(Post("ke_DataBase", protocol::FriendListForm("hana", {"x"}, "bad")).Status, 403);
  // An empty list is a valid request that clears the stored one.
  EXPECT_EQ(Post("ke_DataBase", protocol::FriendListForm("hana", {}, Secret)).Body, "success");
  EXPECT_TRUE(MustFind("hana").Friends.empty());
}

TEST_F(DataBaseScript, CoinPackIsCreditedFromTheCatalogueOnce) {
  // The client claims 999999 coins; the catalogue says 1000.
  const auto first = BuyPack("rask.coins.1000", 999999, Receipt("tx-1", "rask.coins.1000"));
  EXPECT_EQ(first.Body, "success1500");
  // A replay credits nothing and answers like the first time, so that a client
  // that lost the first reply can still confirm the purchase.
  for (int i = 0; i < 3; ++i) {
    // Each round signs a new receipt, but the transaction stays tx-1, and that is what marks it as
    // a replay. The total remains 1500.
    EXPECT_EQ(BuyPack("rask.coins.1000", 1000, Receipt("tx-1", "rask.coins.1000")).Body, "success1500");
  }

  struct Case {
    const char* what;
    std::string product;
    std::string receipt;
  };
  // The receipt for the unknown pack is properly signed, so it fails on the catalogue, not on the
  // signature. The one for another product is genuine too, but names a cheaper pack than the one
  // asked for.
  const std::vector<Case> refused = {
      {"forged signature", "rask.coins.5000", Receipt("tx-2", "rask.coins.5000", "guessed-key")},
      {"receipt for another product", "rask.coins.5000", Receipt("tx-3", "rask.coins.1000")},
      {"unknown pack", "rask.coins.x", Receipt("tx-4", "rask.coins.x")},
      {"not a receipt", "rask.coins.1000", "anything"},
      {"empty receipt", "rask.coins.1000", ""},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(BuyPack(c.product, 1, c.receipt).Body.find("success"), std::string::npos) << c.what;
  }
  EXPECT_EQ(Post("ke_DataBase", protocol::CoinPurchaseForm(id, id, "{]", Secret)).Status, 400);
  EXPECT_EQ(MustFind("hana").Coins, 1500);

  // Another account cannot use hana's receipt, neither a credited one nor a
  // new one, and a receipt issued to jo is no good to hana.
  const auto other = Register("jo", "pw");
  // Both receipts are issued to hana and sent with jo's own id and a correct hash. tx-1 is already
  // credited, tx-5 is new, so the refusal of tx-5 cannot come from the replay check.
  for (const char* transaction : {"tx-1", "tx-5"}) {
    const auto json =
        protocol::FormatCoinPurchaseData({"rask.coins.1000", 1000, Receipt(transaction, "rask.coins.1000")});
    EXPECT_EQ(
        Post("ke_DataBase", protocol::CoinPurchaseForm(other, other, json, Secret)).Body.find("success"),
        std::string::npos)
        << transaction;
  }
  EXPECT_EQ(BuyPack("rask.coins.1000", 1000, Receipt("tx-6", "rask.coins.1000", ReceiptKey, other))
                .Body.find("success"),
            std::string::npos);
  EXPECT_EQ(MustFind("hana").Coins, 1500);
  EXPECT_EQ(MustFind("jo").Coins, 500);
}

TEST_F(DataBaseScript, CoinPacksAreRefusedWithoutAReceiptKey) {
  receipts = std::make_unique<NoStoreReceiptValidator>();
  Rebuild();
  // The receipt is signed with the usual key, so the refusal comes from the validator that was
  // swapped in.
  EXPECT_EQ(BuyPack("rask.coins.1000", 1000, Receipt("tx-9", "rask.coins.1000")).Body.find("success"),
            std::string::npos);
  EXPECT_EQ(MustFind("hana").Coins, 500);
}

}  // namespace
}  // namespace rask::server::test
