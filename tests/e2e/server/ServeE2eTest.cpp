// The real `rask serve` and `rask admin` processes: a client flow over
// loopback, the access log and metrics, a receipt raced by 100 clients,
// SIGKILL during writes, the command lines, tickets across renames, and
// forged Facebook sign-ins.

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "ServerProcess.h"
#include "protocol/CoinPurchaseData.h"
#include "protocol/LocalFacebookToken.h"
#include "protocol/LocalStoreReceipt.h"
#include "protocol/RequestHash.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"
#include "server/store/Store.h"

namespace rask::server::e2e {
namespace {

constexpr const char* Secret = "e2e-secret-not-for-production";
constexpr const char* ReceiptKey = "e2e-receipt-key";

// Gives each test its own temporary folder with a SQLite database, an outbox and a receipt key
// file, so tests share no accounts. The helpers take the server as an argument because some tests
// run more than one process on that folder.
class ServeE2e : public ::testing::Test {
 protected:
  // Runs once before the first test, so libcurl is set up before any test starts threads that make
  // requests.
  static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  void SetUp() override {
    // Two random numbers go into the name because create_directories accepts a folder that already
    // exists, and a clash would silently share its database.
    std::random_device rd;
    folder =
        std::filesystem::temp_directory_path() / ("rask-e2e-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a server reads it.
    std::ofstream(folder / "receipt.key") << ReceiptKey << "\n";
  }
  void TearDown() override {
    // With an error code remove_all reports failure through ec instead of throwing out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // The server, the admin commands and MakeStore must all be given this same URL, or the checks
  // would look at another database.
  std::string DbUrl() const { return "sqlite:" + (folder / "rask.db").string(); }
  // Port 0 for both listeners lets the system choose, so the real ports are known only after Start
  // has read them from the startup line. The low Argon2 cost keeps registrations and logins quick,
  // and the high registration limit lets one address create many accounts.
  std::vector<std::string> Options() const {
    return {"--listen",
            "127.0.0.1:0",
            "--db",
            DbUrl(),
            "--content",
            ContentDir().string(),
            "--metrics",
            "127.0.0.1:0",
            "--outbox",
            (folder / "outbox").string(),
            "--receipt-key-file",
            (folder / "receipt.key").string(),
            "--argon2-memory",
            "256",
            "--argon2-iterations",
            "1",
            "--registrations-per-address",
            "1000000"};
  }
  Reply Post(const ServerProcess& server, const std::string& script, const protocol::Form& form) {
    const std::string body = form.Encode();
    return Http(server.BaseUrl() + script + ".php", &body);
  }
  // Registers an account and then logs in, because the registration reply is only "success" and
  // the ID comes with the user record. It uses EXPECT, since ASSERT can't be used in a function
  // that returns a value; on failure the caller gets 0.
  std::int32_t Register(const ServerProcess& server, const std::string& name) {
    const std::string password = "pw-" + name;  // RegistrationData holds views
    protocol::RegistrationData data;
    data.UserName = name;
    data.NickName = name;
    data.Password = password;
    data.EmailVerification = 1;
    EXPECT_EQ(Post(server, "ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret)).Body, "success");
    auto record =
        protocol::ParseUserRecord(Post(server, "ke_Login", protocol::LoginForm(name, "pw-" + name)).Body);
    EXPECT_TRUE(record) << name;
    return record ? record.Value().ID : 0;
  }
  std::filesystem::path folder;
};

TEST_F(ServeE2e, ClientFlowAccessLogAndMetrics) {
  ServerProcess server;
  ASSERT_TRUE(server.Start(Options(), Secret)) << server.Output();
  EXPECT_NE(server.StartupLine().find("store sqlite:"), std::string::npos);

  const Reply init = Http(server.BaseUrl() + "ke_Init.php");
  EXPECT_EQ(init.Body, "127.0.0.1|1.0");
  EXPECT_EQ(Http(server.BaseUrl().substr(0, server.BaseUrl().size() - 5) + "/php/custom_UserLimit.php").Body,
            "0");
  const auto id = Register(server, "wendy");
  EXPECT_EQ(Post(server, "ke_DataBase", protocol::ProgressSaveForm("wendy", 3, 1, 50, Secret)).Body,
            "success");
  EXPECT_EQ(Post(server, "ke_DataBase", protocol::CoinsSetForm(id, 700, Secret)).Body, "save");
  // This one wrong password is what the metrics and log checks below look for as result 2. The
  // undecodable body after it is answered with status 400 instead.
  EXPECT_EQ(Post(server, "ke_Login", protocol::LoginForm("wendy", "wrong")).Body, "2");
  const std::string junk = "%%%";
  EXPECT_EQ(Http(server.BaseUrl() + "ke_Login.php", &junk).Status, 400);

  // The expected numbers follow from the requests above: one login with result 2, and two
  // ke_DataBase calls, the progress save and the coin total.
  const Reply metrics = Http("http://127.0.0.1:" + std::to_string(server.MetricsPort()) + "/metrics");
  EXPECT_NE(metrics.Body.find("rask_requests_total{script=\"ke_Login\",result=\"2\"} 1"), std::string::npos)
      << metrics.Body;
  EXPECT_NE(metrics.Body.find("rask_request_duration_seconds_count{script=\"ke_DataBase\"} 2"),
            std::string::npos);

  // Stop waits for the process to end and then drains its pipe, so the log searched below includes
  // the last lines.
  server.Stop(SIGTERM);
  const std::string log = server.Output();
  EXPECT_NE(log.find(" ke_DataBase typ=1 success 200 "), std::string::npos) << log;
  // A dash stands where the ke_DataBase line has its typ, and the result code comes before the
  // HTTP status.
  EXPECT_NE(log.find(" ke_Login - 2 200 "), std::string::npos) << log;
  // Nothing of a form reaches the log: no password, no hash, no secret.
  EXPECT_EQ(log.find("pw-wendy"), std::string::npos);
  EXPECT_EQ(log.find(Secret), std::string::npos);
  EXPECT_EQ(log.find(protocol::RequestHash("wendy", Secret)), std::string::npos);
}

TEST_F(ServeE2e, OneReceiptRacedByAHundredClientsIsCreditedOnce) {
  ServerProcess server;
  ASSERT_TRUE(server.Start(Options(), Secret)) << server.Output();
  const auto id = Register(server, "xena");
  auto receipt = protocol::IssueLocalStoreReceipt(id, "race-1", "rask.coins.1000", ReceiptKey);
  ASSERT_TRUE(receipt);
  // Encoded once before the threads start; they all only read this string, so it needs no lock.
  const std::string body =
      protocol::CoinPurchaseForm(
          id, id, protocol::FormatCoinPurchaseData({"rask.coins.1000", 1000, receipt.Value()}), Secret)
          .Encode();
  // Two counters keep failed requests apart from wrong answers, so a failure shows whether the
  // server dropped a connection or gave another balance.
  std::atomic<int> credited{0};
  std::atomic<int> errors{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 100; ++i) {
    clients.emplace_back([&] {
      const Reply reply = Http(server.BaseUrl() + "ke_DataBase.php", &body);
      if (reply.Transport || reply.Status != 200) ++errors;
      // Every copy is answered with the balance after one credit: a replay
      // credits nothing and lets the client confirm its purchase.
      if (reply.Body == "success1500") ++credited;
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(errors.load(), 0);
  EXPECT_EQ(credited.load(), 100);
  // The replies showed what the server said; now it is stopped and the database is read directly
  // to see what was stored.
  server.Stop();
  auto store = MakeStore(DbUrl());
  ASSERT_TRUE(store);
  auto account = store.Value()->FindAccountById(id);
  // Two things can be absent: the outer value when the read fails, the inner one when there is no
  // such account.
  ASSERT_TRUE(account && account.Value());
  EXPECT_EQ(account.Value()->Coins, 500 + 1000);  // starting coins of content/GameData.json plus one pack
}

// Eight rounds run on the same database. In each, four threads write until the server is killed,
// and the keys it confirmed are collected. At the end the store is opened directly and must hold
// every one of them.
TEST_F(ServeE2e, EveryAcknowledgedWriteSurvivesSigkill) {
  // Holds only keys whose "save" reply arrived. A write cut off by the kill may or may not have
  // been stored, so it is not checked.
  std::set<std::string> acknowledged;
  std::int32_t id = 0;
  // The fixed seed gives the same sequence of delays in each run, though thread timing still
  // varies.
  std::mt19937 random(12345);
  for (int round = 0; round < 8; ++round) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(Options(), Secret)) << server.Output();
    // Only the first round creates the account; later rounds find it in the database that survived
    // the kill.
    if (round == 0) id = Register(server, "yuri");
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
      writers.emplace_back([&, w] {
        for (int n = 0; !stop; ++n) {
          // Round, writer and counter make each key unique, such as "r2w3n17", so no later write
          // can hide a lost one.
          const std::string key =
              "r" + std::to_string(round) + "w" + std::to_string(w) + "n" + std::to_string(n);
          const std::string body = protocol::SaveValueForm(id, id, key, "v", Secret).Encode();
          const Reply reply = Http(server.BaseUrl() + "ke_DataBase.php", &body);
          if (reply.Transport) break;  // killed
          if (reply.Body == "save") {
            // Four writers insert into one set, which std::set does not allow without a lock.
            const std::lock_guard lock(mutex);
            acknowledged.insert(key);
          }
        }
      });
    }
    // The wait is 50 to 299 milliseconds, so the kills land at different points of the write load.
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 250));
    // The kill comes before the stop flag so that the writers are still sending when it lands. Set
    // the other way round, the load could run dry first and the kill would interrupt nothing. A
    // writer leaves its loop through a failed request or the flag.
    server.Stop(SIGKILL);
    stop = true;
    for (auto& writer : writers) writer.join();
  }
  // With no confirmed key the loop below would check nothing and still pass.
  ASSERT_FALSE(acknowledged.empty());
  auto store = MakeStore(DbUrl());
  ASSERT_TRUE(store) << store.ErrorText();
  auto integrity = store.Value()->IntegrityCheck();
  ASSERT_TRUE(integrity);
  EXPECT_EQ(integrity.Value(), "ok");
  // Lost keys are counted instead of failing one by one, so the message can give their number
  // against the total.
  std::size_t missing = 0;
  for (const auto& key : acknowledged) {
    auto value = store.Value()->LoadValue(id, key);
    ASSERT_TRUE(value);
    if (!value.Value()) ++missing;
  }
  EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged writes";
}

// The exit codes follow one scheme here: 2 for a command line that is not understood or lacks
// something required, 1 when the named player or ban is not found, and 0 for success and for help.
TEST_F(ServeE2e, CommandLinesAndAdmin) {
  std::string out;
  EXPECT_EQ(RunRask({"serve", "--bogus"}, out, Secret), 2);
  EXPECT_NE(out.find("--bogus"), std::string::npos);
  // RunRask appends to its output argument, so without clearing, text from an earlier command
  // could satisfy the next search.
  out.clear();
  // No secret is passed here, and the refusal has to name what is lacking.
  EXPECT_EQ(RunRask({"serve", "--db", DbUrl()}, out), 2);
  EXPECT_NE(out.find("secret"), std::string::npos);
  out.clear();
  EXPECT_EQ(RunRask({"serve", "--help"}, out), 0);
  EXPECT_NE(out.find("--secret-file"), std::string::npos);
  out.clear();
  EXPECT_EQ(RunRask({"nonsense"}, out), 2);
  out.clear();
  EXPECT_EQ(RunRask({"admin", "--help"}, out), 0);

  {
    ServerProcess server;
    ASSERT_TRUE(server.Start(Options(), Secret)) << server.Output();
    Register(server, "zack");
    EXPECT_EQ(Post(server, "ke_Support",
                   protocol::SupportSubmitForm("zack", "Help me", "Something is broken", Secret))
                  .Body,
              "success");
    // Puts the command name and the database in front of the arguments. The vector is taken by
    // value so the insert changes a copy, and text is new for each call, so a search sees only
    // that command's output.
    const auto admin = [&](std::vector<std::string> args) {
      args.insert(args.begin(), {"admin", "--db", DbUrl()});
      std::string text;
      const int code = RunRask(args, text);
      return std::make_pair(code, text);
    };
    EXPECT_EQ(admin({"ban", "zack", "--reason", "testing", "--ip", "192.0.2.5"}).first, 0);
    // The ban was written by another process while the server was running, and it counts at once
    // without a restart.
    EXPECT_EQ(Post(server, "ke_BanList", protocol::BanCheckForm("zack")).Body, "yes");
    EXPECT_NE(admin({"bans"}).second.find("zack"), std::string::npos);
    EXPECT_EQ(admin({"unban", "zack"}).first, 0);
    EXPECT_EQ(Post(server, "ke_BanList", protocol::BanCheckForm("zack")).Body, "no");
    // The ban is already gone, so a second unban has nothing to lift and exits with 1.
    EXPECT_EQ(admin({"unban", "zack"}).first, 1);
    const auto tickets = admin({"tickets"});
    EXPECT_NE(tickets.second.find("Something is broken"), std::string::npos) << tickets.second;
    const auto hash = tickets.second.find('#');
    ASSERT_NE(hash, std::string::npos);
    // Takes the text between '#' and the next space. In "#7 zack" the mark is at 0 and the space
    // at 2, so the length is 2 - 0 - 1 = 1 and the ID is "7".
    const std::string ticketId = tickets.second.substr(hash + 1, tickets.second.find(' ', hash) - hash - 1);
    EXPECT_EQ(admin({"answer", ticketId, "Fixed now"}).first, 0);
    EXPECT_NE(Post(server, "ke_Support", protocol::SupportCheckForm("zack", Secret)).Body.find("Fixed now"),
              std::string::npos);
    EXPECT_EQ(admin({"user-limit", "1"}).first, 0);
    EXPECT_EQ(admin({"game-version", "9.9"}).first, 0);
    EXPECT_EQ(Http(server.BaseUrl() + "ke_Init.php").Body, "127.0.0.1|9.9");
    const auto shown = admin({"show", "zack"});
    EXPECT_EQ(shown.first, 0);
    EXPECT_NE(shown.second.find("coins:"), std::string::npos);
    EXPECT_EQ(shown.second.find("argon2"), std::string::npos) << "no password hash in the output";
    EXPECT_EQ(admin({"show", "nobody"}).first, 1);
    EXPECT_EQ(admin({"frobnicate"}).first, 2);
  }
}

// Tickets have to follow the account and not the nick. One player gives up a nick, another takes
// it, and each then asks for tickets under the name they now have.
TEST_F(ServeE2e, RenamedPlayerCannotReadTheOldNicksTicketsAndTakenNicksAreRefused) {
  ServerProcess server;
  ASSERT_TRUE(server.Start(Options(), Secret)) << server.Output();
  Register(server, "uma");
  Register(server, "vik");
  // The first argument stays the name the account was registered with; only the nick changes.
  const auto rename = [&](const std::string& name, const std::string& nick) {
    return Post(server, "ke_DataBase", protocol::NickChangeForm(name, nick, Secret)).Body;
  };
  const auto check = [&](const std::string& nick) {
    return Post(server, "ke_Support", protocol::SupportCheckForm(nick, Secret)).Body;
  };
  ASSERT_EQ(Post(server, "ke_Support",
                 protocol::SupportSubmitForm("uma", "Lost coins", "My coins went away after a match", Secret))
                .Body,
            "success");

  EXPECT_EQ(rename("vik", "uma"), "3");  // the taken-name code
  EXPECT_EQ(rename("uma", "Uma2"), "successcn");
  // The same request was refused two lines earlier; it succeeds now because the nick became free
  // in between. The order of these three renames matters.
  EXPECT_EQ(rename("vik", "uma"), "successcn");
  EXPECT_EQ(check("uma"), "none");  // vik, now "uma", reads nothing of uma's
  EXPECT_NE(check("Uma2").find("My coins went away after a match"), std::string::npos);

  protocol::RegistrationData data;
  data.UserName = "walt";
  // The user name is new and only the nick is taken, so the nick alone must cause the refusal.
  data.NickName = "Uma2";
  data.Password = "pw-walt";
  data.EmailVerification = 1;
  EXPECT_EQ(Post(server, "ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret)).Body, "3");
}

// All Facebook accounts send the same password, so the signed token is what tells one player from
// another. The test varies the token's key and its Facebook ID, and also leaves the token out.
TEST_F(ServeE2e, AForgedFacebookSignInIsRefused) {
  const std::string key = "e2e-social-token-key";
  std::ofstream(folder / "social.key") << key << "\n";
  std::vector<std::string> options = Options();
  options.insert(options.end(), {"--social-token-key-file", (folder / "social.key").string()});
  ServerProcess server;
  ASSERT_TRUE(server.Start(options, Secret)) << server.Output();

  // What the client sends in the password field of every Facebook account.
  const std::string shared = "the-shared-social-password";
  // The token is valid for ten minutes from now. The signing key is a parameter so the same helper
  // can also make a token with the wrong key.
  const auto token = [](const std::string& facebookId, const std::string& signingKey) {
    return protocol::IssueLocalFacebookToken(facebookId, std::time(nullptr) + 600, signingKey).Value();
  };
  // Returns either the signed-in name or the raw reply, so one comparison covers both success and
  // the exact refusal code.
  const auto signIn = [&](const protocol::Form& form) {
    const std::string body = Post(server, "ke_Login", form).Body;
    auto record = protocol::ParseUserRecord(body);
    return record ? "signed in as " + record.Value().LoginName : body;
  };
  protocol::RegistrationData data;
  data.UserName = "ida@example.org";
  data.NickName = "Ida";
  data.Password = shared;
  data.Email = "ida@example.org";
  data.EmailVerification = 1;
  ASSERT_EQ(Post(server, "ke_RegisterWithEmail",
                 protocol::SocialRegistrationForm(data, token("70007", key), Secret))
                .Body,
            "success");
  const std::string ida = "ida@example.org";
  EXPECT_EQ(signIn(protocol::SocialLoginForm(ida, shared, token("70007", key))),
            "signed in as ida@example.org");

  // Three ways to fail with the password right each time: the correct ID signed with a wrong key,
  // a correctly signed token for another ID, and a plain login without a token. All get the code
  // of a wrong password.
  EXPECT_EQ(signIn(protocol::SocialLoginForm(ida, shared, token("70007", "a-guessed-key"))), "2");
  EXPECT_EQ(signIn(protocol::SocialLoginForm(ida, shared, token("80008", key))), "2");
  EXPECT_EQ(signIn(protocol::LoginForm(ida, shared)), "2");
  // The nick is changed so that a taken nick, which gives 3, can't be the reason for this refusal.
  data.NickName = "NotIda";
  EXPECT_EQ(Post(server, "ke_RegisterWithEmail",
                 protocol::SocialRegistrationForm(data, token("80008", key), Secret))
                .Body,
            "5");

  // A server without the key takes no Facebook sign-in and says why.
  ServerProcess keyless;
  std::vector<std::string> keylessOptions = Options();
  keylessOptions.insert(keylessOptions.end(), {"--db", "sqlite:" + (folder / "keyless.db").string()});
  ASSERT_TRUE(keyless.Start(keylessOptions, Secret)) << keyless.Output();
  // The token is properly signed, yet the reply must say the sign-in is not available instead of
  // giving the 2 of a failed one.
  EXPECT_NE(Post(keyless, "ke_Login", protocol::SocialLoginForm(ida, shared, token("70007", key)))
                .Body.find("not available"),
            std::string::npos);
  EXPECT_NE(keyless.Output().find("no social token key"), std::string::npos) << keyless.Output();
}

}  // namespace
}  // namespace rask::server::e2e
