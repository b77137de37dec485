/*
 * Writes and reads the one-line ticket reply. The parser looks at the first field before it counts
 * fields, so a short text such as "none" means no ticket instead of an error.
 */
#include "protocol/SupportReply.h"

#include "protocol/Numbers.h"
#include "protocol/Replies.h"
#include "protocol/Split.h"

namespace rask::protocol {

namespace {

std::string FieldSafe(std::string_view text) {
  std::string safe(text);
  // Replaced one for one, so the length stays the same; line breaks pass through, since the parser
  // cuts at "|" alone.
  for (char& c : safe) {
    if (c == '|') {
      c = '/';
    }
  }
  return safe;
}

}  // namespace

Result<SupportCheckReply> ParseSupportCheckReply(std::string_view body) {
  const auto fields = SplitAt(body, '|');
  SupportCheckReply reply;
  // fields[0] exists even for an empty body, because SplitAt returns at least one part.
  if (!HasToken(fields[0], token::Reply)) {
    return reply;
  }
  if (fields.size() < 4) {
    return MakeError(ErrorCode::Invalid,
                     "support reply has " + std::to_string(fields.size()) + " fields, expected 4");
  }
  const auto id = ParseInt32(fields[3]);
  if (!id) {
    return MakeError(ErrorCode::Invalid, "support reply ticket id is not a number");
  }
  // Filled in only after the id has parsed, so an error never comes with a partly set ticket.
  reply.HasOpenTicket = true;
  reply.Message = std::string(fields[1]);
  reply.Answer = std::string(fields[2]);
  reply.TicketId = *id;
  return reply;
}

std::string FormatSupportOpenTicket(std::string_view message, std::string_view answer,
                                    std::int32_t ticketId) {
  std::string text(token::Reply);
  text.push_back('|');
  text.append(FieldSafe(message)).push_back('|');
  text.append(FieldSafe(answer)).push_back('|');
  text.append(std::to_string(ticketId));
  return text;
}

}  // namespace rask::protocol
