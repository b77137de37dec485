// Every request the game's data store and support panel send, put through
// every network fault on the fake HTTP client with a stepped engine: no
// crash, every busy flag and TasksRunning back at rest, the client's copy of
// server data unchanged (no reply here confirms anything), every callback
// run once and told "failed", and nothing sent again by itself.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "customization/ke_CustomizerData.h"
#include "datastore/CoinPurchaseData.h"
#include "game/framework/ke_ClanCreateWindow.h"
#include "game/framework/weapons/ke_WeaponCustomizer.h"
#include "platform/engine/ui/RectTransform.h"
#include "profile/ProfileFixture.h"
#include "profile/ke_UserProfile.h"
#include "profile/ke_UserSupport.h"
#include "reliability/ClientFaults.h"
#include "support/ScriptRequests.h"

namespace rask::testing {
namespace {

// One test per pair of request kind and fault; the first parameter is an index into AllKinds().
// Only the window that a kind needs is built, and the other pointers stay null, which Copy() and
// NotAtRest() read as "not there".
class ClientFaultTable : public ProfileTest,
                         public ::testing::WithParamInterface<std::tuple<std::size_t, Fault>> {
 public:
  // None of these is zero, so a value that gets cleared by mistake shows up in Copy(). The good
  // replies fit them: 100 coins plus 50 is the 150 in "save150", and 100 plus 1000 is the 1100 of
  // the coin pack.
  ClientFaultTable() {
    user->Kills = 5;
    user->Deaths = 3;
    user->Score = 100;
    user->Coins = 100;
    user->PlayTime = 600;
  }

  void BuildSupportPanel() {
    engine::Engine::BuildBatch batch(*engine);
    engine::GameObject* panelObject = &Child("Support");
    support = &panelObject->AddComponent<ke_UserSupport>();
    support->LoginBlock = &Child("LoginBlock");
    support->ReplyWindow = &Child("ReplyWindow");
    support->Loading = &Child("Loading");
    support->TitleInput = &Input("Title");
    support->ContentInput = &Input("Content");
    support->SummitButton = &Button("Submit");
    support->CloseButton = &Button("Close");
    support->MessageText = &Label("Message");
    support->ReplyText = &Label("Reply");
    support->WindowTransform = panelObject;
    engine::ui::GetRect(*panelObject)->SetAnchoredPosition({141.0F, 25.0F});
  }

  void BuildProfileWindow() {
    engine::Engine::BuildBatch batch(*engine);
    profile = &Child("Profile").AddComponent<ke_UserProfile>();
    profile->NameText = &Label("Name");
    profile->ProfileNameText = &Label("ProfileName");
    profile->ScoreText = &Label("Score");
    profile->KillsText = &Label("Kills");
    profile->DeathsText = &Label("Deaths");
    profile->PlayTimeText = &Label("PlayTime");
    profile->CoinsText = &Label("Coins");
    profile->ClanText = &Label("ClanName", &Child("Clan"));
    profile->LogText = &Label("Log");
    profile->ProfileWindow = &Child("ProfileWindow", nullptr, false);
    profile->SettingsWindow = &Child("Settings", nullptr, false);
    profile->ChangeNameWindow = &Child("ChangeName", nullptr, false);
    profile->SuccessWindow = &Child("Success", nullptr, false);
    profile->ChangeNameButton = &Child("ChangeNameButton");
    profile->CurrentPassNick = &Input("CurrentPassNick");
    profile->NewNickInput = &Input("NewNick");
    profile->CurrentPassInput = &Input("CurrentPass");
    profile->NewPassInput = &Input("NewPass");
    profile->RePassInput = &Input("RePass");
  }

  void BuildClanWindow() {
    engine::Engine::BuildBatch batch(*engine);
    engine::GameObject& root = Child("CreateClan");
    clanWindow = &root.AddComponent<ke_ClanCreateWindow>();
    clanWindow->ClanNameInput = &Input("ClanNameInput");
    clanWindow->CreateButton = &Button("CreateButton");
    clanWindow->MessageText = &Label("ClanMessage");
  }

  // The weapon customizer on the HK-416's paid "Urban" camouflage (300 coins).
  void BuildCustomizer() {
    // Replaces the 100 coins of the constructor, which would not cover the price of 300. The
    // purchase record is given twice over, as its text line and as the pair {0, 2}.
    user->Coins = 500;
    user->ShopData = UserPurchaseRecord("0,2-", {{0, 2}});
    {
      // The inner block ends the batch before Step() runs the engine on the finished objects.
      engine::Engine::BuildBatch batch(*engine);
      engine::GameObject& root = Child("Customizer");
      customizer = &root.AddComponent<ke_WeaponCustomizer>();
      for (std::size_t i = 0; i < SelectionSize; ++i)
        customizer->EntryTexts[i] = &Label("Entry" + std::to_string(i), &root);
      customizer->MessageText = &Label("CustomizerMessage", &root);
      customizer->BuyCamoButton = &Child("BuyCamo", &root);
    }
    Step();
    // Pages forward until the entry text names the paid camouflage. The limit of 12 keeps the loop
    // from running on for ever if that name never turns up.
    for (int i = 0; i < 12 && customizer->EntryTexts[CamoEntry]->GetText().find("Urban") == std::string::npos;
         ++i) {
      customizer->NextCamo();
    }
  }

  // The client's copy of what the server holds, as one text.
  std::string Copy() const {
    // Two of these texts are compared, one from before the fault and one from after it. A missing
    // part gets a mark of its own, -2 for no clan and "-" for no shop data, so that losing a
    // record counts as a change too.
    const auto& u = *store->LocalUser;
    std::string copy = u.LoginName + "|" + u.NickName + "|" + std::to_string(u.Kills) + "|" +
                       std::to_string(u.Deaths) + "|" + std::to_string(u.Score) + "|" +
                       std::to_string(u.Coins) + "|" + std::to_string(u.PlayTime) + "|" +
                       std::to_string(u.Clan ? u.Clan->ClanID : -2) + "|" +
                       // Compared, never shown: the password the player typed.
                       std::to_string(store->CacheAccessToken() == SignInPassword) + "|" +
                       (u.ShopData ? u.ShopData->Line() : std::string("-")) + "|" +
                       std::to_string(ke_CustomizerData::GetSelection(*engine, "HK-416")[CamoEntry]);
    // The panel adds its parts only while it exists, so two copies can be compared only if the
    // panel was there for both. This is why the test skips the comparison after a scene change.
    if (support != nullptr) {
      copy += "|" + support->MessageText->GetText() + "|" + support->ReplyText->GetText() + "|" +
              std::to_string(support->ReplyWindow->ActiveSelf()) + "|" +
              std::to_string(support->PendingReplyID);
    }
    return copy;
  }

  // Every busy flag of the store and the panel is down.
  std::string NotAtRest() const {
    // Collects names instead of returning a bool: the test compares the result with an empty text,
    // and a failure then prints which flags stayed up.
    std::string busy;
    if (store->isSavingData) busy += " isSavingData";
    // Compared with zero and not just tested for being above it, so a task that was ended twice is
    // noticed as well as one that was never ended.
    if (store->TasksRunning != 0) busy += " TasksRunning=" + std::to_string(store->TasksRunning);
    if (store->IsSavingCoins()) busy += " coins";
    if (support != nullptr) {
      if (support->AnyRequestInFlight()) busy += " support request";
      if (support->Loading->ActiveSelf()) busy += " support loading";
    }
    if (profile != nullptr &&
        (profile->IsTaskRunning("SetChangeName") || profile->IsTaskRunning("SetChangePass"))) {
      busy += " profile request";
    }
    if (clanWindow != nullptr && clanWindow->isRequesting) busy += " clan window";
    if (customizer != nullptr && customizer->isBuying()) busy += " customizer";
    return busy;
  }

  // Forty frames for whatever a reply sets off to run its course. Flags looked at straight after
  // the delivery could still be up for a good reason.
  void Settle() { Step(40); }
  // For the request kinds, which start their requests from outside.
  ke_DataBase& Store() { return *store; }
  LoginUserInfo& User() { return *user; }
  void StepFrames(int frames) { Step(frames); }

  // The components belong to their game objects and these pointers only look at them. They have to
  // be set back to null once a scene change has removed the objects.
  ke_UserSupport* support = nullptr;
  ke_UserProfile* profile = nullptr;
  ke_ClanCreateWindow* clanWindow = nullptr;
  ke_WeaponCustomizer* customizer = nullptr;
  // Raised by the callbacks that the request kinds pass in. The second one counts only callbacks
  // that were told "ok", which the typ 8 callback cannot be, as it takes no argument.
  int callbacks = 0;
  int callbackSuccesses = 0;
};

// GoodReply is the text that would confirm the request; the faults cut it short, replace it or
// deliver it too late. Panel names the window that must be built before Start may run, since Start
// uses its pointer unchecked.
struct RequestKind {
  const char* Name;
  const char* Script;
  std::string GoodReply;
  enum class Window { None, Support, Profile, Clan, Customizer } Panel = Window::None;
  std::function<void(ClientFaultTable&)> Start;
};

// The names do more than label: they become part of the test names, and SentWithCallback()
// searches them for "typ 7" and "typ 8".
std::vector<RequestKind> Kinds() {
  return {
      {"DataBase typ 1 progress", "ke_DataBase", "success", RequestKind::Window::None,
       [](ClientFaultTable& t) { t.Store().SaveData(10, 2, 1); }},
      {"DataBase typ 3 play time", "ke_DataBase", "successpt", RequestKind::Window::None,
       [](ClientFaultTable& t) {
         t.Store().RecordTime();
         // Lets frames pass between start and stop, so that the recording covers some engine time.
         t.StepFrames(20);
         t.Store().StopAndSaveTime();
       }},
      {"DataBase typ 6 coins", "ke_DataBase", "save150", RequestKind::Window::None,
       [](ClientFaultTable& t) { t.Store().SaveNewCoins(50); }},
      {"DataBase typ 7 coin pack", "ke_DataBase", "success 1100", RequestKind::Window::None,
       [](ClientFaultTable& t) {
         // The callback keeps a reference to the fixture, which outlives the requests sent within
         // its own test.
         t.Store().SetCoinPurchase({"rask.coins.1000", 1000, "local1:t1:rask.coins.1000:00"}, [&t](bool ok) {
           ++t.callbacks;
           if (ok) ++t.callbackSuccesses;
         });
       }},
      {"DataBase typ 8 value", "ke_DataBase", "save", RequestKind::Window::None,
       [](ClientFaultTable& t) {
         // ASSERT leaves only this lambda and not the test. If nothing was sent, the check right
         // after Start in the test body ends it.
         ASSERT_TRUE(t.Store().SaveValue("k", std::string("v"), [&t] { ++t.callbacks; }).IsOk());
       }},
      {"BanList typ 1 ban check", "ke_BanList", "no", RequestKind::Window::None,
       [](ClientFaultTable& t) { t.Store().BanComprobation(); }},
      {"RequestUser typ 2 user check", "ke_RequestUser", "no", RequestKind::Window::None,
       [](ClientFaultTable& t) { t.Store().GetUserInfo("alice"); }},
      {"Ban type 1", "ke_Ban", "success", RequestKind::Window::None,
       [](ClientFaultTable& t) { t.Store().BanLocalUser("testing"); }},
      {"Clans type 99 clan score", "ke_Clan", "done", RequestKind::Window::None,
       [](ClientFaultTable& t) {
         // Set before the test takes its first copy, so clan 12 is in both copies and does not
         // count as a change.
         t.User().Clan = UserClanRecord{12, {}};
         t.Store().SetClanScore(340);
       }},
      {"Support type 1 submit", "ke_Support", "success", RequestKind::Window::Support,
       [](ClientFaultTable& t) {
         t.support->TitleInput->SetText("Help");
         t.support->ContentInput->SetText("Something is broken here");
         t.support->CheckTexts();
         t.support->Send();
       }},
      {"Support type 2 check", "ke_Support", "reply|My message|The answer|7", RequestKind::Window::Support,
       [](ClientFaultTable& t) { t.support->OnLogin(); }},
      {"Support type 5 close", "ke_Support", "success", RequestKind::Window::Support,
       [](ClientFaultTable& t) {
         // The same id that ends the good reply of the check above; setting it here spares a round
         // trip for that check.
         t.support->PendingReplyID = 7;
         t.support->CloseTicket();
       }},
      {"DataBase typ 6 total", "ke_DataBase", "save", RequestKind::Window::None,
       [](ClientFaultTable& t) { t.Store().SavenAllCoins(400); }},
      {"DataBase typ 4 nick", "ke_DataBase", "successcn", RequestKind::Window::Profile,
       [](ClientFaultTable& t) {
         // The password the fixture signed in with, so the form is not held back over a wrong one
         // and the request does go out.
         t.profile->CurrentPassNick->SetText(SignInPassword);
         t.profile->NewNickInput->SetText("Alicia");
         t.profile->ChangeName();
       }},
      {"ChangePassword from the profile", "ke_ChangePassword", "success", RequestKind::Window::Profile,
       [](ClientFaultTable& t) {
         t.profile->CurrentPassInput->SetText(SignInPassword);
         t.profile->NewPassInput->SetText("pass-2-longer");
         t.profile->RePassInput->SetText("pass-2-longer");
         t.profile->ChangePass();
       }},
      {"Shop camouflage purchase", "ke_Shop", "done", RequestKind::Window::Customizer,
       [](ClientFaultTable& t) { t.customizer->BuyCamo(); }},
      {"Clans type 2 create", "ke_Clan", "done|12|500", RequestKind::Window::Clan,
       [](ClientFaultTable& t) {
         t.clanWindow->ClanNameInput->SetText("Wolves");
         t.clanWindow->Create();
       }},
  };
}

// Built on the first call and then kept, so the parameter range, the test names and the test body
// all index the same list, and a reference to an entry stays valid.
const std::vector<RequestKind>& AllKinds() {
  static const std::vector<RequestKind> kinds = Kinds();
  return kinds;
}

// Goes by the name, so renaming one of these two kinds would silently drop its callback checks. A
// new kind that counts callbacks has to be added here.
bool SentWithCallback(const RequestKind& kind) {
  return std::string(kind.Name).find("typ 7") != std::string::npos ||
         std::string(kind.Name).find("typ 8") != std::string::npos;
}

// Starts the request, applies the fault, lets the engine settle, then fails whatever is still
// waiting and looks at the state that is left.
TEST_P(ClientFaultTable, HoldsUnderTheFault) {
  const RequestKind& kind = AllKinds()[std::get<0>(GetParam())];
  const Fault fault = std::get<1>(GetParam());
  if (kind.Panel == RequestKind::Window::Support) BuildSupportPanel();
  if (kind.Panel == RequestKind::Window::Profile) BuildProfileWindow();
  if (kind.Panel == RequestKind::Window::Customizer) BuildCustomizer();
  if (kind.Panel == RequestKind::Window::Clan) {
    user->Coins = 2000;
    BuildClanWindow();
  }
  // Gives new components a frame to start up. Whatever they sent by themselves is then dropped
  // from the record, so the counts below cover this request alone.
  Step();
  http->ClearRecord();

  // Two replies are needed before they can arrive in the wrong order. The limits on requests and
  // callbacks further down are measured against this number.
  const int starts = fault == Fault::WrongOrder ? 2 : 1;
  for (int i = 0; i < starts; ++i) kind.Start(*this);
  // A kind that sends nothing would pass every later check, since nothing could go wrong with it.
  ASSERT_NE(NextRequestTo(*http, kind.Script), nullptr) << "nothing was sent";
  // Taken after Start, so what the client changes on its own when sending belongs to the starting
  // point and only the effect of the replies is compared.
  const std::string before = Copy();

  bool sceneChanged = false;
  if (fault == Fault::WrongOrder) {
    // The newer request is answered first, with a failure; the older one after it, with garbage.
    std::vector<net::HttpRequestPtr> waiting;
    // Gathered before anything is delivered, because answering a request alters the pending list.
    // If the second start was turned away or is still queued, only one request is here: it gets
    // the 500 and the garbage is left out.
    for (const auto& request : http->Pending()) {
      if (IsRequestTo(request->Url(), kind.Script)) waiting.push_back(request);
    }
    Deliver(*http, waiting.back(), Fault::Http500, kind.GoodReply);
    Step();
    if (waiting.size() > 1) Deliver(*http, waiting.front(), Fault::Garbage, kind.GoodReply);
  } else if (fault == Fault::AfterSceneChange) {
    // The request is still open while its scene goes away, and two frames let the change take
    // effect before the answer comes.
    ASSERT_TRUE(engine->GetScenes().LoadScene(0).IsOk());
    Step(2);
    sceneChanged = true;
    // Gone with their scene.
    support = nullptr;
    profile = nullptr;
    clanWindow = nullptr;
    customizer = nullptr;
    // No request is a valid outcome here, because it may have been dropped along with its scene.
    // If it is still open it gets the good reply, which may rightly change the copy.
    if (auto request = NextRequestTo(*http, kind.Script)) Deliver(*http, request, fault, kind.GoodReply);
  } else {
    Deliver(*http, NextRequestTo(*http, kind.Script), fault, kind.GoodReply);
  }
  Settle();
  // A write that waited for the first one goes out now: it fails too.
  for (int i = 0; i < 4; ++i) {
    // The bound of four ends the loop even if the client kept sending; the two request checks
    // below would then report it.
    auto request = NextRequestTo(*http, kind.Script);
    if (!request) break;
    Deliver(*http, request, Fault::Http503, kind.GoodReply);
    Settle();
  }

  EXPECT_EQ(NotAtRest(), "");
  // At most and not exactly, since a second start may be refused while the first is under way.
  EXPECT_LE(CountRequestsTo(*http, kind.Script), static_cast<std::size_t>(starts))
      << "a request went out again";
  // Looks at every pending request, not only at those to this kind's script.
  EXPECT_TRUE(http->Pending().empty()) << "a request is still held";
  if (!sceneChanged) {
    EXPECT_EQ(Copy(), before) << "the copy changed without a confirmation";
  }
  if (SentWithCallback(kind)) {
    // Two starts need two calls, even if the second write had to wait for the first or never went
    // out.
    EXPECT_EQ(callbacks, starts) << "every caller hears back once";
    if (!sceneChanged) {
      // Left out after a scene change, where the good reply is delivered and a success may be
      // true.
      EXPECT_EQ(callbackSuccesses, 0);
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::size_t, Fault>>& info) {
  std::string name =
      std::string(AllKinds()[std::get<0>(info.param)].Name) + "_" + FaultName(std::get<1>(info.param));
  // GoogleTest takes only letters, digits and underscores in these names: "DataBase typ 1
  // progress" with "time-out" becomes DataBase_typ_1_progress_time_out. The cast is needed because
  // isalnum is undefined for negative char values.
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Every kind meets every fault: 17 kinds and 11 faults make 187 tests. An entry added to either
// list is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(EveryRequestAndFault, ClientFaultTable,
                         ::testing::Combine(::testing::Range<std::size_t>(0, AllKinds().size()),
                                            ::testing::ValuesIn(AllFaults())),
                         CaseName);

}  // namespace
}  // namespace rask::testing
