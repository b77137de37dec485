#include "protocol/Replies.h"

#include "protocol/Numbers.h"

namespace rask::protocol {

std::optional<std::int32_t> ParseErrorCode(std::string_view reply) { return ParseInt32(reply); }

std::string FormatErrorCode(LoginErrorCode code) { return FormatInt32(static_cast<std::int32_t>(code)); }

}  // namespace rask::protocol
