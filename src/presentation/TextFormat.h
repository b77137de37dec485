#pragma once
// Fills the placeholders {0}, {1} and {2} of a game text in one pass over the
// text: what an argument brings in is never read again, so a nick that is
// itself "{1}" stays "{1}". A placeholder without an argument, and any other
// brace, stays as written.

#include <initializer_list>
#include <string>
#include <string_view>

namespace rask {

std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace rask
