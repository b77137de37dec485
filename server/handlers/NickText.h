#pragma once
// Nicks are shown to every other player, in the lobby, the ranking and
// chats. Characters that reorder, hide or break the text around them are
// refused, and nicks that look alike are one nick: "alice", "Alice" and
// "аlice" with a Cyrillic "а" cannot belong to three players.

#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::server {

// Refuses bidirectional controls (U+061C, U+200E/F, U+202A-E, U+2066-9),
// zero-width characters (U+200B-D, U+2060-4, U+180E, U+FEFF) and line and
// paragraph separators (U+0085, U+2028, U+2029). The text is valid UTF-8
// (CheckShownText); the failure names `what`.
Status CheckNickCharacters(std::string_view nick, std::string_view what);

// The key two look-alike nicks share: the case-folded nick's confusable
// skeleton (Unicode TR39, by ICU's spoof checker). The nick itself when ICU
// cannot make one.
std::string NickSkeleton(std::string_view nick);

}  // namespace rask::server
