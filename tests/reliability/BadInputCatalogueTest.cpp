// The bad-input catalogue against `rask serve` on SQLite: every case gets a
// clear refusal (a 4xx, or a 200 without the request's token; never a 5xx or
// an empty body) or, where the case is ordinary input after all, the
// script's reply; after every refused case the store is unchanged, compared
// row by row with a dump taken before it. Two tables that note refusals
// for operators are left out of the dump, since that is their job: the
// sign-in limiter's counters and the coin totals refused as rising too fast.

#include <gtest/gtest.h>

#include <iostream>

#include "protocol/ClanRequests.h"
#include "protocol/CoinPurchaseData.h"
#include "protocol/Fields.h"
#include "protocol/LocalStoreReceipt.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"
#include "protocol/SupportReply.h"
#include "protocol/UserRecord.h"
#include "reliability/BadInputCatalogue.h"
#include "reliability/CampaignServer.h"
#include "reliability/SqliteFile.h"

namespace rask::testing {
namespace {

namespace pf = rask::protocol::field;
using protocol::Form;

// Wraps one running server and the requests that bring an account into a known state. The helpers
// go through the same scripts as the cases do and check with EXPECT, so a failed step is recorded
// but does not end the test; the caller has to look at what they return.
class Seeded {
 public:
  bool Setup() { return server.Start(); }

  // Registration answers only "success", so the id is learned by signing in afterwards with the
  // same password. A sign-in reply that does not parse gives 0, which the test takes as "no
  // account" and stops on.
  std::int32_t Register(const std::string& name, const std::string& email = {}) {
    const std::string password = Password(name);
    protocol::RegistrationData data;
    data.UserName = name;
    data.NickName = name;
    data.Password = password;
    data.Email = email;
    data.EmailVerification = 1;
    EXPECT_EQ(server.Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, CampaignSecret)).Body,
              "success");
    auto record =
        protocol::ParseUserRecord(server.Post("ke_Login", protocol::LoginForm(name, password)).Body);
    EXPECT_TRUE(record) << name;
    return record ? record.Value().ID : 0;
  }
  void CreditPack(std::int32_t id, const std::string& transaction) {
    // The receipt is signed for this account, transaction and product with the key the server was
    // given in its receipt key file. Each call in this test uses its own transaction name.
    auto receipt = protocol::IssueLocalStoreReceipt(id, transaction, "rask.coins.5000", CampaignReceiptKey);
    const auto data = protocol::FormatCoinPurchaseData({"rask.coins.5000", 5000, receipt.Value()});
    EXPECT_TRUE(protocol::HasToken(
        server.Post("ke_DataBase", protocol::CoinPurchaseForm(id, id, data, CampaignSecret)).Body,
        "success"));
  }
  // Derived from the name alone, so a later request can rebuild the password of an account without
  // storing it: c_login gives "pw-c_login-catalogue".
  static std::string Password(const std::string& name) { return "pw-" + name + "-catalogue"; }

  CampaignServer server;
};

// Turns a form that is filled in correctly into a base for the catalogue. The last three lists are
// told apart by position only: subject fields, then (after the token) free text, then fields where
// any bytes will do.
BaseRequest Base(std::string kind, std::string script, const Form& form, std::vector<std::string> subject,
                 std::string token, std::vector<std::string> freeText = {},
                 std::vector<std::string> anyBytes = {}) {
  BaseRequest base;
  base.Kind = std::move(kind);
  base.Script = std::move(script);
  base.Fields = form.Fields();
  base.SubjectFields = std::move(subject);
  // Read off the form itself, so the caller never states whether a request is signed. It looks in
  // base.Fields and must therefore come after that assignment.
  base.Hashed = net::FieldValue(base.Fields, "hash").has_value();
  base.Token = std::move(token);
  base.FreeText = std::move(freeText);
  base.AnyBytes = std::move(anyBytes);
  return base;
}

TEST(BadInputCatalogue, EveryCaseIsRefusedClearlyAndLeavesTheStoreAsItWas) {
  Seeded seeded;
  ASSERT_TRUE(seeded.Setup()) << seeded.server.Output();
  auto& server = seeded.server;
  const std::string secret = CampaignSecret;

  // The kinds that write mostly have an account of their own, so a case that is carried out for
  // one kind does not shift the starting state of another.
  const auto login = seeded.Register("c_login");
  const auto reset = seeded.Register("c_reset", "c_reset@example.test");
  const auto change = seeded.Register("c_change");
  const auto progress = seeded.Register("c_progress");
  const auto nick = seeded.Register("c_nick");
  const auto coins = seeded.Register("c_coins");
  const auto pack = seeded.Register("c_pack");
  const auto value = seeded.Register("c_value");
  const auto ban = seeded.Register("c_ban");
  const auto clan = seeded.Register("c_clan");
  const auto support = seeded.Register("c_support");
  const auto shop = seeded.Register("c_shop");
  // Register() gives 0 on failure. Stopping here keeps the forms below from being built around an
  // account that does not exist.
  ASSERT_TRUE(login && reset && change && progress && nick && coins && pack && value && ban && clan &&
              support && shop);
  seeded.CreditPack(coins, "seed-coins");
  seeded.CreditPack(clan, "seed-clan");
  seeded.CreditPack(shop, "seed-shop");
  Form create = protocol::ClanForm(protocol::ClanType::Create, secret);
  create.Add(pf::Id, clan)
      .Add(protocol::field::ClanName, "Seeded")
      .Add(protocol::field::ClanDescription, "A clan");
  const Reply created = server.Post("ke_Clan", create);
  ASSERT_TRUE(protocol::HasToken(created.Body, "done")) << created.Body;
  // The id is the second part of the reply: in "done|12|500" the text after the first bar is
  // "12|500", and stoi stops at the next bar, which gives 12.
  const std::int32_t clanId = std::stoi(created.Body.substr(created.Body.find('|') + 1));
  ASSERT_EQ(server
                .Post("ke_Support",
                      protocol::SupportSubmitForm("c_support", "Seeded", "A seeded ticket text", secret))
                .Body,
            "success");
  // Asks for the ticket just submitted to learn its id. The close request below adds 1000 to it
  // and so names a ticket that this test never opened: id 3 would become 1003.
  const auto check = protocol::ParseSupportCheckReply(
      server.Post("ke_Support", protocol::SupportCheckForm("c_support", secret)).Body);
  ASSERT_TRUE(check && check.Value().TicketId > 0);
  // A reset key waiting, so that the second step has one to be wrong about.
  ASSERT_EQ(server
                .Post("ke_ResetPassword",
                      protocol::ResetKeyRequestForm("c_reset", "c_reset@example.test", "LS-ABCDEFGH", secret))
                .Body,
            "success");

  // Only filled in here and not sent, so the name is still free when the registration cases run.
  protocol::RegistrationData fresh;
  fresh.UserName = "c_fresh";
  fresh.NickName = "c_fresh";
  fresh.Password = "pw-c_fresh-catalogue";
  fresh.Email = "fresh@example.test";
  fresh.EmailVerification = 1;
  // Signed for the c_pack account under a transaction that the seeding has not used, so the
  // purchase is still open when its cases begin.
  auto receipt =
      protocol::IssueLocalStoreReceipt(pack, "catalogue-pack", "rask.coins.1000", CampaignReceiptKey);
  const auto packData = protocol::FormatCoinPurchaseData({"rask.coins.1000", 1000, receipt.Value()});
  // Names the c_shop account, which has created no clan yet, whereas c_clan already did so above.
  Form clanCreate = protocol::ClanForm(protocol::ClanType::Create, secret);
  clanCreate.Add(pf::Id, shop)
      .Add(protocol::field::ClanName, "Second")
      .Add(protocol::field::ClanDescription, "Text");

  // Step 1 says "success" to every signed request, whatever it names.
  BaseRequest reset1 =
      Base("ResetPassword step 1", "ke_ResetPassword",
           protocol::ResetKeyRequestForm("c_reset", "c_reset@example.test", "LS-KLMNOPQR", secret), {"email"},
           "success");
  reset1.AlwaysAnswersToken = true;
  // Without "change" it is the plain total, which "coins" carries.
  BaseRequest coinsChange = Base("DataBase typ 6 change", "ke_DataBase",
                                 protocol::CoinsChangeForm(coins, 4900, -100, secret), {"name"}, "save");
  coinsChange.Optional = {"coins", "change"};
  BaseRequest saveValue = Base("DataBase typ 8", "ke_DataBase",
                               protocol::SaveValueForm(value, value, "meta", "{\"rawData\":{}}", secret),
                               {"name"}, "save", {"data"}, {"key"});
  saveValue.Optional = {"key"};
  BaseRequest banUser =
      Base("Ban", "ke_Ban", protocol::BanUserForm("c_ban", "Cheating", "198.51.100.4", secret), {"name"},
           "success", {"reason"});
  banUser.Optional = {"reason"};
  banUser.Ignored = {"myIP", "mBy"};
  // The cases run one after another on a single store, so the order of this list matters. Two
  // bases are wrong on purpose even before anything is altered: step 2 of the reset carries a key
  // that was never requested, and the support close names a ticket that was not opened.
  const std::vector<BaseRequest> bases = {
      Base("Login", "ke_Login", protocol::LoginForm("c_login", Seeded::Password("c_login")), {}, "success"),
      reset1,
      Base("ResetPassword step 2", "ke_ResetPassword",
           protocol::PasswordResetForm("c_reset", "new-password-1", "LS-WRONGKEY", secret), {"name"},
           "success"),
      Base("ChangePassword", "ke_ChangePassword",
           protocol::ChangePasswordForm(change, Seeded::Password("c_change"), "new-password-2", secret),
           {"id"}, "success", {}, {"newpassword"}),
      Base("DataBase typ 1", "ke_DataBase", protocol::ProgressSaveForm("c_progress", 3, 2, 40, secret),
           {"name"}, "success", {}, {"score"}),
      Base("DataBase typ 3", "ke_DataBase", protocol::PlayTimeForm("c_progress", 60, secret), {"name"},
           "successpt"),
      Base("DataBase typ 6 total", "ke_DataBase", protocol::CoinsSetForm(coins, 4000, secret), {"name"},
           "save"),
      coinsChange,
      Base("DataBase typ 7", "ke_DataBase", protocol::CoinPurchaseForm(pack, pack, packData, secret),
           {"name"}, "success"),
      saveValue,
      Base("BanList typ 1", "ke_BanList", protocol::BanCheckForm("c_login"), {}, "yes"),
      Base("RequestUser typ 2", "ke_RequestUser", protocol::UserCheckForm("c_login"), {}, "yes"),
      banUser,
      Base("Clans type 99", "ke_Clan", protocol::ClanScoreForm(clanId, 25, secret), {}, "done"),
      Base("Clans type 2", "ke_Clan", clanCreate, {}, "done", {"clanName", "clanDescription"}),
      Base("Support type 1", "ke_Support",
           protocol::SupportSubmitForm("c_support", "Title", "A message of help", secret), {"name"},
           "success", {"title", "content"}),
      Base("Support type 2", "ke_Support", protocol::SupportCheckForm("c_login", secret), {"name"}, "reply"),
      Base("Support type 5", "ke_Support",
           protocol::SupportCloseForm("c_support", check.Value().TicketId + 1000, secret), {"name"},
           "success"),
      Base("Shop", "ke_Shop", protocol::ShopPurchaseForm("c_shop", shop, 1200, "0,0", secret), {"name"},
           "done"),
      // Late: the nicks it takes must not turn another kind's bad nick into a player.
      Base("DataBase typ 4", "ke_DataBase", protocol::NickChangeForm("c_nick", "Nicky", secret), {"name"},
           "successcn", {"nick"}),
      // Last: the names it registers must not turn another kind's bad name into an account.
      Base("Register", "ke_RegisterWithEmail", protocol::RegistrationForm(fresh, secret),
           {"name", "password"}, "success", {"name", "nick"}, {"password"}),
  };
  const auto catalogue = BuildCatalogue(bases, secret);
  // A floor on the size, because the loop below would pass without a word over an empty or badly
  // shrunken catalogue.
  ASSERT_GE(catalogue.size(), 400U);

  const SqliteFile file(server.DbFile());
  const std::set<std::string> counters = {"attempts", "coin_flags"};
  // Read from the database file itself and not through the server, so the comparison does not
  // depend on what the server reports. An empty dump would equal the next empty dump and prove
  // nothing, hence the check that follows.
  std::string before = file.Dump(counters);
  ASSERT_FALSE(before.empty());
  int held = 0;
  int carried = 0;
  for (const auto& c : catalogue) {
    // Sent raw because the body is already in its final form, odd bytes included; Post() would
    // need a Form and encode it anew.
    const Reply reply = server.PostRaw(c.Script, c.Body);
    const std::string after = file.Dump(counters);
    // Both parts are needed: the token in a reply with another status does not count as carried
    // out.
    const bool carriedOut = reply.Status == 200 && protocol::HasToken(reply.Body, c.Token);
    // A 404 with a text passes, a 503 fails, and so does a 200 with nothing in it or a connection
    // that broke.
    const bool clear = !reply.Transport && reply.Status >= 200 && reply.Status < 500 && !reply.Body.empty();
    bool ok = clear;
    if (c.Expected == Expect::Refused) {
      ok = ok && !carriedOut && after == before;
    } else {
      // Such a case may go either way, but not halfway: a store that changed without the token in
      // the reply fails here.
      ok = ok && (carriedOut || after == before);
    }
    if (carriedOut) ++carried;
    if (ok) {
      ++held;
    } else {
      // Recorded without ending the loop, so one run lists every case that does not hold. The body
      // is cut to 160 bytes to keep the list readable.
      ADD_FAILURE() << c.Label << ": " << reply.Status << " \"" << reply.Body.substr(0, 160) << "\""
                    << (after != before ? " and the store changed" : "");
    }
    // Moves the reference forward even after a failure or a case that was carried out, so each
    // change is charged to the one case that made it and not to all that follow.
    before = after;
  }
  std::cout << "bad-input catalogue: " << catalogue.size() << " cases, " << held << " held (" << carried
            << " of them ordinary input, carried out)\n";
  // "ok" is SQLite's own answer for a sound file. It is asked once at the end, after all the cases
  // have written what they could.
  EXPECT_EQ(file.IntegrityCheck(), "ok");
}

}  // namespace
}  // namespace rask::testing
