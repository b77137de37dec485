#pragma once
// Cutting reply text into parts. Views point into the text they were cut from.

#include <string>
#include <string_view>
#include <vector>

namespace rask::protocol {

// Cuts at every `separator`; empty parts are kept, so n separators give
// n + 1 parts (the empty text gives one empty part).
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

// Text to be placed inside one part of a reply line: "|" and line breaks
// become spaces, so it can neither start a new part nor a new line.
std::string LineSafe(std::string_view text);

}  // namespace rask::protocol
