/*
 * Runs the support panel's submit, check and close requests through one coroutine, RunRequest,
 * which builds the form for its kind, posts it and hands the body to HandleReply. A scope guard
 * keeps that kind's flag set and Loading shown across the wait. A check that finds a ticket fills
 * the ticket view and stores the id in PendingReplyID, which a later close sends, so the check has
 * to come first. The sliding of the panel is a separate task that shares none of this state.
 */
#include "profile/ke_UserSupport.h"

#include <utility>

#include "account/ke_LoginPro.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIFactory.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"
#include "protocol/SupportReply.h"

namespace rask {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.Get()) target->SetActive(shown);
}

void SetClickable(const engine::Ref<engine::ui::Button>& button, bool clickable) {
  if (auto* target = button.Get()) target->SetInteractable(clickable);
}

std::string TextOf(const engine::Ref<engine::ui::InputField>& input) {
  const auto* field = input.Get();
  return field != nullptr ? field->GetText() : std::string();
}

// Holds one kind's in-flight flag for as long as its request task lives, and
// ends the busy state however the task ends (a reply, or the panel going
// away with the login scene). Loading stays while another kind is in flight.
class RequestInFlight {
 public:
  // The pointer to member lets one guard serve all three flags. The submit button goes off for any
  // kind, and CheckTexts is what turns it on again.
  RequestInFlight(ke_UserSupport& owner, bool ke_UserSupport::*kindFlag) : panel(owner), flag(kindFlag) {
    SetShown(owner.Loading, true);
    SetClickable(owner.SummitButton, false);
    owner.*flag = true;
  }
  ~RequestInFlight() {
    // The reference is empty once the panel is gone, and then there is nothing left to reset.
    if (ke_UserSupport* owner = panel.Get()) {
      // Cleared before AnyRequestInFlight is asked, or this request would count itself and Loading
      // would stay. If a check is still running when a close ends, Loading remains until the check
      // ends too.
      owner->*flag = false;
      if (!owner->AnyRequestInFlight()) SetShown(owner->Loading, false);
    }
  }
  // A copy would clear the flag a second time, possibly while the request still runs.
  RequestInFlight(const RequestInFlight&) = delete;
  RequestInFlight& operator=(const RequestInFlight&) = delete;

 private:
  engine::Ref<ke_UserSupport> panel;
  bool ke_UserSupport::*flag;
};

}  // namespace

void ke_UserSupport::Awake() {
  LoginPro = GetEngine().FindObjectOfType<ke_LoginPro>(true);
  DataBase = ke_DataBase::Instance();
  // The panel starts covered with both buttons off: CheckTexts enables submit, and a check reply
  // with an answer enables close.
  SetShown(LoginBlock, true);
  SetShown(ReplyWindow, false);
  SetShown(Loading, false);
  SetClickable(SummitButton, false);
  SetClickable(CloseButton, false);
}

void ke_UserSupport::OnLogin() {
  // Taken before the check starts, because RunRequest reads the store from DataBase and sends
  // nothing when it is empty.
  DataBase = ke_DataBase::Instance();
  SetShown(LoginBlock, false);
  if (!checking) StartTask("CheckTickets", CheckTickets());
}

void ke_UserSupport::OnLogOut() { SetShown(LoginBlock, true); }

void ke_UserSupport::CheckTexts() {
  // Both minimums must hold: a title of 3 characters with a message of 13 leaves the button off,
  // and one more character in the message turns it on.
  const bool ready = engine::ui::CharacterCount(TextOf(TitleInput)) >= MinTitleCharacters &&
                     engine::ui::CharacterCount(TextOf(ContentInput)) >= MinContentCharacters;
  SetClickable(SummitButton, ready);
}

void ke_UserSupport::Send() {
  if (sending || !DataBase || !DataBase->isLogged()) return;
  if (TextOf(TitleInput).empty() || TextOf(ContentInput).empty()) return;
  StartTask("SummitTicket", SummitTicket());
}

engine::Task ke_UserSupport::SummitTicket() { return RunRequest(Kind::Submit); }

engine::Task ke_UserSupport::CheckTickets() { return RunRequest(Kind::Check); }

engine::Task ke_UserSupport::CloseTicketIE() { return RunRequest(Kind::Close); }

void ke_UserSupport::CloseTicket() {
  SetClickable(CloseButton, false);
  if (!closing) StartTask("CloseTicketIE", CloseTicketIE());
}

// Gives the flag's place in the class, not its current value, so that the guard can both set and
// clear it.
bool ke_UserSupport::*ke_UserSupport::InFlightFlag(Kind kind) {
  switch (kind) {
    case Kind::Submit:
      return &ke_UserSupport::sending;
    case Kind::Check:
      return &ke_UserSupport::checking;
    case Kind::Close:
      return &ke_UserSupport::closing;
  }
  return &ke_UserSupport::sending;
}

engine::Task ke_UserSupport::RunRequest(Kind kind) {
  engine::Engine& engine = GetEngine();
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  net::HttpClient* http = engine.Http();
  ke_DataBase* store = DataBase.Get();
  // Tested before the guard exists, so giving up here leaves the flags, Loading and the submit
  // button untouched.
  if (settings == nullptr || http == nullptr || store == nullptr || store->LocalUser == nullptr) {
    engine.GetLog().Error("Support: no settings, HTTP client or signed-in player; nothing sent");
    co_return;
  }

  // Must be a named local: it lives in the coroutine across the wait and through HandleReply,
  // whereas a temporary would free the kind at the end of this statement, before the post.
  const RequestInFlight inFlight(*this, InFlightFlag(kind));
  // The nick name of the moment: a nick change renames the tickets' owner too.
  const std::string nick = store->LocalUser->NickName;
  protocol::Form form;
  switch (kind) {
    case Kind::Submit:
      form = protocol::SupportSubmitForm(nick, TextOf(TitleInput), TextOf(ContentInput), settings->SecretKey);
      break;
    case Kind::Check:
      form = protocol::SupportCheckForm(nick, settings->SecretKey);
      break;
    case Kind::Close:
      form = protocol::SupportCloseForm(nick, PendingReplyID, settings->SecretKey);
      break;
  }
  // The input texts are already in the form, so typing during the wait does not change what is
  // sent.
  net::HttpRequestPtr request = http->Post(settings->GetUrl(URLType::Support), std::move(form).TakeFields());
  co_await request;

  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
  } else {
    HandleReply(kind, request->Body());
  }
  request.reset();
}

// A refused submit or close, like an unreadable check, is only logged and leaves the ticket view
// as it was.
void ke_UserSupport::HandleReply(Kind kind, const std::string& body) {
  engine::Log& log = GetEngine().GetLog();
  switch (kind) {
    case Kind::Submit:
      if (!protocol::HasToken(body, protocol::token::Success)) {
        log.Warning(body);
        return;
      }
      SetStatusLine("Summited!");
      if (auto* message = MessageText.Get()) message->SetText(TextOf(ContentInput));
      if (auto* reply = ReplyText.Get()) reply->SetText(AwaitingReply);
      SetClickable(CloseButton, false);
      SetShown(ReplyWindow, true);
      return;
    case Kind::Check: {
      const Result<protocol::SupportCheckReply> parsed = protocol::ParseSupportCheckReply(body);
      if (!parsed) {
        // A ticket that cannot be read cannot be shown or closed either.
        log.Warning("Support: unreadable ticket check reply: " + parsed.ErrorText());
        return;
      }
      const protocol::SupportCheckReply& ticket = parsed.Value();
      if (!ticket.HasOpenTicket) return;
      if (auto* message = MessageText.Get()) message->SetText(ticket.Message);
      // An empty answer means the staff has not replied yet, so the placeholder shows and the
      // close button is not enabled.
      if (ticket.Answer.empty()) {
        if (auto* reply = ReplyText.Get()) reply->SetText(AwaitingReply);
      } else {
        if (auto* reply = ReplyText.Get()) reply->SetText(ticket.Answer);
        SetClickable(CloseButton, true);
      }
      PendingReplyID = ticket.TicketId;
      SetShown(ReplyWindow, true);
      return;
    }
    case Kind::Close:
      if (!protocol::HasToken(body, protocol::token::Success)) {
        log.Warning(body);
        return;
      }
      SetStatusLine("Close ticket!");
      SetShown(ReplyWindow, false);
      return;
  }
}

// The text goes to the login screen's own line; without that component it is dropped.
void ke_UserSupport::SetStatusLine(const std::string& text) {
  if (auto* login = LoginPro.Get()) login->SetLogText(text);
}

void ke_UserSupport::Show() {
  ShowWindow = !ShowWindow;
  // Stopped first so that two slides never pull the panel in opposite directions.
  StopTask(SlideTask);
  StartTask(SlideTask, ShowWindowIE(ShowWindow));
}

engine::Task ke_UserSupport::ShowWindowIE(bool show) {
  engine::ui::RectTransform* rect = WindowTransform ? engine::ui::GetRect(*WindowTransform) : nullptr;
  if (rect == nullptr) co_return;
  engine::Vector2 position = rect->AnchoredPosition();
  const float target = show ? 0.0F : WindowSize;
  // A speed that moves nothing would keep the slide running for ever.
  const float unitsPerSecond = ShowSpeed * 10.0F;
  // With the default 1000 units per second and frames of 0.02 s, each step is 20 units: showing
  // from 141 reaches 1 after seven steps and -19 after the eighth, which ends the loop.
  while (unitsPerSecond > 0.0F && (show ? position.x > target : position.x < target)) {
    const float step = GetEngine().GetTime().DeltaTime() * unitsPerSecond;
    position.x += show ? -step : step;
    rect->SetAnchoredPosition(position);
    co_await engine::NextFrame();
    // The panel may have gone while the slide waited.
    rect = WindowTransform ? engine::ui::GetRect(*WindowTransform) : nullptr;
    if (rect == nullptr) co_return;
  }
  // Takes back the overshoot of the last step, and makes the whole move at once when the speed is
  // zero or negative.
  position.x = target;
  rect->SetAnchoredPosition(position);
}

}  // namespace rask
