#pragma once
// The support-ticket panel of the login scene: a signed-in player writes one
// ticket (title and message) to the staff, sees whether it was answered, and
// closes it once answered. The panel slides in and out horizontally. The
// login scene's sign-in and sign-out notifications call OnLogin / OnLogOut;
// its buttons call Show, Send and CloseTicket, and its two inputs call
// CheckTexts whenever their text changes.
//
// Requests (Support script, "type" 1 submit, 2 check, 5 close) carry the
// signed-in player's nick name and its hash. Each kind has its own in-flight
// flag (sending, checking, closing), held until its reply is handled, so one
// kind ending never frees another; a kind does not start again while it is
// in flight. Loading shows while any request is.

#include <cstddef>
#include <cstdint>
#include <string>

#include "account/ke_LoginPro.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_UserSupport : public engine::Component {
 public:
  // Name of the slide task: at most one runs.
  static constexpr const char* SlideTask = "ShowWindowIE";
  static constexpr const char* AwaitingReply = "AWAITING FOR REPLY...";
  static constexpr std::size_t MinTitleCharacters = 3;
  static constexpr std::size_t MinContentCharacters = 14;

  // ---- settings of the panel in its scene ----
  // Horizontal anchored position of the hidden panel.
  float WindowSize = 141.0F;
  // The panel moves ShowSpeed x 10 layout units per second.
  float ShowSpeed = 100.0F;

  // ---- set by the scene ----
  engine::Ref<engine::GameObject> LoginBlock;
  engine::Ref<engine::GameObject> ReplyWindow;
  engine::Ref<engine::ui::InputField> TitleInput;
  engine::Ref<engine::ui::InputField> ContentInput;
  engine::Ref<engine::ui::Button> SummitButton;
  engine::Ref<engine::ui::Button> CloseButton;
  engine::Ref<engine::ui::Text> MessageText;
  engine::Ref<engine::ui::Text> ReplyText;
  engine::Ref<engine::GameObject> Loading;
  // The panel whose layout rectangle slides (its anchored position).
  engine::Ref<engine::GameObject> WindowTransform;

  // ---- found at creation ----
  engine::Ref<ke_LoginPro> LoginPro;
  engine::Ref<ke_DataBase> DataBase;

  // ---- state ----
  // A submit, a check, a close in flight.
  bool sending = false;
  bool checking = false;
  bool closing = false;
  // Any request in flight: Loading shows.
  bool AnyRequestInFlight() const { return sending || checking || closing; }
  std::int32_t PendingReplyID = 0;
  bool ShowWindow = false;

  // Takes the store again, lifts the cover and checks for an open ticket.
  void OnLogin();
  // Puts the cover back; the ticket view stays as it was under it.
  void OnLogOut();
  // The submit button is clickable exactly for a title of 3 or more
  // characters and a message of 14 or more.
  void CheckTexts();
  // Starts SummitTicket unless a submit is in flight, there is no store,
  // nobody is signed in, or the title or message is empty.
  void Send();
  engine::Task SummitTicket();
  engine::Task CheckTickets();
  engine::Task CloseTicketIE();
  // Disables the close button and starts CloseTicketIE unless a close is in
  // flight.
  void CloseTicket();
  // Flips ShowWindow and (re)starts the slide from where the panel is.
  void Show();
  // Slides towards x = 0 (show) or x = WindowSize (hide) at ShowSpeed x 10
  // units per second of frame time, ending exactly there.
  engine::Task ShowWindowIE(bool show);

 protected:
  void Awake() override;

 private:
  enum class Kind { Submit, Check, Close };
  // The request task shared by the three kinds: busy state, post, reply.
  engine::Task RunRequest(Kind kind);
  static bool ke_UserSupport::*InFlightFlag(Kind kind);
  void HandleReply(Kind kind, const std::string& body);
  void SetStatusLine(const std::string& text);
};

}  // namespace rask
