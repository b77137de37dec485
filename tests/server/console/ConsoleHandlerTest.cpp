// The operator console's requests, on a real SQLite store: sign-in and its
// lockout, the session cookie, the CSRF token on every change, the changes
// themselves and what the audit log keeps of them, and pages that show
// players' text without running it.

#include <gtest/gtest.h>

#include <regex>

#include "platform/common/FormEncoding.h"
#include "server/console/ConsoleHandler.h"
#include "support/TempFolder.h"

namespace rask::server::console {
namespace {

// Drives the console's handler directly with built requests, with no socket between them. The
// fixture fills a store with one player whose nick and ticket hold markup, adds two operators, and
// gives the handler the store, the sessions and an audit log on disk. SignIn yields the cookie and
// CSRF token that later changes must send together. Tests then compare three things: the reply,
// what the store holds, and what the audit log says. Time moves only when a test adds to the
// shared clock.
constexpr const char* kPassword = "correct horse battery";

struct Reply {
  HttpResponse Response;
  // Gives the first header whose name matches exactly, or an empty string. A missing header and an
  // empty one look the same, which is how the tests check that no cookie was set.
  std::string Header(const std::string& name) const {
    for (const auto& [key, value] : Response.Headers)
      if (key == name) return value;
    return {};
  }
};

// GoogleTest makes a new fixture for each test, so bans, lockouts, sessions and clock changes do
// not carry over from one test to the next.
class ConsoleHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = MakeStore("sqlite:" + folder.File("rask.db"));
    ASSERT_TRUE(opened) << opened.ErrorText();
    store = std::move(opened).Value();
    NewAccount account;
    account.Name = "mallory";
    account.Nick = "<script>alert(1)</script>";
    account.PasswordHash = "not-a-real-hash";
    account.SavedIp = "198.51.100.4";
    auto created = store->CreateAccount(account);
    ASSERT_TRUE(created);
    mallory = created.Value().Id;
    ASSERT_TRUE(store->SubmitTicket(mallory, "Lost coins", "<img src=x onerror=alert(2)>"));
    // Three failures are enough to lock a name, which the lockout test relies on.
    operators = std::make_unique<OperatorAccounts>(*store, hasher, LockoutRules{3, 900});
    ASSERT_TRUE(operators->Add("alice", kPassword));
    ASSERT_TRUE(operators->Add("bob", kPassword));
    auto log = AuditLog::Open(folder.File("audit.log"), [this] { return now; });
    ASSERT_TRUE(log);
    audit = std::move(log).Value();
    // Made last, since it is given the store, operators, sessions and audit log built before it.
    // Its clock is `now` times 1000, while the sessions and the log read `now` as it is; the
    // lambdas capture the fixture, so one change to `now` moves them all.
    handler = std::make_unique<ConsoleHandler>(
        ConsoleParts{*store, *operators, sessions, *audit, nullptr, {}, [this] { return now * 1000; }});
  }

  Reply Call(const std::string& method, const std::string& path, const std::string& body,
             const std::string& cookie, const std::string& peer = "127.0.0.1") {
    HttpRequest request;
    request.Method = method;
    auto query = path.find('?');
    // Without a '?' the position is npos and substr keeps the whole path. "/account?name=mallory"
    // becomes the path "/account" and one query field, name with the value mallory.
    request.Path = path.substr(0, query);
    if (query != std::string::npos) {
      auto fields = net::DecodeForm(path.substr(query + 1));
      for (auto& f : fields.Value()) request.Query.emplace_back(f.Name, f.Value);
    }
    request.Body = body;
    request.ContentType = "application/x-www-form-urlencoded";
    request.PeerAddress = peer;
    request.Cookie = cookie;
    return {handler->Handle(request)};
  }
  Reply Get(const std::string& path, const std::string& cookie = {}) { return Call("GET", path, "", cookie); }
  Reply Post(const std::string& path, const std::string& body, const std::string& cookie = {}) {
    return Call("POST", path, body, cookie);
  }

  struct SignedIn {
    std::string Cookie;  // as the browser sends it back
    std::string Csrf;
  };
  // Signs in and then reads the CSRF token out of the account page, since the sign-in reply itself
  // is only a redirect. It expects success, so tests of failing sign-ins call Post or Call
  // instead.
  SignedIn SignIn(const std::string& name = "alice") {
    const Reply reply = Post("/signin", "name=" + name + "&password=" + net::PercentEncode(kPassword));
    EXPECT_EQ(reply.Response.Status, 303) << reply.Response.Body;
    const std::string set = reply.Header("Set-Cookie");
    // A browser returns only the name=value pair, so the attributes from the first ';' on are cut
    // off.
    SignedIn signedIn{set.substr(0, set.find(';')), {}};
    const Reply page = Get("/account", signedIn.Cookie);
    std::smatch match;
    const std::regex csrf("name=\"csrf\" value=\"([0-9a-f]+)\"");
    // The match points into the page's body, so `page` has to outlive it; the captured token is
    // copied into Csrf here.
    if (std::regex_search(page.Response.Body, match, csrf)) signedIn.Csrf = match[1];
    EXPECT_FALSE(signedIn.Csrf.empty()) << page.Response.Body;
    return signedIn;
  }
  // Reads the file anew on each call, so it shows what has been written up to that moment.
  std::string AuditText() const { return testing::ReadText(folder.File("audit.log")); }

  // Declared first and so destroyed last, after the store and the audit log that keep their files
  // in it.
  testing::TempFolder folder{"rask-console"};
  std::unique_ptr<Store> store;
  std::int64_t now = 1'800'000'000;
  PasswordHasher hasher{Argon2Params{8, 1, 1}};
  std::unique_ptr<OperatorAccounts> operators;
  // A session may sit idle for less than 1800 seconds of the fixture's clock.
  ConsoleSessions sessions{1800, [this] { return now; }};
  std::unique_ptr<AuditLog> audit;
  std::unique_ptr<ConsoleHandler> handler;
  std::int32_t mallory = 0;
};

TEST_F(ConsoleHandlerTest, SignInGivesAStrictHttpOnlyCookieAndAWrongPasswordNone) {
  const Reply wrong = Post("/signin", "name=alice&password=guess");
  EXPECT_EQ(wrong.Response.Status, 401);
  EXPECT_EQ(wrong.Header("Set-Cookie"), "");
  EXPECT_NE(wrong.Response.Body.find("Wrong name or password."), std::string::npos);
  // An unknown name gets the same status as a wrong password, so the status does not tell which
  // names exist.
  EXPECT_EQ(Post("/signin", "name=MyPassw0rd&password=guess").Response.Status, 401) << "unknown name alike";

  const Reply right = Post("/signin", "name=alice&password=" + net::PercentEncode(kPassword));
  EXPECT_EQ(right.Response.Status, 303);
  EXPECT_EQ(right.Header("Location"), "/account");
  const std::string cookie = right.Header("Set-Cookie");
  EXPECT_EQ(cookie.rfind("rask_console=", 0), 0U) << cookie;
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_EQ(Get("/account", cookie.substr(0, cookie.find(';'))).Response.Status, 200);
  EXPECT_EQ(Get("/account").Response.Status, 303) << "no cookie: to the sign-in page";
  EXPECT_EQ(Get("/account", "rask_console=forged").Response.Status, 303);

  const std::string log = AuditText();
  // Log fields are separated by tabs. The tab right after "sign-in" in the next check tells a
  // success from "sign-in failed".
  EXPECT_NE(log.find("\talice\tsign-in failed"), std::string::npos) << log;
  EXPECT_NE(log.find("\talice\tsign-in\t"), std::string::npos) << log;
  EXPECT_EQ(log.find(kPassword), std::string::npos) << "no password in the audit log";
  EXPECT_EQ(log.find("guess"), std::string::npos);
  EXPECT_EQ(log.find("MyPassw0rd"), std::string::npos) << "a name that is no operator's may be a password";
  // The unknown name is replaced by "-" in the operator's field.
  EXPECT_NE(log.find("\t-\tsign-in failed\t\tno such operator"), std::string::npos) << log;
  // "rask_console=" is 13 characters long, so this takes the 64 characters of the token after it.
  EXPECT_EQ(log.find(cookie.substr(13, 64)), std::string::npos) << "no session token in the audit log";
}

TEST_F(ConsoleHandlerTest, RepeatedFailuresLockTheNameEvenForTheRightPassword) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Post("/signin", "name=alice&password=guess").Response.Status, 401);
  // The fourth attempt has the right password and is still refused, with 429 instead of 401,
  // because the lock is on the name.
  const Reply locked = Post("/signin", "name=alice&password=" + net::PercentEncode(kPassword));
  EXPECT_EQ(locked.Response.Status, 429);
  EXPECT_EQ(locked.Header("Set-Cookie"), "");
  EXPECT_NE(AuditText().find("alice\tsign-in refused"), std::string::npos);
  SignIn("bob");  // another operator is not locked out with alice
}

TEST_F(ConsoleHandlerTest, NoSignInFromOffThisMachine) {
  // Uses Call because Post sends from 127.0.0.1. The name and password are right, so the peer
  // address alone causes the 403.
  const Reply reply =
      Call("POST", "/signin", "name=alice&password=" + net::PercentEncode(kPassword), "", "203.0.113.9");
  EXPECT_EQ(reply.Response.Status, 403);
  EXPECT_EQ(reply.Header("Set-Cookie"), "");
  EXPECT_EQ(AuditText().find("sign-in"), std::string::npos) << "the password was not even checked";
}

// Tries seven changes with five bad callers, 35 requests in all, and expects 403 for each. The
// store is read afterwards because a refusal status alone would not prove that nothing was
// changed.
TEST_F(ConsoleHandlerTest, EveryChangeNeedsALiveSessionAndItsCsrfToken) {
  const SignedIn alice = SignIn("alice");
  const SignedIn bob = SignIn("bob");
  const std::string ticket = std::to_string(store->OpenTicket(mallory).Value()->Id);
  const std::vector<std::pair<std::string, std::string>> changes = {
      {"/ban", "name=mallory&reason=cheating&with-address=1"},
      {"/ban-address", "address=198.51.100.7&reason=cheating"},
      {"/answer", "ticket=" + ticket + "&answer=refunded"},
      {"/close", "ticket=" + ticket},
      {"/user-limit", "limit=7"},
      {"/game-version", "version=9.9"},
      {"/signout", ""},
  };
  struct Caller {
    const char* what;
    std::string cookie;
    std::string csrf;
  };
  const std::vector<Caller> callers = {
      {"no session", "", alice.Csrf},
      {"no token", alice.Cookie, ""},
      {"a wrong token", alice.Cookie, std::string(alice.Csrf.size(), '0')},
      {"another session's token", alice.Cookie, bob.Csrf},
      {"an ended session", "rask_console=" + std::string(64, 'a'), alice.Csrf},
  };
  for (const auto& [path, fields] : changes) {
    for (const auto& caller : callers) {
      // The caller without a token leaves the field out altogether instead of sending it empty.
      const std::string body = fields + (caller.csrf.empty() ? "" : "&csrf=" + caller.csrf);
      EXPECT_EQ(Post(path, body, caller.cookie).Response.Status, 403) << path << " with " << caller.what;
    }
  }
  EXPECT_FALSE(store->FindBan("mallory").Value().has_value());
  EXPECT_FALSE(store->FindBan("ip:198.51.100.7").Value().has_value());
  EXPECT_TRUE(store->OpenTicket(mallory).Value()->Answer.empty());
  EXPECT_FALSE(store->GetSetting(kSettingUserLimit).Value().has_value());
  EXPECT_FALSE(store->GetSetting(kSettingGameVersion).Value().has_value());
  // Sign-out was among the refused changes, so a session that still works shows it was not carried
  // out either.
  EXPECT_EQ(Get("/account", alice.Cookie).Response.Status, 200) << "still signed in";
  EXPECT_NE(AuditText().find("alice\trefused\t/ban"), std::string::npos);
}

TEST_F(ConsoleHandlerTest, ChangesAreMadeAndAuditedWithTheOperatorsName) {
  const SignedIn alice = SignIn();
  // Adds alice's cookie and token to each change, so a status other than 200 below comes from the
  // change itself.
  const auto post = [&](const std::string& path, const std::string& fields) {
    return Post(path, fields + "&csrf=" + alice.Csrf, alice.Cookie).Response;
  };
  EXPECT_EQ(post("/ban", "name=mallory&reason=aim+bot&with-address=1").Status, 200);
  const auto ban = store->FindBan("mallory").Value();
  ASSERT_TRUE(ban);
  EXPECT_EQ(ban->Reason, "aim bot");
  EXPECT_EQ(ban->By, "alice");
  EXPECT_EQ(ban->Ip, "198.51.100.4");
  EXPECT_NE(Get("/account?name=mallory", alice.Cookie).Response.Body.find("id=\"account-status\">banned<"),
            std::string::npos);
  EXPECT_EQ(post("/unban", "name=mallory").Status, 200);
  EXPECT_FALSE(store->FindBan("mallory").Value().has_value());

  EXPECT_EQ(post("/ban-address", "address=2001:db8::5&reason=spam").Status, 200);
  EXPECT_EQ(store->ListBansByAddress("2001:db8::5").Value().size(), 1U);
  // A ban on an address alone is kept under "ip:" and the address, and lifting it takes that whole
  // name. The address has colons of its own, so only the leading "ip:" may be read as the mark.
  EXPECT_EQ(post("/unban", "name=ip:2001:db8::5").Status, 200);
  EXPECT_TRUE(store->ListBansByAddress("2001:db8::5").Value().empty());
  EXPECT_EQ(post("/ban-address", "address=not-an-address&reason=spam").Status, 400);

  const std::int32_t ticket = store->OpenTicket(mallory).Value()->Id;
  EXPECT_EQ(post("/answer", "ticket=" + std::to_string(ticket) + "&answer=Coins+restored").Status, 200);
  const auto answered = store->FindTicket(ticket).Value();
  EXPECT_EQ(answered->Answer, "Coins restored");
  EXPECT_EQ(answered->AnsweredBy, "alice");
  EXPECT_EQ(post("/close", "ticket=" + std::to_string(ticket)).Status, 200);
  EXPECT_TRUE(store->FindTicket(ticket).Value()->Closed);
  // The ticket can still be found once closed, yet closing it again answers 404 and not a second
  // success.
  EXPECT_EQ(post("/close", "ticket=" + std::to_string(ticket)).Status, 404) << "closed already";

  EXPECT_EQ(post("/user-limit", "limit=250").Status, 200);
  EXPECT_EQ(store->GetSetting(kSettingUserLimit).Value(), "250");
  EXPECT_EQ(post("/user-limit", "limit=many").Status, 400);
  EXPECT_EQ(post("/game-version", "version=2.1").Status, 200);
  // %7C decodes to '|'. The next check shows that the refused version left 2.1 in place.
  EXPECT_EQ(post("/game-version", "version=2%7C1").Status, 400) << "no | in the init reply's version";
  EXPECT_EQ(store->GetSetting(kSettingGameVersion).Value(), "2.1");

  const std::string log = AuditText();
  // Each piece runs from the operator's name through the action to its subject. Ticket lines are
  // matched only up to '#', so the ticket's number is not checked.
  for (const char* line :
       {"alice\tban\tmallory\taim bot (with address)", "alice\tunban\tmallory",
        "alice\tban address\t2001:db8::5\tspam", "alice\tunban\tip:2001:db8::5", "alice\tanswer ticket\t#",
        "alice\tclose ticket\t#", "alice\tuser limit\t250", "alice\tgame version\t2.1"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  }
  EXPECT_EQ(log.find("many"), std::string::npos) << "refused changes are not logged as done";

  EXPECT_EQ(post("/signout", "").Status, 303);
  EXPECT_EQ(Get("/account", alice.Cookie).Response.Status, 303) << "signed out";
}

TEST_F(ConsoleHandlerTest, PagesShowPlayersTextEscaped) {
  const SignedIn alice = SignIn();
  for (const char* page : {"/account?name=mallory", "/tickets"}) {
    const std::string body = Get(page, alice.Cookie).Response.Body;
    // Looks for the player's own script text and not for any script tag, so the page may have
    // scripts of its own.
    EXPECT_EQ(body.find("<script>alert"), std::string::npos) << page;
    EXPECT_EQ(body.find("<img"), std::string::npos) << page;
  }
  const std::string account = Get("/account?name=mallory", alice.Cookie).Response.Body;
  // The escaped nick must be there, which shows that the text was encoded and not simply dropped.
  EXPECT_NE(account.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(account.find("not-a-real-hash"), std::string::npos) << "no password hash on a page";
  const Reply page = Get("/account", alice.Cookie);
  EXPECT_NE(page.Header("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
  EXPECT_EQ(page.Header("Cache-Control"), "no-store");
}

TEST_F(ConsoleHandlerTest, FlaggedCoinTotalsAreListedForOperatorsOnly) {
  EXPECT_EQ(Get("/flagged-coins").Response.Status, 303) << "signed out: to the sign-in page";
  const SignedIn alice = SignIn();
  EXPECT_NE(Get("/flagged-coins", alice.Cookie).Response.Body.find("No flagged coin totals."),
            std::string::npos);

  // The flag goes straight into the store, as no game request is part of this test; the page has
  // to find the account's name from the id.
  CoinFlag flag;
  flag.AccountId = mallory;
  flag.CoinsBefore = 120;
  flag.CoinsAsked = 9'000'000;
  flag.Address = "198.51.100.4";
  flag.At = now;
  ASSERT_TRUE(store->FlagCoins(flag));
  const std::string body = Get("/flagged-coins", alice.Cookie).Response.Body;
  EXPECT_NE(body.find("9000000"), std::string::npos) << body;
  EXPECT_NE(body.find("198.51.100.4"), std::string::npos);
  EXPECT_NE(body.find("/account?name=mallory"), std::string::npos) << "the row leads to the account";
}

TEST_F(ConsoleHandlerTest, ASessionEndsAfterItsIdleTime) {
  const SignedIn alice = SignIn();
  // Two steps of 1700 make 3400 seconds, well past 1800, so the second request succeeds only if
  // the first one restarted the idle time. The last step is exactly 1800, which already ends the
  // session. A page then redirects to sign-in, while a change is refused with 403 even with the
  // token that was right before.
  now += 1700;
  EXPECT_EQ(Get("/account", alice.Cookie).Response.Status, 200) << "use restarts the idle time";
  now += 1700;
  EXPECT_EQ(Get("/account", alice.Cookie).Response.Status, 200);
  now += 1800;
  EXPECT_EQ(Get("/account", alice.Cookie).Response.Status, 303);
  EXPECT_EQ(Post("/user-limit", "limit=1&csrf=" + alice.Csrf, alice.Cookie).Response.Status, 403);
}

// The name has to match as a whole, so "xrask_console" does not count. A missing cookie, a name
// without '=' and an empty value all give an empty string.
TEST(CookieValueTest, FindsTheNamedCookieOnly) {
  struct Case {
    const char* header;
    const char* value;
  };
  for (const auto& c : std::vector<Case>{{"rask_console=abc", "abc"},
                                         {"a=1; rask_console=abc; b=2", "abc"},
                                         {"xrask_console=abc", ""},
                                         {"rask_console", ""},
                                         {"", ""},
                                         {"a=1;rask_console=", ""}}) {
    EXPECT_EQ(CookieValue(c.header, kSessionCookie), c.value) << c.header;
  }
}

}  // namespace
}  // namespace rask::server::console
