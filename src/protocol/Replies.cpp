/*
 * Converts refusal codes and coin totals to and from reply text, leaving number syntax and range
 * checks to ParseInt32.
 */
#include "protocol/Replies.h"

#include "protocol/Numbers.h"

namespace rask::protocol {

std::optional<std::int32_t> ParseErrorCode(std::string_view reply) { return ParseInt32(reply); }

std::string FormatErrorCode(LoginErrorCode code) { return FormatInt32(static_cast<std::int32_t>(code)); }

std::string FormatCoinsSavedReply(std::int32_t newCoinTotal) {
  std::string text(token::Save);
  text.append(FormatInt32(newCoinTotal));
  return text;
}

std::optional<std::int32_t> ParseCoinsSavedTotal(std::string_view body) {
  // A bare "save" passes this test but leaves empty text, for which ParseInt32 returns none.
  if (!body.starts_with(token::Save)) return std::nullopt;
  return ParseInt32(body.substr(token::Save.size()));
}

}  // namespace rask::protocol
