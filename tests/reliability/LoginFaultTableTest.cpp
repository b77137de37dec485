// Every request the login scene sends (the init handshake, the start-up ban
// list, the user-limit fetch, sign-in, registration, both password-recovery
// steps and the password change) under every network fault, on the fake
// HTTP client with the real login scene: no crash, the controller no longer
// busy, nobody signed in or remembered by a reply that confirmed nothing,
// the player told in the status line (or the start-up's error notice) where
// the flow has one, and nothing sent again by itself.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "account/LoginSceneFixture.h"
#include "analytics/urlcall.h"
#include "reliability/ClientFaults.h"
#include "support/ScriptRequests.h"

namespace rask::testing {
namespace {

class LoginFaultTable : public LoginSceneFixture,
                        public ::testing::WithParamInterface<std::tuple<std::size_t, Fault>> {
 public:
  void StartUp() { FinishStartUp(); }
  void AnswerInit() { ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion())); }
  void SignedIn() {
    FinishStartUp();
    SignInAsPlayer("alice", "pw1");
    ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
    Settle();
    ASSERT_TRUE(Login().isLogin);
    http->ClearRecord();
  }
  void PressSignIn() { SignInAsPlayer("alice", "pw1"); }
  ke_LoginPro& Controller() { return Login(); }

  // What a reply may change only once the server confirmed: who is signed in
  // and what is remembered.
  std::string Copy() {
    ke_DataBase* store = Store();
    std::string copy = Remembered();
    if (store != nullptr) {
      copy += "|" + std::to_string(store->isLogged());
      if (store->LocalUser)
        copy += "|" + store->LocalUser->LoginName + "|" + std::to_string(store->LocalUser->Coins);
    }
    return copy;
  }
};

struct LoginKind {
  const char* Name;
  const char* Script;
  std::string GoodReply;
  std::function<void(LoginFaultTable&)> Setup;  // before the request
  std::function<void(LoginFaultTable&)> Start;  // sends it (empty: Setup's last step did)
  // Which failures the player sees (in the status line, or the start-up's
  // error and outdated notices): none, only replies that are not what the
  // script says (a sign-in's transport and HTTP errors leave the status line
  // empty and the player free to try again), or every one.
  enum class Told { Never, BadReplies, Always } Tells = Told::Never;
};

bool IsBadReply(Fault fault) {
  return fault == Fault::EmptyBody || fault == Fault::TruncatedBody || fault == Fault::Garbage ||
         fault == Fault::HugeBody;
}

std::vector<LoginKind> Kinds() {
  const auto none = [](LoginFaultTable&) {};
  return {
      {"Init", "ke_Init", "203.0.113.7|1.0", none, {}, LoginKind::Told::Always},
      {"BanList typ 0", "ke_BanList", "empty", [](LoginFaultTable& t) { t.AnswerInit(); }, {}},
      {"custom_UserLimit", "custom_UserLimit", "0", none, {}},
      {"Login", "ke_Login", UserRecordReply("alice", "Alice"), [](LoginFaultTable& t) { t.StartUp(); },
       [](LoginFaultTable& t) { t.PressSignIn(); }, LoginKind::Told::BadReplies},
      {"Register", "ke_RegisterWithEmail", "success", [](LoginFaultTable& t) { t.StartUp(); },
       [](LoginFaultTable& t) { t.Controller().SinUp("bob", "Bob", "pw123", "bob@example.com"); }},
      {"ResetPassword step 1", "ke_ResetPassword", "success", [](LoginFaultTable& t) { t.StartUp(); },
       [](LoginFaultTable& t) { t.Controller().RequestNewPassword("alice", "alice@example.com"); }},
      {"ResetPassword step 2", "ke_ResetPassword", "success", [](LoginFaultTable& t) { t.StartUp(); },
       [](LoginFaultTable& t) { t.Controller().ResetPassword("alice", "newpass1", "LS-Mailed42"); }},
      {"ChangePassword", "ke_ChangePassword", "success", [](LoginFaultTable& t) { t.SignedIn(); },
       [](LoginFaultTable& t) { t.Controller().ChangePassword("pw1", "pw2"); }},
  };
}

const std::vector<LoginKind>& AllKinds() {
  static const std::vector<LoginKind> kinds = Kinds();
  return kinds;
}

TEST_P(LoginFaultTable, HoldsUnderTheFault) {
  const LoginKind& kind = AllKinds()[std::get<0>(GetParam())];
  const Fault fault = std::get<1>(GetParam());
  kind.Setup(*this);
  const int starts = fault == Fault::WrongOrder && kind.Start ? 2 : 1;
  if (kind.Start) {
    for (int i = 0; i < starts; ++i) kind.Start(*this);
  }
  ASSERT_NE(Await(kind.Script), nullptr) << "nothing was sent";
  const std::size_t sent = CountRequestsTo(*http, kind.Script);
  const std::string before = Copy();
  const std::string statusBefore = StatusLine();

  bool sceneChanged = false;
  if (fault == Fault::WrongOrder) {
    std::vector<net::HttpRequestPtr> waiting;
    for (const auto& request : http->Pending()) {
      if (IsRequestTo(request->Url(), kind.Script)) waiting.push_back(request);
    }
    Deliver(*http, waiting.back(), Fault::Http500, kind.GoodReply);
    Step();
    if (waiting.size() > 1) Deliver(*http, waiting.front(), Fault::Garbage, kind.GoodReply);
  } else if (fault == Fault::AfterSceneChange) {
    ASSERT_TRUE(engine->GetScenes().LoadScene(MainMenuSceneIndex).IsOk());
    Step(2);
    sceneChanged = true;
    if (auto request = NextRequestTo(*http, kind.Script)) Deliver(*http, request, fault, kind.GoodReply);
  } else {
    Deliver(*http, NextRequestTo(*http, kind.Script), fault, kind.GoodReply);
  }
  Settle(2.0F);

  EXPECT_LE(CountRequestsTo(*http, kind.Script), sent) << "a request went out again";
  EXPECT_EQ(NextRequestTo(*http, kind.Script), nullptr) << "a request is still held";
  if (sceneChanged) return;  // the controller went with its scene; nothing of it may run
  EXPECT_FALSE(Login().isRequesting);
  EXPECT_EQ(Copy(), before) << "a reply that confirmed nothing changed the player's state";
  if (kind.Tells == LoginKind::Told::Always ||
      (kind.Tells == LoginKind::Told::BadReplies && IsBadReply(fault))) {
    const bool notice = (Login().InitErrorUI && Login().InitErrorUI->ActiveSelf()) ||
                        (Login().OutdatedUI && Login().OutdatedUI->ActiveSelf());
    EXPECT_TRUE(notice || (StatusLine() != statusBefore && !StatusLine().empty()))
        << "the player was not told; status line \"" << StatusLine() << "\"";
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::size_t, Fault>>& info) {
  std::string name =
      std::string(AllKinds()[std::get<0>(info.param)].Name) + "_" + FaultName(std::get<1>(info.param));
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryRequestAndFault, LoginFaultTable,
                         ::testing::Combine(::testing::Range<std::size_t>(0, AllKinds().size()),
                                            ::testing::ValuesIn(AllFaults())),
                         CaseName);

}  // namespace
}  // namespace rask::testing
