#pragma once
// Text placed into an HTML page: the operator console's pages and the demo's
// report both show what players and the store wrote, so both escape it here.

#include <string>
#include <string_view>

namespace rask {

// & < > " ' as character references, so the text can stand in an element or
// a quoted attribute.
std::string HtmlEscape(std::string_view text);

}  // namespace rask
