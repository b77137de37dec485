#pragma once
// Reply of the support ticket check (Support "type" 2): either
// "reply|message|answer|id" for an open ticket (answer empty while
// unanswered) or any other text for no open ticket.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::protocol {

struct SupportCheckReply {
  bool HasOpenTicket = false;
  std::string Message;
  std::string Answer;  // empty while the staff has not answered
  std::int32_t TicketId = 0;
  bool operator==(const SupportCheckReply&) const = default;
};

// A first field without "reply" gives HasOpenTicket false. A first field with
// "reply" but fewer than four fields, or a field 3 that is not a 32-bit
// decimal integer, is an Invalid error: the ticket cannot be shown or closed.
Result<SupportCheckReply> ParseSupportCheckReply(std::string_view body);

// The server's reply for an open ticket; "|" in the message or answer would
// shift the fields, so it becomes "/".
std::string FormatSupportOpenTicket(std::string_view message, std::string_view answer, std::int32_t ticketId);
// The server's reply when the user has no open ticket.
inline constexpr std::string_view SupportNoTicket = "none";

}  // namespace rask::protocol
