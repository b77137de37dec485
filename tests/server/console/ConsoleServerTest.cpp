// The console's own HTTP front on real loopback sockets: only a loopback
// address is accepted, its files and the system's chart library are served,
// and the session cookie goes out in Set-Cookie and comes back in Cookie.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/common/FormEncoding.h"
#include "server/console/ConsoleServer.h"
#include "server/console/OperatorAccounts.h"
#include "support/TempFolder.h"

namespace rask::server::console {
namespace {

// Starts a real console server and talks to it with libcurl, then checks the operator accounts
// directly without any socket. Each Fetch is one blocking request on a fresh handle, whose body
// and headers Append gathers into a Fetched. The fixture opens a SQLite store in a temporary
// folder and fills the settings except Listen, which a test must set before it starts the server.
// The sign-in test has to add its operator to the store first, since the server works on that same
// store.
struct Fetched {
  long Status = 0;
  std::string Body;
  std::string Headers;
};

// libcurl hands a reply over in pieces, so each call appends. It must return the full byte count,
// because any other value makes libcurl abort the transfer.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Redirects are not followed, as libcurl leaves that off by default, so the 303 of a sign-in stays
// visible together with its headers. If no reply arrives, Status stays 0 and the caller's
// expectations have to notice it.
Fetched Fetch(const std::string& url, const std::string* post = nullptr, const std::string& cookie = {}) {
  Fetched fetched;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched.Body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &fetched.Headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  // Setting the fields turns the request into a POST. libcurl keeps only the pointer, so the
  // caller's string must live until the transfer has ended.
  if (post != nullptr) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post->c_str());
  if (!cookie.empty()) curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.c_str());
  curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.Status);
  curl_easy_cleanup(curl);
  return fetched;
}

class ConsoleServerTest : public ::testing::Test {
 protected:
  // A failed assertion here ends SetUp before the store is taken, and GoogleTest then skips the
  // test body.
  void SetUp() override {
    auto opened = MakeStore("sqlite:" + folder.File("rask.db"));
    ASSERT_TRUE(opened) << opened.ErrorText();
    store = std::move(opened).Value();
    // Without the variable the path is relative, so the tests must then run from the top of the
    // source tree.
    const char* source = std::getenv("RASK_SOURCE_DIR");
    settings.FilesFolder = std::filesystem::path(source != nullptr ? source : ".") / "server/console/www";
    settings.ChartLibrary = folder.Write("chart.js", "window.Chart = function () {};");
    settings.AuditLogPath = folder.File("audit.log");
    settings.Argon2 = {8, 1, 1};
  }
  // Declared before the store, so it is destroyed after it: the database is closed before its
  // folder goes.
  testing::TempFolder folder{"rask-console-server"};
  std::unique_ptr<Store> store;
  ConsoleSettings settings;
};

TEST_F(ConsoleServerTest, OnlyALoopbackAddress) {
  // Two wildcard addresses, one address that is not loopback and one text that is no address. Port
  // 0 rules out a busy port as the cause of a refusal.
  for (const char* listen : {"0.0.0.0:0", "[::]:0", "192.0.2.1:0", "nonsense"}) {
    settings.Listen = listen;
    auto started = ConsoleServer::Start(settings, *store, nullptr);
    EXPECT_FALSE(started) << listen;
  }
  settings.Listen = "127.0.0.1:0";
  // The address is now acceptable, so the missing page files are what makes the start fail.
  settings.FilesFolder = folder.Path();
  EXPECT_FALSE(ConsoleServer::Start(settings, *store, nullptr)) << "its own files are missing";
}

TEST_F(ConsoleServerTest, FilesAndTheSessionCookieOverHttp) {
  const PasswordHasher hasher(settings.Argon2);
  ASSERT_TRUE(OperatorAccounts(*store, hasher, {}).Add("alice", "long enough password"));
  settings.Listen = "127.0.0.1:0";
  auto started = ConsoleServer::Start(settings, *store, nullptr);
  ASSERT_TRUE(started) << started.ErrorText();
  // With port 0 the system picks the port, so only the started server knows its URL. It ends in a
  // slash, as the paths below are appended without one.
  const std::string url = started.Value()->Url();
  EXPECT_EQ(Fetch(url + "static/chart.js").Body, "window.Chart = function () {};");
  EXPECT_NE(Fetch(url + "static/console.css").Body.find("body"), std::string::npos);
  EXPECT_NE(Fetch(url + "static/../rask.db").Status, 200) << "only the files it read at start";

  const std::string form = "name=alice&password=" + net::PercentEncode("long enough password");
  const Fetched signedIn = Fetch(url + "signin", &form);
  EXPECT_EQ(signedIn.Status, 303);
  const auto at = signedIn.Headers.find("Set-Cookie: rask_console=");
  ASSERT_NE(at, std::string::npos) << signedIn.Headers;
  // "Set-Cookie: " is 12 characters long, so the text from at + 12 up to the ';' is the bare
  // name=value pair. With at = 100 and the ';' at 160 it takes 48 characters from 112.
  const std::string cookie = signedIn.Headers.substr(at + 12, signedIn.Headers.find(';', at) - at - 12);
  const Fetched page = Fetch(url + "account", nullptr, cookie);
  EXPECT_EQ(page.Status, 200);
  EXPECT_NE(page.Body.find("alice"), std::string::npos);
  EXPECT_NE(page.Headers.find("Content-Security-Policy:"), std::string::npos);
  started.Value()->Stop();
}

TEST(OperatorAccountsTest, NamesAndPasswordsAreChecked) {
  testing::TempFolder folder{"rask-operators"};
  auto store = MakeStore("sqlite:" + folder.File("rask.db"));
  ASSERT_TRUE(store);
  const PasswordHasher hasher({8, 1, 1});
  OperatorAccounts operators(*store.Value(), hasher, {});
  struct Case {
    const char* name;
    const char* password;
    bool added;
  };
  // The rows run in order on one store, so the second "alice" is refused because of the first.
  // "ten chars!" has 10 characters and passes, "nine char" has 9 and fails; the long name has 33.
  for (const auto& c : std::vector<Case>{{"alice", "ten chars!", true},
                                         {"alice", "another password", false},  // taken
                                         {"bob", "nine char", false},
                                         {"", "long enough password", false},
                                         {"a b", "long enough password", false},
                                         {"<x>", "long enough password", false},
                                         {"a-very-long-operator-name-over-32", "long enough password", false},
                                         {"ops.team_2-b", "long enough password", true}}) {
    const auto added = operators.Add(c.name, c.password);
    EXPECT_EQ(added.IsOk(), c.added) << c.name;
    if (!added.IsOk()) {
      // The error text may be shown or logged, so it must not quote the password.
      EXPECT_EQ(added.ErrorText().find(c.password), std::string::npos);
    }
  }
  EXPECT_EQ(operators.SignIn("alice", "ten chars!").Value(), SignInOutcome::Accepted);
  EXPECT_EQ(operators.SignIn("alice", "another password").Value(), SignInOutcome::Refused)
      << "adding a taken name did not replace its password";
  EXPECT_EQ(operators.SignIn("mallory", "ten chars!").Value(), SignInOutcome::Unknown);
}

}  // namespace
}  // namespace rask::server::console
